// render --frames: the built-in fly-through renders each frame as a single
// render at that time would, a moving plate is solved again exactly where
// the validity interval ends, --save and --load carry every solved frame,
// --resume renders only the missing frames, and bad ranges and patterns get
// their one-line errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/Bitmap.h"
#include "host/BitmapIO.h"
#include "tests/apps/ORV_AppTestSupport.h"

namespace fs = std::filesystem;
using namespace orv_app_test;

namespace {

// Small and quick: the frames differ in the camera or the plate, not in
// the detail.
const std::vector<std::string> kQuick = {"-q",      "--width", "40",          "--height", "40",
                                         "--steps", "40",      "--antialias", "none"};

class AppFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder = MakeFolder();
    ASSERT_FALSE(m_Folder.empty());
  }
  void TearDown() override { RemoveFolder(m_Folder); }
  std::string Path(const std::string& name) const { return m_Folder + "/" + name; }
  RunResult Render(std::vector<std::string> args, bool quiet = true) {
    args.insert(args.begin(), "render");
    for (const std::string& a : kQuick)
      if (quiet || a != "-q") args.push_back(a);
    return RunOrvane(args, m_Folder);
  }
  // The frames whose progress line says how the solution came.
  static std::vector<int> FramesSaying(const RunResult& r, const std::string& how) {
    std::vector<int> frames;
    size_t at = 0;
    const std::string tail = ": " + how + ",";
    while ((at = r.err.find("Frame ", at)) != std::string::npos) {
      const size_t colon = r.err.find(':', at);
      const size_t end = r.err.find('\n', at);
      if (colon != std::string::npos && r.err.compare(colon, tail.size(), tail) == 0)
        frames.push_back(std::stoi(r.err.substr(at + 6, colon - at - 6)));
      at = end == std::string::npos ? r.err.size() : end;
    }
    return frames;
  }
  // The test scene with its plate sliding 0.2 m along x between frames 4
  // and 6 (30 frames a second), still before and after.
  std::string MovingPlateScene() {
    std::string path = Path("plate.gltf");
    EXPECT_TRUE(WriteShadowScene(path));
    nlohmann::json gltf;
    std::ifstream(path) >> gltf;
    int plate = -1;
    for (size_t i = 0; i < gltf["nodes"].size(); ++i)
      if (gltf["nodes"][i]["name"] == "Plate") plate = int(i);
    EXPECT_GE(plate, 0);
    // times 0, 4/30, 6/30 s; translations 0, 0, (0.2, 0, 0): 12 + 36 bytes.
    const float data[] = {0.0f, 4.0f / 30.0f, 0.2f, 0, 0, 0, 0, 0, 0, 0.2f, 0, 0};
    std::string bytes(reinterpret_cast<const char*>(data), sizeof data);
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
      const uint32_t n =
          uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
      for (int k = 3; k >= 0; --k) text += b64[(n >> (6 * k)) & 63];
    }
    const int buffer = int(gltf["buffers"].size()), view = int(gltf["bufferViews"].size()),
              accessor = int(gltf["accessors"].size());
    gltf["buffers"].push_back({{"byteLength", 48}, {"uri", "data:application/octet-stream;base64," + text}});
    gltf["bufferViews"].push_back({{"buffer", buffer}, {"byteOffset", 0}, {"byteLength", 12}});
    gltf["bufferViews"].push_back({{"buffer", buffer}, {"byteOffset", 12}, {"byteLength", 36}});
    gltf["accessors"].push_back({{"bufferView", view},
                                 {"componentType", 5126},
                                 {"count", 3},
                                 {"type", "SCALAR"},
                                 {"min", {0.0}},
                                 {"max", {0.2}}});
    gltf["accessors"].push_back({{"bufferView", view + 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}});
    gltf["animations"] = {{{"channels", {{{"sampler", 0}, {"target", {{"node", plate}, {"path", "translation"}}}}}},
                           {"samplers", {{{"input", accessor}, {"output", accessor + 1}}}}}};
    std::ofstream(path) << gltf.dump();
    return path;
  }

  std::string m_Folder;
};

TEST_F(AppFrames, AFlyThroughFrameIsTheSingleRenderAtItsTime) {
  const RunResult frames = Render({"--frames", "0-11", "-o", "fly_###.png"}, false);
  ASSERT_EQ(frames.code, 0) << frames.err;
  for (int f = 0; f <= 11; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "fly_%03d.png", f);
    EXPECT_TRUE(fs::is_regular_file(Path(name))) << name;
  }
  // Only the camera moves: one solution serves every frame.
  EXPECT_EQ(FramesSaying(frames, "solved"), std::vector<int>{0});
  EXPECT_EQ(FramesSaying(frames, "solution kept").size(), 11u);

  const RunResult single = Render({"--frame", "7", "-o", "single.png"});
  ASSERT_EQ(single.code, 0) << single.err;
  EXPECT_EQ(ReadAll(Path("single.png")), ReadAll(Path("fly_007.png")));
  EXPECT_NE(ReadAll(Path("fly_000.png")), ReadAll(Path("fly_007.png")));
}

TEST_F(AppFrames, AMovingPlateIsSolvedAgainWhereItsIntervalEnds) {
  const std::string scene = MovingPlateScene();
  const RunResult run = Render({scene, "--frames", "0-6", "-o", "p_#.exr", "--save", "plate.orv"}, false);
  ASSERT_EQ(run.code, 0) << run.err;
  // Still up to and including frame 4 (the plate starts moving from there),
  // then moving at 5, and still from 6 on.
  EXPECT_EQ(FramesSaying(run, "solved"), (std::vector<int>{0, 5, 6}));
  EXPECT_EQ(FramesSaying(run, "solution kept"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_NE(ReadAll(Path("p_4.exr")), ReadAll(Path("p_5.exr")));

  // The stored frames come back without a calculation, image for image.
  const RunResult loaded = Render({scene, "--frames", "0-6", "-o", "q_#.exr", "--load", "plate.orv"}, false);
  ASSERT_EQ(loaded.code, 0) << loaded.err;
  EXPECT_EQ(FramesSaying(loaded, "read from the stored solution"), (std::vector<int>{0, 5, 6}));
  EXPECT_TRUE(FramesSaying(loaded, "solved").empty());
  for (int f = 0; f <= 6; ++f)
    EXPECT_EQ(ReadAll(Path("q_" + std::to_string(f) + ".exr")), ReadAll(Path("p_" + std::to_string(f) + ".exr"))) << f;

  // A solution file without the frame's solution refuses the frame.
  const RunResult single = Render({scene, "--frames", "0-0", "-o", "r_#.exr", "--save", "first.orv"});
  ASSERT_EQ(single.code, 0) << single.err;
  const RunResult missing = Render({scene, "--frames", "4-6", "-o", "s_#.exr", "--load", "first.orv"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("frame 5: "), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(Path("s_5.exr")));
}

TEST_F(AppFrames, ResumeRendersOnlyTheMissingFrames) {
  ASSERT_EQ(Render({"--frames", "0-5", "-o", "f_####.png"}).code, 0);
  const std::string kept = ReadAll(Path("f_0003.png"));
  const std::string second = ReadAll(Path("f_0002.png"));
  // As a killed run leaves it: frames 2 and 4 missing, and 5 a stranger's
  // broken file rather than an image.
  fs::remove(Path("f_0002.png"));
  fs::remove(Path("f_0004.png"));
  std::ofstream(Path("f_0005.png")) << "not an image";
  const RunResult resumed = Render({"--frames", "0-5", "-o", "f_####.png", "--resume"}, false);
  ASSERT_EQ(resumed.code, 0) << resumed.err;
  EXPECT_EQ(FramesSaying(resumed, "solved"), std::vector<int>{2});
  EXPECT_EQ(FramesSaying(resumed, "solution kept"), (std::vector<int>{4, 5}));
  EXPECT_NE(resumed.err.find("Frame 3: f_0003.png is there, skipped"), std::string::npos) << resumed.err;
  EXPECT_EQ(ReadAll(Path("f_0003.png")), kept);
  EXPECT_EQ(ReadAll(Path("f_0002.png")), second);
  EXPECT_TRUE(fs::is_regular_file(Path("f_0004.png")));
}

TEST_F(AppFrames, ACtrlCLeavesOnlyWholeFrames) {
  const RunResult stopped =
      RunOrvane({"render", "-q", "--frames", "0-119", "-o", "c_###.png", "--width", "96", "--height", "96", "--steps",
                 "40", "--antialias", "none", "--save", "stopped.orv"},
                m_Folder, 800);
  EXPECT_EQ(stopped.code, 1) << stopped.err;
  // The solution file of a stopped run is not written.
  EXPECT_FALSE(fs::exists(Path("stopped.orv")));
  const std::vector<std::string> written = ListFolder(m_Folder);
  EXPECT_LT(written.size(), 120u);
  for (const std::string& name : written) {
    EXPECT_EQ(name.rfind("c_", 0), 0u) << "a stray file " << name;
    Bitmap image;
    std::string why;
    EXPECT_TRUE(LoadBitmap(Path(name), image, why)) << name << ": " << why;
  }
}

TEST_F(AppFrames, BadRangesAndPatternsGetOneLineErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"render", "--frames", "5", "-o", "f_#.png"}, "--frames '5' is not a frame range (A-B or A-B:STEP)"},
      {{"render", "--frames", "1-x", "-o", "f_#.png"}, "is not a frame range"},
      {{"render", "--frames", "0-3:", "-o", "f_#.png"}, "is not a frame range"},
      {{"render", "--frames", "0-1234567890", "-o", "f_#.png"}, "is not a frame range"},
      {{"render", "--frames", "7-3", "-o", "f_#.png"}, "the last frame comes before the first"},
      {{"render", "--frames", "0-3:0", "-o", "f_#.png"}, "the step must be 1 or more"},
      {{"render", "--frames", "0-999999999", "-o", "f_#.png"}, "more than 1000000 frames"},
      {{"render", "--frames", "0-500", "-o", "f_#.png"},
       "--frames 0-500 lies outside the scene's animation range, frames 0 to 119"},
      {{"render", "--frame", "120", "-o", "one.png"}, "--frame 120 lies outside the scene's animation range"},
      {{"render", "--frames", "0-3", "-o", "frame.png"}, "has no run of # for the frame number"},
      {{"render", "--frames", "0-3", "-o", "f_#/frame.png"}, "has no run of # for the frame number"},
      {{"render", "--frames", "0-3", "-o", "f_#.tga"}, "unknown image format"},
      {{"render", "--resume", "-o", "one.png"}, "--resume needs --frames"},
      {{"render", "--frame", "1", "--frames", "0-3", "-o", "f_#.png"}, "excludes"},
      {{"solve", "--frames", "0-3"}, "--frames"},
      {{"bake", "--frames", "0-3", "-o", "b.glb"}, "--frames"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("-q");  // the error alone, without the progress lines
    const RunResult r = RunOrvane(args, m_Folder);
    EXPECT_EQ(r.code, 1) << c.args[1] << " " << c.args[2];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_TRUE(ListFolder(m_Folder).empty()) << c.args[2];
  }
}

TEST(FramePattern, TheRunOfHashesBecomesThePaddedFrame) {
  // Checked through the program's names: a wider number is not cut.
  std::vector<std::string> names;
  const std::string folder = MakeFolder();
  ASSERT_FALSE(folder.empty());
  const RunResult r = RunOrvane({"render", "-q", "--frames", "8-11:3", "-o", "a#b_##.png", "--width", "16", "--height",
                                 "16", "--steps", "20", "--antialias", "none"},
                                folder);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"a#b_08.png", "a#b_11.png"}));
  // A long run pads to its length; a negative frame keeps its sign within it.
  const RunResult wide = RunOrvane({"render", "-q", "--frames", "100-100", "-o", std::string(40, '#') + ".png",
                                    "--width", "16", "--height", "16", "--steps", "20", "--antialias", "none"},
                                   folder);
  EXPECT_EQ(wide.code, 0) << wide.err;
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + std::string(37, '0') + "100.png"));
  RemoveFolder(folder);
}

}  // namespace
