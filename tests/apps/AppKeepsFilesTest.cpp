// The orvane program never loses the user's files: an output that would
// replace a file the command reads is refused before any work, outputs go
// through links to the files they name and never over anything but a
// regular file, and -o and --save replace an existing file alike, without a
// question.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/Bitmap.h"
#include "tests/apps/ORV_AppTestSupport.h"
#include "tests/support/TestData.h"
#include "tests/support/WriteTargetCases.h"

namespace fs = std::filesystem;
using namespace orv_app_test;
using orv_write_test::Snapshot;

namespace {

// stat follows links, so this is the number of the file a name leads to, and 0 when there is none.
// A file rewritten in place keeps its number, so a changed number shows that a new file took the
// name.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Gives each test its own folder holding scene.gltf. Commands get names relative to that folder,
// while the test's own file access goes through Path.
class AppKeepsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder = MakeFolder();
    ASSERT_FALSE(m_Folder.empty());
    ASSERT_TRUE(WriteShadowScene(Path("scene.gltf")));
  }
  void TearDown() override { RemoveFolder(m_Folder); }
  RunResult Run(const std::vector<std::string>& args) { return RunOrvane(args, m_Folder); }
  std::string Path(const std::string& name) const { return m_Folder + "/" + name; }
  // s.gltf with its buffer s.bin (no light: the lamp's emission stays
  // behind), and s.orv, the solution of scene.gltf.
  void MakeSceneWithBuffer() {
    const RunResult baked = Run({"bake", "scene.gltf", "-o", "s.gltf", "--steps", "5", "-q", "--save", "s.orv"});
    ASSERT_EQ(baked.code, 0) << baked.err;
    // The command line does not name s.bin: bake derives it from s.gltf and writes it beside that
    // file. The tests below rely on this name.
    ASSERT_TRUE(fs::exists(Path("s.bin")));
  }

  std::string m_Folder;
};

TEST_F(AppKeepsFiles, AnOutputThatIsAnInputIsRefusedAndEveryFileStaysAsItWas) {
  MakeSceneWithBuffer();
  // t.gltf reads s.bin too; wood.png is the texture map of room.obj.
  fs::copy_file(Path("s.gltf"), Path("t.gltf"));
  std::string error;
  ASSERT_TRUE(Bitmap(2, 2).Save(Path("wood.png"), error)) << error;
  orv_write_test::Put(Path("room.mtl"), Orv_TestDataText("wood_room/room.mtl"));
  orv_write_test::Put(Path("room.obj"), Orv_TestDataText("wood_room/room.obj"));
  // The link targets are relative, so they resolve from the folder the links are in. Each link
  // carries an extension that suits the option it is given to, so a refusal has to come from the
  // file behind it.
  fs::create_symlink("s.bin", Path("tobin.glb"));
  fs::create_symlink("s.orv", Path("tosolution.orv"));
  fs::create_symlink("s.gltf", Path("togltf.orv"));
  // The cases reach an input by different routes: its own name, a link, a path with a detour, a
  // loaded solution or a texture map. In the second, t.gltf does not read s.gltf, but writing
  // s.gltf would also write s.bin, which t.gltf does read.
  const std::vector<std::vector<std::string>> cases = {
      {"bake", "s.gltf", "-o", "s.gltf"},
      {"bake", "t.gltf", "-o", "s.gltf"},
      {"bake", "s.gltf", "-o", "tobin.glb"},
      {"bake", "s.gltf", "-o", "./sub/../s.gltf"},
      {"bake", "s.gltf", "-o", "out.glb", "--load", "s.orv", "--save", "s.orv"},
      {"render", "s.gltf", "-o", "out.png", "--load", "s.orv", "--save", "tosolution.orv"},
      {"render", "room.obj", "-o", "wood.png"},
      {"solve", "s.gltf", "--save", "togltf.orv"},
  };
  // The path ./sub/../s.gltf only resolves on disk when sub exists. It is made before the snapshot
  // so that it counts as part of the starting state.
  fs::create_directory(Path("sub"));
  const auto before = Snapshot(m_Folder);
  for (const std::vector<std::string>& args : cases) {
    std::string line;
    for (const std::string& a : args) line += " " + a;
    std::vector<std::string> quiet = args;
    quiet.push_back("-q");
    const RunResult r = Run(quiet);
    EXPECT_EQ(r.code, 1) << line;
    EXPECT_EQ(CountLines(r.err), 1) << line << "\n" << r.err;
    EXPECT_NE(r.err.find("which this command reads"), std::string::npos) << line << "\n" << r.err;
    // One snapshot serves all cases, since none may change the folder. It also covers outputs that
    // are not inputs themselves, such as out.glb, which must not appear when --save is refused.
    EXPECT_EQ(Snapshot(m_Folder), before) << line;
  }
}

TEST_F(AppKeepsFiles, OutputsGoThroughLinksAndNeverOverAnythingButAFile) {
  MakeSceneWithBuffer();
  orv_write_test::Put(Path("real.glb"), "old");
  orv_write_test::Put(Path("real.png"), "old");
  orv_write_test::Put(Path("real.orv"), "old");
  // extension() keeps its dot, so real.glb gives link.glb.
  for (const char* name : {"real.glb", "real.png", "real.orv"})
    fs::create_symlink(name, Path(std::string("link") + fs::path(name).extension().string()));
  // s.orv was solved from scene.gltf, so it is loaded with that scene and not with the baked
  // s.gltf.
  const RunResult baked = Run({"bake", "scene.gltf", "--load", "s.orv", "-o", "link.glb", "-q"});
  ASSERT_EQ(baked.code, 0) << baked.err;
  const RunResult rendered = Run({"render", "scene.gltf", "--load", "s.orv", "-o", "link.png", "--save", "link.orv",
                                  "--width", "16", "--height", "16", "-q"});
  ASSERT_EQ(rendered.code, 0) << rendered.err;
  for (const char* name : {"glb", "png", "orv"}) {
    // is_symlink looks at the link itself and file_size at its target. Together they show that the
    // link survived and that the three bytes of "old" gave way to real output.
    EXPECT_TRUE(fs::is_symlink(Path(std::string("link.") + name))) << name;
    EXPECT_GT(fs::file_size(Path(std::string("real.") + name)), 3u) << name;
  }

  // A named pipe, a link to one and a folder are refused before any work and
  // left as they were; no temporary file appears.
  ASSERT_EQ(::mkfifo(Path("pipe.glb").c_str(), 0644), 0);
  fs::create_symlink("pipe.glb", Path("topipe.orv"));
  fs::create_directory(Path("folder.png"));
  const auto before = Snapshot(m_Folder);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"bake", "s.gltf", "-o", "pipe.glb"},
                                             {"solve", "s.gltf", "--save", "topipe.orv"},
                                             {"render", "s.gltf", "-o", "folder.png"}}) {
    std::vector<std::string> quiet = args;
    quiet.push_back("-q");
    const RunResult r = Run(quiet);
    // In each case args[3] is the name of the output.
    EXPECT_EQ(r.code, 1) << args[3];
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_TRUE(r.err.find("named pipe") != std::string::npos || r.err.find("folder") != std::string::npos) << r.err;
    EXPECT_EQ(Snapshot(m_Folder), before) << args[3];
  }
}

TEST_F(AppKeepsFiles, OutputAndSaveReplaceAnExistingFileAlikeWithoutAQuestion) {
  MakeSceneWithBuffer();
  const RunResult first = Run(
      {"render", "scene.gltf", "--load", "s.orv", "-o", "i.png", "--save", "c.orv", "--width", "16", "--height", "16"});
  ASSERT_EQ(first.code, 0) << first.err;
  const ino_t image = Inode(Path("i.png")), solution = Inode(Path("c.orv"));
  // The arguments are the same as in the first run, so the only difference is that both outputs
  // now exist. Neither -q nor --yes is given, so nothing on the command line answers or hides a
  // question.
  const RunResult again = Run(
      {"render", "scene.gltf", "--load", "s.orv", "-o", "i.png", "--save", "c.orv", "--width", "16", "--height", "16"});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.err.find("already exists"), std::string::npos) << again.err;
  EXPECT_NE(Inode(Path("i.png")), image) << "the image was not replaced";
  EXPECT_NE(Inode(Path("c.orv")), solution) << "the solution was not replaced";
  for (const char* command : {"render", "bake", "solve"}) {
    const std::string help = Run({command, "--help"}).out;
    const size_t save = help.find("--save");
    ASSERT_NE(save, std::string::npos) << command;
    EXPECT_NE(help.find("replaced without a question", save), std::string::npos) << command;
    if (std::string(command) != "solve") {
      const size_t output = help.find("--output");
      EXPECT_NE(help.find("replaced without a question", output), std::string::npos) << command;
      // The first note after --output has to stand before --save. If only --save had the note, the
      // search from --output would find that one, beyond save, and fail here.
      EXPECT_LT(help.find("replaced without a question", output), save) << command;
    }
  }
}

}  // namespace
