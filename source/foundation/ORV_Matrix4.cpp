/*
 * Builds, chains and inverts 4x4 transforms. The Set functions overwrite the matrix, while the
 * incremental ones build a local matrix and pass it to Concatinate, which multiplies it on after
 * the current transform. Concatinate, Invert and Transpose take shortcuts on the identity flag, so
 * code that changes values must also settle the flag: CheckFlags compares the values, and other
 * paths simply clear it. A clear flag on identity values only costs arithmetic, but a set flag on
 * other values makes the transform disappear.
 */
#include "foundation/ORV_Matrix4.h"

#include <cmath>
#include <cstring>
#include <utility>

// Constant-initialised, so it is ready before any other static object of the
// library runs CheckFlags or SetIdentity.
constinit const ORV_Matrix4 ORV_Matrix4::s_Identity(true);

namespace {

// A matrix with all 16 values 0 and the flag clear.
ORV_Matrix4 ZeroMatrix() {
  ORV_Matrix4 m(false);
  for (auto& row : m.m_Value)
    for (float& v : row) v = 0.0f;
  return m;
}

// The determinant of the 3x3 minor of m without row r and column c.
double Minor(const float (&m)[4][4], int r, int c) {
  // The kept rows and columns in ascending order: r = 1 gives rows 0, 2, 3.
  int rows[3], cols[3];
  for (int i = 0, k = 0; i < 4; ++i)
    if (i != r) rows[k++] = i;
  for (int j = 0, k = 0; j < 4; ++j)
    if (j != c) cols[k++] = j;
  // Widening before multiplying makes each product of two floats exact.
  auto at = [&](int i, int j) { return static_cast<double>(m[rows[i]][cols[j]]); };
  return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
         at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
         at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

double Cofactor(const float (&m)[4][4], int r, int c) {
  double minor = Minor(m, r, c);
  return (r + c) % 2 == 0 ? minor : -minor;
}

// Expansion along row 0.
double Determinant(const float (&m)[4][4]) {
  double det = 0.0;
  for (int j = 0; j < 4; ++j) det += m[0][j] * Cofactor(m, 0, j);
  return det;
}

}  // namespace

bool ORV_Matrix4::operator==(const ORV_Matrix4& b) const {
  // Bitwise on purpose: -0 differs from 0 and a NaN equals itself.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  return std::memcmp(m_Value, b.m_Value, sizeof(m_Value)) == 0;
}

void ORV_Matrix4::CheckFlags() {
  if (*this == s_Identity)
    m_Flags |= ORV_MATRIX4_IDENTITY;
  else
    m_Flags &= static_cast<uint8_t>(~ORV_MATRIX4_IDENTITY);
}

// With writeValues false the old values stay behind the flag, so code that ignores the flag, such
// as Determinate, must not be used on the result.
void ORV_Matrix4::SetIdentity(bool writeValues) {
  if (writeValues) std::memcpy(m_Value, s_Identity.m_Value, sizeof(m_Value));
  m_Flags |= ORV_MATRIX4_IDENTITY;
}

void ORV_Matrix4::SetTranslate(const ORV_Vector3& t) {
  SetIdentity(true);
  m_Value[3][0] = t.x;
  m_Value[3][1] = t.y;
  m_Value[3][2] = t.z;
  // SetIdentity has set the flag; without this check a nonzero translation would be skipped by
  // Concatinate.
  CheckFlags();
}

void ORV_Matrix4::SetScale(const ORV_Vector3& s) {
  SetIdentity(true);
  m_Value[0][0] = s.x;
  m_Value[1][1] = s.y;
  m_Value[2][2] = s.z;
  CheckFlags();
}

void ORV_Matrix4::SetRotate(const ORV_Vector3& r) {
  // No values are needed: the first rotation that is not the identity is copied over them by
  // Concatinate.
  SetIdentity(false);
  Rotate(r);
}

void ORV_Matrix4::SetViewMatrix(const ORV_Vector3& eye, const ORV_Vector3& u, const ORV_Vector3& v,
                                const ORV_Vector3& n) {
  for (int i = 0; i < 3; ++i) {
    m_Value[i][0] = u[i];
    m_Value[i][1] = v[i];
    m_Value[i][2] = n[i];
    m_Value[i][3] = 0.0f;
  }
  // Moves eye to the origin: with eye (0, 0, 5) and n (0, 0, 1) the z entry is -5, so a point at z
  // = 5 lands on 0.
  m_Value[3][0] = -(eye % u);
  m_Value[3][1] = -(eye % v);
  m_Value[3][2] = -(eye % n);
  m_Value[3][3] = 1.0f;
  m_Flags &= static_cast<uint8_t>(~ORV_MATRIX4_IDENTITY);
}

void ORV_Matrix4::SetAlignAxisToN(const ORV_Vector3& n) {
  SetIdentity(true);
  float(&m)[4][4] = m_Value;
  // Keeps d, the divisor of the other branch, away from 0.
  if (std::fabs(n.y) < 1e-10f && std::fabs(n.z) < 1e-10f) {
    // n lies on the x axis: a quarter turn about y.
    m[0][0] = 0.0f, m[0][1] = 0.0f, m[0][2] = n.x;
    m[1][0] = 0.0f, m[1][1] = 1.0f, m[1][2] = 0.0f;
    m[2][0] = -n.x, m[2][1] = 0.0f, m[2][2] = 0.0f;
  } else {
    // For n = (0, 0.6, 0.8), d is 1 and the rows are (1, 0, 0), (0, 0.8, 0.6) and (0, -0.6, 0.8);
    // n times these gives (0, 0, 1).
    float d = std::sqrt(n.y * n.y + n.z * n.z);
    m[0][0] = d, m[0][1] = 0.0f, m[0][2] = n.x;
    m[1][0] = -n.y * n.x / d, m[1][1] = n.z / d, m[1][2] = n.y;
    m[2][0] = -n.x * n.z / d, m[2][1] = -n.y / d, m[2][2] = n.z;
  }
  // SetIdentity left the flag set, and SetAlignNToAxis relies on it being clear, or its Transpose
  // would return at once.
  m_Flags &= static_cast<uint8_t>(~ORV_MATRIX4_IDENTITY);
}

void ORV_Matrix4::SetAlignNToAxis(const ORV_Vector3& n) {
  SetAlignAxisToN(n);
  // The transpose of a rotation is its inverse, which reverses the mapping.
  Transpose();
}

void ORV_Matrix4::Concatinate(const ORV_Matrix4& b) {
  if (b.IsIdentity()) return;
  if (IsIdentity()) {
    *this = b;
    return;
  }
  // The left operand is copied because every value of a row is still needed after the first result
  // of that row is written.
  ORV_Matrix4 a(*this);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      m_Value[i][j] = a.m_Value[i][0] * b.m_Value[0][j] + a.m_Value[i][1] * b.m_Value[1][j] +
                      a.m_Value[i][2] * b.m_Value[2][j] + a.m_Value[i][3] * b.m_Value[3][j];
  m_Flags &= static_cast<uint8_t>(~ORV_MATRIX4_IDENTITY);
}

void ORV_Matrix4::PreMultiply(const ORV_Matrix4& b) {
  ORV_Matrix4 product(b);
  product.Concatinate(*this);
  *this = product;
}

ORV_Matrix4 operator*(const ORV_Matrix4& a, const ORV_Matrix4& b) {
  ORV_Matrix4 r(a);
  r.Concatinate(b);
  return r;
}

void ORV_Matrix4::ConcatinateChecked(ORV_Matrix4& m) {
  // RotateInPlane overwrites four values of a flagged identity; unchecked, Concatinate would skip
  // that rotation.
  m.CheckFlags();
  Concatinate(m);
}

void ORV_Matrix4::Translate(const ORV_Vector3& t) {
  ORV_Matrix4 m(false);
  m.SetTranslate(t);
  Concatinate(m);
}

void ORV_Matrix4::Scale(const ORV_Vector3& s) {
  ORV_Matrix4 m(false);
  m.SetScale(s);
  Concatinate(m);
}

// The elementary rotation in the plane of axes i and j: rows i and j hold
// (c, s) and (-s, c) in columns i and j. The negated sine is written 0 - s:
// for s = 0 that is +0, so a rotation by 0 is bitwise the identity and
// CheckFlags recognises it.
void ORV_Matrix4::RotateInPlane(float angle, int i, int j) {
  float c = std::cos(angle), s = std::sin(angle);
  ORV_Matrix4 m(true);
  m.m_Value[i][i] = c, m.m_Value[i][j] = s;
  m.m_Value[j][i] = 0.0f - s, m.m_Value[j][j] = c;
  ConcatinateChecked(m);
}

void ORV_Matrix4::RotateX(float angle) { RotateInPlane(angle, 1, 2); }
// Turns +x towards +z, against the cyclic order x, y, z that RotateX (+y to +z) and RotateZ (+x to
// +y) follow.
void ORV_Matrix4::RotateY(float angle) { RotateInPlane(angle, 0, 2); }
void ORV_Matrix4::RotateZ(float angle) { RotateInPlane(angle, 0, 1); }

void ORV_Matrix4::Rotate(const ORV_Vector3& r) {
  RotateY(r.y);
  RotateX(r.x);
  RotateZ(r.z);
}

void ORV_Matrix4::Transform(const ORV_Vector3& t, const ORV_Vector3& r, const ORV_Vector3& s) {
  Scale(s);
  Rotate(r);
  // Coming last, the translation is neither scaled nor rotated.
  Translate(t);
}

void ORV_Matrix4::AlignAxisToN(const ORV_Vector3& n) {
  ORV_Matrix4 m(false);
  m.SetAlignAxisToN(n);
  Concatinate(m);
}

void ORV_Matrix4::AlignNToAxis(const ORV_Vector3& n) {
  ORV_Matrix4 m(false);
  m.SetAlignNToAxis(n);
  Concatinate(m);
}

void ORV_Matrix4::ViewMatrix(const ORV_Vector3& eye, const ORV_Vector3& u, const ORV_Vector3& v, const ORV_Vector3& n) {
  ORV_Matrix4 m(false);
  m.SetViewMatrix(eye, u, v, n);
  Concatinate(m);
}

void ORV_Matrix4::Frustum(float l, float r, float b, float t, float n, float f) {
  ORV_Matrix4 m = ZeroMatrix();
  // The divisions need l != r, b != t and n != f.
  m.m_Value[0][0] = 2.0f * n / (r - l);
  m.m_Value[1][1] = 2.0f * n / (t - b);
  m.m_Value[2][0] = (r + l) / (r - l);
  m.m_Value[2][1] = (t + b) / (t - b);
  m.m_Value[2][2] = -(f + n) / (f - n);
  // Puts -z into w for the later division. With n = 1 and f = 3, z = -1 gives z/w = -1/1 and z =
  // -3 gives 3/3, so depth runs from -1 to 1.
  m.m_Value[2][3] = -1.0f;
  m.m_Value[3][2] = -2.0f * f * n / (f - n);
  ConcatinateChecked(m);
}

void ORV_Matrix4::Ortho(float l, float r, float b, float t, float n, float f) {
  ORV_Matrix4 m = ZeroMatrix();
  m.m_Value[0][0] = 2.0f / (r - l);
  m.m_Value[1][1] = 2.0f / (t - b);
  m.m_Value[2][2] = -2.0f / (f - n);
  m.m_Value[3][0] = -(r + l) / (r - l);
  m.m_Value[3][1] = -(t + b) / (t - b);
  m.m_Value[3][2] = -(f + n) / (f - n);
  m.m_Value[3][3] = 1.0f;
  ConcatinateChecked(m);
}

void ORV_Matrix4::Perspective(float fov, float a, float n, float f) {
  // Half the angle, in radians: fov 90 with n = 1 gives a top just under 1.
  float top = n * std::tan(fov * 0.01745f * 0.5f);
  float right = top * a;
  Frustum(-right, right, -top, top, n, f);
}

void ORV_Matrix4::Invert() {
  if (IsIdentity()) return;
  if (m_Value[3][0] == 0.0f && m_Value[3][1] == 0.0f && m_Value[3][2] == 0.0f) {
    // Rotation and view matrices without translation: the transpose is the inverse.
    Transpose();
    return;
  }
  double det = Determinant(m_Value);
  // Only an exact 0 counts as singular; a tiny determinant still yields a very large inverse.
  if (det == 0.0) return;
  // Adding +0 turns the -0 of negated zero cofactors into +0, so that an
  // inverse with identity values compares bitwise equal in CheckFlags.
  float inv[4][4];
  // The swapped indices j, i give the transposed cofactors. They are collected in inv because each
  // one reads the original values.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) inv[i][j] = static_cast<float>(Cofactor(m_Value, j, i) / det) + 0.0f;
  std::memcpy(m_Value, inv, sizeof(m_Value));
  m_Flags &= static_cast<uint8_t>(~ORV_MATRIX4_IDENTITY);
}

void ORV_Matrix4::Transpose() {
  if (IsIdentity()) return;
  // Starting at i + 1 swaps each pair once; a full loop would swap it back.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) std::swap(m_Value[i][j], m_Value[j][i]);
  m_Flags &= static_cast<uint8_t>(~ORV_MATRIX4_IDENTITY);
}

void ORV_Matrix4::NormalTransform() {
  if (IsIdentity()) return;
  Invert();
  // Must precede Transpose, which would move these values into the fourth column. For a pure
  // translation the identity remains, CheckFlags flags it and Transpose has nothing to do.
  m_Value[3][0] = m_Value[3][1] = m_Value[3][2] = 0.0f;
  CheckFlags();
  Transpose();
}

float ORV_Matrix4::Determinate() const { return static_cast<float>(Determinant(m_Value)); }
