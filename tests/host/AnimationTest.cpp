// Keyframe tracks on nodes: interpolation (step, linear, spherical), the
// validity interval a transform narrows, tracks through the scene file,
// animations imported from glTF, and the built-in fly-through.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/SceneFile.h"
#include "host/SceneImport.h"
#include "host/TransformTracks.h"
#include "host/TriObject.h"
#include "tests/support/ExpectNear.h"
#include "tests/support/HostSceneTest.h"

namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

TransformTracks Moving(KeyInterp interp) {
  TransformTracks tracks;
  tracks.position = {{100, Point3(0, 0, 0), interp},
                     {200, Point3(10, 0, 0), interp},
                     {300, Point3(10, 0, 0), interp},
                     {400, Point3(20, 0, 0), interp}};
  return tracks;
}

TEST(TransformTracksTest, LinearStepAndSphericalInterpolation) {
  EXPECT_TRUE(ExpectNear(Moving(KeyInterp::Linear).Evaluate(150).GetTrans(), Point3(5, 0, 0), 1e-5));
  EXPECT_TRUE(ExpectNear(Moving(KeyInterp::Step).Evaluate(199).GetTrans(), Point3(0, 0, 0), 0));
  EXPECT_TRUE(ExpectNear(Moving(KeyInterp::Step).Evaluate(200).GetTrans(), Point3(10, 0, 0), 0));
  // Outside the keys the end values hold.
  EXPECT_TRUE(ExpectNear(Moving(KeyInterp::Linear).Evaluate(-50).GetTrans(), Point3(0, 0, 0), 0));
  EXPECT_TRUE(ExpectNear(Moving(KeyInterp::Linear).Evaluate(900).GetTrans(), Point3(20, 0, 0), 0));

  // A quarter turn about z, half way: 45 degrees, still a pure rotation.
  TransformTracks turn;
  turn.rotation = {{0, Quat()}, {100, QuatFromAxisAngle(Point3(0, 0, 1), 90 * kDegree)}};
  const Point3 x = Point3(1, 0, 0) * turn.Evaluate(50);
  EXPECT_TRUE(ExpectNear(x, Point3(std::cos(45 * kDegree), std::sin(45 * kDegree), 0), 1e-5));
  // Scale applies before rotation and translation.
  turn.scale = {{0, Point3(2, 2, 2)}};
  turn.position = {{0, Point3(0, 0, 5)}};
  EXPECT_TRUE(ExpectNear(Point3(1, 0, 0) * turn.Evaluate(100), Point3(0, 2, 5), 1e-5));
}

TEST(TransformTracksTest, ValidityIsTheSpanOfTheSameTransform) {
  struct Case {
    KeyInterp interp;
    TimeValue t;
    Interval expected;
  } cases[] = {
      {KeyInterp::Linear, 50, Interval(TIME_NegInfinity, 100)},   // before the first key
      {KeyInterp::Linear, 100, Interval(TIME_NegInfinity, 100)},  // on it, moving after it
      {KeyInterp::Linear, 150, Interval(150, 150)},               // moving: the instant only
      {KeyInterp::Linear, 250, Interval(200, 300)},               // two equal keys hold up to the move
      {KeyInterp::Step, 150, Interval(TIME_NegInfinity, 199)},    // held from before the keys to the next
      {KeyInterp::Step, 350, Interval(200, 399)},                 // 200 and 300 hold the same value
      {KeyInterp::Linear, 400, Interval(400, TIME_PosInfinity)},  // after the last key
  };
  for (const Case& c : cases) {
    Interval valid = FOREVER();
    Moving(c.interp).Evaluate(c.t, &valid);
    EXPECT_EQ(valid, c.expected) << "t " << c.t << ", got " << valid.Start() << " to " << valid.End();
  }
  // Keys that never change leave the transform valid forever.
  TransformTracks still;
  still.position = {{0, Point3(1, 2, 3)}, {500, Point3(1, 2, 3)}};
  Interval valid = FOREVER();
  still.Evaluate(250, &valid);
  EXPECT_EQ(valid, FOREVER());
  EXPECT_FALSE(still.Animated());
}

class AnimationTest : public HostSceneDirTest {};

TEST_F(AnimationTest, AChildIsValidOnlyWhileItsParentIs) {
  auto* parent = new INode("Parent");
  auto* child = new INode("Child");
  ip->GetRootNode()->AttachChild(parent);
  parent->AttachChild(child);
  parent->SetTransformTracks(Moving(KeyInterp::Step));
  child->SetLocalTM(TransMatrix(Point3(0, 1, 0)));
  Interval valid = FOREVER();
  const Matrix3 tm = child->GetNodeTM(250, &valid);
  EXPECT_EQ(valid, Interval(200, 399));
  EXPECT_TRUE(ExpectNear(tm.GetTrans(), Point3(10, 1, 0), 0));
  // A constant transform replaces the tracks.
  parent->SetLocalTM(Matrix3());
  EXPECT_EQ(parent->GetTransformTracks(), nullptr);
  valid = FOREVER();
  child->GetNodeTM(250, &valid);
  EXPECT_EQ(valid, FOREVER());
}

TEST_F(AnimationTest, TracksComeBackFromTheSceneFile) {
  CornellBoxNodes box = BuildCornellBox(ip);
  TransformTracks tracks = Moving(KeyInterp::Step);
  tracks.rotation = {{0, Quat()}, {400, QuatFromAxisAngle(Point3(0, 0, 1), 30 * kDegree), KeyInterp::Linear}};
  tracks.pre = TransMatrix(Point3(1, 2, 3));
  box.shortBlock->SetTransformTracks(tracks);
  const TimeValue times[] = {0, 150, 250, 399, 1600, 9000};
  std::vector<Matrix3> cameraTMs;
  for (TimeValue t : times) cameraTMs.push_back(box.camera->GetNodeTM(t));
  const std::string path = (dir / "anim.orvscene").string();
  std::string error;
  ASSERT_TRUE(SaveSceneFile(path, ip, error)) << error;
  ip->Reset();
  ASSERT_TRUE(LoadSceneFile(path, ip, error)) << error;
  EXPECT_EQ(ip->GetAnimRange(), Interval(0, 119 * 160));
  INode* block = ip->GetINodeByName("ShortBlock");
  INode* camera = ip->GetINodeByName("Camera");
  ASSERT_TRUE(block && camera && block->GetTransformTracks() && camera->GetTransformTracks());
  for (size_t i = 0; i < std::size(times); ++i) {
    EXPECT_EQ(block->GetNodeTM(times[i]), tracks.Evaluate(times[i])) << times[i];
    EXPECT_EQ(camera->GetNodeTM(times[i]), cameraTMs[i]) << times[i];
  }
  // Static nodes stay static.
  EXPECT_EQ(ip->GetINodeByName("Floor")->GetTransformTracks(), nullptr);
}

TEST_F(AnimationTest, ADamagedTrackRefusesTheFileAndKeepsTheScene) {
  INode* node = ip->CreateObjectNode(CreateNewTriObject(), "Mover");
  node->SetTransformTracks(Moving(KeyInterp::Linear));
  const std::string path = (dir / "bad.orvscene").string();
  std::string error;
  ASSERT_TRUE(SaveSceneFile(path, ip, error)) << error;
  // Make the first position key's interpolation a kind there is not. The
  // tracks chunk: id 0x32, its length (two frames of 48 bytes, three counts,
  // four keys of 17 bytes = 176), then the frames, the count, the key's time.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t tracksAt = bytes.find(std::string("\x32\x00\xb0\x00\x00\x00", 6));
  ASSERT_NE(tracksAt, std::string::npos);
  const size_t interp = tracksAt + 2 + 4 + 96 + 4 + 4;
  f.seekp(std::streamoff(interp));
  f.put('\x07');
  f.close();
  ip->Reset();
  ip->CreateObjectNode(CreateNewTriObject(), "Keep");
  EXPECT_FALSE(LoadSceneFile(path, ip, error));
  EXPECT_NE(ip->GetINodeByName("Keep"), nullptr);
}

// A quad "Mover" sliding 2 m along x in one second, and a camera "Cam"
// turning a quarter about the file's y axis over the same second.
const char* kAnimatedGltf = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 1]}],
  "nodes": [{"name": "Mover", "mesh": 0}, {"name": "Cam", "camera": 0, "translation": [0, 1, 5]}],
  "cameras": [{"type": "perspective", "perspective": {"yfov": 0.8, "aspectRatio": 1.0, "znear": 0.1, "zfar": 100}}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "animations": [{"channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}},
                               {"sampler": 1, "target": {"node": 1, "path": "rotation"}}],
                  "samplers": [{"input": 2, "output": 3, "interpolation": "LINEAR"},
                               {"input": 2, "output": 4, "interpolation": "LINEAR"}]}],
  "buffers": [{"byteLength": 124, "uri": "data:application/octet-stream;base64,AACgwAAAAAAAAKBAAACgQAAAAAAAAKBAAACgQAAAAAAAAKDAAACgwAAAAAAAAKDAAAABAAIAAAACAAMAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAABAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAIA/AAAAAPMENT8AAAAA8wQ1Pw=="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12},
                  {"buffer": 0, "byteOffset": 60, "byteLength": 8}, {"buffer": 0, "byteOffset": 68, "byteLength": 24},
                  {"buffer": 0, "byteOffset": 92, "byteLength": 32}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-5, 0, -5], "max": [5, 0, 5]},
    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"},
    {"bufferView": 2, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]},
    {"bufferView": 3, "componentType": 5126, "count": 2, "type": "VEC3"},
    {"bufferView": 4, "componentType": 5126, "count": 2, "type": "VEC4"}
  ]
})";

TEST_F(AnimationTest, AGltfAnimationMovesItsNodesAndCamera) {
  const std::string path = (dir / "anim.gltf").string();
  std::ofstream(path) << kAnimatedGltf;
  SceneImportResult result;
  std::string error;
  ASSERT_TRUE(ImportScene(path, ip, result, error)) << error;
  EXPECT_EQ(result.animated, 2);
  // One second at 30 frames a second.
  EXPECT_EQ(ip->GetAnimRange(), Interval(0, 4800));
  INode* mover = ip->GetINodeByName("Mover");
  ASSERT_NE(mover, nullptr);
  EXPECT_TRUE(ExpectNear(mover->GetObjectTM(0).GetTrans(), Point3(0, 0, 0), 1e-5));
  Interval valid = FOREVER();
  EXPECT_TRUE(ExpectNear(mover->GetObjectTM(2400, &valid).GetTrans(), Point3(1, 0, 0), 1e-5));
  EXPECT_EQ(valid, Interval(2400, 2400));
  EXPECT_TRUE(ExpectNear(mover->GetObjectTM(4800).GetTrans(), Point3(2, 0, 0), 1e-5));

  // The camera looks down the file's -z (the host's +y) at first and, a
  // quarter turn about the up axis later, down the file's -x; it stays put.
  INode* cam = result.firstCamera;
  ASSERT_NE(cam, nullptr);
  const Point3 start = cam->GetNodeTM(0).GetTrans();
  EXPECT_TRUE(ExpectNear(start, Point3(0, -5, 1), 1e-4));
  EXPECT_TRUE(ExpectNear(Normalize(cam->GetNodeTM(0).GetRow(2)), Point3(0, -1, 0), 1e-4));
  EXPECT_TRUE(ExpectNear(Normalize(cam->GetNodeTM(4800).GetRow(2)), Point3(1, 0, 0), 1e-4));
  EXPECT_TRUE(ExpectNear(cam->GetNodeTM(4800).GetTrans(), start, 1e-4));
}

TEST_F(AnimationTest, AGltfStepAnimationHoldsEachKey) {
  std::string text = kAnimatedGltf;
  const std::string linear = R"({"input": 2, "output": 3, "interpolation": "LINEAR"})";
  text.replace(text.find(linear), linear.size(), R"({"input": 2, "output": 3, "interpolation": "STEP"})");
  const std::string path = (dir / "step.gltf").string();
  std::ofstream(path) << text;
  SceneImportResult result;
  std::string error;
  ASSERT_TRUE(ImportScene(path, ip, result, error)) << error;
  INode* mover = ip->GetINodeByName("Mover");
  ASSERT_NE(mover, nullptr);
  Interval valid = FOREVER();
  EXPECT_TRUE(ExpectNear(mover->GetObjectTM(2400, &valid).GetTrans(), Point3(0, 0, 0), 1e-5));
  EXPECT_EQ(valid, Interval(TIME_NegInfinity, 4799));
  EXPECT_TRUE(ExpectNear(mover->GetObjectTM(4800).GetTrans(), Point3(2, 0, 0), 1e-5));
  // The camera's sampler stays linear.
  ASSERT_NE(result.firstCamera, nullptr);
  const Point3 half = Normalize(result.firstCamera->GetNodeTM(2400).GetRow(2));
  EXPECT_TRUE(ExpectNear(half, Normalize(Point3(1, -1, 0)), 1e-4));
}

TEST_F(AnimationTest, TheBuiltInFlyThroughStartsAtThePublishedView) {
  CornellBoxNodes box = BuildCornellBox(ip);
  EXPECT_EQ(ip->GetAnimRange(), Interval(0, 119 * ip->GetTicksPerFrame()));
  const Matrix3 published(Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, -1, 0), Point3(278, -800, 273));
  EXPECT_EQ(box.camera->GetNodeTM(0), published);
  EXPECT_EQ(box.camera->GetNodeTM(119 * 160), published);
  Interval valid = FOREVER();
  const Matrix3 mid = box.camera->GetNodeTM(40 * 160, &valid);
  EXPECT_EQ(valid, Interval(40 * 160, 40 * 160));
  // Turned 8 degrees about the vertical.
  EXPECT_TRUE(ExpectNear(std::acos(DotProd(Normalize(mid.GetRow(2)), Point3(0, -1, 0))), 8 * kDegree, 1e-4));
  // The room stands still.
  valid = FOREVER();
  box.tallBlock->GetObjectTM(40 * 160, &valid);
  EXPECT_EQ(valid, FOREVER());
}

}  // namespace
