#pragma once
// A unit quaternion for rotation keys: (x, y, z) the axis times sin(angle/2),
// w the cosine. It rotates the way the usual column-vector convention does,
// and ToMatrix gives the host's row-vector matrix of the same rotation.

#include "host/Matrix3.h"

struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  Quat() = default;
  Quat(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}
  bool operator==(const Quat& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
  bool operator!=(const Quat& b) const { return !(*this == b); }
  // The same rotation at unit length; a zero quaternion gives the identity.
  Quat Normalized() const;
  // The rotation as a host matrix (p * M rotates p), without translation.
  Matrix3 ToMatrix() const;
};

// The rotation of angle radians about a unit axis.
Quat QuatFromAxisAngle(const Point3& axis, float radians);
// Spherical interpolation along the shorter arc, u in [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float u);
