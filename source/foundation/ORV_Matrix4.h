#pragma once
// ORV_Matrix4: a 4x4 single-precision matrix for row vectors multiplied on the
// left (p' = p * M; the translation is row 3). A * B applies A first, then B.
// The identity flag lets identity transforms cost nothing: every operation that
// honours it treats a flagged matrix as the identity whatever m_Value holds, so
// code that writes m_Value directly must call CheckFlags or clear the flag.

#include <cstdint>

#include "foundation/ORV_Vector3.h"
#include "foundation/ORV_Vector4.h"

// Bit of ORV_Matrix4::m_Flags: the matrix is the identity.
inline constexpr uint8_t ORV_MATRIX4_IDENTITY = 1;

class ORV_Matrix4 {
 public:
  // Flagged identity; the values are left unset.
  constexpr ORV_Matrix4() : m_Flags(ORV_MATRIX4_IDENTITY) {}
  // true writes the identity values and sets the flag. false leaves the values
  // unset and the flag clear, ready to be filled and checked.
  constexpr explicit ORV_Matrix4(bool identity) : m_Flags(0) {
    if (identity) {
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m_Value[i][j] = i == j ? 1.0f : 0.0f;
      m_Flags = ORV_MATRIX4_IDENTITY;
    }
  }

  float* operator[](int row) { return m_Value[row]; }
  const float* operator[](int row) const { return m_Value[row]; }
  bool IsIdentity() const { return (m_Flags & ORV_MATRIX4_IDENTITY) != 0; }

  // True when all 16 values are bitwise equal; the flags are not compared.
  bool operator==(const ORV_Matrix4& b) const;
  bool operator!=(const ORV_Matrix4& b) const { return !(*this == b); }

  // Sets the identity flag when the values are those of the identity, clears it otherwise.
  void CheckFlags();
  void SetIdentity(bool writeValues = true);
  void SetTranslate(const ORV_Vector3& t);
  void SetScale(const ORV_Vector3& s);
  void SetRotate(const ORV_Vector3& r);
  // Maps world points into the frame with origin eye and axes u, v, n.
  void SetViewMatrix(const ORV_Vector3& eye, const ORV_Vector3& u, const ORV_Vector3& v, const ORV_Vector3& n);
  // The rotation that maps the unit direction n onto +z.
  void SetAlignAxisToN(const ORV_Vector3& n);
  // The rotation that maps +z onto the unit direction n.
  void SetAlignNToAxis(const ORV_Vector3& n);

  // this = this * b: b applied after the current transform.
  void Concatinate(const ORV_Matrix4& b);
  ORV_Matrix4& operator*=(const ORV_Matrix4& b) {
    Concatinate(b);
    return *this;
  }
  // this = b * this: b applied before the current transform.
  void PreMultiply(const ORV_Matrix4& b);

  // Incremental operations: each builds its matrix and concatenates it after
  // the current transform. Angles are in radians.
  void Translate(const ORV_Vector3& t);
  void Scale(const ORV_Vector3& s);
  void RotateX(float angle);
  void RotateY(float angle);
  void RotateZ(float angle);
  // RotateY(r.y), then RotateX(r.x), then RotateZ(r.z).
  void Rotate(const ORV_Vector3& r);
  // Scale(s), then Rotate(r), then Translate(t).
  void Transform(const ORV_Vector3& t, const ORV_Vector3& r, const ORV_Vector3& s);
  void AlignAxisToN(const ORV_Vector3& n);
  void AlignNToAxis(const ORV_Vector3& n);
  void ViewMatrix(const ORV_Vector3& eye, const ORV_Vector3& u, const ORV_Vector3& v, const ORV_Vector3& n);
  // The OpenGL projections in row-vector layout (their 16 values in memory
  // order equal OpenGL's column-major ones).
  void Frustum(float l, float r, float b, float t, float n, float f);
  void Ortho(float l, float r, float b, float t, float n, float f);
  // A symmetric frustum with vertical field of view fov (degrees) and aspect a.
  void Perspective(float fov, float a, float n, float f);

  // Inverts the matrix. A matrix without translation is taken to be
  // orthonormal and is inverted by transposing it; a singular matrix is left
  // unchanged.
  void Invert();
  void Transpose();
  // Turns the matrix into the one that transforms normals the way it
  // transformed surfaces (inverse transpose, translation dropped).
  void NormalTransform();
  // The determinant of the 16 stored values; the flag is not consulted.
  float Determinate() const;

  // out = (p, 1) * M without the fourth component (no division).
  void TransformPoint(const ORV_Vector3& p, ORV_Vector3& out) const;
  // out = p * M over four components; a flagged identity gives (p.x, p.y, p.z, 1).
  void TransformPoint(const ORV_Vector4& p, ORV_Vector4& out) const;

  static const ORV_Matrix4 s_Identity;

  float m_Value[4][4];
  uint8_t m_Flags;

 private:
  // Checks the flags of the elementary matrix m and concatenates it.
  void ConcatinateChecked(ORV_Matrix4& m);
  void RotateInPlane(float angle, int i, int j);
};

ORV_Matrix4 operator*(const ORV_Matrix4& a, const ORV_Matrix4& b);

inline void ORV_Matrix4::TransformPoint(const ORV_Vector3& p, ORV_Vector3& out) const {
  if (IsIdentity()) {
    out = p;
    return;
  }
  const float(&m)[4][4] = m_Value;
  float px = p.x, py = p.y, pz = p.z;
  out.x = px * m[0][0] + py * m[1][0] + pz * m[2][0] + m[3][0];
  out.y = px * m[0][1] + py * m[1][1] + pz * m[2][1] + m[3][1];
  out.z = px * m[0][2] + py * m[1][2] + pz * m[2][2] + m[3][2];
}

inline void ORV_Matrix4::TransformPoint(const ORV_Vector4& p, ORV_Vector4& out) const {
  if (IsIdentity()) {
    out = ORV_Vector4(p.x, p.y, p.z, 1.0f);
    return;
  }
  const float(&m)[4][4] = m_Value;
  float px = p.x, py = p.y, pz = p.z, pw = p.w;
  out.x = px * m[0][0] + py * m[1][0] + pz * m[2][0] + pw * m[3][0];
  out.y = px * m[0][1] + py * m[1][1] + pz * m[2][1] + pw * m[3][1];
  out.z = px * m[0][2] + py * m[1][2] + pz * m[2][2] + pw * m[3][2];
  out.w = px * m[0][3] + py * m[1][3] + pz * m[2][3] + pw * m[3][3];
}

// Both operand orders give TransformPoint of the vector.
inline ORV_Vector3 operator*(const ORV_Matrix4& m, const ORV_Vector3& v) {
  ORV_Vector3 out;
  m.TransformPoint(v, out);
  return out;
}
inline ORV_Vector3 operator*(const ORV_Vector3& v, const ORV_Matrix4& m) { return m * v; }
inline ORV_Vector4 operator*(const ORV_Matrix4& m, const ORV_Vector4& v) {
  ORV_Vector4 out;
  m.TransformPoint(v, out);
  return out;
}
inline ORV_Vector4 operator*(const ORV_Vector4& v, const ORV_Matrix4& m) { return m * v; }

// The matrix applied to (p, 1) as a column vector: component i is
// m[i][0] p.x + m[i][1] p.y + m[i][2] p.z + m[i][3]. No division, and the
// identity flag is not consulted.
inline ORV_Vector4 Orv_ProjectiveTransform(const ORV_Vector3& p, const ORV_Matrix4& m) {
  const float(&v)[4][4] = m.m_Value;
  return {
      v[0][0] * p.x + v[0][1] * p.y + v[0][2] * p.z + v[0][3], v[1][0] * p.x + v[1][1] * p.y + v[1][2] * p.z + v[1][3],
      v[2][0] * p.x + v[2][1] * p.y + v[2][2] * p.z + v[2][3], v[3][0] * p.x + v[3][1] * p.y + v[3][2] * p.z + v[3][3]};
}
