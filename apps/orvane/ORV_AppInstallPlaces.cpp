#include "apps/orvane/ORV_AppInstallPlaces.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether this code lives in a shared object (the Python module) rather than
// in the program itself.
bool CodeInSharedObject(fs::path& file) {
  Dl_info info;
  link_map* map = nullptr;
  if (!dladdr1(reinterpret_cast<void*>(&Orv_AppCodeFolder), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) ||
      !map || !map->l_name || !*map->l_name)
    return false;
  std::error_code ec;
  file = fs::weakly_canonical(map->l_name, ec);
  return !ec;
}

// The installation prefix the code would lie in, from its folder and the
// relative path from its installed folder to the prefix.
fs::path Prefix() {
  fs::path module;
  if (CodeInSharedObject(module)) return module.parent_path() / ORV_INSTALL_PREFIX_FROM_PYTHON;
  return fs::path(Orv_AppCodeFolder()) / ORV_INSTALL_PREFIX_FROM_BIN;
}

// Whether the code runs from the build tree it was built in.
bool InBuildTree() {
  std::error_code ec;
  const fs::path build = fs::weakly_canonical(ORV_BUILD_DIR, ec);
  if (ec) return false;
  const fs::path code = fs::weakly_canonical(Orv_AppCodeFolder(), ec);
  if (ec) return false;
  const auto [end, rest] = std::mismatch(build.begin(), build.end(), code.begin(), code.end());
  return end == build.end();
}

}  // namespace

std::string Orv_AppCodeFolder() {
  std::error_code ec;
  fs::path file;
  if (!CodeInSharedObject(file)) file = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : file.parent_path().string();
}

std::string Orv_AppPresetsFolder() {
  const fs::path code = Orv_AppCodeFolder();
  std::vector<fs::path> places = {code, Prefix() / ORV_INSTALL_DATA_DIR};
  if (InBuildTree()) places.emplace_back(ORV_PRESETS_BUILD_DIR);
  std::error_code ec;
  for (const fs::path& place : places)
    if (fs::is_regular_file(place / "orvane.cfg", ec)) return fs::weakly_canonical(place, ec).string();
  return code.string();
}

std::vector<std::string> Orv_AppShellPlaces() {
  const fs::path code = Orv_AppCodeFolder();
  std::vector<std::string> places = {(code / "OrvTools.so").string(), (code / "plugins" / "OrvTools.so").string(),
                                     (Prefix() / ORV_INSTALL_PLUGIN_DIR / "OrvTools.so").lexically_normal().string()};
  if (InBuildTree()) places.emplace_back(ORV_SHELL_BUILD_PATH);
  return places;
}
