// The grid's ray queries against testing every face, the hit-in-voxel rule,
// skipped faces, exclusions and the walk's edge cases.

#include <algorithm>
#include <cmath>
#include <functional>

#include "foundation/ORV_NameTable.h"
#include "foundation/Orv_Pi.h"
#include "host/CornellBox.h"
#include "tests/support/ORV_GridTestFixture.h"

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
    ExpectMatchesBruteForce(rays, [this](int i) { return RandomRay(i); });
  }
  // The same for the rays of makeRay; counts those that hit in hitCount.
  void ExpectMatchesBruteForce(int rays, const std::function<ORV_Ray(int)>& makeRay, int* hitCount = nullptr) {
    int hits = 0;
    for (int i = 0; i < rays; ++i) {
      ExpectSameHitAsBruteForce(Grid(), makeRay(i), i, hits);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(hits, rays / 5);  // the test means something only when rays hit
    EXPECT_EQ(Grid().GetRaysEvaluated(), rays);
    if (hitCount) *hitCount = hits;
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

// ------------------------------------------------ faces on voxel planes

// A square of half width 100 lying in the plane axis = 0, facing +axis, made
// of two triangles, with the other two axes in cyclic order.
std::vector<Point3> PlaneSquare(int axis, float half = 100.0f) {
  auto corner = [axis](float u, float v) {
    Point3 p(0, 0, 0);
    p[(axis + 1) % 3] = u;
    p[(axis + 2) % 3] = v;
    return p;
  };
  return {corner(-half, -half), corner(half, -half), corner(half, half),
          corner(-half, -half), corner(half, half),  corner(-half, half)};
}

TEST_F(GridIntersectTest, AFloorAloneOnAVoxelPlaneIsHitByEveryRayAimedAtIt) {
  // The bounds grow by 5 above and below the floor, so with 20 voxels the
  // floor lies on the plane between the 10th and the 11th.
  Orv_TestTriangleNode("Floor", PlaneSquare(2));
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ASSERT_EQ(Grid().GetBounds().m_Min.z + 10.0f * (Grid().GetBounds().m_Max.z - Grid().GetBounds().m_Min.z) / 20.0f,
            0.0f);
  // Listed on both sides of the plane.
  for (int k : {9, 10}) {
    const ORV_UniformGrid::ORV_Voxel& voxel = Grid().GetVoxel(Grid().VoxelIndex(10, 10, k));
    EXPECT_EQ(voxel.m_Count, 2) << "voxel layer " << k;
  }
  // A camera's rays from above onto points all over the floor: every one
  // hits, as testing every face says.
  const int side = 120;
  int hits = 0;
  ExpectMatchesBruteForce(
      side * side,
      [](int i) {
        const int column = i % side, row = i / side;
        const float x = -99.0f + 198.0f * float(column) / float(side - 1);
        const float y = -99.0f + 198.0f * float(row) / float(side - 1);
        return ORV_Ray(ORV_Vector3(0, 0, 500), ORV_Vector3(x, y, -500.0f).Normalized());
      },
      &hits);
  EXPECT_EQ(hits, side * side);

  ORV_TraceContext from, hit;
  const ORV_Ray reported(ORV_Vector3(0, 0, 500), ORV_Vector3(0.00463f, -0.00463f, -0.99998f));
  ASSERT_TRUE(Grid().Intersect(reported, from, hit, nullptr));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Floor");
  EXPECT_NEAR(hit.m_HitPoint.z, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.m_HitPoint.x, 2.3150f, 1e-3f);
  EXPECT_NEAR(hit.m_Distance, 500.01f, 1e-3f);
}

TEST_F(GridIntersectTest, FacesOnVoxelPlanesInEveryAxisAreHitFromBothSides) {
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(testing::Message() << "axis " << axis);
    GetCOREInterface()->Reset();
    m_Grid.reset();
    // One square facing +axis on the plane 0, one facing -axis on the plane
    // 20, each at a voxel boundary: the bounds run from -5 to 25 in 60 thin
    // voxels along the axis.
    Orv_TestTriangleNode("Front", PlaneSquare(axis));
    std::vector<Point3> back = PlaneSquare(axis);
    std::reverse(back.begin(), back.end());
    for (Point3& p : back) p[axis] = 20.0f;
    Orv_TestTriangleNode("Back", back);
    SetResolution(axis == 0 ? 60 : 6, axis == 1 ? 60 : 6, axis == 2 ? 60 : 6);
    ASSERT_TRUE(Grid().Setup(0, nullptr));
    Orv_SRand(5 + axis);
    // Rays from outside on both sides, from between the squares, along the
    // axis and slanted, some starting on a voxel plane of the other axes.
    ExpectMatchesBruteForce(2000, [axis](int i) {
      Point3 o = Orv_TestRandomPoint(-90.0f, 90.0f), d = Orv_TestRandomPoint(-0.05f, 0.05f);
      o[axis] = i % 3 == 0 ? 1000.0f : i % 3 == 1 ? -1000.0f : Orv_TestRandom(1.0f, 19.0f);
      if (i % 4 == 0) d = Point3(0, 0, 0);
      d[axis] = (o[axis] > 10.0f ? -1.0f : 1.0f) * (i % 4 == 0 ? 1.0f : Orv_TestRandom(0.3f, 1.0f));
      if (i % 5 == 0) o[(axis + 1) % 3] = 5.0f * std::round(o[(axis + 1) % 3] / 5.0f);
      return ORV_Ray(Orv_MAXPoint3ToVector3(o), Orv_MAXPoint3ToVector3(d));
    });
  }
}

TEST_F(GridIntersectTest, AxisParallelRaysHitAFaceOnAVoxelPlane) {
  // The floor of the repro, hit straight down and straight up (a ceiling
  // facing -z on the same plane), with origins on the x and y voxel planes
  // too.
  Orv_TestTriangleNode("Floor", PlaneSquare(2));
  std::vector<Point3> ceiling = PlaneSquare(2, 50.0f);
  std::reverse(ceiling.begin(), ceiling.end());
  Orv_TestTriangleNode("Ceiling", ceiling);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  const float size = (Grid().GetBounds().m_Max.x - Grid().GetBounds().m_Min.x) / 20.0f;
  for (float x : {0.0f, Grid().GetBounds().m_Min.x + 3.0f * size, 80.0f})
    for (float start : {500.0f, 4.0f, 1e-3f}) {
      SCOPED_TRACE(testing::Message() << "x " << x << " start " << start);
      ORV_TraceContext from, hit;
      ASSERT_TRUE(Grid().Intersect(ORV_Ray(ORV_Vector3(x, x, start), ORV_Vector3(0, 0, -1)), from, hit, nullptr));
      EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Floor");
      EXPECT_NEAR(hit.m_Distance, start, 1e-4f * start);
      const bool underCeiling = std::fabs(x) < 50.0f;
      EXPECT_EQ(Grid().Intersect(ORV_Ray(ORV_Vector3(x, x, -start), ORV_Vector3(0, 0, 1)), from, hit, nullptr),
                underCeiling);
    }
}

TEST_F(GridIntersectTest, RaysGrazingAlongAVoxelPlaneMatchTestingEveryFace) {
  // Walls standing across, above and below the plane z = 0 (a voxel plane),
  // some with an edge or a corner on it, and a floor on it; the rays run in
  // the plane itself or just off it, in every direction within it.
  Orv_TestTriangleNode("Floor", PlaneSquare(2));
  std::vector<Point3> walls;
  Orv_SRand(31);
  for (int w = 0; w < 200; ++w) {
    const Point3 c(Orv_TestRandom(-80, 80), Orv_TestRandom(-80, 80), 0.0f);
    const float angle = Orv_TestRandom(0.0f, 2.0f * ORV_PI), half = Orv_TestRandom(2.0f, 10.0f);
    const Point3 along(std::cos(angle) * half, std::sin(angle) * half, 0.0f);
    const float lo = w % 3 == 0 ? 0.0f : -3.0f, hi = w % 3 == 1 ? 0.0f : 3.0f;
    walls.insert(walls.end(), {c - along + Point3(0, 0, lo), c + along + Point3(0, 0, lo), c + Point3(0, 0, hi)});
  }
  Orv_TestTriangleNode("Walls", walls);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ASSERT_EQ(Grid().GetBounds().m_Min.z, -8.0f);  // 16 / 20 per voxel: 0 is the 10th plane
  ExpectMatchesBruteForce(4000, [](int i) {
    const float angle = Orv_TestRandom(0.0f, 2.0f * ORV_PI);
    const float z = i % 4 == 0 ? 1e-4f : i % 4 == 1 ? -1e-4f : 0.0f;
    const ORV_Vector3 o(Orv_TestRandom(-90, 90), Orv_TestRandom(-90, 90), z);
    return ORV_Ray(o, ORV_Vector3(std::cos(angle), std::sin(angle), i % 8 == 7 ? -1e-5f : 0.0f));
  });
}

TEST_F(GridIntersectTest, ASoupSnappedToTheVoxelPlanesMatchesTestingEveryFace) {
  // Corners on the lattice of multiples of 5 in [-50, 50]; the bounds run from
  // -55 to 55 in voxels of 1, so every corner lies on voxel planes, and many
  // triangles lie in a voxel plane as a whole or along its lines.
  auto lattice = [] { return 5.0f * std::round(Orv_TestRandom(-10.0f, 10.0f)); };
  Orv_SRand(2024);
  std::vector<Point3> soup = {Point3(-50, -50, -50), Point3(50, -50, -50), Point3(50, 50, 50)};
  for (int t = 0; t < 900; ++t) {
    const Point3 a(lattice(), lattice(), lattice());
    Point3 b = a + Point3(lattice(), lattice(), lattice()) * 0.4f,
           c = a + Point3(lattice(), lattice(), lattice()) * 0.4f;
    for (Point3* p : {&b, &c})
      for (int axis = 0; axis < 3; ++axis) (*p)[axis] = std::clamp(5.0f * std::round((*p)[axis] / 5.0f), -50.0f, 50.0f);
    if (t % 3 == 0) b[t % 9 / 3] = c[t % 9 / 3] = a[t % 9 / 3];  // in a voxel plane
    soup.insert(soup.end(), {a, b, c});
  }
  Orv_TestTriangleNode("Snapped", soup);
  SetResolution(110, 110, 110);
  ASSERT_TRUE(Grid().Setup(0, nullptr));
  ASSERT_EQ(Grid().GetBounds().m_Min.x, -55.0f);
  ASSERT_EQ(Grid().GetBounds().m_Max.x, 55.0f);
  ExpectMatchesBruteForce(6000, [&](int i) {
    ORV_Ray ray = RandomRay(i);
    // Origins on lattice points or far away, axis-parallel rays and rays
    // along planes.
    if (i % 3 == 0) ray.m_Origin = ORV_Vector3(lattice(), lattice(), lattice()) * 1.3f;
    if (i % 6 == 2) {
      ray.m_Origin = ray.m_Origin * 20.0f;
      ray.m_Direction = ray.m_Direction * 20.0f;
    }
    if (i % 7 == 0) {
      ray.m_Direction = ORV_Vector3(0, 0, 0);
      ray.m_Direction[i % 21 / 7] = i % 2 ? 1.0f : -1.0f;
    }
    if (i % 11 == 0) {
      ray.m_Direction[i % 3] = 0.0f;
      ray.m_Origin[i % 3] = lattice();
    }
    return ray;
  });
}

}  // namespace
