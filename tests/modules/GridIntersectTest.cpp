// The grid's ray queries against testing every face, the hit-in-voxel rule,
// skipped faces, exclusions and the walk's edge cases.

#include <cmath>

#include "foundation/ORV_NameTable.h"
#include "host/CornellBox.h"
#include "tests/MAXSystem/ORV_GridTestFixture.h"

namespace {

class GridIntersectTest : public GridTestFixture {
 protected:
  // A soup of small triangles in three objects, two of them moved and turned.
  void BuildSoup(int triangles) {
    Orv_SRand(1234);
    Orv_TestTriangleNode("SoupA", Orv_TestTriangleSoup(triangles / 2, -50.0f, 50.0f, 12.0f));
    INode* b = Orv_TestTriangleNode("SoupB", Orv_TestTriangleSoup(triangles / 4, -40.0f, 40.0f, 8.0f));
    b->SetNodeTM(0, RotateZMatrix(0.6f) * TransMatrix(Point3(20, -10, 5)));
    INode* c = Orv_TestTriangleNode("SoupC", Orv_TestTriangleSoup(triangles / 4, -30.0f, 30.0f, 20.0f));
    c->SetNodeTM(0, ScaleMatrix(Point3(1.5f, 0.5f, 1.0f)) * RotateXMatrix(1.1f));
  }

  // Random rays: half start inside the scene, half well outside it; their
  // directions are neither unit length nor free of zero components.
  ORV_Ray RandomRay(int i) {
    const Point3 o = i % 2 ? Orv_TestRandomPoint(-60.0f, 60.0f) : Orv_TestRandomPoint(-200.0f, 200.0f);
    Point3 d = Orv_TestRandomPoint(-1.0f, 1.0f) * Orv_TestRandom(0.1f, 10.0f);
    if (i % 17 == 0) d.y = 0.0f;
    if (i % 29 == 0) d.x = d.z = 0.0f;
    if (i % 2 == 0) d = (Orv_TestRandomPoint(-20.0f, 20.0f) - o) * 0.01f;  // aimed at the scene
    return ORV_Ray(Orv_MAXPoint3ToVector3(o), Orv_MAXPoint3ToVector3(d));
  }

  // Every ray: the grid and the brute force agree on the face, or (for two
  // faces hit at the same distance) on the distance.
  void ExpectMatchesBruteForce(int rays) {
    int hits = 0;
    for (int i = 0; i < rays; ++i) {
      const ORV_Ray ray = RandomRay(i);
      ORV_TraceContext from, hit;
      const bool found = Grid().Intersect(ray, from, hit, nullptr);
      const Nearest expected = BruteForce(ray);
      ASSERT_EQ(found, expected.face >= 0) << "ray " << i;
      if (!found) continue;
      ++hits;
      const ORV_ObjectRef* ref = Grid().GetObjectRefs()[expected.object];
      if (hit.m_FaceIndex != expected.face || !(hit.m_ObjectName == ORV_String(ref->GetNode()->GetName()))) {
        ASSERT_NEAR(hit.m_Distance, expected.distance, 1e-4f * expected.distance) << "ray " << i;
      }
      EXPECT_NEAR(hit.m_Distance, expected.distance, 1e-3f * std::max(1.0f, expected.distance));
      const ORV_Vector3 point = ray.PointAt(hit.m_Distance);
      EXPECT_NEAR((hit.m_HitPoint - point).Magnitude(), 0.0f, 1e-3f);
      EXPECT_NEAR(hit.m_BaryCoords.x + hit.m_BaryCoords.y + hit.m_BaryCoords.z, 1.0f, 1e-3f);
    }
    EXPECT_GT(hits, rays / 5);  // the test means something only when rays hit
    EXPECT_EQ(Grid().GetRaysEvaluated(), rays);
  }
};

TEST_F(GridIntersectTest, NearestFaceMatchesTestingEveryFace) {
  BuildSoup(2000);
  struct Case {
    int x, y, z, objectSpace;
  };
  for (const Case& c : {Case{20, 20, 20, 1}, Case{7, 13, 3, 0}, Case{1, 1, 1, 1}, Case{40, 2, 40, 0}}) {
    SCOPED_TRACE(testing::Message() << c.x << "x" << c.y << "x" << c.z << " object space " << c.objectSpace);
    SetResolution(c.x, c.y, c.z);
    m_Module.m_ObjectSpace = c.objectSpace;
    ASSERT_TRUE(Grid().Setup(0, nullptr));
    EXPECT_EQ(Grid().GetObjectRefs()[0]->IsWorldSpace(), c.objectSpace == 0);
    EXPECT_EQ(Grid().GetFaceCount(), 2000);
    ExpectMatchesBruteForce(3000);
    // A fine grid tests far fewer faces than every face for every ray.
    if (c.x == 20) {
      EXPECT_GT(Grid().GetEfficiency(), 90.0f);
    }
  }
}

TEST_F(GridIntersectTest, CornellBoxRaysFromInsideMatchTestingEveryFace) {
  BuildCornellBox(GetCOREInterface());
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  Orv_SRand(77);
  for (int i = 0; i < 3000; ++i) {
    const Point3 origin(Orv_TestRandom(5, 550), Orv_TestRandom(5, 555), Orv_TestRandom(5, 545));
    const ORV_Ray ray(Orv_MAXPoint3ToVector3(origin), Orv_MAXPoint3ToVector3(Orv_TestRandomPoint(-1.0f, 1.0f)));
    ORV_TraceContext from, hit;
    const bool found = Grid().Intersect(ray, from, hit, nullptr);
    const Nearest expected = BruteForce(ray);
    ASSERT_EQ(found, expected.face >= 0) << "ray " << i;
    if (found) {
      ASSERT_NEAR(hit.m_Distance, expected.distance, 1e-3f * expected.distance) << "ray " << i;
    }
  }
}

TEST_F(GridIntersectTest, AHitBeyondItsVoxelDoesNotHideANearerFace) {
  // Two voxels along x, split at x = 55. The ray runs along +x at y = z = 0.
  // "Slant" (the plane x - y = 90) reaches into the first voxel but the ray
  // meets it at x = 90 in the second; "Near" lies only in the second voxel,
  // at x = 60. "Back" behind the ray's origin fixes the bounds.
  Orv_TestTriangleNode("Slant", {Point3(40, -50, -20), Point3(40, -50, 20), Point3(110, 20, 0)});
  Orv_TestTriangleNode("Near", {Point3(60, -5, -5), Point3(60, 0, 5), Point3(60, 5, -5)});
  Orv_TestTriangleNode("Back", {Point3(0, -50, -50), Point3(0, -50, 50), Point3(0, 50, 0)});
  SetResolution(2, 1, 1);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ASSERT_EQ(Grid().GetBounds().m_Min.x, -5.0f);
  // Slant is listed in the first voxel, which the ray tests first.
  const ORV_UniformGrid::ORV_Voxel& first = Grid().GetVoxel(0);
  bool slantInFirst = false;
  for (int i = 0; i < first.m_Count; ++i) slantInFirst |= Grid().GetVoxelFace(first, i).m_Object == 0;
  ASSERT_TRUE(slantInFirst);
  ORV_TraceContext from, hit;
  const ORV_Ray ray(ORV_Vector3(1, 0, 0), ORV_Vector3(1, 0, 0));
  const Nearest expected = BruteForce(ray);
  ASSERT_EQ(Grid().GetObjectRefs()[expected.object]->GetNode()->GetName(), std::string("Near"));
  ASSERT_TRUE(Grid().Intersect(ray, from, hit, nullptr));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Near");
  EXPECT_NEAR(hit.m_Distance, 59.0f, 1e-4f);
  EXPECT_NEAR(hit.m_HitPoint.x, 60.0f, 1e-4f);
}

TEST_F(GridIntersectTest, BackFacesAndTheFaceLeftAreNeverHit) {
  // Two floors facing up (+z), one above the other.
  Orv_TestTriangleNode("Upper", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
  Orv_TestTriangleNode("Lower", {Point3(-10, -10, -5), Point3(10, -10, -5), Point3(0, 10, -5)});
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ORV_TraceContext none, hit;
  // From below, going up, both are back faces.
  EXPECT_FALSE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, -20), ORV_Vector3(0, 0, 1)), none, hit, nullptr));
  // Leaving the upper floor downward: the ray starts on it and must not see it.
  const ORV_Ray down(ORV_Vector3(0, 0, 0), ORV_Vector3(0, 0, -1));
  ASSERT_TRUE(Grid().Intersect(down, none, hit, nullptr));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Upper");
  EXPECT_EQ(hit.m_Distance, 0.0f);
  ORV_TraceContext from;
  from.m_ObjectName = "Upper";
  from.m_FaceIndex = 0;
  ASSERT_TRUE(Grid().Intersect(down, from, hit, nullptr));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Lower");
  EXPECT_NEAR(hit.m_Distance, 5.0f, 1e-5f);
}

TEST_F(GridIntersectTest, ExcludedObjectsAreSkipped) {
  Orv_TestTriangleNode("Upper", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
  Orv_TestTriangleNode("Lower", {Point3(-10, -10, -5), Point3(10, -10, -5), Point3(0, 10, -5)});
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  const ORV_Ray down(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, -1));
  ORV_TraceContext from, hit;
  ORV_NameTable exclude;
  exclude.Append(ORV_String("Upper"));
  ASSERT_TRUE(Grid().Intersect(down, from, hit, &exclude));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Lower");
  exclude.m_Include = true;  // only Upper takes part
  ASSERT_TRUE(Grid().Intersect(down, from, hit, &exclude));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Upper");
  exclude.Clear();  // an empty include list: nothing takes part
  EXPECT_FALSE(Grid().Intersect(down, from, hit, &exclude));
}

TEST_F(GridIntersectTest, ExclusionsAtBuildTimeLeaveObjectsOut) {
  Orv_TestTriangleNode("Upper", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
  Orv_TestTriangleNode("Lower", {Point3(-10, -10, -5), Point3(10, -10, -5), Point3(0, 10, -5)});
  ORV_NameTable exclude;
  exclude.Append(ORV_String("Upper"));
  ASSERT_TRUE(Grid().Setup(0, &exclude));
  EXPECT_EQ(Grid().GetFaceCount(), 1);
  ORV_TraceContext from, hit;
  ASSERT_TRUE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, -1)), from, hit, nullptr));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Lower");
}

TEST_F(GridIntersectTest, RaysThatMissTheBoundsTouchNoVoxel) {
  Orv_TestTriangleNode("Tri", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ORV_TraceContext from, hit;
  EXPECT_FALSE(Grid().Intersect(ORV_Ray(ORV_Vector3(100, 0, 50), ORV_Vector3(0, 0, -1)), from, hit, nullptr));
  EXPECT_FALSE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, 50), ORV_Vector3(0, 0, 1)), from, hit, nullptr));
  EXPECT_EQ(Grid().GetRaysEvaluated(), 2);
  EXPECT_EQ(Grid().GetIntersectionTests(), 0);
  EXPECT_EQ(hit.m_Distance, 1e10f);
  EXPECT_EQ(hit.m_FaceIndex, -1);
}

TEST_F(GridIntersectTest, AxisParallelRaysWalkOneRowOfVoxels) {
  // A row of small triangles facing -x along the x axis, one per voxel, and
  // copies off the axis that a ray along x must never test.
  std::vector<Point3> onAxis, offAxis;
  for (int i = 0; i < 10; ++i) {
    const float x = 10.0f * float(i) + 5.0f;
    for (auto* list : {&onAxis, &offAxis}) {
      const float y = list == &onAxis ? 0.0f : 50.0f;
      list->insert(list->end(), {Point3(x, y - 1, -1), Point3(x, y, 1), Point3(x, y + 1, -1)});
    }
  }
  Orv_TestTriangleNode("OnAxis", onAxis);
  Orv_TestTriangleNode("OffAxis", offAxis);
  SetResolution(10, 10, 10);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ORV_TraceContext from, hit;
  // Starting between the 4th and 5th triangle, inside the grid.
  ASSERT_TRUE(Grid().Intersect(ORV_Ray(ORV_Vector3(40, 0, 0), ORV_Vector3(2, 0, 0)), from, hit, nullptr));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "OnAxis");
  EXPECT_EQ(hit.m_FaceIndex, 4);
  EXPECT_NEAR(hit.m_Distance, 2.5f, 1e-5f);
  // Only faces listed along the row were tested: never one of OffAxis.
  EXPECT_LE(Grid().GetIntersectionTests(), 3);
}

TEST_F(GridIntersectTest, AZeroDirectionHitsNothing) {
  Orv_TestTriangleNode("Tri", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ORV_TraceContext from, hit;
  EXPECT_FALSE(Grid().Intersect(ORV_Ray(ORV_Vector3(0, 0, 1), ORV_Vector3(0, 0, 0)), from, hit, nullptr));
}

}  // namespace
