// The host's Matrix3: product order, point transforms, inverse and parity.

#include <gtest/gtest.h>

#include "host/HostPi.h"
#include "host/Matrix3.h"
#include "tests/support/ExpectNear.h"

namespace {

using ::ExpectNear;

// The four rows of a Matrix3, each through the point check.
::testing::AssertionResult ExpectNear(const Matrix3& actual, const Matrix3& expected, double tolerance) {
  // The leading :: picks the point overload. The loop stops at the first row that differs and
  // names it; row 3 is the translation.
  for (int i = 0; i < 4; ++i)
    if (::testing::AssertionResult row = ::ExpectNear(actual[i], expected[i], tolerance); !row)
      return row << " in row " << i;
  return ::testing::AssertionSuccess();
}

// Points are row vectors, so p * (t * s) equals (p * t) * s. For x = 1 that gives (1 + 1) * 2 = 4,
// and the swapped product gives 1 * 2 + 1 = 3.
TEST(HostMatrix3Test, ProductAppliesLeftOperandFirst) {
  Matrix3 t = TransMatrix({1, 0, 0});
  Matrix3 s = ScaleMatrix({2, 2, 2});
  EXPECT_TRUE(ExpectNear(Point3(1, 0, 0) * (t * s), {4, 0, 0}, 1e-5f));  // translate, then scale
  EXPECT_TRUE(ExpectNear(Point3(1, 0, 0) * (s * t), {3, 0, 0}, 1e-5f));  // scale, then translate
  Matrix3 m = t;
  m *= s;
  // Compared exactly, without a tolerance: *= and the incremental calls below must give the very
  // same floats as operator*.
  EXPECT_TRUE(m == t * s);
  // Incremental operations apply after the current transform.
  Matrix3 inc;
  inc.Translate({1, 0, 0});
  inc.Scale({2, 2, 2});
  EXPECT_TRUE(inc == t * s);
}

// A positive quarter turn follows the cycle X to Y, Y to Z, Z to X. A turn with the wrong sign
// would land on the negative axis and fail.
TEST(HostMatrix3Test, RotationsTurnCounterClockwiseAboutTheirAxis) {
  struct Case {
    Matrix3 m;
    Point3 in, out;
  } cases[] = {
      {RotateXMatrix(HOST_PI / 2), {0, 1, 0}, {0, 0, 1}},
      {RotateYMatrix(HOST_PI / 2), {0, 0, 1}, {1, 0, 0}},
      {RotateZMatrix(HOST_PI / 2), {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) EXPECT_TRUE(ExpectNear(c.in * c.m, c.out, 1e-5f));
  Matrix3 r;
  r.RotateZ(HOST_PI / 2);
  EXPECT_TRUE(ExpectNear(r, RotateZMatrix(HOST_PI / 2), 1e-5f));
}

TEST(HostMatrix3Test, VectorTransformIgnoresTranslation) {
  // The rotation comes first, so the point (1, 0, 0) turns to (0, 1, 0) and then moves to (5, 7,
  // 7). The vector takes the turn alone.
  Matrix3 m = RotateZMatrix(HOST_PI / 2) * TransMatrix({5, 6, 7});
  EXPECT_TRUE(ExpectNear(m.VectorTransform({1, 0, 0}), {0, 1, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear(Point3(1, 0, 0) * m, {5, 7, 7}, 1e-5f));
  EXPECT_EQ(Point3(5, 6, 7), m.GetTrans());
  m.NoTrans();
  EXPECT_EQ(Point3(0, 0, 0), m.GetTrans());
}

TEST(HostMatrix3Test, InverseUndoesAffineTransforms) {
  // The uneven scale matters: the inverse of a pure rotation is its transpose, and a shortcut of
  // that kind would fail here.
  Matrix3 m = ScaleMatrix({2, 0.5f, 3}) * RotateXMatrix(0.3f) * RotateYMatrix(-1.2f) * TransMatrix({4, -5, 6});
  Matrix3 inv = m.Inverse();
  EXPECT_TRUE(ExpectNear(m * inv, Matrix3(), 1e-5f));
  EXPECT_TRUE(ExpectNear(inv * m, Matrix3(), 1e-5f));
  Point3 p(1, 2, 3);
  // The tolerance is ten times wider because the point passes through larger coordinates, and
  // their rounding error comes back with it.
  EXPECT_TRUE(ExpectNear((p * m) * Inverse(m), p, 1e-4f));
  // A singular matrix gives the identity.
  EXPECT_TRUE(ScaleMatrix({1, 0, 1}).Inverse().IsIdentity());
}

// Parity is true when the determinant is negative, that is, when the matrix mirrors. One flipped
// axis gives -1; two flipped axes give +1, which is a plain rotation. Translation plays no part.
TEST(HostMatrix3Test, ParityFollowsTheDeterminantSign) {
  EXPECT_FALSE(Matrix3().Parity());
  EXPECT_FLOAT_EQ(6.0f, ScaleMatrix({1, 2, 3}).Determinant3());
  EXPECT_TRUE(ScaleMatrix({-1, 1, 1}).Parity());
  EXPECT_FALSE(ScaleMatrix({-1, -1, 1}).Parity());
  EXPECT_FALSE((RotateYMatrix(2.0f) * TransMatrix({1, 1, 1})).Parity());
}

TEST(HostMatrix3Test, ConstructionAndIdentity) {
  EXPECT_TRUE(Matrix3().IsIdentity());
  // Passing false gives a matrix with all four rows zero instead of the identity, so it has to be
  // filled before use.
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
