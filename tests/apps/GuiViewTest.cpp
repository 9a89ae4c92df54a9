// The desktop viewport's pieces that need no window: the orbit camera's
// moves and the scene as the viewport draws it.

#include <gtest/gtest.h>

#include "apps/orvane/ORV_GuiOrbitCamera.h"
#include "apps/orvane/ORV_GuiSceneMesh.h"
#include "host/CornellBox.h"
#include "host/Interface.h"
#include "tests/support/ExpectNear.h"

namespace {

TEST(GuiOrbitCamera, FramesTheBoxAndOrbitsPansAndZoomsAroundItsTarget) {
  ORV_GuiOrbitCamera camera;
  camera.Frame(Point3(-1, -1, -1), Point3(1, 1, 1));
  EXPECT_NEAR(Length(camera.Target()), 0.0f, 1e-6f);
  const float distance = camera.Distance();
  EXPECT_GT(distance, camera.Radius()) << "the whole box in view";
  EXPECT_LT(camera.Eye().y, 0.0f) << "seen from the front";
  EXPECT_GT(camera.Eye().z, 0.0f) << "and from above";
  // Orbiting keeps the distance; the axes stay a right-handed frame.
  camera.Orbit(120.0f, -45.0f);
  EXPECT_NEAR(Length(camera.Eye() - camera.Target()), distance, distance * 1e-5f);
  const Matrix3 frame = camera.CameraToWorld();
  EXPECT_NEAR(DotProd(CrossProd(frame.GetRow(0), frame.GetRow(1)), frame.GetRow(2)), 1.0f, 1e-5f);
  // No flip over the top, however far the mouse goes.
  camera.Orbit(0.0f, 100000.0f);
  EXPECT_LT(camera.Eye().z - camera.Target().z, distance);
  EXPECT_GT(frame.GetRow(1).z, 0.0f);
  // Panning moves the target across the view, not along it.
  const Point3 before = camera.Target();
  const Point3 forward = camera.CameraToWorld().GetRow(2);
  camera.Pan(30.0f, -20.0f, 400);
  EXPECT_GT(Length(camera.Target() - before), 0.0f);
  EXPECT_NEAR(DotProd(camera.Target() - before, forward), 0.0f, 1e-5f);
  // Zoom comes closer and goes back; it never reaches the target.
  const float d = camera.Distance();
  camera.Zoom(2.0f);
  EXPECT_LT(camera.Distance(), d);
  camera.Zoom(-2.0f);
  EXPECT_NEAR(camera.Distance(), d, d * 1e-5f);
  camera.Zoom(1e6f);
  EXPECT_GT(camera.Distance(), 0.0f);
}

TEST(GuiSceneMesh, TheCornellBoxComesInWorldSpaceWithItsMaterialColours) {
  Interface* ip = GetCOREInterface();
  ip->Reset();
  EXPECT_TRUE(Orv_GuiBuildSceneMesh(ip, 0).empty);
  BuildCornellBox(ip);
  const ORV_GuiSceneMesh mesh = Orv_GuiBuildSceneMesh(ip, 0);
  ASSERT_FALSE(mesh.empty);
  EXPECT_GT(mesh.triangles.size(), 20u);
  EXPECT_EQ(mesh.vertexColoured, 0) << "no solution applied";
  bool red = false, bright = false;
  for (const ORV_GuiTriangle& tri : mesh.triangles) {
    EXPECT_NEAR(Length(tri.normal), 1.0f, 1e-4f);
    red = red || (tri.c[0].r > 0.4f && tri.c[0].g < 0.2f && !tri.lit);
    const bool white = tri.c[0].r >= 0.99f && tri.c[0].g >= 0.99f;
    bright = bright || white;
    EXPECT_EQ(tri.lit, white) << "only the emitter shows unshaded";
  }
  EXPECT_TRUE(red) << "the red wall";
  EXPECT_TRUE(bright) << "the light shows its light";
  EXPECT_LT(mesh.lo.x, mesh.hi.x);
  ip->Reset();
}

}  // namespace
