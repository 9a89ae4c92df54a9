// The message at the end of a calculation names its real cause: a scene
// with no geometry or none of any area, nothing that emits light, a step
// limit that allows no shot, light that reaches no surface facing it; and
// a scene whose light does reach a surface solves, even when the emitter
// itself reflects nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/apps/ORV_AppTestSupport.h"
#include "tests/support/TestData.h"

namespace {

using namespace orv_app_test;

// A floor facing up (y) and a lamp above it; the lamp faces down, or up
// (away from the floor) with lampAway. Materials from room.mtl.
std::string RoomObj(bool lampAway) {
  std::string obj =
      "mtllib room.mtl\n"
      "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n"
      "v -0.2 1 -0.2\nv 0.2 1 -0.2\nv 0.2 1 0.2\nv -0.2 1 0.2\n"
      "usemtl Floor\nf 1 4 3\nf 1 3 2\nusemtl Lamp\n";
  obj += lampAway ? "f 5 7 6\nf 5 8 7\n" : "f 5 6 7\nf 5 7 8\n";
  return obj;
}

// A floor and a point light object one unit above it.
const char* kLitFloorGltf = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
"extensionsUsed":["KHR_lights_punctual"],
"extensions":{"KHR_lights_punctual":{"lights":[{"type":"point","color":[1,1,1],"intensity":10}]}},
"nodes":[{"name":"Floor","mesh":0},{"name":"Bulb","translation":[0,1,0],"extensions":{"KHR_lights_punctual":{"light":0}}}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-1,0,-1],"max":[1,0,1]},
{"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":12}],
"buffers":[{"byteLength":60,"uri":"data:application/octet-stream;base64,AACAvwAAAAAAAIC/AACAvwAAAAAAAIA/AACAPwAAAAAAAIA/AACAPwAAAAAAAIC/AAABAAIAAAACAAMA"}]}
)";

class EndOfCalculationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder = MakeFolder();
    ASSERT_FALSE(m_Folder.empty());
    Write("room.mtl", "newmtl Floor\nKd 0.8 0.8 0.8\nnewmtl Lamp\nKd 0 0 0\nKe 1 1 1\n");
    Write("room.obj", RoomObj(false));
    Write("away.obj", RoomObj(true));
    Write("lamp.obj", "mtllib room.mtl\nv -0.2 1 -0.2\nv 0.2 1 -0.2\nv 0.2 1 0.2\nusemtl Lamp\nf 1 2 3\n");
    Write("dark.obj", Orv_TestDataText("dark_floor.obj"));
    Write("flat.obj", "mtllib room.mtl\nusemtl Lamp\nv 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\nf 1 1 4\n");
    Write("bulb.gltf", kLitFloorGltf);
    std::filesystem::create_directory(m_Folder + "/folder.obj");
  }
  void TearDown() override { RemoveFolder(m_Folder); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(m_Folder + "/" + name) << text; }

  std::string m_Folder;
};

TEST_F(EndOfCalculationTest, EachCauseGetsItsOwnMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
    const char* steps = "20";
  };
  const Case cases[] = {
      {{"solve", "folder.obj"}, "cannot read scene 'folder.obj': it is a folder"},
      {{"solve", "flat.obj"}, "cannot use scene 'flat.obj': it holds no geometry (every face has zero area)"},
      {{"render", "flat.obj", "-o", "flat.png"}, "it holds no geometry (every face has zero area)"},
      {{"solve", "dark.obj"}, "nothing in the scene emits light and it has no light object"},
      {{"render", "dark.obj", "-o", "dark.png"}, "nothing in the scene emits light and it has no light object"},
      {{"solve", "bulb.gltf", "--no-standard-lights"},
       "nothing in the scene emits light and its light objects are off (--no-standard-lights)"},
      {{"solve", "room.obj"}, "it stopped before its first shot (--steps must be 2 or more)", "1"},
      {{"solve", "away.obj"}, "the light reached no surface: no face is turned towards the emitters or lights"},
      {{"render", "away.obj", "-o", "away.png"}, "faces turned the wrong way?"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-q", "--steps", c.steps});
    std::string line;
    for (const std::string& a : args) line += " " + a;
    const RunResult r = RunOrvane(args, m_Folder);
    EXPECT_EQ(r.code, 1) << line;
    EXPECT_EQ(CountLines(r.err), 1) << line << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << line << "\n" << r.err;
    EXPECT_EQ(r.err.find("the calculation failed"), std::string::npos) << line << "\n" << r.err;
  }
}

TEST_F(EndOfCalculationTest, AnEmitterThatReflectsNothingStillLightsTheFloor) {
  for (const char* steps : {"2", "20"}) {
    const RunResult r = RunOrvane({"solve", "room.obj", "-q", "--steps", steps}, m_Folder);
    EXPECT_EQ(r.code, 0) << steps << ": " << r.err;
    EXPECT_NE(r.out.find("Progressive Radiosity Solver"), std::string::npos) << r.out;
  }
}

}  // namespace
