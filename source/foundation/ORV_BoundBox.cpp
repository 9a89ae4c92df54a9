#include "foundation/ORV_BoundBox.h"

#include <utility>

#include "foundation/Orv_Triangle.h"

namespace {

constexpr float kBoxEpsilon = 1e-10f;

// Outcode bits of a point against the box widened by kBoxEpsilon: 1/2 below
// min.x/above max.x, 4/8 for y, 16/32 for z.
int OutCode(const ORV_BoundBox& box, const ORV_Vector3& p) {
  int code = 0;
  for (int axis = 0; axis < 3; ++axis) {
    if (p[axis] < box.m_Min[axis] - kBoxEpsilon)
      code |= 1 << (2 * axis);
    else if (p[axis] > box.m_Max[axis] + kBoxEpsilon)
      code |= 2 << (2 * axis);
  }
  return code;
}

// Cohen-Sutherland clipping of segment p0-p1 against the box: true when a part
// of it lies inside. At most six clipping steps are made.
bool ClipSegment(const ORV_BoundBox& box, ORV_Vector3 p0, ORV_Vector3 p1, int c0, int c1) {
  if (c0 == 0 && c1 == 0) return true;
  for (int step = 0; step < 6; ++step) {
    if (c0 & c1) return false;
    if (c0 == 0) {
      std::swap(p0, p1);
      std::swap(c0, c1);
    }
    int axis = (c0 & 3) ? 0 : ((c0 & 12) ? 1 : 2);
    float plane = (c0 & (1 << (2 * axis))) ? box.m_Min[axis] : box.m_Max[axis];
    float s = (plane - p0[axis]) / (p1[axis] - p0[axis]);
    ORV_Vector3 clipped = p0 + (p1 - p0) * s;
    clipped[axis] = plane;
    p0 = clipped;
    c0 = OutCode(box, p0);
    if (c0 == 0 && c1 == 0) return true;
  }
  return false;
}

}  // namespace

int Orv_IntersectPlane(float lo, float hi, float o, float d, float& tNear, float& tFar) {
  if (d == 0.0f) return (lo <= o && o <= hi) ? 1 : 0;
  float t1 = (lo - o) / d;
  float t2 = (hi - o) / d;
  if (t1 > t2) std::swap(t1, t2);
  if (t1 > tNear) tNear = t1;
  if (t2 < tFar) tFar = t2;
  if (tNear > tFar) return 0;
  return tFar >= 0.0f ? 1 : 0;
}

int ORV_BoundBox::RayIntersect(const ORV_Ray& ray, float& tNear, float& tFar) const {
  tNear = -1e10f;
  tFar = 1e10f;
  for (int axis = 0; axis < 3; ++axis)
    if (!Orv_IntersectPlane(m_Min[axis], m_Max[axis], ray.m_Origin[axis], ray.m_Direction[axis], tNear, tFar)) return 0;
  if (tNear < 0.0f) tNear = 0.0f;
  return 1;
}

bool Orv_RayBoundHit(const ORV_Ray& ray, const ORV_BoundBox& box, float& tNear, float& tFar) {
  tNear = 0.0f;
  tFar = 1e10f;
  for (int axis = 0; axis < 3; ++axis) {
    float o = ray.m_Origin[axis];
    float d = ray.m_Direction[axis];
    float lo = box.m_Min[axis];
    float hi = box.m_Max[axis];
    if (d == 0.0f) {
      if (o < lo || o > hi) return false;
      continue;
    }
    // Leaving through the far plane, entering through the near one.
    float exit = d < 0.0f ? (lo - o) / d : (hi - o) / d;
    float entry = d < 0.0f ? (hi - o) / d : (lo - o) / d;
    if (exit < tNear) return false;
    if (exit <= tFar) tFar = exit;
    if (entry >= tNear) {
      if (entry > tFar) return false;
      tNear = entry;
    }
  }
  return true;
}

bool ORV_BoundBox::ContainsTri(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c) const {
  int ca = OutCode(*this, a), cb = OutCode(*this, b), cc = OutCode(*this, c);
  if (ca == 0 || cb == 0 || cc == 0) return true;
  if (ca & cb & cc) return false;
  if (ClipSegment(*this, a, b, ca, cb) || ClipSegment(*this, b, c, cb, cc) || ClipSegment(*this, c, a, cc, ca))
    return true;

  // No vertex or edge inside: the triangle overlaps the box only if it cuts the
  // box diagonal that runs most nearly along its normal.
  ORV_Vector3 n = Orv_CalcGeometricNormal(a, b, c);
  ORV_Vector3 p, q;
  for (int axis = 0; axis < 3; ++axis) {
    bool positive = n[axis] >= 0.0f;
    p[axis] = positive ? m_Min[axis] : m_Max[axis];
    q[axis] = positive ? m_Max[axis] : m_Min[axis];
  }
  float d = (n % a + n % b + n % c) * 0.33333334f;
  float dP = n % p - d;
  if (dP > kBoxEpsilon) return false;
  float dQ = n % q - d;
  if (dQ < -kBoxEpsilon) return false;
  // A box flat along the normal lies in the plane as a whole; any of its
  // corners then decides.
  ORV_Vector3 x = (dQ == dP) ? p : (p * dQ - q * dP) / (dQ - dP);
  return Orv_PointOnTri(a, b, c, n, x);
}
