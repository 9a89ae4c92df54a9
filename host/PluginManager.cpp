/*
 * Finds plug-in libraries, opens them and hands their class descriptors to the ClassDirectory.
 * LoadAll gathers libraries from the plug-in directory and plugin.ini, and both routes end in
 * LoadPlugin, which records each success in m_Plugins under its canonical path. The same path tags
 * the descriptors in the directory, so those of a failed plug-in can be withdrawn together.
 * Handles of successful loads stay open because the directory keeps using descriptors whose code
 * is in the library.
 */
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
  // tolower is undefined for negative values other than EOF, so a char above 127 must go through
  // unsigned char first.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The values of one section of an INI file, in file order.
std::vector<std::string> IniValues(const fs::path& file, const char* section) {
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line, current;
  while (std::getline(in, line)) {
    // An overlong line is dropped whole, so it neither adds a value nor changes the current
    // section.
    if (line.size() > kMaxIniLine) continue;
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      // The brackets, inner spaces and case are removed, so "[ Plugins ]" becomes "plugins" and
      // matches the lowered section name.
      current = Lower(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    size_t eq = line.find('=');
    if (current == Lower(section) && eq != std::string::npos) {
      // The first = ends the label and later ones belong to the value: "a=b=c" gives "b=c".
      std::string v = Trim(line.substr(eq + 1));
      if (!v.empty()) out.push_back(v);
    }
  }
  return out;
}

fs::path FromInstall(const std::string& p) {
  std::string s = p;
  // On this platform a backslash is an ordinary file name character, so "extra\\a.so" would
  // otherwise be one name and not a file in a directory.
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

namespace {

// Offers the plug-in's descriptors to the directory; what cannot be used is
// skipped with a warning. Exceptions from the plug-in's code pass to the caller.
void RegisterClasses(const std::string& path, const std::string& key, int n, ClassDescFn classDesc,
                     std::vector<std::string>* warnings) {
  auto warn = [&](int i, const std::string& what) {
    if (warnings)
      warnings->push_back("plug-in \"" + path + "\": class " + std::to_string(i) + " " + what + "; skipped");
  };
  for (int i = 0; i < n; ++i) {
    ClassDesc* d = classDesc(i);
    const char* name = d ? d->ClassName() : nullptr;
    if (!d) {
      warn(i, "has no descriptor");
    } else if (!name || !*name) {
      warn(i, "has no class name");
    } else if (!ClassDirectory::Instance().Add(d, key)) {
      warn(i, "(\"" + std::string(name).substr(0, 100) + "\") has the identity of a class already known");
    }
  }
}

}  // namespace

bool PluginManager::LoadPlugin(const std::string& path, std::string& error, std::vector<std::string>* warnings) {
  std::error_code ec;
  // Resolving links and ".." gives different spellings of one file the same key, which the
  // duplicate check below relies on. If that fails, the path as given is the key.
  fs::path canon = fs::weakly_canonical(path, ec);
  std::string key = ec ? path : canon.string();
  for (const Plugin& p : m_Plugins)
    if (p.path == key) return true;
  struct stat st {};
  // Directories and other non-regular files take this path too and get the same "not found"
  // message.
  if (stat(key.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "plug-in \"" + path + "\" not found";
    return false;
  }
  if (st.st_mode & S_IWOTH) {
    error = "plug-in \"" + path + "\" is writable by anyone; not loaded";
    return false;
  }
  // RTLD_NOW makes an unresolved function fail here and not at some later call; RTLD_LOCAL keeps
  // the library's symbols from satisfying those of libraries loaded afterwards.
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
  // The description function is optional; without it the plug-in loads with an empty description.
  if (!version || !count || !classDesc) {
    dlclose(h);
    error = "\"" + path + "\" is not a plug-in of this host";
    return false;
  }
  try {
    unsigned v = version();
    // The version is compared before the count or a descriptor is requested, since a library built
    // for another interface may lay out its descriptors differently.
    if (v != ORV_HOST_PLUGIN_API) {
      dlclose(h);
      error = "plug-in \"" + path + "\" was built for version " + std::to_string(v) +
              " of the host's plug-in interface, not " + std::to_string(ORV_HOST_PLUGIN_API);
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
    RegisterClasses(path, key, n, classDesc, warnings);
    m_Plugins.push_back({key, description, h});
  } catch (...) {
    // Nothing of a plug-in that failed half way stays registered.
    ClassDirectory::Instance().RemovePlugin(key);
    // The library is closed only after its descriptors have left the directory, which would
    // otherwise point at code that may be unmapped.
    dlclose(h);
    error = "plug-in \"" + path + "\" failed while describing its classes; not loaded";
    return false;
  }
  return true;
}

int PluginManager::LoadPluginDirectory(const std::string& dir, std::vector<std::string>& errors,
                                       std::vector<std::string>* warnings) {
  std::error_code ec;
  std::vector<fs::path> files;
  fs::directory_iterator it(dir, ec), end;
  if (ec) {
    errors.push_back("cannot read plug-in directory \"" + dir + "\": " + ec.message());
    return 0;
  }
  // A failing increment sets ec and ends the scan, but the files found so far are still loaded.
  // Lowering the extension accepts ".SO" as well.
  for (; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && Lower(it->path().extension().string()) == ".so") files.push_back(it->path());
  // Directory iteration has no fixed order. Sorting makes it repeatable which of two plug-ins
  // offering the same class identity is registered and which is skipped.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const fs::path& f : files) {
    std::string err;
    // A file that is already loaded also returns true, so the result counts usable files, not
    // newly opened ones.
    if (LoadPlugin(f.string(), err, warnings))
      ++loaded;
    else
      errors.push_back(err);
  }
  return loaded;
}

int PluginManager::LoadAll(std::vector<std::string>& errors, std::vector<std::string>* warnings) {
  Interface* ip = GetCOREInterface();
  std::error_code ec;
  int loaded = 0;
  // A host without a plug-in directory of its own simply has no plug-ins there.
  if (fs::exists(ip->GetDir(APP_PLUGIN_DIR), ec))
    loaded += LoadPluginDirectory(ip->GetDir(APP_PLUGIN_DIR), errors, warnings);
  fs::path ini = fs::path(ip->GetInstallDir()) / "plugin.ini";
  // A missing plugin.ini is no error; the count from the plug-in directory is returned.
  if (!fs::is_regular_file(ini, ec)) return loaded;
  // Listed directories are loaded before single files, whatever the order of the sections in
  // plugin.ini.
  for (const std::string& d : IniValues(ini, "Directories"))
    loaded += LoadPluginDirectory(FromInstall(d).string(), errors, warnings);
  for (const std::string& f : IniValues(ini, "Plugins")) {
    std::string err;
    if (LoadPlugin(FromInstall(f).string(), err, warnings))
      ++loaded;
    else
      errors.push_back(err);
  }
  return loaded;
}
