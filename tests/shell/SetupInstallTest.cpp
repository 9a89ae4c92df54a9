// The setup program end to end: the shell packed onto the program, installed
// without windows into a temporary folder, and found there by the host: its
// plug-in loading, its help entry and utility sets, and the orvane program's
// presets from the installation's plug-in configuration folder.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/HostInstallation.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;
using orv_test::ScratchDir;

namespace {

// The exit code of a command and, in output, what it printed.
int RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  const int status = pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SetupInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORVANE_REGISTRY", m_Work.File("registry").c_str(), 1);
    unsetenv("ORVANE_HOME");
    fs::create_directories(m_Dest);
    // The host's configuration files, as a host installation has them.
    std::ofstream(m_Dest + "/plugin.ini") << "[Directories]\n[Help]\n";
    std::ofstream(m_Dest + "/orvhost.ini") << "[Utility Sets]\nModifierSetName1=Modelling\n";
    std::ofstream(m_Work.File("orvane.cfg")) << "[Installed]\nMaxSteps=10\n";
    std::ofstream(m_Work.File("orvane.chm")) << "help";
  }
  void TearDown() override {
    unsetenv("ORVANE_REGISTRY");
    GetCOREInterface()->Reset();
  }

  ScratchDir m_Work;
  std::string m_Dest = m_Work.File("host");
};

}  // namespace

TEST_F(SetupInstallTest, TheInstalledShellIsFoundAndLoadedByTheHost) {
  const std::string setup = m_Work.File("setup");
  const std::string pack = std::string(ORV_PACK_PROGRAM) + " --program " + ORV_SETUP_PROGRAM + " -o " + setup +
                           " 0:" + ShellPath() + ":%p/plugins/OrvTools.so 0:" + m_Work.File("orvane.cfg") +
                           ":%p/plugcfg/orvane.cfg 0:" + m_Work.File("orvane.chm") + ":%p/help/orvane.chm";
  std::string output;
  ASSERT_EQ(RunCommand(pack, &output), 0) << output;
  ASSERT_EQ(RunCommand("cd " + m_Work.Path() + " && " + setup + " --unattended --dest " + m_Dest, &output), 0)
      << output;

  // The registered installation is the host's.
  EXPECT_EQ(Orv_HostInstallFolder(), m_Dest + "/");
  GetCOREInterface()->Reset();
  std::vector<std::string> errors;
  PluginManager& plugins = PluginManager::Instance();
  plugins.LoadAll(errors);
  bool loaded = false;
  for (int i = 0; i < plugins.NumPlugins(); ++i)
    loaded |= plugins.PluginPath(i) == fs::canonical(m_Dest + "/plugins/OrvTools.so").string() &&
              plugins.PluginDescription(i) == "Orvane Global Illumination Tools";
  EXPECT_TRUE(loaded) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(Orv_HostHelpFile(m_Dest, "Orvane"), m_Dest + "/help/orvane.chm");
  const std::vector<ORV_UtilitySet> sets = Orv_HostUtilitySets(m_Dest);
  ASSERT_EQ(sets.size(), 3u);  // slot 0 (the start set), Modelling, and the shell's set in slot 2
  EXPECT_EQ(sets[2].name, "Orvane");
  EXPECT_EQ(sets[2].slot, 2);

  // The orvane program reads its presets from the installation.
  ASSERT_EQ(RunCommand(std::string(ORV_APP_PROGRAM) + " presets", &output), 0) << output;
  EXPECT_NE(output.find("Installed"), std::string::npos) << output;
  EXPECT_NE(output.find(m_Dest + "/plugcfg/orvane.cfg"), std::string::npos) << output;
}
