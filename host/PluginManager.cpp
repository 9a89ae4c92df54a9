#include "host/PluginManager.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "host/ClassDirectory.h"
#include "host/Interface.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxIniLine = 4096;
constexpr int kMaxClassesPerPlugin = 10000;

typedef unsigned (*ApiVersionFn)();
typedef const char* (*DescriptionFn)();
typedef int (*ClassCountFn)();
typedef ClassDesc* (*ClassDescFn)(int);

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The values of one section of an INI file, in file order.
std::vector<std::string> IniValues(const fs::path& file, const char* section) {
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line, current;
  while (std::getline(in, line)) {
    if (line.size() > kMaxIniLine) continue;
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    size_t eq = line.find('=');
    if (current == Lower(section) && eq != std::string::npos) {
      std::string v = Trim(line.substr(eq + 1));
      if (!v.empty()) out.push_back(v);
    }
  }
  return out;
}

fs::path FromInstall(const std::string& p) {
  std::string s = p;
  for (char& c : s)
    if (c == '\\') c = '/';
  fs::path path(s);
  return path.is_relative() ? fs::path(GetCOREInterface()->GetInstallDir()) / path : path;
}

}  // namespace

PluginManager& PluginManager::Instance() {
  static PluginManager theManager;
  return theManager;
}

bool PluginManager::LoadPlugin(const std::string& path, std::string& error) {
  std::error_code ec;
  fs::path canon = fs::weakly_canonical(path, ec);
  std::string key = ec ? path : canon.string();
  for (const Plugin& p : m_Plugins)
    if (p.path == key) return true;
  struct stat st {};
  if (stat(key.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "plug-in \"" + path + "\" not found";
    return false;
  }
  if (st.st_mode & S_IWOTH) {
    error = "plug-in \"" + path + "\" is writable by anyone; not loaded";
    return false;
  }
  void* h = dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    error = "cannot load plug-in \"" + path + "\": " + (why ? std::string(why).substr(0, 300) : "unknown error");
    return false;
  }
  auto version = reinterpret_cast<ApiVersionFn>(dlsym(h, "OrvHostPluginApiVersion"));
  auto describe = reinterpret_cast<DescriptionFn>(dlsym(h, "OrvHostPluginDescription"));
  auto count = reinterpret_cast<ClassCountFn>(dlsym(h, "OrvHostPluginClassCount"));
  auto classDesc = reinterpret_cast<ClassDescFn>(dlsym(h, "OrvHostPluginClassDesc"));
  if (!version || !count || !classDesc) {
    dlclose(h);
    error = "\"" + path + "\" is not a plug-in of this host";
    return false;
  }
  if (version() != ORV_HOST_PLUGIN_API) {
    dlclose(h);
    error = "plug-in \"" + path + "\" was built for another version of the host";
    return false;
  }
  int n = count();
  if (n < 0 || n > kMaxClassesPerPlugin) {
    dlclose(h);
    error = "plug-in \"" + path + "\" reports an impossible class count";
    return false;
  }
  std::string description;
  if (describe) {
    const char* d = describe();
    if (d) description = std::string(d).substr(0, 256);
  }
  m_Plugins.push_back({key, description, h});
  for (int i = 0; i < n; ++i) ClassDirectory::Instance().Add(classDesc(i), key);
  return true;
}

int PluginManager::LoadPluginDirectory(const std::string& dir, std::vector<std::string>& errors) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && Lower(it->path().extension().string()) == ".so") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const fs::path& f : files) {
    std::string err;
    if (LoadPlugin(f.string(), err))
      ++loaded;
    else
      errors.push_back(err);
  }
  return loaded;
}

int PluginManager::LoadAll(std::vector<std::string>& errors) {
  Interface* ip = GetCOREInterface();
  int loaded = LoadPluginDirectory(ip->GetDir(APP_PLUGIN_DIR), errors);
  fs::path ini = fs::path(ip->GetInstallDir()) / "plugin.ini";
  std::error_code ec;
  if (!fs::is_regular_file(ini, ec)) return loaded;
  for (const std::string& d : IniValues(ini, "Directories")) loaded += LoadPluginDirectory(FromInstall(d).string(), errors);
  for (const std::string& f : IniValues(ini, "Plugins")) {
    std::string err;
    if (LoadPlugin(FromInstall(f).string(), err))
      ++loaded;
    else
      errors.push_back(err);
  }
  return loaded;
}
