// The hemicube's clipping pipeline: projection of a face, the five planes,
// polygons straddling faces, behind the shooter and across the near plane.

#include <gtest/gtest.h>

#include "modules/ORV_EdgeClipper.h"
#include "modules/ORV_HemiClipper.h"
#include "modules/ORV_ScanPolygon.h"

namespace {

const ORV_Vector3 kEye(1.0f, 2.0f, 3.0f);
const ORV_Vector3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// A clipper set up for the top face of a cube at kEye with the world axes.
struct TopFace : ORV_HemiClipper {
  TopFace() { UpdateView(kEye, kX, kY, kZ); }
};

void ExpectOnScreen(const ORV_ScanPolygon& poly) {
  for (int i = 0; i < poly.m_Count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(poly.m_Vertex[i].x, -1e-6f);
    EXPECT_LE(poly.m_Vertex[i].x, 1.0f + 1e-6f);
    EXPECT_GE(poly.m_Vertex[i].y, -1e-6f);
    EXPECT_LE(poly.m_Vertex[i].y, 1.0f + 1e-6f);
    EXPECT_GE(poly.m_Vertex[i].z, -1e-6f);
  }
}

}  // namespace

TEST(HemiClipper, InsideTriangleMapsToScreenCoordinatesAndDepth) {
  ORV_HemiClipper c;
  c.UpdateView(kEye, kX, kY, kZ);
  ORV_ScanPolygon poly;
  // d = (0.5, -0.5, 1), (0, 0, 2), (-0.25, 0.25, 0.5) from the eye.
  ASSERT_EQ(c.ClipTriangle(kEye + ORV_Vector3(0.5f, -0.5f, 1.0f), kEye + ORV_Vector3(0.0f, 0.0f, 2.0f),
                           kEye + ORV_Vector3(-0.25f, 0.25f, 0.5f), poly, 7),
            3);
  EXPECT_EQ(poly.m_Element, 7);
  const ORV_Vector3 expected[3] = {{0.75f, 0.25f, 0.99f}, {0.5f, 0.5f, 0.995f}, {0.25f, 0.75f, 0.98f}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(poly.m_Vertex[i].x, expected[i].x, 1e-6f);
    EXPECT_NEAR(poly.m_Vertex[i].y, expected[i].y, 1e-6f);
    EXPECT_NEAR(poly.m_Vertex[i].z, expected[i].z, 1e-6f);
  }
}

TEST(HemiClipper, SideFaceAxesFollowTheFrame) {
  // Face with X = -U, Y = -N, Z = V: a point ahead along V and up along N is
  // in the upper half of the image (rows 0 to halfRes - 1).
  ORV_HemiClipper c;
  c.UpdateView(kEye, -kX, -kZ, kY);
  ORV_ScanPolygon poly;
  ASSERT_EQ(c.ClipTriangle(kEye + ORV_Vector3(0.1f, 1.0f, 0.5f), kEye + ORV_Vector3(-0.1f, 1.0f, 0.5f),
                           kEye + ORV_Vector3(0.0f, 1.0f, 0.6f), poly, 0),
            3);
  EXPECT_NEAR(poly.m_Vertex[0].x, (-0.1f + 1.0f) / 2.0f, 1e-6f);
  EXPECT_NEAR(poly.m_Vertex[0].y, (-0.5f + 1.0f) / 2.0f, 1e-6f);
  EXPECT_LT(poly.m_Vertex[2].y, 0.5f);
}

TEST(HemiClipper, PolygonBehindTheShooterVanishes) {
  TopFace c;
  ORV_ScanPolygon poly;
  EXPECT_EQ(
      c.ClipTriangle(kEye + ORV_Vector3(0, 0, -1), kEye + ORV_Vector3(1, 0, -2), kEye + ORV_Vector3(0, 1, -1), poly, 1),
      0);
  // In the plane of the eye and just short of the near distance: also cut.
  EXPECT_EQ(c.ClipTriangle(kEye + ORV_Vector3(0, 0, 0.005f), kEye + ORV_Vector3(0.001f, 0, 0.005f),
                           kEye + ORV_Vector3(0, 0.001f, 0.005f), poly, 1),
            0);
}

TEST(HemiClipper, PolygonCrossingTheNearPlaneIsCutThere) {
  TopFace c;
  ORV_ScanPolygon poly;
  // One corner behind the eye, two well in front and inside the face.
  const int n = c.ClipTriangle(kEye + ORV_Vector3(0, 0, -1), kEye + ORV_Vector3(0.5f, 0, 1),
                               kEye + ORV_Vector3(0, 0.5f, 1), poly, 2);
  ASSERT_GE(n, 4);
  ExpectOnScreen(poly);
  int onNearPlane = 0;
  for (int i = 0; i < n; ++i)
    if (std::fabs(poly.m_Vertex[i].z) < 1e-5f) ++onNearPlane;
  // The cut adds vertices of depth 0 (distance 0.01 along the view); the
  // x and y planes may cut as well, so at least the front corners remain.
  EXPECT_GE(n - onNearPlane, 2);
}

TEST(HemiClipper, PolygonStraddlingFacesIsCutAtTheFaceEdges) {
  TopFace c;
  ORV_ScanPolygon poly;
  // Reaches beyond the top face's right edge (x = z) and its bottom edge.
  const int n =
      c.ClipTriangle(kEye + ORV_Vector3(0, 0, 1), kEye + ORV_Vector3(3, 0, 1), kEye + ORV_Vector3(0, -3, 1), poly, 3);
  ASSERT_EQ(n, 4);
  ExpectOnScreen(poly);
  // The cut vertices lie on the image border.
  int onBorder = 0;
  for (int i = 0; i < n; ++i)
    if (std::fabs(poly.m_Vertex[i].x - 1.0f) < 1e-5f || std::fabs(poly.m_Vertex[i].y) < 1e-5f) ++onBorder;
  EXPECT_EQ(onBorder, 3);
  // The same triangle seen on the side face beyond the right edge.
  ORV_HemiClipper side;
  side.UpdateView(kEye, kY, -kZ, kX);
  EXPECT_GE(side.ClipTriangle(kEye + ORV_Vector3(0, 0, 1), kEye + ORV_Vector3(3, 0, 1), kEye + ORV_Vector3(0, -3, 1),
                              poly, 3),
            3);
  ExpectOnScreen(poly);
}

TEST(HemiClipper, PolygonOutsideTheFaceVanishes) {
  TopFace c;
  ORV_ScanPolygon poly;
  EXPECT_EQ(
      c.ClipTriangle(kEye + ORV_Vector3(2, 0, 1), kEye + ORV_Vector3(3, 0, 1), kEye + ORV_Vector3(2, 1, 1), poly, 4),
      0);
}

TEST(HemiClipper, PipelineIsReadyForTheNextPolygon) {
  TopFace c;
  ORV_ScanPolygon poly;
  c.ClipTriangle(kEye + ORV_Vector3(0, 0, -1), kEye + ORV_Vector3(0.5f, 0, 1), kEye + ORV_Vector3(0, 0.5f, 1), poly, 2);
  EXPECT_EQ(c.ClipTriangle(kEye + ORV_Vector3(0.1f, 0, 1), kEye + ORV_Vector3(0.2f, 0, 1),
                           kEye + ORV_Vector3(0.1f, 0.1f, 1), poly, 5),
            3);
}

TEST(EdgeClipper, IntersectClampsAndHandlesParallelSegments) {
  ORV_EdgeClipper stage(ORV_Vector4(1, 0, 0, 0), nullptr);
  const ORV_Vector4 hit = stage.Intersect(ORV_Vector4(-1, 0, 0, 1), ORV_Vector4(3, 2, 0, 1));
  EXPECT_FLOAT_EQ(hit.x, 0.0f);
  EXPECT_FLOAT_EQ(hit.y, 0.5f);
  // Parallel to the plane: the far end.
  const ORV_Vector4 parallel = stage.Intersect(ORV_Vector4(1, 0, 0, 1), ORV_Vector4(1, 5, 0, 1));
  EXPECT_EQ(parallel, ORV_Vector4(1, 5, 0, 1));
}

TEST(EdgeClipper, LastStageDividesByW) {
  ORV_EdgeClipper stage(ORV_Vector4(0, 0, 0, 1), nullptr);
  ORV_ScanPolygon poly;
  poly.Reset(0);
  stage.Clip(ORV_Vector4(2, 4, 6, 2), poly);
  stage.Clip(ORV_Vector4(1, 1, 1, 0), poly);  // w = 0 (on the plane): no division
  stage.Close(poly);
  ASSERT_EQ(poly.m_Count, 2);
  EXPECT_EQ(poly.m_Vertex[0], ORV_Vector3(1, 2, 3));
  EXPECT_EQ(poly.m_Vertex[1], ORV_Vector3(1, 1, 1));
}

TEST(ScanPolygon, DropsVerticesBeyondItsCapacity) {
  ORV_ScanPolygon poly;
  poly.Reset(9);
  for (int i = 0; i < ORV_SCANPOLYGON_MAXVERTICES; ++i) EXPECT_TRUE(poly.AddVertex(ORV_Vector3(i, 0, 0)));
  EXPECT_FALSE(poly.AddVertex(ORV_Vector3(99, 0, 0)));
  EXPECT_EQ(poly.m_Count, ORV_SCANPOLYGON_MAXVERTICES);
}
