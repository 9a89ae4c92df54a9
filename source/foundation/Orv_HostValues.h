#pragma once
// Conversions between the host's value types and the engine's: points copy
// x, y, z; a host transform (three axis rows and a translation row) maps row
// for row onto an affine ORV_Matrix4 with column 3 = (0, 0, 0, 1).

#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Vector3.h"
#include "host/Matrix3.h"
#include "host/Point3.h"

inline ORV_Vector3 Orv_MAXPoint3ToVector3(const Point3& p) { return {p.x, p.y, p.z}; }
inline Point3 Orv_Vector3ToMAXPoint3(const ORV_Vector3& v) { return {v.x, v.y, v.z}; }

// Row i = (host row i, 0) for the axis rows, row 3 = (translation, 1); the
// identity flag is recomputed from the values.
inline ORV_Matrix4 Orv_MAXMatrix3ToMatrix4(const Matrix3& m) {
  ORV_Matrix4 r(false);
  for (int i = 0; i < 4; ++i) {
    const Point3& row = m[i];
    r.m_Value[i][0] = row.x;
    r.m_Value[i][1] = row.y;
    r.m_Value[i][2] = row.z;
    r.m_Value[i][3] = i == 3 ? 1.0f : 0.0f;
  }
  r.CheckFlags();
  return r;
}

// Host rows 0..3 = the first three values of each row. A matrix flagged as the
// identity gives the identity, whatever its values hold.
inline void Orv_Matrix4ToMAXMatrix3(const ORV_Matrix4& m, Matrix3& out) {
  if (m.IsIdentity()) {
    out.IdentityMatrix();
    return;
  }
  for (int i = 0; i < 4; ++i) out.SetRow(i, Point3(m.m_Value[i][0], m.m_Value[i][1], m.m_Value[i][2]));
}

inline Matrix3 Orv_Matrix4ToMAXMatrix3(const ORV_Matrix4& m) {
  Matrix3 out;
  Orv_Matrix4ToMAXMatrix3(m, out);
  return out;
}
