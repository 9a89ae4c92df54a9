// ORV_BoundBox: the two slab tests for rays and the box-triangle overlap test.

#include <gtest/gtest.h>

#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Ray.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

// The ray and triangle tables share this box. With its planes at 0 and 1 on each axis, the
// expected distances can be worked out by hand.
const ORV_BoundBox kUnitBox({0, 0, 0}, {1, 1, 1});

// One row serves both ray functions, so they are held to the same hits, misses and distances.
struct RayCase {
  const char* name;
  ORV_Ray ray;
  bool hit;
  float tNear, tFar;  // checked on a hit
};

// Distances count in multiples of the direction vector, not in units of length: from x = -1 with
// direction 2, the planes at 0 and 1 are met at 0.5 and 1. The exit is the nearest leaving plane,
// so the oblique row leaves through x = 0 at 0.25, before y = 1 at 0.5. The ray beside the corner
// has x interval [1, 2] and y interval [-0.25, 0.25], which do not meet.
const RayCase kRayCases[] = {
    {"straight through along x", {{-1, 0.5f, 0.5f}, {1, 0, 0}}, true, 1, 2},
    {"direction scales the parameter", {{-1, 0.5f, 0.5f}, {2, 0, 0}}, true, 0.5f, 1},
    {"backwards along x", {{3, 0.5f, 0.5f}, {-1, 0, 0}}, true, 2, 3},
    {"origin inside gets tNear 0", {{0.5f, 0.5f, 0.5f}, {0, 0, 1}}, true, 0, 0.5f},
    {"origin inside, oblique", {{0.25f, 0.5f, 0.5f}, {-1, 1, 0}}, true, 0, 0.25f},
    {"diagonal", {{-1, -1, -1}, {1, 1, 1}}, true, 1, 2},
    {"parallel to x inside the y and z slabs", {{-5, 0.2f, 0.9f}, {1, 0, 0}}, true, 5, 6},
    {"parallel to x above the y slab", {{-5, 1.5f, 0.5f}, {1, 0, 0}}, false, 0, 0},
    {"parallel to z beside the x slab", {{-0.5f, 0.5f, -5}, {0, 0, 1}}, false, 0, 0},
    {"box behind the origin", {{2, 0.5f, 0.5f}, {1, 0, 0}}, false, 0, 0},
    {"passes beside a corner", {{-1, 0.5f, 0.5f}, {1, 2, 0}}, false, 0, 0},
    {"grazing the plane x = 1 from inside", {{1, 0.5f, 0.5f}, {0, 1, 0}}, true, 0, 0.5f},
};

TEST(BoundBoxTest, RayIntersectCases) {
  for (const RayCase& c : kRayCases) {
    SCOPED_TRACE(c.name);
    // No row expects 99, so an output left unwritten on a hit fails the comparison.
    float tNear = 99, tFar = 99;
    EXPECT_EQ(c.hit ? 1 : 0, kUnitBox.RayIntersect(c.ray, tNear, tFar));
    if (c.hit) {
      EXPECT_FLOAT_EQ(c.tNear, tNear);
      EXPECT_FLOAT_EQ(c.tFar, tFar);
    }
  }
}

TEST(BoundBoxTest, RayBoundHitCases) {
  for (const RayCase& c : kRayCases) {
    SCOPED_TRACE(c.name);
    float tNear = 99, tFar = 99;
    EXPECT_EQ(c.hit, Orv_RayBoundHit(c.ray, kUnitBox, tNear, tFar));
    if (c.hit) {
      EXPECT_FLOAT_EQ(c.tNear, tNear);
      EXPECT_FLOAT_EQ(c.tFar, tFar);
    }
  }
}

TEST(BoundBoxTest, SlabTestsAgreeOnRandomRays) {
  // A fixed seed repeats the same rays on every run, so the index printed on a failure identifies
  // the ray.
  Orv_SRand(7);
  ORV_BoundBox box({-1, 0, 2}, {1, 3, 2.5f});
  int hits = 0;
  for (int i = 0; i < 5000; ++i) {
    ORV_Ray ray({Orv_TestRandom(-4, 4), Orv_TestRandom(-4, 6), Orv_TestRandom(-2, 6)},
                {Orv_TestRandom(-1, 1), Orv_TestRandom(-1, 1), Orv_TestRandom(-1, 1)});
    float n1, f1, n2, f2;
    int a = box.RayIntersect(ray, n1, f1);
    bool b = Orv_RayBoundHit(ray, box, n2, f2);
    // Must be an assertion that ends the test: the four floats start uninitialised and are
    // compared only once both functions have reported a hit.
    ASSERT_EQ(a == 1, b) << i;
    if (b) {
      ++hits;
      EXPECT_NEAR(n1, n2, 1e-5f);
      EXPECT_NEAR(f1, f2, 1e-5f);
      // The interval really lies inside the box.
      ORV_Vector3 mid = ray.PointAt(0.5f * (n2 + f2));
      // The box is convex, so the midpoint between entry and exit must lie in it. This catches an
      // interval that both functions get wrong in the same way.
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(mid[k], box.m_Min[k] - 1e-4f);
        EXPECT_LE(mid[k], box.m_Max[k] + 1e-4f);
      }
    }
  }
  // Guards against a vacuous pass, where nearly all rays miss and no interval is compared, or
  // nearly all hit and misses go untried.
  EXPECT_GT(hits, 20);
  EXPECT_LT(hits, 4900);
}

TEST(BoundBoxTest, IntersectPlaneSingleAxis) {
  // The interval is passed by reference and narrowed in place, so each call below starts from what
  // the earlier ones left until it is set again.
  float tNear = -1e10f, tFar = 1e10f;
  // Zero direction: inside the slab keeps the interval, outside rejects it.
  EXPECT_EQ(1, Orv_IntersectPlane(0, 1, 0.5f, 0, tNear, tFar));
  EXPECT_EQ(-1e10f, tNear);
  EXPECT_EQ(1e10f, tFar);
  // An origin exactly on a plane counts as inside, which is what makes the grazing ray in the
  // table a hit.
  EXPECT_EQ(1, Orv_IntersectPlane(0, 1, 1.0f, 0, tNear, tFar));
  EXPECT_EQ(0, Orv_IntersectPlane(0, 1, 1.5f, 0, tNear, tFar));
  // Negative direction swaps the two plane distances.
  EXPECT_EQ(1, Orv_IntersectPlane(0, 1, 3, -2, tNear, tFar));
  // From 3 with direction -2, the plane at 1 is met at (1 - 3) / -2 = 1 and the plane at 0 at (0 -
  // 3) / -2 = 1.5.
  EXPECT_FLOAT_EQ(1.0f, tNear);
  EXPECT_FLOAT_EQ(1.5f, tFar);
  // Slab entirely behind the origin.
  tNear = -1e10f, tFar = 1e10f;
  // The planes lie at -3 and -2 along the ray, so the far end is negative and the slab is
  // rejected.
  EXPECT_EQ(0, Orv_IntersectPlane(0, 1, 3, 1, tNear, tFar));
  // Disjoint intervals.
  tNear = 5, tFar = 6;
  // This slab spans [0, 1], while the interval so far is [5, 6]: the near end would pass the far
  // end.
  EXPECT_EQ(0, Orv_IntersectPlane(0, 1, 0, 1, tNear, tFar));
}

TEST(BoundBoxTest, EmptyAndInclude) {
  ORV_BoundBox b;
  b.SetEmpty();
  EXPECT_FALSE(b.IsValid());
  // The minimum starts at a huge value so that the first point included replaces it.
  EXPECT_EQ(ORV_Vector3(1e10f, 1e10f, 1e10f), b.m_Min);
  b.Include(ORV_Vector3(1, -2, 3));
  EXPECT_TRUE(b.IsValid());
  // A box around a single point has no extent but is still valid.
  EXPECT_EQ(b.m_Min, b.m_Max);
  b.Include(ORV_BoundBox({0, 0, 0}, {2, 0, 1}));
  EXPECT_EQ(ORV_Vector3(0, -2, 0), b.m_Min);
  EXPECT_EQ(ORV_Vector3(2, 0, 3), b.m_Max);
  ORV_BoundBox empty;
  empty.SetEmpty();
  // Including an empty box must change neither corner, so callers need not test for emptiness
  // first.
  b.Include(empty);
  EXPECT_EQ(ORV_Vector3(0, -2, 0), b.m_Min);
  EXPECT_EQ(ORV_Vector3(2, 0, 3), b.m_Max);
}

struct TriCase {
  const char* name;
  ORV_Vector3 a, b, c;
  bool overlaps;
};

// Rows go from a vertex in the box, through triangles wholly beyond one face and edges crossing
// the box, to cases where only the triangle's interior can meet it. In the last two rows the plane
// is x + y + z = 0.3, which cuts off the corner at the origin, and x + y + z = -0.3, which misses
// it. The plane z = 0.5 cuts the box, but that triangle's nearest edge is x + y = 2.5 and the box
// reaches only 2.
TEST(BoundBoxTest, ContainsTriCases) {
  const TriCase cases[] = {
      {"vertex inside", {0.5f, 0.5f, 0.5f}, {5, 5, 5}, {5, 6, 5}, true},
      {"whole triangle inside", {0.1f, 0.1f, 0.1f}, {0.9f, 0.1f, 0.1f}, {0.1f, 0.9f, 0.1f}, true},
      {"vertex on a face", {1, 0.5f, 0.5f}, {3, 0.5f, 0.5f}, {3, 1.5f, 0.5f}, true},
      {"vertex outside a face by less than 1e-10", {-5e-11f, 0.5f, 0.5f}, {-3, 0, 0}, {-3, 1, 0}, true},
      {"vertex outside a face by more than 1e-10", {-2e-10f, 0.5f, 0.5f}, {-3, 0, 0}, {-3, 1, 0}, false},
      {"all beyond the max x face", {2, -1, -1}, {3, 5, 0}, {2, 0, 5}, false},
      {"all below the min z face", {-5, -5, -1}, {5, -5, -1}, {0, 5, -0.5f}, false},
      {"edge passes through", {-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, {2, 3, 0.5f}, true},
      {"edge passes through after clipping two axes", {-1, -1, 0.5f}, {2, 2, 0.5f}, {-1, 3, 9}, true},
      {"large triangle through a small box", {-10, -10, 0.5f}, {30, -10, 0.5f}, {-10, 30, 0.5f}, true},
      {"large tilted triangle through the box", {-20, -20, 41.5f}, {40, -20, -18.5f}, {-20, 40, -18.5f}, true},
      {"plane cuts the box outside the triangle", {-1, 3.5f, 0.5f}, {3.5f, -1, 0.5f}, {5, 5, 0.5f}, false},
      {"plane cuts off a corner inside the triangle", {2.3f, -1, -1}, {-1, 2.3f, -1}, {-1, -1, 2.3f}, true},
      {"plane passes beside a corner", {1.7f, -1, -1}, {-1, 1.7f, -1}, {-1, -1, 1.7f}, false},
  };
  for (const TriCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.overlaps, kUnitBox.ContainsTri(c.a, c.b, c.c));
    EXPECT_EQ(c.overlaps, kUnitBox.ContainsTri(c.c, c.b, c.a));  // winding does not matter
  }
}

// The check runs one way only: an overlap too small to catch a sample proves nothing, so a
// triangle without an inside sample is not expected to miss.
TEST(BoundBoxTest, ContainsTriAgreesWithSampledOverlap) {
  // Random triangles near a box against a dense sample of the triangle: a
  // sample point strictly inside the box proves overlap.
  Orv_SRand(11);
  int proven = 0;
  for (int i = 0; i < 400; ++i) {
    ORV_Vector3 v[3];
    for (auto& p : v) p = ORV_Vector3(Orv_TestRandom(-3, 4), Orv_TestRandom(-3, 4), Orv_TestRandom(-3, 4));
    bool sampledInside = false;
    const int n = 60;
    // Keeping s + t at or below n keeps all three weights non-negative, so each sample lies on the
    // triangle.
    for (int s = 0; s <= n && !sampledInside; ++s)
      for (int t = 0; t <= n - s && !sampledInside; ++t) {
        float u = float(s) / n, w = float(t) / n;
        ORV_Vector3 p = v[0] * (1 - u - w) + v[1] * u + v[2] * w;
        // The margin of 0.01 keeps rounding near a face from counting as proof.
        sampledInside = p.x > 0.01f && p.x < 0.99f && p.y > 0.01f && p.y < 0.99f && p.z > 0.01f && p.z < 0.99f;
      }
    if (sampledInside) {
      ++proven;
      EXPECT_TRUE(kUnitBox.ContainsTri(v[0], v[1], v[2])) << i;
    }
  }
  EXPECT_GT(proven, 20);
}

TEST(BoundBoxTest, ContainsTriOnABoxFlatAlongTheNormal) {
  // A box of zero thickness lying in the triangle's plane, well inside it.
  ORV_BoundBox flat({0, 0, 0.5f}, {1, 1, 0.5f});
  EXPECT_TRUE(flat.ContainsTri({-10, -10, 0.5f}, {30, -10, 0.5f}, {-10, 30, 0.5f}));
  EXPECT_FALSE(flat.ContainsTri({-1, 3.5f, 0.5f}, {3.5f, -1, 0.5f}, {5, 5, 0.5f}));
}

}  // namespace
