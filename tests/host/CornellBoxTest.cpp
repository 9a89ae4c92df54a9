/*
 * Checks the built-in Cornell box against its expected measures, facing, materials and view. The
 * fixture builds the box into a new scene before each test and keeps its nodes in box, from which
 * MeshOf and Bounds reach the geometry. Sizes are compared in world space, in millimetres, with +z
 * up and the open side towards -y.
 */
#include <gtest/gtest.h>

#include "host/CornellBox.h"
#include "host/GenCamera.h"
#include "host/HostPi.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/StdMat.h"
#include "host/TriObject.h"
#include "tests/support/HostSceneTest.h"

namespace {

class CornellBoxTest : public HostSceneTest {
 protected:
  void SetUp() override {
    HostSceneTest::SetUp();
    box = BuildCornellBox(ip);
  }
  // The cast is unchecked, so this may only be given nodes that hold a TriObject, not the camera.
  static Mesh& MeshOf(INode* n) { return static_cast<TriObject*>(n->GetObjectRef())->mesh; }
  static Box3 Bounds(INode* n) {
    Box3 b;
    Mesh& m = MeshOf(n);
    // Each vertex goes through the node's transform before it enlarges the box, so the bounds of
    // different nodes can be added together.
    for (int i = 0; i < m.getNumVerts(); ++i) b += m.getVert(i) * n->GetObjectTM(0);
    return b;
  }
  CornellBoxNodes box;
};

TEST_F(CornellBoxTest, RoomDimensionsAndUnits) {
  EXPECT_EQ(ip->GetSystemUnitType(), UNITS_MILLIMETERS);
  EXPECT_FLOAT_EQ(GetMasterScale(UNITS_METERS), 0.001f);
  Box3 room;
  for (INode* n : {box.floor, box.ceiling, box.backWall, box.leftWall, box.rightWall}) room += Bounds(n);
  EXPECT_NEAR(room.pmax.x - room.pmin.x, 556.0f, 0.01f);
  EXPECT_NEAR(room.pmax.y - room.pmin.y, 559.2f, 0.01f);
  EXPECT_NEAR(room.pmax.z - room.pmin.z, 548.8f, 0.01f);
  EXPECT_NEAR(Bounds(box.shortBlock).pmax.z, 165.0f, 1e-3);
  EXPECT_NEAR(Bounds(box.tallBlock).pmax.z, 330.0f, 1e-3);
  Box3 light = Bounds(box.light);
  EXPECT_NEAR(light.pmax.x - light.pmin.x, 130.0f, 1e-3);
  EXPECT_NEAR(light.pmax.y - light.pmin.y, 105.0f, 1e-3);
  EXPECT_EQ(MeshOf(box.shortBlock).getNumFaces(), 10);  // four sides and the top
}

TEST_F(CornellBoxTest, NormalsFaceTheRoomAndLeaveTheBlocks) {
  // Half of 556, 559.2 and 548.8, the middle of the room. From a corner of any wall the vector to
  // this point leads inwards, so a positive dot product with the normal means that the wall faces
  // the room.
  Point3 centre(278, 279.6f, 274.4f);
  for (INode* n : {box.floor, box.ceiling, box.backWall, box.leftWall, box.rightWall}) {
    Mesh& m = MeshOf(n);
    m.buildNormals();
    for (int f = 0; f < m.getNumFaces(); ++f) {
      Point3 c = m.getVert(int(m.faces[size_t(f)].v[0]));
      EXPECT_GT(m.getFaceNormal(f) % (centre - c), 0.0f) << n->GetName();
    }
  }
  Mesh& l = MeshOf(box.light);
  l.buildNormals();
  EXPECT_NEAR(l.getFaceNormal(0).z, -1.0f, 1e-5);  // shines down
  for (INode* n : {box.shortBlock, box.tallBlock}) {
    Mesh& m = MeshOf(n);
    m.buildNormals();
    Point3 bc = Bounds(n).Center();
    for (int f = 0; f < m.getNumFaces(); ++f) {
      const Face& fc = m.faces[size_t(f)];
      Point3 c = (m.getVert(int(fc.v[0])) + m.getVert(int(fc.v[1])) + m.getVert(int(fc.v[2]))) / 3.0f;
      // The vector from the block's centre to the triangle's centroid leads outwards, and the
      // normal must agree with it.
      EXPECT_GT(m.getFaceNormal(f) % (c - bc), 0.0f) << n->GetName() << " face " << f;
      // Two triangles per side share a group; sides differ.
      EXPECT_EQ(fc.smGroup, m.faces[size_t(f ^ 1)].smGroup);
      // f ^ 1 pairs faces 0 and 1, 2 and 3, and so on. The first pair is the reference here, so
      // the comparison starts at face 2.
      if (f >= 2) {
        EXPECT_NE(fc.smGroup, m.faces[0].smGroup);
      }
    }
  }
}

TEST_F(CornellBoxTest, MaterialsAndCamera) {
  auto diffuse = [](INode* n) { return n->GetMtl()->GetDiffuse(); };
  // Ratios between channels test for red and green without tying the test to exact colours.
  EXPECT_GT(diffuse(box.leftWall).r, 3 * diffuse(box.leftWall).g);
  EXPECT_GT(diffuse(box.rightWall).g, 2 * diffuse(box.rightWall).r);
  // These are pointers: the floor and the tall block share one material object.
  EXPECT_EQ(box.floor->GetMtl(), box.tallBlock->GetMtl());
  auto* lamp = static_cast<StdMat*>(box.light->GetMtl());
  EXPECT_TRUE(lamp->GetSelfIllumColorOn());
  EXPECT_GT(lamp->GetEmission().r, 1.0f);
  EXPECT_EQ(static_cast<StdMat*>(box.floor->GetMtl())->GetEmission(), Color(0, 0, 0));

  // The camera looks in through the open side, up is +z, and red is on the
  // left of its view.
  Matrix3 ct = box.camera->GetObjectTM(0);
  // Row 2 is the camera's own z axis, and it looks along the negative of it, here +y into the
  // room.
  EXPECT_NEAR((Normalize(-ct.GetRow(2)) - Point3(0, 1, 0)).Length(), 0.0f, 1e-6);
  EXPECT_LT(ct.GetTrans().y, 0.0f);
  // No test code points the viewport at the camera, so set-up must already have done it.
  ViewExp* vp = ip->GetActiveViewport();
  Point3 redInView = Bounds(box.leftWall).Center() * vp->GetAffineTM();
  Point3 greenInView = Bounds(box.rightWall).Center() * vp->GetAffineTM();
  EXPECT_LT(redInView.x, 0.0f);
  EXPECT_GT(greenInView.x, 0.0f);
  EXPECT_LT(redInView.z, 0.0f);  // in front of the camera
  auto* cam = static_cast<GenCamera*>(box.camera->GetObjectRef());
  // GetFOV returns radians, converted here to degrees.
  EXPECT_NEAR(cam->GetFOV() * 180.0f / HOST_PI, 39.3f, 0.1f);
}

}  // namespace
