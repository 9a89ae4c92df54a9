// Triangle geometry: normals, plane equations, ray-triangle hits, barycentric
// coordinates and the point-in-triangle test.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/Orv_Triangle.h"
#include "tests/support/ExpectNear.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

// Counter-clockwise seen from +z: the front faces +z.
const ORV_Vector3 kTri[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};

TEST(TriangleTest, CenterBarycentricCoordinatesSumToExactlyOne) {
  // The middle weight is 0.334 because three times 0.333 would give only 0.999. The exact sum lets
  // the centre of a triangle be blended without drift.
  EXPECT_EQ(1.0f, ORV_CENTERBC.x + ORV_CENTERBC.y + ORV_CENTERBC.z);
  EXPECT_EQ(ORV_Vector3(0.333f, 0.334f, 0.333f), ORV_CENTERBC);
  EXPECT_TRUE(Orv_ValidBaryCoords(ORV_CENTERBC));
}

TEST(TriangleTest, GeometricNormalFollowsWinding) {
  EXPECT_TRUE(ExpectNear(Orv_CalcGeometricNormal(kTri[0], kTri[1], kTri[2]), {0, 0, 1}, 1e-5f));
  // Swapping the last two corners reverses the winding and so flips the normal.
  EXPECT_TRUE(ExpectNear(Orv_CalcGeometricNormal(kTri[0], kTri[2], kTri[1]), {0, 0, -1}, 1e-5f));
  EXPECT_TRUE(
      ExpectNear(Orv_CalcGeometricNormal({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), ORV_Vector3(1, 1, 1).Normalized(), 1e-5f));
  // Degenerate: zero, and a tiny normal is left unnormalised.
  EXPECT_EQ(ORV_Vector3(0, 0, 0), Orv_CalcGeometricNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
  // The cross product of two 1e-6 edges has length 1e-12. Had it been normalised, the length would
  // be 1 and the check below would fail.
  ORV_Vector3 tiny = Orv_CalcGeometricNormal({0, 0, 0}, {1e-6f, 0, 0}, {0, 1e-6f, 0});
  EXPECT_LT(tiny.Magnitude(), 1e-10f);
}

TEST(TriangleTest, PlaneEquationPassesThroughCorners) {
  ORV_Vector3 a(1, 2, 3), b(4, -1, 2), c(0, 5, -2);
  ORV_Vector3 n;
  float d;
  Orv_CompPlaneEqn(n, d, a, b, c);
  EXPECT_NEAR(1.0f, n.Magnitude(), 1e-6f);
  // The % operator is the dot product, so the plane is the set of points p where n % p + d is 0,
  // and each corner must satisfy it.
  for (const ORV_Vector3& p : {a, b, c}) EXPECT_NEAR(0.0f, n % p + d, 1e-5f);
  ORV_Vector3 n2;
  Orv_CompPlaneEqn(n2, d, {0, 0, 5}, {1, 0, 5}, {0, 1, 5});
  EXPECT_EQ(ORV_Vector3(0, 0, 1), n2);
  // d is minus the dot product of the normal and a corner: -(1 * 5) for the plane z = 5.
  EXPECT_EQ(-5.0f, d);
}

// t counts multiples of the ray's direction vector, not distance, so it depends on the direction's
// length.
struct HitCase {
  const char* name;
  ORV_Ray ray;
  bool hit;
  float t;  // checked on a hit
};

// A hit needs a ray travelling against the normal and t of at least 0. Direction length 2 halves t
// from 3 to 1.5. The oblique ray reaches (0, 0.5, 0), which lies on an edge and still counts. From
// behind, the plane is reached at t = 3 but the back face is refused; in the next case t would be
// -3. The point (1.5, 1.5) fails because its coordinates add up to more than 2.
const HitCase kHitCases[] = {
    {"from the front", {{0.5f, 0.5f, 3}, {0, 0, -1}}, true, 3},
    {"unnormalised direction", {{0.5f, 0.5f, 3}, {0, 0, -2}}, true, 1.5f},
    {"oblique", {{-1, 0.5f, 1}, {1, 0, -1}}, true, 1},
    {"from behind along the normal", {{0.5f, 0.5f, -3}, {0, 0, 1}}, false, 0},
    {"plane behind the origin", {{0.5f, 0.5f, -3}, {0, 0, -1}}, false, 0},
    {"parallel to the plane", {{-1, 0.5f, 0}, {1, 0, 0}}, false, 0},
    {"outside the triangle", {{1.5f, 1.5f, 3}, {0, 0, -1}}, false, 0},
    {"origin on the triangle (t = 0)", {{0.5f, 0.5f, 0}, {0, 0, -1}}, true, 0},
};

TEST(TriangleTest, RayIntersectTriOverloadsAgree) {
  for (const HitCase& c : kHitCases) {
    SCOPED_TRACE(c.name);
    // Each overload gets its own outputs, so one that leaves a result unset cannot pass on a
    // neighbour's value. Only two overloads return barycentric coordinates.
    ORV_Vector3 n[4], hit[4], bc[2];
    float t[4];
    bool r[4] = {
        Orv_RayIntersectTri(c.ray, kTri, n[0], hit[0], t[0]),
        Orv_RayIntersectTri(c.ray, kTri, n[1], hit[1], t[1], bc[0]),
        Orv_RayIntersectTri(c.ray, kTri[0], kTri[1], kTri[2], n[2], hit[2], t[2]),
        Orv_RayIntersectTri(c.ray, kTri[0], kTri[1], kTri[2], n[3], hit[3], t[3], bc[1]),
    };
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(c.hit, r[k]);
      EXPECT_EQ(ORV_Vector3(0, 0, 1), n[k]);  // the normal is returned in every case
      // On a miss only the return value and the normal are checked, so callers should not read t
      // or the hit point then.
      if (c.hit) {
        EXPECT_FLOAT_EQ(c.t, t[k]);
        EXPECT_TRUE(ExpectNear(hit[k], c.ray.PointAt(c.t), 1e-5f));
      }
    }
    if (c.hit)
      for (const ORV_Vector3& b : bc) {
        // For the hit at (0.5, 0.5, 0) the coordinates are (0.5, 0.25, 0.25): x / 2 and y / 2
        // weight the second and third corners, and the first takes the rest.
        EXPECT_TRUE(ExpectNear(b, Orv_BaryCoords(kTri[0], kTri[1], kTri[2], hit[0]), 1e-5f));
        EXPECT_TRUE(Orv_ValidBaryCoords(b));
      }
  }
}

TEST(TriangleTest, ReversedRayHitsTheBackFacingTriangle) {
  ORV_Ray ray({0.5f, 0.5f, -3}, {0, 0, 1});
  ORV_Vector3 n, hit;
  float t;
  EXPECT_FALSE(Orv_RayIntersectTri(ray, kTri[0], kTri[1], kTri[2], n, hit, t));
  // Reversing the winding turns the front towards the ray.
  EXPECT_TRUE(Orv_RayIntersectTri(ray, kTri[0], kTri[2], kTri[1], n, hit, t));
  EXPECT_FLOAT_EQ(3.0f, t);
  // The returned normal belongs to the winding passed in, so it faces the ray origin.
  EXPECT_EQ(ORV_Vector3(0, 0, -1), n);
}

TEST(TriangleTest, DegenerateTriangleIsNeverHit) {
  ORV_Ray ray({0.5f, 0.5f, 3}, {0, 0, -1});
  ORV_Vector3 n, hit, bc;
  float t;
  // The corners lie on one line, so the edges have a zero cross product and there is no plane to
  // hit.
  EXPECT_FALSE(Orv_RayIntersectTri(ray, {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, n, hit, t));
  EXPECT_FALSE(Orv_RayIntersectTri(ray, {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, n, hit, t, bc));
}

TEST(TriangleTest, ValidBaryCoordsCases) {
  // Components must not be negative and the sum must be close to 1: 0.9999 passes, 0.998 does not.
  // (0.5, 0.6, -0.1) adds up to 1 and fails on its sign alone. The NaN row requires tests that
  // reject unordered values.
  struct Case {
    ORV_Vector3 bc;
    bool valid;
  } cases[] = {
      {{0.5f, 0.5f, 0.0f}, true},          {{0.333f, 0.334f, 0.333f}, true},
      {{0.3333f, 0.3333f, 0.3333f}, true}, {{1, 0, 0}, true},
      {{0.5f, 0.6f, -0.1f}, false},        {{1, 1, 1}, false},
      {{0.333f, 0.333f, 0.332f}, false},   {{1.0005f, 0, 0}, false},
      {{0.5f, 0.5f, NAN}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, Orv_ValidBaryCoords(c.bc)) << c.bc.x << " " << c.bc.y << " " << c.bc.z;
}

TEST(TriangleTest, BaryCoordsOfCornersCentreAndOutsidePoints) {
  ORV_Vector3 a(1, 0, 2), b(3, 1, 2), c(1, 4, 3);
  // The ^ operator is the cross product. It is left unnormalised, so the form that takes a normal
  // must not depend on its length.
  ORV_Vector3 n = (b - a) ^ (c - a);
  EXPECT_TRUE(ExpectNear(Orv_BaryCoords(a, b, c, a), {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear(Orv_BaryCoords(a, b, c, b), {0, 1, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear(Orv_BaryCoords(a, b, c, c), {0, 0, 1}, 1e-5f));
  ORV_Vector3 centre = a * ORV_CENTERBC.x + b * ORV_CENTERBC.y + c * ORV_CENTERBC.z;
  EXPECT_TRUE(ExpectNear(Orv_BaryCoords(a, b, c, centre), ORV_CENTERBC, 1e-5f));
  EXPECT_TRUE(ExpectNear(Orv_BaryCoords(a, b, c, centre, n), ORV_CENTERBC, 1e-5f));

  // Outside: the host form gives a negative component; the normal form stops
  // at the first negative one and leaves the rest at 1. Both are rejected.
  ORV_Vector3 outside = a * -0.5f + b * 1.0f + c * 0.5f;
  EXPECT_TRUE(ExpectNear(Orv_BaryCoords(a, b, c, outside), {-0.5f, 1, 0.5f}, 1e-5f));
  ORV_Vector3 early = Orv_BaryCoords(a, b, c, outside, n);
  EXPECT_NEAR(-0.5f, early.x, 1e-5f);
  EXPECT_EQ(1.0f, early.y);
  EXPECT_EQ(1.0f, early.z);
  // The placeholders push the sum to -0.5 + 1 + 1 = 1.5, and the first component is negative too,
  // so the result is rejected on both counts.
  EXPECT_FALSE(Orv_ValidBaryCoords(early));
  ORV_Vector3 second = Orv_BaryCoords(a, b, c, a * 0.6f - b * 0.2f + c * 0.6f, n);
  EXPECT_NEAR(0.6f, second.x, 1e-5f);
  EXPECT_NEAR(-0.2f, second.y, 1e-5f);
  EXPECT_EQ(1.0f, second.z);
  EXPECT_FALSE(Orv_ValidBaryCoords(second));
  // With the first two non-negative the third is computed, negative or not.
  ORV_Vector3 third = Orv_BaryCoords(a, b, c, a * 0.6f + b * 0.6f - c * 0.2f, n);
  // The weights 0.6, 0.6 and -0.2 still add up to 1, so only the sign check can reject this point.
  EXPECT_NEAR(-0.2f, third.z, 1e-5f);
  EXPECT_FALSE(Orv_ValidBaryCoords(third));
}

TEST(TriangleTest, BothBaryCoordsFormsAgreeInside) {
  Orv_SRand(3);
  for (int i = 0; i < 200; ++i) {
    ORV_Vector3 v[3];
    for (auto& p : v) p = ORV_Vector3(Orv_TestRandom(-5, 5), Orv_TestRandom(-5, 5), Orv_TestRandom(-5, 5));
    ORV_Vector3 n = (v[1] - v[0]) ^ (v[2] - v[0]);
    // The cross product's length is twice the area, so triangles smaller than 0.5 are skipped;
    // slivers would magnify rounding beyond the tolerance.
    if (n.Magnitude() < 1.0f) continue;
    // Drawing w from 0 to 1 - u keeps all three weights non-negative, so the point lies inside the
    // triangle or on its edge.
    float u = Orv_TestRandom(0, 1), w = Orv_TestRandom(0, 1 - u);
    ORV_Vector3 p = v[0] * (1 - u - w) + v[1] * u + v[2] * w;
    EXPECT_TRUE(ExpectNear(Orv_BaryCoords(v[0], v[1], v[2], p), {1 - u - w, u, w}, 2e-3f));
    EXPECT_TRUE(ExpectNear(Orv_BaryCoords(v[0], v[1], v[2], p, n), {1 - u - w, u, w}, 2e-3f));
  }
}

TEST(TriangleTest, PointOnTriMatchesBarycentricSignsInEveryPlane) {
  Orv_SRand(5);
  int inside = 0, total = 0;
  for (int i = 0; i < 300; ++i) {
    ORV_Vector3 v[3];
    for (auto& p : v) p = ORV_Vector3(Orv_TestRandom(-5, 5), Orv_TestRandom(-5, 5), Orv_TestRandom(-5, 5));
    ORV_Vector3 n = Orv_CalcGeometricNormal(v[0], v[1], v[2]);
    if (((v[1] - v[0]) ^ (v[2] - v[0])).Magnitude() < 2.0f) continue;
    for (int k = 0; k < 10; ++k) {
      float u = Orv_TestRandom(-0.5f, 1.5f), w = Orv_TestRandom(-0.5f, 1.5f);
      // The weights add up to 1 by construction, so the point lies in the triangle's plane and
      // their signs alone decide whether it is inside.
      float bc[3] = {1 - u - w, u, w};
      float closest = std::min({std::fabs(bc[0]), std::fabs(bc[1]), std::fabs(bc[2])});
      if (closest < 1e-3f) continue;  // too close to an edge to decide in floats
      bool expected = bc[0] > 0 && bc[1] > 0 && bc[2] > 0;
      ORV_Vector3 p = v[0] * bc[0] + v[1] * bc[1] + v[2] * bc[2];
      EXPECT_EQ(expected, Orv_PointOnTri(v[0], v[1], v[2], n, p)) << i << " " << k;
      // Reversing both the winding and the normal describes the same triangle, so the answer must
      // not change.
      EXPECT_EQ(expected, Orv_PointOnTri(v[0], v[2], v[1], -n, p)) << i << " " << k;
      inside += expected;
      ++total;
    }
  }
  // Guards against a sample that is nearly all inside or outside. The inside region covers 0.5 of
  // the 2 by 2 square that u and w are drawn from, about 12.5 percent, so the lower bound of a
  // tenth is fairly tight.
  EXPECT_GT(inside, total / 10);
  EXPECT_LT(inside, total - total / 10);
}

TEST(TriangleTest, ProjectionAxisTiesGoToZThenY) {
  // A point q inside the triangle, moved off the plane along one axis, stays
  // inside only when the test projects along that axis. The triangle is
  // non-degenerate in all three coordinate planes.
  const ORV_Vector3 a(0, 0, 0), b(1, 0, -4), c(-1, 1, 0);
  const ORV_Vector3 n = (b - a) ^ (c - a);
  // The table below relies on this exact tie, so the test stops if the corners are changed and
  // lose it.
  ASSERT_EQ(ORV_Vector3(4, 4, 1), n);  // equal x and y, smaller z
  const ORV_Vector3 q = a * 0.3f + b * 0.3f + c * 0.4f;
  // The normal passed in need not be the triangle's own; here it steers which axis is dropped. q
  // is (-0.1, 0.4, -1.2). Adding 5 to y is invisible when y is dropped, while adding 5 to x gives
  // 4.9, far outside the corners' range of -1 to 1.
  struct Case {
    const char* name;
    ORV_Vector3 normal, shift;
    bool inside;
  } cases[] = {
      {"equal x and y project along y", n, {0, 5, 0}, true},
      {"equal x and y do not project along x", n, {5, 0, 0}, false},
      {"larger x projects along x", {4.01f, 4, 1}, {5, 0, 0}, true},
      {"equal y and z project along z", {0, 1, 1}, {0, 0, 5}, true},
      {"equal y and z do not project along y", {0, 1, 1}, {0, 5, 0}, false},
      {"equal x and z project along z", {1, 0, 1}, {0, 0, 5}, true},
      {"equal x, y and z project along z", {1, 1, 1}, {0, 0, 5}, true},
      {"unshifted point is inside", n, {0, 0, 0}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.inside, Orv_PointOnTri(a, b, c, k.normal, q + k.shift));
  }
  // The barycentric form reads the same projection: along y the shifted point
  // has the coordinates of q.
  EXPECT_TRUE(ExpectNear(Orv_BaryCoords(a, b, c, q + ORV_Vector3(0, 5, 0), n), {0.3f, 0.3f, 0.4f}, 1e-5f));
  // With x the largest component, y is kept. The shifted point has y = 5.4 while the corners span
  // 0 to 1, so its coordinates are invalid.
  EXPECT_FALSE(Orv_ValidBaryCoords(Orv_BaryCoords(a, b, c, q + ORV_Vector3(0, 5, 0), {4.01f, 4, 1})));
}

}  // namespace

// The result is unsigned, so points above and below the plane both give positive values. Edges
// count as segments: from (-3, -4, 0) the line through a and b is 4 away, but the nearest point of
// the triangle is corner a, at sqrt(9 + 16) = 5. From (2, 2, 0) the nearest point is (1, 1, 0),
// the middle of the long edge.
TEST(TriangleTest, DistanceToATriangleIsToItsInsideOrItsNearestEdge) {
  const ORV_Vector3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
  const struct {
    ORV_Vector3 p;
    float distance;
  } cases[] = {
      {{0.5f, 0.5f, 3.0f}, 3.0f},             // over the inside
      {{0.5f, 0.5f, -2.0f}, 2.0f},            // under it
      {{1.0f, -1.0f, 0.0f}, 1.0f},            // beside edge ab, in the plane
      {{-3.0f, -4.0f, 0.0f}, 5.0f},           // beyond corner a
      {{2.0f, 2.0f, 0.0f}, std::sqrt(2.0f)},  // beyond the long edge
      {{1.0f, 1.0f, 0.0f}, 0.0f},             // on the long edge
  };
  for (const auto& t : cases)
    EXPECT_NEAR(Orv_PointTriangleDistance(t.p, a, b, c), t.distance, 1e-6f) << t.p.x << " " << t.p.y << " " << t.p.z;
}
