/*
 * Gives each fixture test a fresh install directory under the temp path, points the host at it,
 * and checks what the plug-in manager loads, counts and refuses there. SetUp has to name the
 * install directory before a test calls LoadAll. The plug-in manager and class directory are
 * shared by the whole process and keep their entries between tests, so plug-in counts are compared
 * with a number taken beforehand. The last test uses no plug-in: it asks the class directory for
 * built-in classes by super-class and class id.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/ClassDirectory.h"
#include "host/Interface.h"
#include "host/PluginManager.h"
#include "host/TriObject.h"

namespace fs = std::filesystem;

namespace {

// The test plug-in is built into <build>/testplugins beside <build>/tests.
fs::path TestPluginFile() {
  // The link names the running test binary. The first parent_path drops the file name and the
  // second drops the tests directory, which leaves <build>.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "testplugins" / "testplugin.so";
}

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(TestPluginFile())) << TestPluginFile();
    ip = GetCOREInterface();
    ip->Reset();
    // Process id and test name together keep runs in parallel processes, and tests within one
    // process, out of each other's directories.
    install = fs::temp_directory_path() / ("orvhost_plugins_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(install / "plugins");
    fs::create_directories(install / "extra");
    ip->SetInstallDir(install.string());
  }
  void TearDown() override {
    ip->Reset();
    fs::remove_all(install);
  }
  Interface* ip = nullptr;
  fs::path install;
};

TEST_F(PluginTest, LoadsPluginDirectoryAndPluginIni) {
  fs::copy_file(TestPluginFile(), install / "plugins" / "shell.so");
  std::ofstream(install / "plugins" / "readme.txt") << "not a plug-in";
  // The listed file is the one the directory scan loads: loading it again
  // is a no-op that succeeds.
  std::ofstream(install / "plugin.ini") << "[Help]\nOrvane=help\n[Plugins]\nShell=plugins/shell.so\n";
  std::vector<std::string> errors;
  PluginManager& pm = PluginManager::Instance();
  int before = pm.NumPlugins();
  // Two successes from one file: the directory scan loads shell.so and the ini entry names it
  // again. The text file adds neither a success nor an error, and NumPlugins grows by just one.
  EXPECT_EQ(pm.LoadAll(errors), 2);
  // Other tests of this process may have registered the test class already.
  for (const std::string& e : errors) EXPECT_NE(e.find("already known"), std::string::npos) << e;
  EXPECT_EQ(pm.NumPlugins(), before + 1);
  EXPECT_EQ(pm.PluginDescription(before), "Orvane host test plug-in");

  ClassDesc* d = ClassDirectory::Instance().Find(GEOMOBJECT_CLASS_ID, Class_ID(0x7e57b0c5, 0x1));
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->ClassName(), "Test Box");
  EXPECT_STREQ(d->Category(), "Orvane Tests");
  EXPECT_TRUE(d->IsPublic());
  auto* obj = static_cast<TriObject*>(d->Create());
  EXPECT_EQ(obj->mesh.getNumVerts(), 8);
  // No node or other holder ever referenced this object, so the test has to let it go itself.
  obj->MaybeAutoDelete();

  // Loading again changes nothing.
  EXPECT_EQ(pm.LoadAll(errors), 2);
  EXPECT_EQ(pm.NumPlugins(), before + 1);
}

TEST_F(PluginTest, RefusesWhatIsNotAPlugin) {
  std::ofstream(install / "plugins" / "garbage.so") << "garbage";
  fs::copy_file(TestPluginFile(), install / "plugins" / "open.so");
  // open.so is a copy of the working plug-in, so the added write permission is what gets it
  // refused.
  fs::permissions(install / "plugins" / "open.so", fs::perms::others_write, fs::perm_options::add);
  std::vector<std::string> errors;
  EXPECT_EQ(PluginManager::Instance().LoadPluginDirectory((install / "plugins").string(), errors), 0);
  // The order matters below: garbage.so is reported before open.so.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("cannot load plug-in"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("writable by anyone"), std::string::npos) << errors[1];
  std::string err;
  // A real shared library that is no plug-in, looked for in two usual places. If neither path
  // exists, this check is skipped.
  for (const char* lib : {"/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1"}) {
    if (!fs::exists(lib)) continue;
    EXPECT_FALSE(PluginManager::Instance().LoadPlugin(lib, err));
    EXPECT_NE(err.find("not a plug-in"), std::string::npos) << err;
    break;
  }
  EXPECT_FALSE(PluginManager::Instance().LoadPlugin((install / "none.so").string(), err));
  EXPECT_NE(err.find("not found"), std::string::npos);
}

TEST(ClassDirectoryTest, BuiltinClassesByIdentity) {
  auto* light = static_cast<Object*>(CreateInstance(LIGHT_CLASS_ID, Class_ID(0x4f2a2001, 0x0b1e0002)));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->SuperClassID(), LIGHT_CLASS_ID);
  EXPECT_STREQ(light->GetObjectName(), "Spot");
  light->MaybeAutoDelete();
  auto* tri = static_cast<Object*>(CreateInstance(GEOMOBJECT_CLASS_ID, triObjectClassID));
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->ClassID(), triObjectClassID);
  tri->MaybeAutoDelete();
  EXPECT_EQ(CreateInstance(LIGHT_CLASS_ID, triObjectClassID), nullptr);  // wrong super-class
  // The descriptor found is already registered, so adding it a second time is refused.
  EXPECT_FALSE(ClassDirectory::Instance().Add(ClassDirectory::Instance().Find(GEOMOBJECT_CLASS_ID, triObjectClassID)));
}

}  // namespace
