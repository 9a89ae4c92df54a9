// The host's start-up finds the shell through plugin.ini and loads it with
// its five classes. (Built first in this suite, so that it normally runs
// before any other test has loaded the shell.)

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/shell/ShellTestSupport.h"

namespace fs = std::filesystem;

namespace {

bool ShellLoaded() {
  const std::string key = fs::canonical(ShellPath()).string();
  PluginManager& pm = PluginManager::Instance();
  for (int i = 0; i < pm.NumPlugins(); ++i)
    if (pm.PluginPath(i) == key) return true;
  return false;
}

TEST(PluginStartUpTest, HostStartUpLoadsTheShellListedInPluginIni) {
  Interface* ip = GetCOREInterface();
  ip->Reset();
  const fs::path install = fs::temp_directory_path() / ("orvshell_" + std::to_string(::getpid()));
  fs::create_directories(install);
  std::ofstream(install / "plugin.ini") << "[Plugins]\nOrvTools=" << ShellPath() << "\n";
  ip->SetInstallDir(install.string());
  const bool before = ShellLoaded();
  const int classes = ClassDirectory::Instance().Count();
  std::vector<std::string> errors, warnings;
  EXPECT_EQ(PluginManager::Instance().LoadAll(errors, &warnings), 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ip->Reset();
  fs::remove_all(install);

  EXPECT_TRUE(ShellLoaded());
  if (!before) {
    EXPECT_EQ(ClassDirectory::Instance().Count(), classes + 5);
  }
  PluginManager& pm = PluginManager::Instance();
  for (int i = 0; i < pm.NumPlugins(); ++i)
    if (pm.PluginPath(i) == fs::canonical(ShellPath()).string()) {
      EXPECT_EQ(pm.PluginDescription(i), "Orvane Global Illumination Tools");
    }
}

}  // namespace
