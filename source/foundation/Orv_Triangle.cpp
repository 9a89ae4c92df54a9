/*
 * Intersects rays with the front face of a triangle, and computes barycentric coordinates and
 * point distances. Every Orv_RayIntersectTri overload ends in PlaneHit, which fills the normal, t
 * and the hit point; the inside test then reads that point. That test is Orv_PointOnTri, or
 * Orv_BaryCoords followed by Orv_ValidBaryCoords when the caller wants the coordinates. Outputs
 * may already be written when the result is false, so callers must check it first.
 */
#include "foundation/Orv_Triangle.h"

#include <algorithm>
#include <cmath>

#include "foundation/Orv_HostValues.h"
#include "host/Point3.h"

namespace {

float PointSegmentDistance(const ORV_Vector3& p, const ORV_Vector3& a, const ORV_Vector3& b) {
  const ORV_Vector3 ab = b - a;
  const float length2 = ab % ab;
  // The clamp keeps the nearest point between a and b. An edge of zero length takes t = 0, which
  // measures the distance to a.
  const float t = length2 > 0.0f ? std::clamp(((p - a) % ab) / length2, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).Magnitude();
}

// The axis of n's largest absolute component; ties go to z before y before x.
int DominantAxis(const ORV_Vector3& n) {
  // Dropping the largest component projects the triangle onto the coordinate plane where its area
  // is largest, which keeps divisions by n[k] away from zero unless n itself is zero.
  float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax <= ay) return ay > az ? 1 : 2;
  return ax > az ? 0 : 2;
}

// Steps 1 to 4 of every intersection overload: the front-face plane hit.
bool PlaneHit(const ORV_Ray& ray, const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, ORV_Vector3& n,
              ORV_Vector3& hit, float& t) {
  float d;
  Orv_CompPlaneEqn(n, d, a, b, c);
  float denom = n % ray.m_Direction;
  // The negated test also rejects a NaN, and past it denom is strictly negative, so the division
  // is defined.
  if (!(denom < 0.0f)) return false;  // parallel, back face or degenerate
  // For the plane z = 0 with normal (0, 0, 1), a ray from z = 5 along (0, 0, -1) gives t = -5 / -1
  // = 5.
  t = -(n % ray.m_Origin + d) / denom;
  // A plane behind the origin leaves n and t written but hit untouched.
  if (t < 0.0f) return false;
  hit = ray.PointAt(t);
  return true;
}

}  // namespace

ORV_Vector3 Orv_CalcGeometricNormal(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c) {
  return ((b - a) ^ (c - a)).Normalize();
}

void Orv_CompPlaneEqn(ORV_Vector3& n, float& d, const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c) {
  n = Orv_CalcGeometricNormal(a, b, c);
  d = -(a % n);
}

bool Orv_RayIntersectTri(const ORV_Ray& ray, const ORV_Vector3 tri[3], ORV_Vector3& n, ORV_Vector3& hit, float& t) {
  return Orv_RayIntersectTri(ray, tri[0], tri[1], tri[2], n, hit, t);
}

bool Orv_RayIntersectTri(const ORV_Ray& ray, const ORV_Vector3 tri[3], ORV_Vector3& n, ORV_Vector3& hit, float& t,
                         ORV_Vector3& bc) {
  return Orv_RayIntersectTri(ray, tri[0], tri[1], tri[2], n, hit, t, bc);
}

bool Orv_RayIntersectTri(const ORV_Ray& ray, const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c,
                         ORV_Vector3& n, ORV_Vector3& hit, float& t) {
  return PlaneHit(ray, a, b, c, n, hit, t) && Orv_PointOnTri(a, b, c, n, hit);
}

bool Orv_RayIntersectTri(const ORV_Ray& ray, const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c,
                         ORV_Vector3& n, ORV_Vector3& hit, float& t, ORV_Vector3& bc) {
  if (!PlaneHit(ray, a, b, c, n, hit, t)) return false;
  // n has unit length here, so it does not suit the overload that takes a normal: that one divides
  // by the unnormalised cross product.
  bc = Orv_BaryCoords(a, b, c, hit);
  return Orv_ValidBaryCoords(bc);
}

ORV_Vector3 Orv_BaryCoords(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, const ORV_Vector3& p) {
  return Orv_MAXPoint3ToVector3(BaryCoords(Orv_Vector3ToMAXPoint3(a), Orv_Vector3ToMAXPoint3(b),
                                           Orv_Vector3ToMAXPoint3(c), Orv_Vector3ToMAXPoint3(p)));
}

ORV_Vector3 Orv_BaryCoords(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, const ORV_Vector3& p,
                           const ORV_Vector3& n) {
  int k = DominantAxis(n);
  ORV_Vector3 result(1.0f, 1.0f, 1.0f);
  // For p in the plane both cross products are parallel to n, so one component gives the area
  // ratio. With a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and p = (0.25, 0.25, 0), the result is
  // (0.5, 0.25, 0.25).
  result.x = ((c - b) ^ (p - b))[k] / n[k];
  // The components not yet computed stay at 1; the negative one is enough for Orv_ValidBaryCoords
  // to fail.
  if (result.x < 0.0f) return result;
  result.y = ((a - c) ^ (p - c))[k] / n[k];
  if (result.y < 0.0f) return result;
  result.z = 1.0f - result.x - result.y;
  return result;
}

bool Orv_ValidBaryCoords(const ORV_Vector3& bc) {
  // Written as positive conditions so that a NaN component fails.
  for (int i = 0; i < 3; ++i)
    if (!(bc[i] >= 0.0f && bc[i] <= 1.0f)) return false;
  // The range check alone would accept (1, 1, 1), so the sum is tested as well.
  return std::fabs(bc.x + bc.y + bc.z - 1.0f) < 0.001f;
}

bool Orv_PointOnTri(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, const ORV_Vector3& n,
                    const ORV_Vector3& p) {
  int k = DominantAxis(n);
  int i = (k + 1) % 3;  // horizontal: the test ray runs toward increasing i
  int j = (k + 2) % 3;  // vertical
  const float pi = p[i], pj = p[j];
  const ORV_Vector3* edges[3][2] = {{&a, &c}, {&b, &a}, {&c, &b}};
  int crossings = 0;
  for (const auto& edge : edges) {
    const ORV_Vector3& e = *edge[0];
    const ORV_Vector3& f = *edge[1];
    // The strict comparison counts a corner level with p as below, so a corner shared by two edges
    // is not counted twice. Horizontal edges always drop out on the next line.
    bool eAbove = e[j] > pj, fAbove = f[j] > pj;
    if (eAbove == fAbove) continue;
    bool eRight = e[i] > pi, fRight = f[i] > pi;
    // With both ends to the right the crossing must be right of p; with both to the left it cannot
    // be, and nothing is counted.
    if (eRight && fRight) {
      ++crossings;
    } else if (eRight || fRight) {
      // The edge meets the line j = p.j at larger i than p when the sign of
      // the cross term matches the direction of the edge in j.
      float lhs = (e[j] - pj) * (f[i] - pi);
      float rhs = (f[j] - pj) * (e[i] - pi);
      // In (i, j), p = (1, 1), e = (0, 0) and f = (4, 2) give lhs = -3 and rhs = -1. The edge
      // rises and rhs > lhs, so it counts; it does cross at i = 2.
      if (f[j] > e[j] ? rhs > lhs : rhs < lhs) ++crossings;
    }
  }
  return (crossings & 1) != 0;
}

float Orv_PointTriangleDistance(const ORV_Vector3& p, const ORV_Vector3& a, const ORV_Vector3& b,
                                const ORV_Vector3& c) {
  // n stays unnormalised: the edge tests need only signs, and the plane distance divides by its
  // length, sqrt(n2).
  const ORV_Vector3 n = (b - a) ^ (c - a);
  const float n2 = n % n;
  if (n2 > 0.0f) {
    // Inside when p's projection lies on the inner side of all three edges.
    const bool inside =
        (((b - a) ^ (p - a)) % n) >= 0.0f && (((c - b) ^ (p - b)) % n) >= 0.0f && (((a - c) ^ (p - c)) % n) >= 0.0f;
    if (inside) return std::fabs((p - a) % n) / std::sqrt(n2);
  }
  // When the projection falls outside, the nearest point lies on an edge. Degenerate triangles,
  // with n2 = 0, are also handled here.
  return std::min({PointSegmentDistance(p, a, b), PointSegmentDistance(p, b, c), PointSegmentDistance(p, c, a)});
}
