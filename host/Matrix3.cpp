/*
 * Composes, applies and inverts affine transforms held as four rows. The in-place Scale and Rotate
 * calls build a matrix with the free functions and multiply it on the right, so they act after
 * what is already there. Products and point transforms rest on VectorTransform(), with the
 * translation row handled separately.
 */
#include "host/Matrix3.h"

#include <cmath>

void Matrix3::IdentityMatrix() {
  m_Rows[0] = {1, 0, 0};
  m_Rows[1] = {0, 1, 0};
  m_Rows[2] = {0, 0, 1};
  m_Rows[3] = {0, 0, 0};
}

bool Matrix3::IsIdentity() const { return *this == Matrix3(); }

bool Matrix3::operator==(const Matrix3& b) const {
  for (int i = 0; i < 4; ++i)
    if (m_Rows[i] != b.m_Rows[i]) return false;
  return true;
}

// Axis rows are directions and skip b's translation; the translation row is a point and takes it.
// Moving by (1, 0, 0) and then scaling by 2 therefore gives the translation (2, 0, 0).
Matrix3& Matrix3::operator*=(const Matrix3& b) {
  Matrix3 a(*this);
  for (int i = 0; i < 3; ++i) m_Rows[i] = b.VectorTransform(a.m_Rows[i]);
  m_Rows[3] = a.m_Rows[3] * b;
  return *this;
}

void Matrix3::Scale(const Point3& s) { *this *= ScaleMatrix(s); }
void Matrix3::RotateX(float radians) { *this *= RotateXMatrix(radians); }
void Matrix3::RotateY(float radians) { *this *= RotateYMatrix(radians); }
void Matrix3::RotateZ(float radians) { *this *= RotateZMatrix(radians); }

Point3 Matrix3::VectorTransform(const Point3& v) const { return m_Rows[0] * v.x + m_Rows[1] * v.y + m_Rows[2] * v.z; }

float Matrix3::Determinant3() const { return m_Rows[0] % (m_Rows[1] ^ m_Rows[2]); }

// Only a determinant of exactly zero counts as singular.
Matrix3 Matrix3::Inverse() const {
  float det = Determinant3();
  if (det == 0.0f) return Matrix3();
  // Rows of the inverse 3x3 block are the columns of the adjugate over det.
  const Point3& a = m_Rows[0];
  const Point3& b = m_Rows[1];
  const Point3& c = m_Rows[2];
  Point3 c0 = (b ^ c) / det;
  Point3 c1 = (c ^ a) / det;
  Point3 c2 = (a ^ b) / det;
  Matrix3 inv(Point3(c0.x, c1.x, c2.x), Point3(c0.y, c1.y, c2.y), Point3(c0.z, c1.z, c2.z), Point3());
  // Since p * M is p times the axes plus t, the inverse translation is -t through the inverted
  // axes. With scale 2 and t = (4, 0, 0) it is (-2, 0, 0): x = 1 goes to 6 and back to 3 - 2 = 1.
  inv.m_Rows[3] = -inv.VectorTransform(m_Rows[3]);
  return inv;
}

Point3 operator*(const Point3& p, const Matrix3& m) { return m.VectorTransform(p) + m.GetTrans(); }

Matrix3 TransMatrix(const Point3& t) {
  Matrix3 m;
  m.SetTrans(t);
  return m;
}

Matrix3 ScaleMatrix(const Point3& s) {
  return Matrix3(Point3(s.x, 0, 0), Point3(0, s.y, 0), Point3(0, 0, s.z), Point3());
}

// A positive quarter turn takes +y to +z.
Matrix3 RotateXMatrix(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return Matrix3(Point3(1, 0, 0), Point3(0, c, s), Point3(0, -s, c), Point3());
}

// A positive quarter turn takes +z to +x, hence the minus sign in the first row.
Matrix3 RotateYMatrix(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return Matrix3(Point3(c, 0, -s), Point3(0, 1, 0), Point3(s, 0, c), Point3());
}

// A positive quarter turn takes +x to +y.
Matrix3 RotateZMatrix(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return Matrix3(Point3(c, s, 0), Point3(-s, c, 0), Point3(0, 0, 1), Point3());
}
