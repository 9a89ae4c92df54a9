// The host's Matrix3: product order, point transforms, inverse and parity.

#include <gtest/gtest.h>

#include "host/Matrix3.h"
#include "tests/host/HostValueTestHelpers.h"

namespace {

constexpr float kPi = 3.14159265358979f;

void ExpectNear(const Matrix3& expected, const Matrix3& actual, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i) ExpectNear(expected[i], actual[i], tol);
}

TEST(HostMatrix3Test, ProductAppliesLeftOperandFirst) {
  Matrix3 t = TransMatrix({1, 0, 0});
  Matrix3 s = ScaleMatrix({2, 2, 2});
  ExpectNear({4, 0, 0}, Point3(1, 0, 0) * (t * s));  // translate, then scale
  ExpectNear({3, 0, 0}, Point3(1, 0, 0) * (s * t));  // scale, then translate
  Matrix3 m = t;
  m *= s;
  EXPECT_TRUE(m == t * s);
  // Incremental operations apply after the current transform.
  Matrix3 inc;
  inc.Translate({1, 0, 0});
  inc.Scale({2, 2, 2});
  EXPECT_TRUE(inc == t * s);
}

TEST(HostMatrix3Test, RotationsTurnCounterClockwiseAboutTheirAxis) {
  struct Case {
    Matrix3 m;
    Point3 in, out;
  } cases[] = {
      {RotateXMatrix(kPi / 2), {0, 1, 0}, {0, 0, 1}},
      {RotateYMatrix(kPi / 2), {0, 0, 1}, {1, 0, 0}},
      {RotateZMatrix(kPi / 2), {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) ExpectNear(c.out, c.in * c.m);
  Matrix3 r;
  r.RotateZ(kPi / 2);
  ExpectNear(RotateZMatrix(kPi / 2), r);
}

TEST(HostMatrix3Test, VectorTransformIgnoresTranslation) {
  Matrix3 m = RotateZMatrix(kPi / 2) * TransMatrix({5, 6, 7});
  ExpectNear({0, 1, 0}, m.VectorTransform({1, 0, 0}));
  ExpectNear({5, 7, 7}, Point3(1, 0, 0) * m);
  EXPECT_EQ(Point3(5, 6, 7), m.GetTrans());
  m.NoTrans();
  EXPECT_EQ(Point3(0, 0, 0), m.GetTrans());
}

TEST(HostMatrix3Test, InverseUndoesAffineTransforms) {
  Matrix3 m = ScaleMatrix({2, 0.5f, 3}) * RotateXMatrix(0.3f) * RotateYMatrix(-1.2f) * TransMatrix({4, -5, 6});
  Matrix3 inv = m.Inverse();
  ExpectNear(Matrix3(), m * inv);
  ExpectNear(Matrix3(), inv * m);
  Point3 p(1, 2, 3);
  ExpectNear(p, (p * m) * Inverse(m), 1e-4f);
  // A singular matrix gives the identity.
  EXPECT_TRUE(ScaleMatrix({1, 0, 1}).Inverse().IsIdentity());
}

TEST(HostMatrix3Test, ParityFollowsTheDeterminantSign) {
  EXPECT_FALSE(Matrix3().Parity());
  EXPECT_FLOAT_EQ(6.0f, ScaleMatrix({1, 2, 3}).Determinant3());
  EXPECT_TRUE(ScaleMatrix({-1, 1, 1}).Parity());
  EXPECT_FALSE(ScaleMatrix({-1, -1, 1}).Parity());
  EXPECT_FALSE((RotateYMatrix(2.0f) * TransMatrix({1, 1, 1})).Parity());
}

TEST(HostMatrix3Test, ConstructionAndIdentity) {
  EXPECT_TRUE(Matrix3().IsIdentity());
  Matrix3 zero(false);
  EXPECT_FALSE(zero.IsIdentity());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Point3(), zero[i]);
  zero.IdentityMatrix();
  EXPECT_TRUE(zero.IsIdentity());
  Matrix3 rows({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
  EXPECT_EQ(Point3(4, 5, 6), rows.GetRow(1));
  rows.SetRow(1, {0, 1, 0});
  EXPECT_EQ(Point3(0, 1, 0), rows[1]);
}

}  // namespace
