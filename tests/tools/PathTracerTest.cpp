// The path tracer against closed forms, in the renderer's units (exitance):
// a closed box of uniform emission and reflectance, and a small patch under
// an emitting plate (the configuration factor of a differential area to a
// rectangle). Also: the same image on any thread count.

#include <gtest/gtest.h>

#include <cmath>

#include "host/HostPi.h"
#include "tests/tools/PathTestScene.h"
#include "tools/pathtracer/PathCamera.h"
#include "tools/pathtracer/PathScene.h"
#include "tools/pathtracer/PathTracer.h"

namespace {

using namespace path_test;

Color Mean(const PathImage& image) {
  Color sum(0, 0, 0);
  for (const Color& c : image.pixels) sum += c;
  return sum / float(image.pixels.size());
}

// Factor from a differential area to a parallel rectangle a x b at height h
// with one corner straight above it.
float CornerFactor(float a, float b, float h) {
  const float x = a / h, y = b / h;
  const float sx = std::sqrt(1 + x * x), sy = std::sqrt(1 + y * y);
  return (x / sx * std::atan(y / sx) + y / sy * std::atan(x / sy)) / (2 * HOST_PI);
}

class PathTracerTest : public PathSceneTest {};

TEST_F(PathTracerTest, AClosedBoxThatEmitsAndReflectsEverywhereShowsEOverOneMinusRhoInEveryPixel) {
  const Color emission(1.0f, 2.0f, 0.5f);
  struct Case {
    float rho;
  } cases[] = {{0.0f}, {0.5f}, {0.8f}};
  for (const Case& c : cases) {
    ip->Reset();
    ClosedCube(Material(Color(c.rho, c.rho, c.rho), emission));
    INode* cam = Camera(Point3(0.2f, -0.3f, 0.1f), Point3(0.3f, 1.0f, -0.2f), Point3(0, 0, 1), 1.6f);
    auto scene = PathScene::Build(ip->GetRootNode(), 0);
    PathTraceOptions options;
    options.samplesPerPixel = 4096;
    const PathImage image = PathTrace(*scene, PathCamera::FromNode(cam, 0, 12, 8), options);
    const Color expected = emission / (1.0f - c.rho);
    const Color mean = Mean(image);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(mean[k], expected[k], 0.01f * expected[k]) << "rho " << c.rho;
    for (const Color& p : image.pixels)
      for (int k = 0; k < 3; ++k) ASSERT_NEAR(p[k], expected[k], 0.05f * expected[k]) << "rho " << c.rho;
  }
}

TEST_F(PathTracerTest, APatchUnderAnEmittingPlateReflectsRhoTimesEmissionTimesTheConfigurationFactor) {
  // The patch (side 0.02) lies at the origin facing up; the plate, which
  // only emits, hangs at height h facing down, with its corner (x0, y0).
  struct Case {
    float x0, y0, w, l, h;
    float factor;  // of the patch centre to the plate
  } cases[] = {
      {-1.0f, -1.0f, 2.0f, 2.0f, 1.0f, 4 * CornerFactor(1.0f, 1.0f, 1.0f)},
      {-5.0f, -0.5f, 10.0f, 1.0f, 2.0f, 4 * CornerFactor(5.0f, 0.5f, 2.0f)},
      {0.0f, 0.0f, 3.0f, 1.5f, 1.0f, CornerFactor(3.0f, 1.5f, 1.0f)},
  };
  const float rho = 0.6f, s = 0.01f;
  const Color emission(3.0f, 2.0f, 1.0f);
  for (const Case& c : cases) {
    ip->Reset();
    Quads("Patch", {{Point3(-s, -s, 0), Point3(s, -s, 0), Point3(s, s, 0), Point3(-s, s, 0)}},
          Material(Color(rho, rho, rho)));
    const float x1 = c.x0 + c.w, y1 = c.y0 + c.l;
    Quads("Plate", {{Point3(c.x0, c.y0, c.h), Point3(c.x0, y1, c.h), Point3(x1, y1, c.h), Point3(x1, c.y0, c.h)}},
          Material(Color(0, 0, 0), emission));
    // Looking straight down at the middle of the patch from just above it.
    INode* cam = Camera(Point3(0, 0, 0.05f), Point3(0, 0, -1), Point3(0, 1, 0), 0.05f);
    auto scene = PathScene::Build(ip->GetRootNode(), 0);
    PathTraceOptions options;
    options.samplesPerPixel = 4096;
    const PathImage image = PathTrace(*scene, PathCamera::FromNode(cam, 0, 4, 4), options);
    const Color mean = Mean(image);
    for (int k = 0; k < 3; ++k) {
      const float expected = rho * emission[k] * c.factor;
      EXPECT_NEAR(mean[k], expected, 0.01f * expected) << "plate " << c.w << " x " << c.l << " at " << c.h;
    }
    for (float coverage : image.emitterCoverage) EXPECT_EQ(coverage, 0.0f);
  }
}

TEST_F(PathTracerTest, TheImageIsTheSameOnAnyThreadCountAndChangesWithTheSeed) {
  ClosedCube(Material(Color(0.5f, 0.6f, 0.7f)));
  Quads("Lamp",
        {{Point3(-0.3f, -0.3f, 0.99f), Point3(-0.3f, 0.3f, 0.99f), Point3(0.3f, 0.3f, 0.99f),
          Point3(0.3f, -0.3f, 0.99f)}},
        Material(Color(0.5f, 0.5f, 0.5f), Color(10, 10, 10)));
  INode* cam = Camera(Point3(0, -0.9f, 0.5f), Point3(0, 1, 0), Point3(0, 0, 1), 1.2f);
  auto scene = PathScene::Build(ip->GetRootNode(), 0);
  const PathCamera camera = PathCamera::FromNode(cam, 0, 16, 12);
  PathTraceOptions options;
  options.samplesPerPixel = 4;
  options.threads = 1;
  const PathImage one = PathTrace(*scene, camera, options);
  options.threads = 5;
  const PathImage five = PathTrace(*scene, camera, options);
  options.seed = 2;
  const PathImage reseeded = PathTrace(*scene, camera, options);
  ASSERT_EQ(one.pixels.size(), five.pixels.size());
  int differ = 0;
  for (size_t i = 0; i < one.pixels.size(); ++i) {
    EXPECT_EQ(one.pixels[i], five.pixels[i]) << "pixel " << i;
    EXPECT_EQ(one.firstHalf[i], five.firstHalf[i]) << "pixel " << i;
    if (!(one.pixels[i] == reseeded.pixels[i])) ++differ;
  }
  EXPECT_GT(differ, int(one.pixels.size()) / 2);
  // The lamp, seen from below, covers pixels of the upper rows only.
  float top = 0.0f, bottom = 0.0f;
  for (int x = 0; x < 16; ++x) {
    top += one.emitterCoverage[size_t(x)];
    bottom += one.emitterCoverage[size_t(11 * 16 + x)];
  }
  EXPECT_GT(top, 0.0f);
  EXPECT_EQ(bottom, 0.0f);
}

}  // namespace
