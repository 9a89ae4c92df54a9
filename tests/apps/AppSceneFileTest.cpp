// The host's own scene file and the presets on the command line: a scene
// stored with --save-scene brings its settings to the next command, settings
// come in the order scene < preset < options given, presets are listed,
// applied and stored, and the system log goes to a file with log --output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/Bitmap.h"
#include "tests/apps/ORV_AppTestSupport.h"

namespace fs = std::filesystem;
using namespace orv_app_test;

namespace {

// Every test runs against a private ORVANE_HOME inside its scratch folder, so presets it stores
// reach neither the shipped file nor another test. StepLimit and StopAt read the settings a solve
// really used from its log, which is how the tests tell whether scene, preset or option won.
class AppSceneFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder = MakeFolder();
    ASSERT_FALSE(m_Folder.empty());
    // An installation of our own: the presets file the program ships, in
    // its plug-in configuration folder.
    fs::create_directories(Path("home/plugcfg"));
    // The shipped file is taken from beside the program under test. This form of copy_file throws
    // when the source is missing, which fails the test before its body runs.
    fs::copy_file(fs::path(ORV_APP_PROGRAM).parent_path() / "orvane.cfg", Path("home/plugcfg/orvane.cfg"));
    ::setenv("ORVANE_HOME", Path("home").c_str(), 1);
  }
  // The variable belongs to the whole test process, so it is cleared here; otherwise later tests
  // would inherit a home that has been removed.
  void TearDown() override {
    ::unsetenv("ORVANE_HOME");
    RemoveFolder(m_Folder);
  }
  RunResult Run(const std::vector<std::string>& args) { return RunOrvane(args, m_Folder); }
  std::string Path(const std::string& name) const { return m_Folder + "/" + name; }
  // The "Steps: n (Out Of m)" line's limit of a solve's log.
  static std::string StepLimit(const RunResult& r) {
    // "(Out Of " is 8 characters long, so "(Out Of 40)" gives "40". A log without the text gives
    // an empty string, which fails the comparison instead of throwing.
    const size_t at = r.out.find("(Out Of ");
    return at == std::string::npos ? "" : r.out.substr(at + 8, r.out.find(')', at) - at - 8);
  }
  static std::string StopAt(const RunResult& r) {
    // Works like StepLimit with a prefix of 10 characters: "(Stop At: 0.1)" gives "0.1".
    const size_t at = r.out.find("(Stop At: ");
    return at == std::string::npos ? "" : r.out.substr(at + 10, r.out.find(')', at) - at - 10);
  }

  std::string m_Folder;
};

TEST_F(AppSceneFile, ASceneStoredByOneCommandBringsItsSettingsToTheNext) {
  const RunResult first =
      Run({"render", "-q", "--steps", "40", "--completion", "90", "--hemicube-resolution", "40", "--antialias", "none",
           "--width", "64", "--height", "64", "-o", "a.png", "--save-scene", "box.orvscene"});
  ASSERT_EQ(first.code, 0) << first.err;
  ASSERT_TRUE(fs::is_regular_file(Path("box.orvscene")));

  const RunResult solved = Run({"solve", "-q", "box.orvscene"});
  ASSERT_EQ(solved.code, 0) << solved.err;
  EXPECT_EQ(StepLimit(solved), "40");
  // The log shows the share of light still left rather than the completion: 90 percent done is 1 -
  // 0.9 = 0.1.
  EXPECT_EQ(StopAt(solved), "0.1");
  // Options given on the command line override the scene's.
  const RunResult fewer = Run({"solve", "-q", "box.orvscene", "--steps", "30"});
  ASSERT_EQ(fewer.code, 0) << fewer.err;
  EXPECT_EQ(StepLimit(fewer), "30");
  // Only the option given is overridden; the scene's completion still holds.
  EXPECT_EQ(StopAt(fewer), "0.1");

  // The same settings, the renderer's among them, give the same image.
  const RunResult again = Run({"render", "-q", "box.orvscene", "--width", "64", "--height", "64", "-o", "b.png"});
  ASSERT_EQ(again.code, 0) << again.err;
  // The second run names neither the hemicube resolution nor the antialiasing, so both have to
  // come from the scene. The files are compared byte by byte, so the same input must always give
  // the same output.
  EXPECT_EQ(ReadAll(Path("a.png")), ReadAll(Path("b.png")));
  const RunResult smoother =
      Run({"render", "-q", "box.orvscene", "--width", "64", "--height", "64", "--antialias", "high", "-o", "c.png"});
  ASSERT_EQ(smoother.code, 0) << smoother.err;
  // The counter-check: antialiasing does change this image, so the equality above could not hold
  // if the setting were ignored.
  EXPECT_NE(ReadAll(Path("a.png")), ReadAll(Path("c.png")));
}

TEST_F(AppSceneFile, APresetComesAfterTheSceneAndBeforeTheOptionsGiven) {
  const RunResult listed = Run({"presets", "-q"});
  ASSERT_EQ(listed.code, 0) << listed.err;
  // The order matters here: presets are listed as expected from the shipped file, and a stored one
  // is later expected at the end.
  EXPECT_EQ(listed.out, "Draft\nMedium\nFinal\n");

  ASSERT_EQ(Run({"solve", "-q", "--steps", "25", "--save-scene", "s.orvscene"}).code, 0);
  const RunResult draft = Run({"solve", "-q", "s.orvscene", "--preset", "Draft"});
  ASSERT_EQ(draft.code, 0) << draft.err;
  // 250 is Draft's own limit, and it replaces the 25 stored in the scene.
  EXPECT_EQ(StepLimit(draft), "250");
  EXPECT_EQ(StopAt(draft), "0.1");
  // The preset is named in lower case on purpose: names match whatever their case. The 7 wins over
  // both Draft's 250 and the scene's 25, while the stop value stays Draft's.
  const RunResult given = Run({"solve", "-q", "s.orvscene", "--preset", "draft", "--steps", "7"});
  ASSERT_EQ(given.code, 0) << given.err;
  EXPECT_EQ(StepLimit(given), "7");
  EXPECT_EQ(StopAt(given), "0.1");

  const RunResult missing = Run({"solve", "-q", "--preset", "Nope"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no preset 'Nope'"), std::string::npos) << missing.err;
}

TEST_F(AppSceneFile, SavePresetStoresTheSettingsAndAsksBeforeReplacingOne) {
  const std::string before = ReadAll(Path("home/plugcfg/orvane.cfg"));
  ASSERT_EQ(Run({"solve", "-q", "--steps", "12", "--completion", "80", "--save-preset", "Mine"}).code, 0);
  EXPECT_EQ(Run({"presets", "-q"}).out, "Draft\nMedium\nFinal\nMine\n");
  const RunResult mine = Run({"solve", "-q", "--preset", "Mine"});
  ASSERT_EQ(mine.code, 0) << mine.err;
  EXPECT_EQ(StepLimit(mine), "12");
  // 80 percent completion leaves 1 - 0.8 = 0.2.
  EXPECT_EQ(StopAt(mine), "0.2");
  // The shipped presets are still there, unchanged.
  const RunResult draft = Run({"solve", "-q", "--preset", "Draft"});
  EXPECT_EQ(StopAt(draft), "0.1");
  // Shows that the preset went into the file under ORVANE_HOME.
  EXPECT_NE(before, ReadAll(Path("home/plugcfg/orvane.cfg")));
  // --yes answers the question in advance, but the notice that the preset already exists is still
  // expected on standard error, even with -q.
  const RunResult replaced = Run({"solve", "-q", "--yes", "--steps", "9", "--save-preset", "Mine"});
  ASSERT_EQ(replaced.code, 0) << replaced.err;
  EXPECT_NE(replaced.err.find("already exists"), std::string::npos) << replaced.err;
  EXPECT_EQ(StepLimit(Run({"solve", "-q", "--preset", "Mine"})), "9");

  // A name that would make another section or key of the file is refused.
  const std::string kept = ReadAll(Path("home/plugcfg/orvane.cfg"));
  // Written as it stands, this name would end the section header after X and add a line of its
  // own, MaxSteps=5.
  const RunResult injected = Run({"solve", "-q", "--steps", "3", "--save-preset", "X]\nMaxSteps=5"});
  EXPECT_EQ(injected.code, 1);
  EXPECT_NE(injected.err.find("was not stored"), std::string::npos) << injected.err;
  EXPECT_EQ(ReadAll(Path("home/plugcfg/orvane.cfg")), kept);
}

TEST_F(AppSceneFile, TheLogGoesToAFileAsTheLogWindowSavesIt) {
  ASSERT_EQ(Run({"solve", "-q", "--steps", "20", "--save", "sol.orv"}).code, 0);
  const RunResult printed = Run({"log", "-q", "--load", "sol.orv"});
  ASSERT_EQ(printed.code, 0) << printed.err;
  const RunResult saved = Run({"log", "-q", "--load", "sol.orv", "--output", "log.txt"});
  ASSERT_EQ(saved.code, 0) << saved.err;
  EXPECT_TRUE(saved.out.empty());
  std::string text = ReadAll(Path("log.txt"));
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // The file has Windows line ends and the printed log does not, so they are compared without the
  // carriage returns.
  std::erase(text, '\r');
  EXPECT_EQ(text, printed.out);
  // Never over the solution it reads.
  const std::string solution = ReadAll(Path("sol.orv"));
  EXPECT_EQ(Run({"log", "-q", "--load", "sol.orv", "--output", "sol.orv"}).code, 1);
  EXPECT_EQ(ReadAll(Path("sol.orv")), solution);
}

TEST_F(AppSceneFile, BadSceneFilesAndScenePathsAreRefusedWithTheirCause) {
  ASSERT_EQ(Run({"solve", "-q", "--steps", "5", "--save-scene", "s.orvscene"}).code, 0);
  const std::string good = ReadAll(Path("s.orvscene"));
  // The temporary stream closes at the end of this statement, so the half file is complete on disk
  // before the command reads it.
  std::ofstream(Path("cut.orvscene"), std::ios::binary) << good.substr(0, good.size() / 2);
  const RunResult cut = Run({"solve", "-q", "cut.orvscene"});
  EXPECT_EQ(cut.code, 1);
  EXPECT_NE(cut.err.find("cannot read scene 'cut.orvscene': it is not a readable scene file"), std::string::npos)
      << cut.err;
  const RunResult text = Run({"solve", "-q", "--save-scene", "s.txt"});
  EXPECT_EQ(text.code, 1);
  EXPECT_NE(text.err.find(".orvscene"), std::string::npos) << text.err;
  // Never over the scene the command reads.
  EXPECT_EQ(Run({"solve", "-q", "s.orvscene", "--save-scene", "s.orvscene"}).code, 1);
  // Also shows that the refused save left the scene byte for byte as it was.
  EXPECT_EQ(ReadAll(Path("s.orvscene")), good);
}

TEST_F(AppSceneFile, AStoredSceneKeepsItsTextureMapsAndNoOutputReplacesThem) {
  Bitmap texture(2, 2);
  texture.SetPixel(0, 0, AColor(0.9f, 0.2f, 0.2f, 1));
  std::string why;
  ASSERT_TRUE(texture.Save(Path("checks.png"), why)) << why;
  TestSceneOptions options;
  options.floorTexture = "checks.png";
  ASSERT_TRUE(WriteTestScene(Path("floor.gltf"), options));
  ASSERT_EQ(Run({"solve", "-q", "floor.gltf", "--steps", "5", "--save-scene", "floor.orvscene"}).code, 0);
  const std::string map = ReadAll(Path("checks.png"));
  // The command line names only the scene, so the refusal depends on the texture path stored in
  // floor.orvscene.
  const RunResult over = Run({"render", "-q", "floor.orvscene", "--steps", "5", "-o", "checks.png"});
  EXPECT_EQ(over.code, 1);
  EXPECT_NE(over.err.find("which this command reads"), std::string::npos) << over.err;
  EXPECT_EQ(ReadAll(Path("checks.png")), map);
}

}  // namespace
