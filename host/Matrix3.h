#pragma once
// The host's affine transform: three axis rows and a translation row. Points are
// row vectors on the left (p * M), so A * B applies A first, then B.

#include "host/Point3.h"

class Matrix3 {
 public:
  // The identity.
  Matrix3() { IdentityMatrix(); }
  // identity false leaves every row zero.
  explicit Matrix3(bool identity) {
    if (identity) IdentityMatrix();
  }
  Matrix3(const Point3& r0, const Point3& r1, const Point3& r2, const Point3& r3) : m_Rows{r0, r1, r2, r3} {}

  void IdentityMatrix();
  void Zero() { m_Rows[0] = m_Rows[1] = m_Rows[2] = m_Rows[3] = Point3(); }
  bool IsIdentity() const;

  Point3 GetRow(int i) const { return m_Rows[i]; }
  void SetRow(int i, const Point3& p) { m_Rows[i] = p; }
  Point3& operator[](int i) { return m_Rows[i]; }
  const Point3& operator[](int i) const { return m_Rows[i]; }
  Point3 GetTrans() const { return m_Rows[3]; }
  void SetTrans(const Point3& t) { m_Rows[3] = t; }
  void NoTrans() { m_Rows[3] = Point3(); }

  // this = this * b.
  Matrix3& operator*=(const Matrix3& b);
  Matrix3 operator*(const Matrix3& b) const {
    Matrix3 r(*this);
    return r *= b;
  }
  bool operator==(const Matrix3& b) const;

  // Transformations applied after the current one.
  void Translate(const Point3& t) { m_Rows[3] += t; }
  void Scale(const Point3& s);
  void RotateX(float radians);
  void RotateY(float radians);
  void RotateZ(float radians);

  // p * M without the translation row.
  Point3 VectorTransform(const Point3& v) const;
  // The inverse; a singular matrix gives the identity.
  Matrix3 Inverse() const;
  // The determinant of the 3x3 axis block; negative for a mirroring transform.
  float Determinant3() const;
  // True when the transform mirrors (odd parity).
  bool Parity() const { return Determinant3() < 0.0f; }

 private:
  Point3 m_Rows[4];
};

// p * M: a point transformed, translation included.
Point3 operator*(const Point3& p, const Matrix3& m);
Matrix3 TransMatrix(const Point3& t);
Matrix3 ScaleMatrix(const Point3& s);
Matrix3 RotateXMatrix(float radians);
Matrix3 RotateYMatrix(float radians);
Matrix3 RotateZMatrix(float radians);
inline Matrix3 Inverse(const Matrix3& m) { return m.Inverse(); }
