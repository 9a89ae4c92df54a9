// The host's installation: named by ORVANE_HOME or the registered path, and
// what its plugin.ini and orvhost.ini say of help and utility sets.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "host/HostInstallation.h"
#include "host/Interface.h"
#include "platform/Orv_Registry.h"
#include "tests/support/ScratchDir.h"

using orv_test::ScratchDir;

namespace {

// Gives each test its own folder and registry file, so no test depends on, or changes, what is
// registered on the machine.
class HostInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A value inherited from the shell would win over the registered path.
    unsetenv("ORVANE_HOME");
    setenv("ORVANE_REGISTRY", m_Folder.File("registry").c_str(), 1);
  }
  void TearDown() override {
    // The environment and the core interface belong to the whole process, so what one test sets
    // has to be undone for the next.
    unsetenv("ORVANE_HOME");
    unsetenv("ORVANE_REGISTRY");
    GetCOREInterface()->Reset();
  }
  ScratchDir m_Folder;
};

}  // namespace

TEST_F(HostInstallationTest, OrvaneHomeComesBeforeTheRegisteredPath) {
  EXPECT_EQ(Orv_HostInstallFolder(), "");
  ASSERT_TRUE(Orv_RegSetValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, "/opt/registered/"));
  EXPECT_EQ(Orv_HostInstallFolder(), "/opt/registered/");
  GetCOREInterface()->Reset();
  EXPECT_EQ(GetCOREInterface()->GetInstallDir(), "/opt/registered/");
  // The registered value is still in place here, so this shows which of the two wins.
  setenv("ORVANE_HOME", "/opt/home", 1);
  EXPECT_EQ(Orv_HostInstallFolder(), "/opt/home");
}

TEST_F(HostInstallationTest, HelpAndUtilitySetsAreReadFromTheConfigurationFiles) {
  std::ofstream(m_Folder.File("plugin.ini")) << "[Plugins]\nA=a.so\n[Help]\nOrvane=/opt/h/help/orvane.chm\n";
  // Slot 0 has no name but has classes, so it is kept. Slot 2 has neither and is dropped, which
  // puts slot 3 at index 2: a set's slot is not its place in the list.
  std::ofstream(m_Folder.File("orvhost.ini")) << "[Utility Sets]\nModifierSetName0=\nModSetEntry0=1 2\n"
                                                 "ModifierSetName1=Mine\nModSetEntry1=3 4\nModifierSetName2=\n"
                                                 "ModifierSetName3=Orvane\nModSetEntry3=1 2\n";
  EXPECT_EQ(Orv_HostHelpFile(m_Folder.Path(), "Orvane"), "/opt/h/help/orvane.chm");
  EXPECT_EQ(Orv_HostHelpFile(m_Folder.Path(), "Other"), "");
  const std::vector<ORV_UtilitySet> sets = Orv_HostUtilitySets(m_Folder.Path());
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].slot, 0);
  EXPECT_EQ(sets[0].classes, "1 2");
  EXPECT_EQ(sets[1].name, "Mine");
  EXPECT_EQ(sets[2].slot, 3);
  EXPECT_EQ(sets[2].name, "Orvane");
  EXPECT_TRUE(Orv_HostUtilitySets(m_Folder.File("none")).empty());
}
