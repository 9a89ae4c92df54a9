// The registry: values under keys in one file per user, written in one step.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/Orv_Registry.h"
#include "tests/support/ScratchDir.h"

using orv_test::ScratchDir;

namespace {

// Points the registry at a file in a scratch folder through the environment, so the user's own
// registry is neither read nor changed. The variable is removed after each test because the
// environment belongs to the whole process.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("ORVANE_REGISTRY", m_File.c_str(), 1); }
  void TearDown() override { unsetenv("ORVANE_REGISTRY"); }
  ScratchDir m_Folder;
  std::string m_File = m_Folder.File("config/orvane/registry");
};

}  // namespace

TEST_F(RegistryTest, AValueIsStoredUnderItsKeyAndReadBack) {
  std::string value;
  // Nothing has been written yet, so the query must report failure.
  EXPECT_FALSE(Orv_RegQueryValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, value));
  std::string why;
  ASSERT_TRUE(Orv_RegSetValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, "/opt/host files/", &why)) << why;
  ASSERT_TRUE(Orv_RegSetValue("Other\\Key", "Path", "elsewhere"));
  ASSERT_TRUE(Orv_RegQueryValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, value));
  EXPECT_EQ(value, "/opt/host files/");
  ASSERT_TRUE(Orv_RegQueryValue("other\\key", "path", value));  // names compare without case
  EXPECT_EQ(value, "elsewhere");
  // The key exists but this name does not, so a match on the key alone is not enough.
  EXPECT_FALSE(Orv_RegQueryValue(ORV_HOST_APP_PATH_KEY, "Other", value));
}

TEST(Registry, TheFileFollowsTheEnvironment) {
  // Cleared first, so that the configuration folder decides the path.
  unsetenv("ORVANE_REGISTRY");
  setenv("XDG_CONFIG_HOME", "/tmp/config-home", 1);
  EXPECT_EQ(Orv_RegistryFile(), "/tmp/config-home/orvane/registry");
  unsetenv("XDG_CONFIG_HOME");
  setenv("ORVANE_REGISTRY", "/tmp/reg", 1);
  EXPECT_EQ(Orv_RegistryFile(), "/tmp/reg");
  unsetenv("ORVANE_REGISTRY");
}

TEST_F(RegistryTest, ARegistryThatIsNoFileIsNotWrittenOver) {
  // Creates the last path component as a folder too, so the registry's own path is occupied.
  std::filesystem::create_directories(m_File);  // a folder where the file should be
  std::string why;
  EXPECT_FALSE(Orv_RegSetValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, "/x", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(std::filesystem::is_directory(m_File));
}
