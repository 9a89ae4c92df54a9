// Light that is there lights every command: the scene's standard lights in
// solve, bake and render alike, emitters that shine into the open, and the
// emitters of a baked scene when it is baked again. Baked glTF files pass the
// format's own validator, with light above 1 and textures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/Bitmap.h"
#include "host/GltfFinish.h"
#include "tests/apps/ORV_AppTestSupport.h"

namespace {

using namespace orv_app_test;
namespace fs = std::filesystem;

class AppLightAndBakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Folder = MakeFolder();
    ASSERT_FALSE(m_Folder.empty());
  }
  void TearDown() override { RemoveFolder(m_Folder); }
  RunResult Run(const std::vector<std::string>& args) { return RunOrvane(args, m_Folder); }
  std::string Path(const std::string& name) const { return m_Folder + "/" + name; }
  // The validator over baked files; a skip with the reason where it is absent.
  void ExpectValid(const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const std::string& n : names) files.push_back(Path(n));
    const ValidatorResult v = ValidateGltf(files);
    if (!v.ran) GTEST_SKIP() << v.skipReason;
    EXPECT_TRUE(v.passed) << v.output;
  }

  std::string m_Folder;
};

// The light at floor point (x, z) of a baked glTF: _RADIANCE of the floor
// vertex nearest to it (file space: metres, Y up), and its COLOR_0.
struct FloorSample {
  float radiance = -1.0f, colour = -1.0f;  // means of the three channels
};

FloorSample BakedFloorAt(const GltfDocument& doc, float x, float z) {
  FloorSample best;
  float nearest = 1e30f;
  const auto floats = [&](size_t accessor, size_t i, int n, int k) {
    const nlohmann::json& a = doc.json["accessors"][accessor];
    const nlohmann::json& v = doc.json["bufferViews"][a["bufferView"].get<size_t>()];
    const size_t at =
        v.value("byteOffset", size_t(0)) + a.value("byteOffset", size_t(0)) + (i * size_t(n) + size_t(k)) * 4;
    float f = 0.0f;
    if (at + 4 <= doc.bin.size()) std::memcpy(&f, doc.bin.data() + at, 4);
    return f;
  };
  for (const nlohmann::json& mesh : doc.json["meshes"])
    for (const nlohmann::json& p : mesh["primitives"]) {
      const nlohmann::json& attr = p["attributes"];
      if (!attr.contains(kRadianceAttribute)) continue;
      const size_t pos = attr["POSITION"], rad = attr[kRadianceAttribute], col = attr["COLOR_0"];
      const size_t count = doc.json["accessors"][pos]["count"];
      for (size_t i = 0; i < count; ++i) {
        const float px = floats(pos, i, 3, 0), py = floats(pos, i, 3, 1), pz = floats(pos, i, 3, 2);
        const float d = (px - x) * (px - x) + (pz - z) * (pz - z) + py * py * 100.0f;
        if (d >= nearest) continue;
        nearest = d;
        best.radiance = (floats(rad, i, 3, 0) + floats(rad, i, 3, 1) + floats(rad, i, 3, 2)) / 3.0f;
        best.colour = (floats(col, i, 4, 0) + floats(col, i, 4, 1) + floats(col, i, 4, 2)) / 3.0f;
      }
    }
  return best;
}

// A scene lit only by a point light: solve and bake succeed and the baked
// floor shows the light the renderer shows there.
TEST_F(AppLightAndBakeTest, AStandardLightLightsSolveBakeAndRenderAlike) {
  TestSceneOptions options;
  options.lamp = false;
  options.plate = false;
  options.pointLight = true;
  ASSERT_TRUE(WriteTestScene(Path("lit.gltf"), options));

  const RunResult solved = Run({"solve", "lit.gltf", "--steps", "50", "--save", "lit.orv", "-q"});
  ASSERT_EQ(solved.code, 0) << solved.err;
  EXPECT_NE(solved.out.find("OBJECT:\t\t\tFloor"), std::string::npos) << solved.out;

  const RunResult baked = Run({"bake", "lit.gltf", "--steps", "50", "-o", "lit.glb", "-q"});
  ASSERT_EQ(baked.code, 0) << baked.err;
  const int n = 64;
  const RunResult rendered = Run({"render", "lit.gltf", "-o", "lit.exr", "--width", "64", "--height", "64", "--camera",
                                  "TopCamera", "--antialias", "none", "--steps", "50", "-q"});
  ASSERT_EQ(rendered.code, 0) << rendered.err;

  GltfDocument doc;
  std::string why;
  ASSERT_TRUE(ReadGltfDocument(Path("lit.glb"), doc, why)) << why;
  Bitmap image;
  ASSERT_TRUE(image.Load(Path("lit.exr"), why)) << why;
  for (const float x : {0.0f, -0.5f, 0.6f}) {
    int column, row;
    FloorPixel(x, 0.0f, n, column, row);
    const AColor c = image.GetPixel(column, row);
    const float shown = (c.r + c.g + c.b) / 3.0f;
    const FloorSample sample = BakedFloorAt(doc, x, 0.0f);
    EXPECT_GT(shown, 0.0f) << x;
    EXPECT_NEAR(sample.radiance, shown, 0.2f * shown) << "floor at x = " << x;
  }
  // A stored solution bakes the same light.
  const RunResult loaded = Run({"bake", "lit.gltf", "--load", "lit.orv", "-o", "loaded.glb", "-q"});
  ASSERT_EQ(loaded.code, 0) << loaded.err;
  GltfDocument again;
  ASSERT_TRUE(ReadGltfDocument(Path("loaded.glb"), again, why)) << why;
  EXPECT_NEAR(BakedFloorAt(again, 0.0f, 0.0f).radiance, BakedFloorAt(doc, 0.0f, 0.0f).radiance,
              0.02f * BakedFloorAt(doc, 0.0f, 0.0f).radiance);
  // Under the light the floor is brighter than away from it.
  EXPECT_GT(BakedFloorAt(doc, 0.0f, 0.0f).radiance, 1.5f * BakedFloorAt(doc, 0.9f, 0.9f).radiance);
  ExpectValid({"lit.glb"});
}

// An emitter alone lights nothing else: its light goes into the open, and
// that is a solution, not a scene without light.
TEST_F(AppLightAndBakeTest, AnEmitterThatShinesIntoTheOpenSolves) {
  std::ofstream(Path("lamp.mtl")) << "newmtl lamp\nKd 0.5 0.5 0.5\nKe 2 2 2\n";
  std::ofstream(Path("lamp.obj")) << "mtllib lamp.mtl\nv -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n"
                                     "usemtl lamp\nf 1 4 3\nf 1 3 2\n";
  std::vector<std::string> scenes{"lamp.obj"};
  // The emissive cubes of the assimp test corpus, where it is installed.
  for (const char* name : {"phong_cube.fbx", "maxPbrMaterial_metalRough.fbx"})
    for (const char* root : {"/usr/share/assimp/models/FBX/", "/usr/share/assimp-testmodels/FBX/"})
      if (fs::exists(std::string(root) + name)) {
        scenes.push_back(std::string(root) + name);
        break;
      }
  for (const std::string& scene : scenes) {
    const RunResult r = Run({"solve", scene, "--steps", "20", "--patch-area", "0", "-q"});
    EXPECT_EQ(r.code, 0) << scene << ": " << r.err;
  }
  const RunResult dark = Run({"solve", "lamp.obj", "--steps", "20", "--no-standard-lights", "-q"});
  EXPECT_EQ(dark.code, 0) << dark.err;
}

// A baked scene keeps its emitters, strong ones too: baking it again finds
// the same light, and both files pass the validator.
TEST_F(AppLightAndBakeTest, BakingABakedSceneFindsItsLightAgain) {
  TestSceneOptions options;
  options.lampStrength = 6.0f;
  ASSERT_TRUE(WriteTestScene(Path("scene.gltf"), options));
  const RunResult first = Run({"bake", "scene.gltf", "--steps", "60", "-o", "first.glb", "-q"});
  ASSERT_EQ(first.code, 0) << first.err;
  const RunResult second = Run({"bake", "first.glb", "--steps", "60", "-o", "second.gltf", "-q"});
  ASSERT_EQ(second.code, 0) << second.err;
  for (const char* name : {"first.glb", "second.gltf"}) {
    nlohmann::json json;
    std::string why;
    ASSERT_TRUE(ReadGltfJson(Path(name), json, why)) << why;
    bool found = false;
    for (const nlohmann::json& m : json["materials"])
      if (m.contains("extensions") && m["extensions"].contains(kEmissiveStrengthExtension)) {
        EXPECT_NEAR(m["extensions"][kEmissiveStrengthExtension]["emissiveStrength"].get<float>(), 6.0f, 1e-4f);
        EXPECT_NEAR(m["emissiveFactor"][0].get<float>(), kLampEmission, 1e-6f);
        found = true;
      }
    EXPECT_TRUE(found) << name << ": " << json["materials"].dump();
  }
  // The floor under the lamp is as bright after the second bake.
  GltfDocument a, b;
  std::string why;
  ASSERT_TRUE(ReadGltfDocument(Path("first.glb"), a, why)) << why;
  ASSERT_TRUE(ReadGltfDocument(Path("second.gltf"), b, why)) << why;
  const float before = BakedFloorAt(a, -0.5f, 0.0f).radiance, after = BakedFloorAt(b, -0.5f, 0.0f).radiance;
  EXPECT_GT(before, 0.0f);
  EXPECT_NEAR(after, before, 0.25f * before);
  ExpectValid({"first.glb", "second.gltf"});
}

// Light above 1 and a texture: COLOR_0 stays within [0, 1] (with --exposure
// scaling it first), _RADIANCE keeps the light, the texture is embedded in
// the .glb and copied beside the .gltf, and the validator finds no error.
TEST_F(AppLightAndBakeTest, BakedFilesWithBrightLightAndTexturesAreValid) {
  Bitmap texture(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      texture.SetPixel(x, y, (x + y) % 2 ? AColor(0.9f, 0.8f, 0.7f, 1) : AColor(0.3f, 0.3f, 0.3f, 1));
  std::string why;
  ASSERT_TRUE(texture.Save(Path("checks.png"), why)) << why;
  TestSceneOptions options;
  options.lampStrength = 100.0f;
  options.floorTexture = "checks.png";
  ASSERT_TRUE(WriteTestScene(Path("bright.gltf"), options));
  fs::create_directories(Path("out"));

  const RunResult glb = Run({"bake", "bright.gltf", "--steps", "60", "-o", "out/bright.glb", "-q"});
  ASSERT_EQ(glb.code, 0) << glb.err;
  const RunResult gltf =
      Run({"bake", "bright.gltf", "--steps", "60", "-o", "out/bright.gltf", "--exposure", "0.25", "-q"});
  ASSERT_EQ(gltf.code, 0) << gltf.err;
  EXPECT_TRUE(fs::exists(Path("out/checks.png")));

  GltfDocument doc;
  ASSERT_TRUE(ReadGltfDocument(Path("out/bright.glb"), doc, why)) << why;
  ASSERT_EQ(doc.json["images"].size(), 1u);
  EXPECT_TRUE(doc.json["images"][0].contains("bufferView"));
  const FloorSample lit = BakedFloorAt(doc, -0.1f, 0.0f);
  EXPECT_GT(lit.radiance, 1.0f);
  EXPECT_LE(lit.colour, 1.0f);
  GltfDocument exposed;
  ASSERT_TRUE(ReadGltfDocument(Path("out/bright.gltf"), exposed, why)) << why;
  EXPECT_EQ(exposed.json["images"][0]["uri"], "checks.png");
  const FloorSample quarter = BakedFloorAt(exposed, -0.9f, 0.9f);
  EXPECT_NEAR(quarter.colour, std::min(1.0f, 0.25f * quarter.radiance), 1e-3f);

  const RunResult help = Run({"bake", "--help"});
  EXPECT_NE(help.out.find("--exposure"), std::string::npos);
  EXPECT_NE(help.out.find("clamped"), std::string::npos) << help.out;
  ExpectValid({"out/bright.glb", "out/bright.gltf"});
}

}  // namespace
