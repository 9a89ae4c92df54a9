// What the path tracer reads from the host scene: each face's reflectance and
// emission as its material shades them (standard materials, the shell's
// radiosity material, no material), one-sided triangles that rays pass from
// behind, and the camera's orientation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/CornellBox.h"
#include "host/PluginManager.h"
#include "tests/support/ExpectNear.h"
#include "tests/tools/PathTestScene.h"
#include "tools/pathtracer/PathCamera.h"
#include "tools/pathtracer/PathScene.h"

namespace {

using namespace path_test;

// Builds a scene from host nodes at time 0 and checks what comes out per triangle, then what rays
// do with it. The material tests go from node to PathScene::Build to SurfaceOf, and change
// materials or colours before Build. The ray tests need only geometry, and the camera test needs
// no PathScene, since PathCamera reads the camera node directly.
class PathSceneReadTest : public PathSceneTest {};

TEST_F(PathSceneReadTest, AStandardMaterialGivesItsDiffuseColourAndItsSelfIlluminationAsEmission) {
  StdMat* lamp = Material(Color(0.3f, 0.4f, 0.5f), Color(7.0f, 5.0f, 2.0f));
  lamp->SetShinStr(1.0f);  // highlights are not diffuse reflection
  Quads("Lamp", {{Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)}}, lamp);
  auto scene = PathScene::Build(ip->GetRootNode(), 0);
  ASSERT_EQ(scene->NumTriangles(), 2);
  EXPECT_TRUE(ExpectNear(scene->SurfaceOf(0).diffuse, Color(0.3f, 0.4f, 0.5f), 1e-6f));
  EXPECT_TRUE(ExpectNear(scene->SurfaceOf(1).emission, Color(7.0f, 5.0f, 2.0f), 1e-5f));
  EXPECT_TRUE(scene->HasEmitters());
  // The quad's two triangles are the only emitters, so their chances of being picked must add up
  // to one; a remainder would mean picks that land nowhere.
  EXPECT_NEAR(scene->PickProbability(0) + scene->PickProbability(1), 1.0f, 1e-6f);
}

TEST_F(PathSceneReadTest, ANodeWithoutMaterialReflectsItsWireColourAndEmitsNothing) {
  INode* n = Quads("Plain", {{Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)}}, nullptr);
  // Wire colours are bytes: 255, 51 and 0 over 255 give the 1.0, 0.2 and 0.0 expected below.
  n->SetWireColor(WireColorRGB(255, 51, 0));
  auto scene = PathScene::Build(ip->GetRootNode(), 0);
  ASSERT_EQ(scene->NumTriangles(), 2);
  EXPECT_TRUE(ExpectNear(scene->SurfaceOf(0).diffuse, Color(1.0f, 0.2f, 0.0f), 1e-6f));
  EXPECT_FALSE(scene->SurfaceOf(0).Emits());
  EXPECT_FALSE(scene->HasEmitters());
}

TEST_F(PathSceneReadTest, TheCornellLampAsTheShellsRadiosityMaterialEmitsItsExitance) {
  std::string error;
  // Loaded before the box is built, because the lamp's material must arrive already converted; the
  // ClassID check below confirms that it did.
  ASSERT_TRUE(PluginManager::Instance().LoadPlugin(ORV_SHELL_PLUGIN, error)) << error;
  const CornellBoxNodes box = BuildCornellBox(ip);
  ASSERT_NE(box.light->GetMtl(), nullptr);
  EXPECT_FALSE(box.light->GetMtl()->ClassID() == StdMat::GetClassID());  // converted by the shell
  auto scene = PathScene::Build(ip->GetRootNode(), 0);
  int lampTriangles = 0;
  for (int i = 0; i < scene->NumTriangles(); ++i) {
    const PathSurface& s = scene->SurfaceOf(i);
    if (scene->Triangle(i).node == box.light) {
      ++lampTriangles;
      EXPECT_TRUE(ExpectNear(s.emission, Color(17.0f, 12.0f, 4.0f), 1e-4f));
      EXPECT_TRUE(ExpectNear(s.diffuse, Color(0.78f, 0.78f, 0.78f), 1e-6f));
    } else {
      EXPECT_FALSE(s.Emits()) << scene->Triangle(i).node->GetName();
    }
    if (scene->Triangle(i).node == box.leftWall) {
      EXPECT_TRUE(ExpectNear(s.diffuse, Color(0.63f, 0.065f, 0.05f), 1e-6f));
    }
  }
  // Without this count the checks inside the loop would pass on a scene that had lost its lamp.
  // One quad gives two triangles.
  EXPECT_EQ(lampTriangles, 2);
}

TEST_F(PathSceneReadTest, RaysHitTheFrontOfATriangleAndPassItsBack) {
  // Facing +z.
  Quads("Floor", {{Point3(-1, -1, 0), Point3(1, -1, 0), Point3(1, 1, 0), Point3(-1, 1, 0)}},
        Material(Color(0.5f, 0.5f, 0.5f)));
  auto scene = PathScene::Build(ip->GetRootNode(), 0);
  float t = 0.0f;
  int tri = -1;
  // From z = 2 straight down to the plane z = 0 the distance is 2. The point (0.2, 0.1) lies off
  // the diagonal x = y that the two triangles share, so the hit does not depend on how a shared
  // edge is treated.
  EXPECT_TRUE(scene->Intersect(Point3(0.2f, 0.1f, 2), Point3(0, 0, -1), 0.0f, 10.0f, t, tri));
  EXPECT_NEAR(t, 2.0f, 1e-5f);
  EXPECT_FALSE(scene->Intersect(Point3(0.2f, 0.1f, -2), Point3(0, 0, 1), 0.0f, 10.0f, t, tri));
  EXPECT_TRUE(scene->Occluded(Point3(0.2f, 0.1f, 2), Point3(0, 0, -1), 0.0f, 10.0f));
  EXPECT_FALSE(scene->Occluded(Point3(0.2f, 0.1f, -2), Point3(0, 0, 1), 0.0f, 10.0f));
}

TEST_F(PathSceneReadTest, TheCameraLooksDownItsMinusZWithRowZeroAtTheTopAndColumnZeroOnTheLeft) {
  const float fov = 1.0f;
  INode* cam = Camera(Point3(1, 2, 3), Point3(0, 1, 0), Point3(0, 0, 1), fov);
  const PathCamera camera = PathCamera::FromNode(cam, 0, 64, 32);
  Point3 o, centre, left, top;
  // Image coordinates run from 0 to 64 and 0 to 32, so (32, 16) is the exact middle and its ray is
  // the view axis.
  camera.Ray(32.0f, 16.0f, o, centre);
  EXPECT_NEAR(Length(o - Point3(1, 2, 3)), 0.0f, 1e-5f);
  EXPECT_TRUE(ExpectNear(Color(centre.x, centre.y, centre.z), Color(0, 1, 0), 1e-6f));
  // The image's left edge lies half the field of view to the left (-x).
  camera.Ray(0.0f, 16.0f, o, left);
  // The angle is measured from the view axis +y towards -x. With a field of view of 1 radian it is
  // 0.5, which also shows that fov spans the width, not the height.
  EXPECT_NEAR(std::atan2(-left.x, left.y), fov / 2, 1e-5f);
  EXPECT_NEAR(left.z, 0.0f, 1e-6f);
  // Square pixels: the top edge is up (+z) by the same scale.
  camera.Ray(32.0f, 0.0f, o, top);
  // The image is half as high as wide, so the slope at the top is half that at the side: tan(0.5)
  // * 16 / 32, about 0.273.
  EXPECT_NEAR(top.z / top.y, std::tan(fov / 2) * 16.0f / 32.0f, 1e-5f);
}

}  // namespace
