// The orvane program end to end on a tiny scene: help on every command, the
// solve, bake and log commands and their files, and every kind of bad input
// giving one line on standard error, exit code 1 and no output file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/Orv_Pi.h"
#include "host/Bitmap.h"
#include "tests/apps/ORV_AppTestSupport.h"
#include "tests/support/TestData.h"

namespace {

using namespace orv_app_test;

// Runs the program with argument lists inside a scratch folder and judges it by what can be seen
// from outside: exit code, standard output, standard error and the files left behind. The fixture
// gives each test a new folder with scene.gltf in it, and relative names in the arguments meet the
// same files that Path names for the checks. Tests of stored solutions run in sequence, since a
// solve must save s.orv before log or bake can load it. Failure tests list the folder before the
// run and compare afterwards, while image tests load the result and measure pixels. The small text
// helpers pick out the error line among any progress lines.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Empty lines are skipped, so a trailing blank line does not hide the message. Text without a
// filled line gives an empty string.
std::string LastLine(const std::string& text) {
  std::istringstream in(text);
  std::string last;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) last = line;
  return last;
}

// The search with rfind from position 0 can only match at the start of a line, so a line that
// mentions orvane further on is not counted.
int CountErrorLines(const std::string& text) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("orvane", 0) == 0) ++n;
  return n;
}

class AppCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder = MakeFolder();
    // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
    // m_Folder, where Path("x") would name "/x" at the root.
    ASSERT_FALSE(m_Folder.empty());
    ASSERT_TRUE(WriteShadowScene(m_Folder + "/scene.gltf"));
  }
  void TearDown() override { RemoveFolder(m_Folder); }
  RunResult Run(const std::vector<std::string>& args) { return RunOrvane(args, m_Folder); }
  std::string Path(const std::string& name) const { return m_Folder + "/" + name; }

  std::string m_Folder;
};

TEST_F(AppCommandLineTest, EveryCommandHasHelp) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"solve", "--help"}, {"bake", "-h"}, {"log", "--help"}}) {
    const RunResult r = Run(args);
    EXPECT_EQ(r.code, 0) << args[0];
    EXPECT_NE(r.out.find("Usage: orvane"), std::string::npos) << args[0];
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
  EXPECT_NE(Run({"solve", "--help"}).out.find("--completion"), std::string::npos);
  EXPECT_NE(Run({"bake", "--help"}).out.find("--output"), std::string::npos);
}

TEST_F(AppCommandLineTest, BadInputGivesOneLineExitOneAndNoFile) {
  // Each of these streams is a temporary that closes at the end of its statement, so the contents
  // are on disk before the program is started.
  std::ofstream(Path("broken.gltf")) << "{ \"asset\": ";
  std::ofstream(Path("notes.xyz")) << "hello\n";
  std::ofstream(Path("fake.orv")) << "not a solution";
  std::ofstream(Path("dark.obj")) << Orv_TestDataText("dark_floor.obj");
  // Taken after the input files are written, so they belong to the expected state and only a file
  // the program adds or removes makes a difference.
  const std::vector<std::string> before = ListFolder(m_Folder);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Each message must name the first thing wrong. solution.dat is never created, yet its case
  // expects the format error, so the ending of the name has to be judged before the file is looked
  // for. The empty list stands for a call without a command; its quiet round passes -q alone.
  const Case cases[] = {
      {{}, "subcommand is required"},
      {{"solve", "--frob"}, "--frob"},
      {{"solve", "--steps", "0"}, "--steps"},
      {{"solve", "--threads", "-2"}, "--threads"},
      {{"render", "--threads", "many", "-o", "x.png"}, "--threads"},
      {{"solve", "missing.gltf"}, "no such file"},
      {{"solve", "notes.xyz"}, "unknown scene format"},
      {{"solve", "broken.gltf"}, "cannot read scene"},
      {{"solve", "dark.obj"}, "found no light"},
      {{"render", "dark.obj", "-o", "dark.png"}, "found no light"},
      {{"solve", "scene.gltf", "--save", "solution.txt"}, "unknown solution format"},
      {{"solve", "scene.gltf", "--save", "nofolder/solution.orv"}, "no folder"},
      {{"bake", "scene.gltf", "-o", "baked.stl"}, "unknown format"},
      {{"bake", "scene.gltf"}, "--output"},
      {{"bake", "scene.gltf", "-o", "baked.glb", "--load", "missing.orv"}, "no such file"},
      {{"log", "scene.gltf"}, "--load"},
      {{"log", "scene.gltf", "--load", "solution.dat"}, "unknown solution format"},
      {{"log", "scene.gltf", "--load", "fake.orv"}, "cannot read solution"},
  };
  for (const Case& c : cases)
    for (bool quiet : {false, true}) {
      // A copy, because the same case is used for both the plain and the quiet round and must not
      // keep the -q.
      std::vector<std::string> args = c.args;
      if (quiet) args.push_back("-q");
      std::string line;
      for (const std::string& a : args) line += " " + a;
      const RunResult r = Run(args);
      EXPECT_EQ(r.code, 1) << line;
      // Progress lines may come first; the error is the one line naming the
      // program, and the only line when quiet.
      EXPECT_EQ(CountErrorLines(r.err), 1) << line << "\n" << r.err;
      if (quiet) {
        EXPECT_EQ(CountLines(r.err), 1) << line << "\n" << r.err;
      }
      // Only the last filled line is searched, so the error must come after any progress output,
      // and the expected words cannot be met by an earlier line.
      EXPECT_NE(LastLine(r.err).find(c.says), std::string::npos) << line << "\n" << r.err;
      EXPECT_EQ(ListFolder(m_Folder), before) << line;
    }
}

TEST_F(AppCommandLineTest, SolvePrintsTheSystemLogAndProgress) {
  const RunResult r = Run({"solve", "scene.gltf", "--steps", "40", "--completion", "99"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Progressive Radiosity Solver"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Steps:\t\t\t"), std::string::npos);
  // The limit in the log is the value given to --steps.
  EXPECT_NE(r.out.find("(Out Of 40)"), std::string::npos);
  EXPECT_NE(r.out.find("OBJECT:\t\t\tLamp"), std::string::npos);
  // The log on standard output must hold no carriage return; the progress text is looked for on
  // standard error instead.
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
  EXPECT_NE(r.err.find("Loading scene..."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Completion"), std::string::npos) << r.err;

  const RunResult quiet = Run({"solve", "scene.gltf", "--steps", "40", "-q"});
  ASSERT_EQ(quiet.code, 0);
  EXPECT_TRUE(quiet.err.empty()) << quiet.err;
}

TEST_F(AppCommandLineTest, ASavedSolutionIsLoggedAndBakedWithoutCalculating) {
  const RunResult solved = Run({"solve", "scene.gltf", "--steps", "30", "--completion", "99", "--save", "s.orv", "-q"});
  ASSERT_EQ(solved.code, 0) << solved.err;
  ASSERT_TRUE(std::filesystem::exists(Path("s.orv")));

  const RunResult logged = Run({"log", "scene.gltf", "--load", "s.orv", "-q"});
  ASSERT_EQ(logged.code, 0) << logged.err;
  // Cuts from "Steps:" up to the limit, so "Steps:\t\t\t12 (Out Of 30)" gives "Steps:\t\t\t12". A
  // log without the word gives an empty string.
  const auto stepsLine = [](const std::string& log) {
    const size_t at = log.find("Steps:");
    return at == std::string::npos ? std::string() : log.substr(at, log.find(" (Out", at) - at);
  };
  // Needed before the comparison: if neither log had a steps line, two empty strings would compare
  // equal and the test would pass.
  EXPECT_FALSE(stepsLine(solved.out).empty());
  EXPECT_EQ(stepsLine(logged.out), stepsLine(solved.out));

  // The same solution does not belong to another scene (the Cornell box).
  const RunResult other = Run({"log", "--load", "s.orv", "-q"});
  EXPECT_EQ(other.code, 1);
  EXPECT_EQ(CountLines(other.err), 1) << other.err;

  const RunResult baked = Run({"bake", "scene.gltf", "--load", "s.orv", "-o", "baked.gltf", "-q"});
  ASSERT_EQ(baked.code, 0) << baked.err;
  const std::string gltf = ReadFile(Path("baked.gltf"));
  EXPECT_NE(gltf.find("COLOR_0"), std::string::npos);
  const ValidatorResult valid = ValidateGltf({Path("baked.gltf")});
  // The validator counts only where it could be run; elsewhere this check passes without it.
  EXPECT_TRUE(!valid.ran || valid.passed) << valid.output;

  // PLY too, its colours declared as the bytes they are stored as.
  const RunResult ply = Run({"bake", "scene.gltf", "--load", "s.orv", "-o", "baked.ply", "-q"});
  ASSERT_EQ(ply.code, 0) << ply.err;
  const std::string plyFile = ReadFile(Path("baked.ply"));
  // Leaves the binary vertex data out of the searches and out of the failure messages. Without an
  // end_header the whole file is kept.
  const std::string header = plyFile.substr(0, plyFile.find("end_header\n"));
  EXPECT_EQ(header.rfind("ply\nformat binary_little_endian 1.0\n", 0), 0u) << header;
  for (const char* line : {"property uchar red\n", "property uchar green\n", "property uchar blue\n"})
    EXPECT_NE(header.find(line), std::string::npos) << line << header;
}

TEST_F(AppCommandLineTest, TheLogOfAStoredSolutionShowsItsOwnFrameAndFigures) {
  // The limits are given here and not to the log command, so the 30 and the 0.5 expected below
  // must come from the stored file. Completion is given in percent and logged as a fraction: 50
  // becomes 0.5.
  ASSERT_EQ(Run({"solve", "scene.gltf", "--steps", "30", "--completion", "50", "--save", "s.orv", "-q"}).code, 0);
  const RunResult logged = Run({"log", "scene.gltf", "--load", "s.orv", "-q"});
  ASSERT_EQ(logged.code, 0) << logged.err;
  EXPECT_NE(logged.out.find("Frame:\t\t0\n"), std::string::npos) << logged.out;
  EXPECT_NE(logged.out.find(" (Out Of 30)\n"), std::string::npos) << logged.out;
  EXPECT_NE(logged.out.find("(Stop At: 0.5)"), std::string::npos) << logged.out;
}

TEST_F(AppCommandLineTest, RenderShowsTheLitFloorAndTheShadowOfThePlate) {
  // Must agree with the --width and --height below, because FloorPixel uses it to turn a floor
  // point into a pixel.
  const int n = 64;
  const RunResult r = Run({"render", "scene.gltf", "-o", "image.exr", "--width", "64", "--height", "64", "--camera",
                           "TopCamera", "--antialias", "none", "--steps", "400", "--completion", "99", "--no-ambient"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("Rendering..."), std::string::npos) << r.err;
  Bitmap image;
  std::string why;
  ASSERT_TRUE(image.Load(Path("image.exr"), why)) << why;
  ASSERT_EQ(image.Width(), n);
  ASSERT_EQ(image.Height(), n);
  // Brightness is the plain mean of the three channels at the one pixel that shows the floor point
  // (x, z).
  const auto floorAt = [&](float x, float z) {
    int column, row;
    FloorPixel(x, z, n, column, row);
    const AColor c = image.GetPixel(column, row);
    return (c.r + c.g + c.b) / 3.0f;
  };
  const float lit = floorAt(-0.5f, 0.0f);
  const float litOtherSide = floorAt(-0.5f, 0.3f);
  const float shadow = floorAt(0.8f, 0.0f);
  // Direct light alone (no ambient term) from the small lamp at (-0.5, 0, 0): reflectance x emission x lamp
  // area x cos^2 / (pi d^2), with the lamp's middle 0.5 across and 1.2 up.
  const float d2 = 0.5f * 0.5f + 1.2f * 1.2f, cos2 = 1.2f * 1.2f / d2;
  // The geometry comes to 0.16 x 0.852 / (pi x 1.69), about 0.0257, times reflectance and
  // emission. The check below allows a quarter either way.
  const float expected = kFloorReflectance * kLampEmission * 0.16f * cos2 / (ORV_PI * d2);
  EXPECT_NEAR(lit, expected, 0.25f * expected);
  EXPECT_NEAR(litOtherSide, lit, 0.3f * lit);
  EXPECT_LT(shadow, 0.35f * lit) << "lit " << lit << " shadow " << shadow;
  // Beyond the floor the camera sees the black background.
  const AColor corner = image.GetPixel(0, 0);
  EXPECT_EQ(corner.r + corner.g + corner.b, 0.0f);

  // The same through the PNG writer, at another size.
  const RunResult png = Run({"render", "scene.gltf", "-o", "small.png", "--width", "40", "--height", "30", "-q"});
  ASSERT_EQ(png.code, 0) << png.err;
  Bitmap small;
  ASSERT_TRUE(small.Load(Path("small.png"), why)) << why;
  EXPECT_EQ(small.Width(), 40);
  EXPECT_EQ(small.Height(), 30);
}

// After two steps most light the floor reflected is still unsent; by default
// render adds it back as an even ambient term, the same at every floor point.
TEST_F(AppCommandLineTest, RenderAddsTheUnsentLightAsAnEvenAmbientTermUnlessToldNot) {
  const int n = 64;
  // Renders one image and returns the floor's brightness as a pair, the lit point first and the
  // shadowed one second. The checks inside are EXPECT because a gtest ASSERT returns without a
  // value, which a lambda returning a pair cannot do.
  const auto renderFloor = [&](const std::string& switchArg, const char* file) {
    std::vector<std::string> args{"render",   "scene.gltf", "-o",          file,   "--width", "64", "--height", "64",
                                  "--camera", "TopCamera",  "--antialias", "none", "--steps", "2",  "-q"};
    // An empty switch is left out altogether; pushed as it is, it would reach the program as an
    // empty argument.
    if (!switchArg.empty()) args.push_back(switchArg);
    const RunResult r = Run(args);
    EXPECT_EQ(r.code, 0) << r.err;
    Bitmap image;
    std::string why;
    EXPECT_TRUE(image.Load(Path(file), why)) << why;
    const auto at = [&](float x, float z) {
      int column, row;
      FloorPixel(x, z, n, column, row);
      const AColor c = image.GetPixel(column, row);
      return (c.r + c.g + c.b) / 3.0f;
    };
    return std::make_pair(at(-0.5f, 0.0f), at(0.8f, 0.0f));
  };
  // Three runs into three files: the default, the term switched off, and the term asked for by
  // name. The last must match the default at both points.
  const auto [litWith, shadowWith] = renderFloor("", "ambient.exr");
  const auto [litWithout, shadowWithout] = renderFloor("--no-ambient", "plain.exr");
  const auto [litOn, shadowOn] = renderFloor("--ambient", "on.exr");
  // The term is measured in the shadow and must then explain the difference at the lit point too,
  // within 2 percent of the lit value.
  const float added = shadowWith - shadowWithout;
  EXPECT_GT(added, 0.0f);
  EXPECT_NEAR(litWith - litWithout, added, 0.02f * litWith);
  EXPECT_FLOAT_EQ(litOn, litWith);
  EXPECT_FLOAT_EQ(shadowOn, shadowWith);
}

// The Cornell box's lamp emits (17, 12, 4): an OpenEXR image keeps that light,
// a PNG shows it as white.
TEST_F(AppCommandLineTest, HighDynamicRangeImagesKeepLightAboveOne) {
  const RunResult r = Run({"render", "-o", "box.exr", "--width", "48", "--height", "48", "--steps", "2", "-q"});
  ASSERT_EQ(r.code, 0) << r.err;
  Bitmap image;
  std::string why;
  ASSERT_TRUE(image.Load(Path("box.exr"), why)) << why;
  float brightest = 0.0f;
  // Red is the lamp's strongest channel, so its maximum should approach 17. A value above 10 shows
  // that nothing was cut at 1, and the upper bound leaves 1 percent of slack.
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) brightest = std::max(brightest, image.GetPixel(x, y).r);
  EXPECT_GT(brightest, 10.0f);
  EXPECT_LE(brightest, 17.0f * 1.01f);
}

TEST_F(AppCommandLineTest, ASceneWithoutCameraIsFramedFromTheFront) {
  // A lit floor in an OBJ file (Y up), which carries no camera.
  std::ofstream(Path("floor.mtl")) << "newmtl white\nKd 0.8 0.8 0.8\nnewmtl lamp\nKd 0.8 0.8 0.8\nKe 5 5 5\n";
  // The corner order matters for which way the faces look: 1 4 3 turns the floor's normal up and 5
  // 6 7 turns the lamp's down, so the two face each other. The lamp is 0.6 wide and hangs 1.5
  // above a floor 2 wide.
  std::ofstream(Path("floor.obj")) << "mtllib floor.mtl\n"
                                      "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n"
                                      "v -0.3 1.5 -0.3\nv 0.3 1.5 -0.3\nv 0.3 1.5 0.3\nv -0.3 1.5 0.3\n"
                                      "usemtl white\nf 1 4 3\nf 1 3 2\nusemtl lamp\nf 5 6 7\nf 5 7 8\n";
  const RunResult r = Run({"render", "floor.obj", "-o", "floor.hdr", "--width", "48", "--height", "48", "-q"});
  ASSERT_EQ(r.code, 0) << r.err;
  Bitmap image;
  std::string why;
  ASSERT_TRUE(image.Load(Path("floor.hdr"), why)) << why;
  // Seen from the front and above, the lit floor fills much of the lower
  // half; the top corners show the background.
  int lit = 0;
  // Row 0 is the top of the image, so rows 24 to 47 are the lower half.
  for (int y = 24; y < 48; ++y)
    for (int x = 0; x < 48; ++x) lit += image.GetPixel(x, y).r > 0.01f ? 1 : 0;
  // A quarter of the lower half: 288 of its 1152 pixels.
  EXPECT_GT(lit, 48 * 24 / 4);
  const AColor corner = image.GetPixel(0, 0);
  EXPECT_EQ(corner.r + corner.g + corner.b, 0.0f);
}

TEST_F(AppCommandLineTest, CtrlCStopsTheCalculationWithoutWritingTheImage) {
  const std::vector<std::string> before = ListFolder(m_Folder);
  // The step limit and the full completion keep the calculation going long enough to be
  // interrupted. RunOrvane is called directly because Run does not pass on the third argument.
  const RunResult r =
      RunOrvane({"render", "-o", "box.png", "--steps", "1000000", "--completion", "100", "-q"}, m_Folder, 1500);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(CountLines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("interrupted"), std::string::npos) << r.err;
  EXPECT_EQ(ListFolder(m_Folder), before);
}

TEST_F(AppCommandLineTest, RenderRefusesBadImagesAndCamerasWithoutWritingAnything) {
  const std::vector<std::string> before = ListFolder(m_Folder);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // The cases without a scene name fall back on the built-in box, so their errors cannot come from
  // reading a scene file. The camera messages must repeat the name that was asked for.
  const Case cases[] = {
      {{"render", "scene.gltf", "-o", "image.bmp"}, "unknown image format"},
      {{"render", "scene.gltf"}, "--output"},
      {{"render", "scene.gltf", "-o", "image.png", "--camera", "Nowhere"}, "no camera named 'Nowhere'"},
      {{"render", "scene.gltf", "-o", "image.png", "--camera", "Floor"}, "no camera named 'Floor'"},
      {{"render", "-o", "image.png", "--antialias", "ultra"}, "--antialias"},
      {{"render", "-o", "nofolder/image.png"}, "no folder"},
      {{"render", "missing.obj", "-o", "image.png"}, "no such file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // With progress silenced, the error has to be the only line, which is why the whole of
    // standard error can be searched below.
    args.push_back("-q");
    const RunResult r = Run(args);
    EXPECT_EQ(r.code, 1) << c.says;
    EXPECT_EQ(CountLines(r.err), 1) << c.says << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(ListFolder(m_Folder), before) << c.says;
  }
  const RunResult help = Run({"render", "--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--output", "--width", "--antialias", "--depth", "--camera", "--meshing", "--specular",
                             "--load", "--save", "--patch-area"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check the size.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// The thread count changes nothing in the result; either ray accelerator
// renders the box.
TEST_F(AppCommandLineTest, AnyThreadCountRendersTheSameImageWithEitherAccelerator) {
  for (const char* accel : {"grid", "embree"}) {
    SCOPED_TRACE(accel);
    // Starts empty for each accelerator, so images are compared across thread counts only, never
    // between grid and embree.
    std::string first;
    // The run with one thread comes first and sets the reference. 0 is accepted as a count, unlike
    // the negative one refused above.
    for (const char* threads : {"1", "5", "0"}) {
      const RunResult r = Run({"render", "-o", "box.png", "--width", "40", "--height", "30", "--steps", "20",
                               "--threads", threads, "--ray-accel", accel, "-q"});
      ASSERT_EQ(r.code, 0) << r.err;
      const std::string bytes = FileBytes(Path("box.png"));
      // Also guards the comparison: an empty result would leave first empty, and the next run
      // would then become the reference unchecked.
      ASSERT_GT(bytes.size(), 100u);
      if (first.empty())
        first = bytes;
      else
        EXPECT_EQ(bytes, first) << threads;
    }
  }
}
