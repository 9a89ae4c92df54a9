/*
 * Builds, normalizes and blends rotation quaternions and converts them to row-vector matrices.
 * Each result passes through Normalized, so callers may give unnormalized input to ToMatrix.
 */
#include "host/Quat.h"

#include <cmath>

Quat Quat::Normalized() const {
  const float n = std::sqrt(x * x + y * y + z * z + w * w);
  // Written as a negation so that a NaN length also gives the identity.
  if (!(n > 0.0f)) return Quat();
  return Quat(x / n, y / n, z / n, w / n);
}

Matrix3 Quat::ToMatrix() const {
  const Quat q = Normalized();
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // The rows are the images of the unit axes (the transposed column form).
  return Matrix3(Point3(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)),
                 Point3(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)),
                 Point3(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)), Point3());
}

Quat QuatFromAxisAngle(const Point3& axis, float radians) {
  const float s = std::sin(radians * 0.5f);
  // A quarter turn about Z gives (0, 0, 0.7071, 0.7071), and ToMatrix then sends X to (0, 1, 0).
  return Quat(axis.x * s, axis.y * s, axis.z * s, std::cos(radians * 0.5f)).Normalized();
}

Quat Slerp(const Quat& a, const Quat& b, float u) {
  float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  Quat end = b;
  // Negating all four components keeps the rotation, so b can be flipped to a's side.
  if (cosine < 0.0f) {  // the shorter way round
    cosine = -cosine;
    end = Quat(-b.x, -b.y, -b.z, -b.w);
  }
  float wa = 1.0f - u, wb = u;
  // Nearly the same rotation: a straight blend is exact enough and stable.
  if (cosine < 0.9995f) {
    // The threshold keeps s away from zero. At cosine 0 and u = 0.5 both weights are 0.7071.
    const float angle = std::acos(cosine);
    const float s = std::sin(angle);
    wa = std::sin((1.0f - u) * angle) / s;
    wb = std::sin(u * angle) / s;
  }
  return Quat(wa * a.x + wb * end.x, wa * a.y + wb * end.y, wa * a.z + wb * end.z, wa * a.w + wb * end.w).Normalized();
}
