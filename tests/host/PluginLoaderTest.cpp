/*
 * Checks how shared libraries are loaded as plug-ins and their classes registered. Each test
 * copies prebuilt fixture libraries into an installation directory of its own, then loads them by
 * path, by directory or through plugin.ini. PluginManager and ClassDirectory are process-wide and
 * keep what earlier tests loaded, so the tests note the counts beforehand and compare differences.
 * Errors report a plug-in or directory that could not be loaded; warnings report single classes
 * skipped in a plug-in that did load.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/ClassDirectory.h"
#include "host/Interface.h"
#include "host/PluginManager.h"
#include "host/TriObject.h"

namespace fs = std::filesystem;

namespace {

// The test plug-ins are built into <build>/testplugins beside <build>/tests.
fs::path BuiltPlugin(const char* name) {
  // Starts from the running test binary, so the fixtures are found from any working directory. The
  // first parent_path drops the file name, the second the tests directory. The /proc link exists
  // on Linux.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "testplugins" / name;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PluginLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ip = GetCOREInterface();
    ip->Reset();
    // Plug-ins stay loaded for the life of the process, so every run of a test
    // (--gtest_repeat) installs them at new paths.
    static int run = 0;
    // Process id, run number and test name together make the path new each time; a path seen
    // before would count as already loaded.
    install =
        fs::temp_directory_path() / ("orvhost_loader_" + std::to_string(::getpid()) + "_" + std::to_string(run++) +
                                     "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left behind.
    fs::remove_all(install);
    fs::create_directories(install / "plugins");
    ip->SetInstallDir(install.string());
  }
  void TearDown() override {
    ip->Reset();
    // Libraries loaded from here are still mapped when their files go, which Linux allows: the
    // contents last as long as the mapping.
    fs::remove_all(install);
  }
  // A copy of a built plug-in at a path of this test's installation.
  std::string Install(const char* built, const fs::path& as) {
    // The target may be nested, as in extra/deep/two.so, and copy_file does not create
    // directories.
    fs::create_directories((install / as).parent_path());
    fs::copy_file(BuiltPlugin(built), install / as, fs::copy_options::overwrite_existing);
    return (install / as).string();
  }
  Interface* ip = nullptr;
  fs::path install;
};

TEST_F(PluginLoaderTest, FaultyPluginsAreSkippedWithAClearMessage) {
  std::ofstream(install / "plugins" / "cut.so", std::ios::binary)
      << std::ifstream(BuiltPlugin("testplugin.so"), std::ios::binary).rdbuf();
  // The streams above closed at the end of their statement, so the whole copy is on disk before it
  // is cut to 100 bytes.
  fs::resize_file(install / "plugins" / "cut.so", 100);  // an ELF header and nothing else
  // A null built name means nothing is copied: cut.so was made above, and absent.so must not
  // exist.
  struct {
    const char* built;
    const char* file;
    const char* message;
  } cases[] = {
      {"faulty_wrong_version.so", "wrong_version.so", "was built for version 2 of the host's plug-in interface, not 1"},
      {"faulty_no_entry.so", "no_entry.so", "is not a plug-in of this host"},
      {"faulty_bad_count.so", "bad_count.so", "reports an impossible class count"},
      {"faulty_throws.so", "throws.so", "failed while describing its classes; not loaded"},
      {nullptr, "cut.so", "cannot load plug-in"},
      {nullptr, "absent.so", "not found"},
  };
  PluginManager& pm = PluginManager::Instance();
  const int plugins = pm.NumPlugins(), classes = ClassDirectory::Instance().Count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path =
        c.built ? Install(c.built, fs::path("plugins") / c.file) : (install / "plugins" / c.file).string();
    for (int attempt = 0; attempt < 2; ++attempt) {  // a failure is not remembered as loaded
      std::string err;
      std::vector<std::string> warnings;
      EXPECT_FALSE(pm.LoadPlugin(path, err, &warnings));
      EXPECT_TRUE(Contains(err, c.message)) << err;
      EXPECT_TRUE(Contains(err, path)) << err;
      EXPECT_TRUE(warnings.empty());
    }
  }
  EXPECT_EQ(pm.NumPlugins(), plugins);
  // The index equal to the count is one past the last plug-in; it and -1 give an empty text
  // instead of reading outside the list.
  EXPECT_EQ(pm.PluginPath(plugins), "");
  EXPECT_EQ(pm.PluginDescription(-1), "");
  EXPECT_EQ(ClassDirectory::Instance().Count(), classes);  // the throwing one left nothing behind

  std::vector<std::string> errors;
  EXPECT_EQ(pm.LoadPluginDirectory((install / "plugins").string(), errors), 0);
  // The four faulty fixtures copied in the loop and cut.so make five. One bad file does not stop
  // the others from being tried.
  EXPECT_EQ(errors.size(), 5u);  // every .so there but the absent one
  EXPECT_EQ(pm.NumPlugins(), plugins);
}

TEST_F(PluginLoaderTest, GoodClassesOfAPartlyBrokenPluginAreRegistered) {
  std::string path = Install("faulty_mixed.so", "plugins/mixed.so");
  // Remembered so that the test can show, after loading, that the fixture's class with the same
  // identity did not take the host class's place.
  ClassDesc* hostTri = ClassDirectory::Instance().Find(GEOMOBJECT_CLASS_ID, triObjectClassID);
  ASSERT_NE(hostTri, nullptr);
  // Registered classes outlive the test. On a repeat the fixture's good class would itself be
  // refused as already known, and the counts below would be wrong.
  if (ClassDirectory::Instance().Find(GEOMOBJECT_CLASS_ID, Class_ID(0x7e57b0c5, 0x10)))
    GTEST_SKIP() << "the fixture's class was registered by an earlier run in this process";
  const int classes = ClassDirectory::Instance().Count();
  std::string err;
  std::vector<std::string> warnings;
  ASSERT_TRUE(PluginManager::Instance().LoadPlugin(path, err, &warnings)) << err;
  // Classes are numbered from 0 in the messages: class 0 is the good one, and 1 to 3 are skipped,
  // each for a different reason. Hence one new class and three warnings.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_TRUE(Contains(warnings[0], "class 1 has no descriptor; skipped")) << warnings[0];
  EXPECT_TRUE(Contains(warnings[1], "class 2 has no class name; skipped")) << warnings[1];
  EXPECT_TRUE(Contains(warnings[2], "class 3 (\"Fixture Impostor\") has the identity of a class already known"))
      << warnings[2];
  EXPECT_EQ(ClassDirectory::Instance().Count(), classes + 1);
  EXPECT_EQ(ClassDirectory::Instance().Find(GEOMOBJECT_CLASS_ID, triObjectClassID), hostTri);

  ClassDesc* d = ClassDirectory::Instance().Find(GEOMOBJECT_CLASS_ID, Class_ID(0x7e57b0c5, 0x10));
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->ClassName(), "Fixture Triangle");
  EXPECT_FALSE(d->IsPublic());
  EXPECT_FALSE(d->OkToCreate());
  // New classes go to the end, so the old count is the index of this one. The path is stored in
  // canonical form, with links resolved, and has to be compared in that form.
  EXPECT_EQ(ClassDirectory::Instance().Get(classes)->plugin, fs::canonical(path).string());
  // The cast relies on the fixture creating a TriObject under this identity.
  auto* obj = static_cast<TriObject*>(CreateInstance(GEOMOBJECT_CLASS_ID, Class_ID(0x7e57b0c5, 0x10)));
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->mesh.getNumVerts(), 3);
  obj->MaybeAutoDelete();

  // Loading it again, by another spelling of its path, changes nothing.
  warnings.clear();
  // The extra "." resolves to the same canonical path, so the call succeeds without reading the
  // classes again; a second reading would have warned about known identities.
  EXPECT_TRUE(PluginManager::Instance().LoadPlugin((install / "plugins" / "." / "mixed.so").string(), err, &warnings));
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(ClassDirectory::Instance().Count(), classes + 1);
}

TEST_F(PluginLoaderTest, PluginIniListsDirectoriesAndFiles) {
  // Three copies are reachable in different ways: through a listed directory, by a relative path
  // and by an absolute one. The fourth, unlisted.so, is named only in an unrelated section and in
  // a comment, and must stay unloaded.
  Install("testplugin.so", "more/one.so");
  Install("testplugin.so", "extra/deep/two.so");
  std::string absolute = Install("testplugin.so", "elsewhere/three.so");
  Install("testplugin.so", "extra/unlisted.so");
  // The relative entry uses backslashes and one key has spaces round its "=", so both spellings
  // have to be understood. Relative paths start at the installation directory.
  std::ofstream(install / "plugin.ini") << "; plug-ins beyond the plug-in directory\n"
                                        << "[Directories]\nMore = more\nGone=no/such/dir\n\n"
                                        << "[Help]\nManual=extra/unlisted.so\n"
                                        << "[plugins]\n"
                                        << "Two=extra\\deep\\two.so\n"
                                        << "Three=" << absolute << "\n"
                                        << "Missing=extra/missing.so\n"
                                        << "# Commented=extra/unlisted.so\n"
                                        << "Empty=\n";
  const int plugins = PluginManager::Instance().NumPlugins();
  std::vector<std::string> errors, warnings;
  // The plugins directory is empty in this test, so the three come from plugin.ini alone.
  EXPECT_EQ(PluginManager::Instance().LoadAll(errors, &warnings), 3);
  EXPECT_EQ(PluginManager::Instance().NumPlugins(), plugins + 3);
  // The missing directory and the missing file; the entry with an empty value is passed over
  // without an error. Directories are handled before single files, which fixes the order of the
  // two messages.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(Contains(errors[0], "cannot read plug-in directory") && Contains(errors[0], "no/such/dir")) << errors[0];
  EXPECT_TRUE(Contains(errors[1], "extra/missing.so") && Contains(errors[1], "not found")) << errors[1];
  // Every copy offers the same class: the later copies are told so.
  EXPECT_GE(warnings.size(), 2u);
  for (const std::string& w : warnings) EXPECT_TRUE(Contains(w, "already known")) << w;
  // Starts at the old count, so only plug-ins added by this test are looked at.
  for (int i = plugins; i < PluginManager::Instance().NumPlugins(); ++i)
    EXPECT_FALSE(Contains(PluginManager::Instance().PluginPath(i), "unlisted")) << i;
  EXPECT_NE(ClassDirectory::Instance().Find(GEOMOBJECT_CLASS_ID, Class_ID(0x7e57b0c5, 0x1)), nullptr);
}

}  // namespace
