/*
 * Keeps named values in one profile file per user. Each call works out the path from the
 * environment and loads the document again, so nothing is cached and a changed variable counts
 * from the next call. A store loads the whole document, changes one value in memory, makes the
 * folder and only then saves.
 */
#include "platform/Orv_Registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Orv_PrivateProfile.h"
#include "platform/Orv_WriteTarget.h"

namespace {

// An unset variable and an empty one both give an empty string, so callers test only for empty.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Makes the folder and its missing parents.
bool MakeFolders(const std::string& folder) {
  struct stat info;
  if (folder.empty() || folder == "/" || folder == "." || stat(folder.c_str(), &info) == 0) return true;
  if (!MakeFolders(Orv_DirectoryOf(folder))) return false;
  // EEXIST counts as success because another process may make the folder between the stat and the
  // mkdir.
  return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

std::string Orv_RegistryFile() {
  std::string file = Environment("ORVANE_REGISTRY");
  if (!file.empty()) return file;
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (!config.empty()) return config + "/orvane/registry";
  const std::string home = Environment("HOME");
  return home.empty() ? std::string() : home + "/.config/orvane/registry";
}

bool Orv_RegQueryValue(const char* key, const char* name, std::string& value) {
  const std::string file = Orv_RegistryFile();
  ORV_ProfileDocument document;
  return !file.empty() && document.Load(file.c_str()) && document.Get(key, name, value);
}

bool Orv_RegSetValue(const char* key, const char* name, const std::string& value, std::string* why) {
  const std::string file = Orv_RegistryFile();
  if (file.empty()) return Fail(why, "no registry file: neither ORVANE_REGISTRY nor HOME is set");
  ORV_ProfileDocument document;
  // Stop here, because saving a partly read document would drop the values that were not read.
  if (!document.Load(file.c_str())) return Fail(why, "the registry " + file + " cannot be read whole");
  if (!document.Set(key, name, value.c_str())) return Fail(why, "the value " + std::string(name) + " cannot be stored");
  if (!MakeFolders(Orv_DirectoryOf(file)))
    return Fail(why, "cannot make the folder of the registry " + file + ": " + std::strerror(errno));
  if (!document.Save(file.c_str())) return Fail(why, "cannot write the registry " + file);
  return true;
}
