// ORV_Matrix4: identity flag, products and their order, inversion, normal
// transforms, alignment and projection matrices, and the host conversions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>

#include "foundation/ORV_Matrix4.h"
#include "foundation/Orv_HostValues.h"
#include "foundation/Orv_Pi.h"
#include "tests/support/ExpectNear.h"

namespace {

using ::ExpectNear;

// All sixteen values of a matrix.
::testing::AssertionResult ExpectNear(const ORV_Matrix4& actual, const ORV_Matrix4& expected, double tolerance) {
  // Stops at the first value outside the tolerance and appends its row and column, so a failure
  // names one element instead of the whole matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (::testing::AssertionResult value = ::ExpectNear(actual.m_Value[i][j], expected.m_Value[i][j], tolerance);
          !value)
        return value << " at " << i << "," << j;
  return ::testing::AssertionSuccess();
}

// Builds a matrix from values listed row by row. The list must hold sixteen of them, because the
// loop advances the iterator without checking for its end.
ORV_Matrix4 FromRows(std::initializer_list<float> values) {
  ORV_Matrix4 m(false);
  auto it = values.begin();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m_Value[i][j] = *it++;
  // The values went straight into m_Value, past the setters, so the identity flag has to be
  // brought into line with them before the matrix is used.
  m.CheckFlags();
  return m;
}

// A default-constructed matrix placed over memory full of junk, so that a
// read of its never-written values would show.
struct JunkMatrix {
  // Aligned like the matrix because placement new builds the object inside these bytes. The
  // pointer m refers to this very storage, so a copy of the struct would still point at the
  // original's matrix.
  alignas(ORV_Matrix4) unsigned char storage[sizeof(ORV_Matrix4)];
  ORV_Matrix4* m;
  JunkMatrix() {
    // The fill has to come before the construction; the bytes that the constructor leaves alone
    // then keep the junk.
    std::memset(storage, 0x5a, sizeof(storage));
    m = new (storage) ORV_Matrix4;
  }
};

TEST(Matrix4Test, DefaultConstructedTransformsPointsToThemselves) {
  JunkMatrix junk;
  EXPECT_TRUE(junk.m->IsIdentity());
  ORV_Vector3 p(1.5f, -2, 7);
  EXPECT_EQ(p, *junk.m * p);
  EXPECT_EQ(p, p * *junk.m);
  ORV_Vector4 q;
  // The input w of 9 comes back as 1: TransformPoint treats its argument as a point, even when the
  // identity flag spares the multiplication.
  junk.m->TransformPoint(ORV_Vector4(1, 2, 3, 9), q);
  EXPECT_EQ(ORV_Vector4(1, 2, 3, 1), q);

  // Concatenating onto it takes the other matrix as it is.
  ORV_Matrix4 t;
  t.SetTranslate({1, 2, 3});
  junk.m->Concatinate(t);
  EXPECT_FALSE(junk.m->IsIdentity());
  EXPECT_TRUE(*junk.m == t);
}

TEST(Matrix4Test, BoolConstructorWritesIdentityOrNothing) {
  ORV_Matrix4 id(true);
  EXPECT_TRUE(id.IsIdentity());
  EXPECT_TRUE(id == ORV_Matrix4::s_Identity);
  ORV_Matrix4 blank(false);
  // Only the flag is tested here, since the values of this matrix were never written and comparing
  // them would mean nothing.
  EXPECT_FALSE(blank.IsIdentity());
}

TEST(Matrix4Test, EqualityIsBitwiseAndIgnoresFlags) {
  ORV_Matrix4 a(true), b(true);
  // Clearing the flags on one side only makes the two matrices differ in nothing but their flags.
  b.m_Flags = 0;
  EXPECT_TRUE(a == b);
  b.m_Value[3][0] = -0.0f;  // equal as a float, not bitwise
  EXPECT_FALSE(a == b);
  // The recomputed flag stays clear because of the negative zero, so an identity must match bit
  // for bit here too.
  b.CheckFlags();
  EXPECT_FALSE(b.IsIdentity());
}

TEST(Matrix4Test, SetOperationsSetTheIdentityFlagOnlyForIdentityValues) {
  ORV_Matrix4 m;
  m.SetTranslate({0, 0, 0});
  EXPECT_TRUE(m.IsIdentity());
  m.SetTranslate({0, 0, 1});
  EXPECT_FALSE(m.IsIdentity());
  m.SetScale({1, 1, 1});
  EXPECT_TRUE(m.IsIdentity());
  m.SetScale({1, 2, 1});
  EXPECT_FALSE(m.IsIdentity());
  m.SetRotate({0, 0, 0});
  EXPECT_TRUE(m.IsIdentity());
  // An eye at the origin with the standard axes yields identity values, yet this setter leaves the
  // flag clear. Code that needs the flag after it has to call CheckFlags.
  m.SetViewMatrix({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_FALSE(m.IsIdentity());
  EXPECT_TRUE(ExpectNear(m, ORV_Matrix4::s_Identity, 0.0f));
  // Passing false still leaves the matrix flagged as identity, so the argument does not switch the
  // flag off.
  m.SetIdentity(false);
  EXPECT_TRUE(m.IsIdentity());
}

TEST(Matrix4Test, StaleIdentityFlagHidesValuesUntilChecked) {
  ORV_Matrix4 m(true);
  // Element [3][0] is the x translation. While the flag is stale the product returns the point as
  // it came; after CheckFlags the value counts and x becomes 1 + 5 = 6.
  m.m_Value[3][0] = 5;
  EXPECT_EQ(ORV_Vector3(1, 1, 1), m * ORV_Vector3(1, 1, 1));
  m.CheckFlags();
  EXPECT_EQ(ORV_Vector3(6, 1, 1), m * ORV_Vector3(1, 1, 1));
}

TEST(Matrix4Test, ConcatinateAppliesTheArgumentAfterThis) {
  ORV_Matrix4 m;
  m.Translate({1, 0, 0});
  m.Scale({2, 2, 2});
  // Translate first, then scale.
  EXPECT_TRUE(ExpectNear(m * ORV_Vector3(1, 0, 0), {4, 0, 0}, 1e-5f));

  ORV_Matrix4 s, t;
  s.SetScale({2, 2, 2});
  t.SetTranslate({1, 0, 0});
  // The left operand acts first: s * t gives 1 * 2 + 1 = 3, while t * s gives (1 + 1) * 2 = 4.
  EXPECT_TRUE(ExpectNear((s * t) * ORV_Vector3(1, 0, 0), {3, 0, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear((t * s) * ORV_Vector3(1, 0, 0), {4, 0, 0}, 1e-5f));

  ORV_Matrix4 pre = t;
  pre.PreMultiply(s);  // s applied before t
  // Equality is bitwise, so PreMultiply and the product operator must agree to the last bit, not
  // merely within rounding.
  EXPECT_TRUE(pre == s * t);
  ORV_Matrix4 acc = s;
  acc *= t;
  EXPECT_TRUE(acc == s * t);
}

TEST(Matrix4Test, ProductOfInversesClearsFlagEvenWhenIdentity) {
  ORV_Matrix4 a, b;
  a.SetTranslate({1, 2, 3});
  b.SetTranslate({-1, -2, -3});
  // The opposite translations cancel exactly, so the values match the identity bit for bit. The
  // product does not derive its flag from the result, which is why the flag stays clear.
  ORV_Matrix4 p = a * b;
  EXPECT_TRUE(p == ORV_Matrix4::s_Identity);
  EXPECT_FALSE(p.IsIdentity());
}

TEST(Matrix4Test, PreMultiplyWithIdentityOperands) {
  ORV_Matrix4 id, t;
  t.SetTranslate({1, 2, 3});
  // m begins as a flagged identity, so the first PreMultiply must take over t's values and drop
  // the flag. The second has an identity operand and must change nothing.
  ORV_Matrix4 m = id;
  m.PreMultiply(t);
  EXPECT_TRUE(m == t);
  EXPECT_FALSE(m.IsIdentity());
  m.PreMultiply(id);
  EXPECT_TRUE(m == t);
}

TEST(Matrix4Test, ElementaryRotationsFollowTheTables) {
  // Two images per axis pin down the direction of the turn. RotateX takes y to z and RotateZ takes
  // x to y, as in the right-handed rule, but RotateY takes x to z where that rule takes z to x.
  // Its sign is therefore the opposite one, and callers that bring angles from elsewhere have to
  // allow for it.
  struct Case {
    void (ORV_Matrix4::*rotate)(float);
    ORV_Vector3 in, out;  // a quarter turn
  } cases[] = {
      {&ORV_Matrix4::RotateX, {0, 1, 0}, {0, 0, 1}}, {&ORV_Matrix4::RotateX, {0, 0, 1}, {0, -1, 0}},
      {&ORV_Matrix4::RotateY, {1, 0, 0}, {0, 0, 1}}, {&ORV_Matrix4::RotateY, {0, 0, 1}, {-1, 0, 0}},
      {&ORV_Matrix4::RotateZ, {1, 0, 0}, {0, 1, 0}}, {&ORV_Matrix4::RotateZ, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    ORV_Matrix4 m;
    (m.*c.rotate)(ORV_PI / 2);
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_TRUE(ExpectNear(m * c.in, c.out, 1e-5f));
  }
}

TEST(Matrix4Test, RotationByZeroLeavesAnyMatrixAndItsFlagsUnchanged) {
  for (auto rotate : {&ORV_Matrix4::RotateX, &ORV_Matrix4::RotateY, &ORV_Matrix4::RotateZ}) {
    ORV_Matrix4 id;
    (id.*rotate)(0.0f);
    EXPECT_TRUE(id.IsIdentity());

    // A general matrix with a translation, so that a stray multiplication or a rewritten flag
    // would show up in the bitwise comparison and in the flags.
    ORV_Matrix4 m = FromRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 1, 1, 1, 1});
    ORV_Matrix4 before = m;
    (m.*rotate)(0.0f);
    EXPECT_TRUE(m == before);
    EXPECT_EQ(before.m_Flags, m.m_Flags);
  }
}

TEST(Matrix4Test, RotateAppliesYThenXThenZ) {
  ORV_Matrix4 r;
  // The vector holds one angle per axis in x, y, z order, but the rotations are applied in the
  // order y, x, z. With two quarter turns the orders give clearly different results.
  r.Rotate({ORV_PI / 2, ORV_PI / 2, 0});
  ORV_Matrix4 yx;
  yx.RotateY(ORV_PI / 2);
  yx.RotateX(ORV_PI / 2);
  ORV_Matrix4 xy;
  xy.RotateX(ORV_PI / 2);
  xy.RotateY(ORV_PI / 2);
  EXPECT_TRUE(ExpectNear(r, yx, 1e-5f));
  ORV_Vector3 p(1, 0, 0);
  // Y first: x -> z, then X: z -> -y.
  EXPECT_TRUE(ExpectNear(r * p, {0, -1, 0}, 1e-5f));
  // In the other order the turn about x leaves the x axis where it is, and the turn about y then
  // carries it to z.
  EXPECT_TRUE(ExpectNear(xy * p, {0, 0, 1}, 1e-5f));

  ORV_Matrix4 full;
  full.Rotate({0.3f, 0.5f, 0.7f});
  ORV_Matrix4 steps;
  steps.RotateY(0.5f);
  steps.RotateX(0.3f);
  steps.RotateZ(0.7f);
  EXPECT_TRUE(ExpectNear(full, steps, 1e-5f));
  // This matrix starts with no values written, so SetRotate has to fill all of it rather than only
  // the rotation part.
  ORV_Matrix4 set(false);
  set.SetRotate({0.3f, 0.5f, 0.7f});
  EXPECT_TRUE(ExpectNear(set, steps, 1e-5f));
}

TEST(Matrix4Test, TransformScalesThenRotatesThenTranslates) {
  ORV_Matrix4 m;
  m.Transform({10, 0, 0}, {0, 0, ORV_PI / 2}, {2, 1, 1});
  // (1, 0, 0) -> scale (2, 0, 0) -> rotate z (0, 2, 0) -> translate (10, 2, 0).
  EXPECT_TRUE(ExpectNear(m * ORV_Vector3(1, 0, 0), {10, 2, 0}, 1e-5f));
}

TEST(Matrix4Test, InvertCases) {
  ORV_Matrix4 rot;
  rot.Rotate({0.4f, -1.1f, 2.0f});
  ORV_Matrix4 rotT = rot;
  rotT.Transpose();

  ORV_Matrix4 scale;
  scale.SetScale({2, 2, 2});

  ORV_Matrix4 trans, transInv;
  trans.SetTranslate({1, 2, 3});
  transInv.SetTranslate({-1, -2, -3});

  ORV_Matrix4 affine;
  affine.Transform({1, -2, 0.5f}, {0.2f, 0.3f, 0.4f}, {2, 3, 0.5f});

  // The second row is twice the first, so the determinant is 0 and no inverse exists. With a
  // translation in the last row, Invert then leaves the values as they are.
  ORV_Matrix4 singular = FromRows({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 5, 6, 7, 1});

  struct Case {
    const char* name;
    ORV_Matrix4 m, expected;
  } cases[] = {
      {"rotation inverts to its transpose", rot, rotT},
      {"scale without translation inverts by transposing", scale, scale},
      {"translation", trans, transInv},
      {"singular with translation stays unchanged", singular, singular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV_Matrix4 m = c.m;
    m.Invert();
    EXPECT_TRUE(ExpectNear(m, c.expected, 1e-5f));
  }

  // A general affine matrix times its inverse is the identity.
  ORV_Matrix4 inv = affine;
  // The scale factors 2, 3 and 0.5 differ and a translation is present, so transposing would not
  // do and a true inverse has to be computed.
  inv.Invert();
  EXPECT_FALSE(inv.IsIdentity());
  EXPECT_TRUE(ExpectNear(affine * inv, ORV_Matrix4::s_Identity, 1e-5f));
  ORV_Vector3 p(0.3f, 4, -2);
  EXPECT_TRUE(ExpectNear((p * affine) * inv, p, 1e-4f));

  // A flagged identity is not touched, whatever its values.
  JunkMatrix junk;
  // The comparison after Invert is bitwise, so Invert may not even write proper identity values
  // over the junk.
  ORV_Matrix4 before = *junk.m;
  junk.m->Invert();
  EXPECT_TRUE(*junk.m == before);
  EXPECT_TRUE(junk.m->IsIdentity());
}

TEST(Matrix4Test, TransposeSwapsAndClearsFlagButSkipsFlaggedIdentity) {
  ORV_Matrix4 m = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  m.Transpose();
  EXPECT_TRUE(m == FromRows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
  ORV_Matrix4 id(true);
  id.m_Value[0][1] = 3;  // stale flag: Transpose must not look
  id.Transpose();
  EXPECT_EQ(3.0f, id.m_Value[0][1]);
  EXPECT_TRUE(id.IsIdentity());
}

TEST(Matrix4Test, NormalTransformKeepsNormalsPerpendicularToSurfaces) {
  ORV_Matrix4 m;
  // The unequal scale factors matter: under them the matrix itself would tilt a normal away from
  // its surface, so transforming n with m directly would fail the checks below.
  m.Transform({5, -3, 2}, {0.3f, 0.8f, -0.2f}, {1, 3, 0.5f});
  ORV_Matrix4 nm = m;
  nm.NormalTransform();
  // A normal is a direction, so the translation of 5 along x must not survive in the normal
  // transform.
  EXPECT_EQ(0.0f, nm.m_Value[3][0]);
  // Plane through the origin with normal n contains tangents t1, t2.
  ORV_Vector3 n = ORV_Vector3(1, 2, 3).Normalized();
  // The dot product of (1, 2, 3) and (2, -1, 0) is 2 - 2 + 0 = 0, so t1 lies in the plane. The
  // operator ^ is the cross product, which makes t2 perpendicular to n as well, and % is the dot
  // product.
  ORV_Vector3 t1 = ORV_Vector3(2, -1, 0), t2 = n ^ t1;
  // The tangents go through m as points and pick up its translation. Subtracting the image of the
  // origin removes it and leaves the transformed direction.
  ORV_Vector3 o = m * ORV_Vector3(0, 0, 0);
  ORV_Vector3 n2 = nm * n;
  EXPECT_NEAR(0.0f, n2 % (m * t1 - o), 1e-4f);
  EXPECT_NEAR(0.0f, n2 % (m * t2 - o), 1e-4f);

  ORV_Matrix4 id;
  id.NormalTransform();
  EXPECT_TRUE(id.IsIdentity());
  // A pure translation has the identity as its normal transform.
  ORV_Matrix4 t;
  t.SetTranslate({4, 5, 6});
  t.NormalTransform();
  EXPECT_TRUE(t.IsIdentity());
}

TEST(Matrix4Test, DeterminateExpandsStoredValues) {
  EXPECT_FLOAT_EQ(1.0f, ORV_Matrix4(true).Determinate());
  ORV_Matrix4 s;
  s.SetScale({2, 3, 4});
  EXPECT_FLOAT_EQ(24.0f, s.Determinate());
  // The exchanged first two rows contribute -1 and the third row 2, which gives -2. The
  // translation 7, 8, 9 has no influence because the last column is 0, 0, 0, 1.
  EXPECT_FLOAT_EQ(-2.0f, FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 7, 8, 9, 1}).Determinate());
  // The first and third rows add up to twice the second, 1 + 9 = 2 * 5 and so on, so the rows are
  // dependent and the determinant is 0.
  EXPECT_FLOAT_EQ(0.0f, FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}).Determinate());
  // The upper 3x3 part alone has determinant 0. The 3 comes from the 1 at the end of the first
  // row, so the fourth column has to take part in the expansion.
  EXPECT_FLOAT_EQ(3.0f, FromRows({2, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 3, 1}).Determinate());
}

TEST(Matrix4Test, VectorTimesMatrixEqualsMatrixTimesVector) {
  ORV_Matrix4 m;
  m.Transform({1, 2, 3}, {0.1f, 0.2f, 0.3f}, {1, 2, 3});
  ORV_Vector3 p(3, -1, 2);
  // The comparison is exact, so both operand orders must perform the same arithmetic; neither of
  // them applies the transposed matrix.
  EXPECT_EQ(m * p, p * m);
  ORV_Vector4 q(3, -1, 2, 0.5f);
  EXPECT_EQ(m * q, q * m);
  // The four-component form keeps w: w = 0 drops the translation.
  ORV_Vector4 dir = m * ORV_Vector4(1, 0, 0, 0);
  // The three-component product treats its argument as a point with w = 1, so the image of the
  // origin is subtracted to obtain a pure direction.
  ORV_Vector3 d3 = m * ORV_Vector3(1, 0, 0) - m * ORV_Vector3(0, 0, 0);
  EXPECT_NEAR(d3.x, dir.x, 1e-5f);
  EXPECT_NEAR(d3.y, dir.y, 1e-5f);
  EXPECT_EQ(0.0f, dir.w);
}

TEST(Matrix4Test, TransformPointMayWriteOverItsInput) {
  ORV_Matrix4 m;
  m.RotateZ(ORV_PI / 2);
  m.Translate({1, 0, 0});
  ORV_Vector3 p(1, 0, 0);
  // Source and destination are the same vector, so the inputs must be read before the results are
  // stored. The point turns from (1, 0, 0) to (0, 1, 0) and then moves to (1, 1, 0).
  m.TransformPoint(p, p);
  EXPECT_TRUE(ExpectNear(p, {1, 1, 0}, 1e-5f));
}

TEST(Matrix4Test, ViewMatrixMovesEyeToOriginAndAxesOntoUVN) {
  ORV_Vector3 eye(1, 2, 3);
  // The axes are a cyclic permutation of x, y, z, so exchanging two of them or using the
  // transposed rotation would give wrong images.
  ORV_Vector3 u(0, 0, 1), v(1, 0, 0), n(0, 1, 0);
  ORV_Matrix4 m;
  m.SetViewMatrix(eye, u, v, n);
  EXPECT_TRUE(ExpectNear(m * eye, {0, 0, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear(m * (eye + u), {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear(m * (eye + v), {0, 1, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear(m * (eye + n), {0, 0, 1}, 1e-5f));
  ORV_Matrix4 inc;
  // This translation acts first and carries (0, 2, 3) to the eye at (1, 2, 3). The appended view
  // matrix then sees eye + u, which lands on (1, 0, 0).
  inc.Translate({1, 0, 0});
  inc.ViewMatrix(eye, u, v, n);
  EXPECT_TRUE(ExpectNear(inc * (ORV_Vector3(0, 2, 3) + u), {1, 0, 0}, 1e-5f));
}

TEST(Matrix4Test, AlignAxisToNMapsNOntoZ) {
  const ORV_Vector3 dirs[] = {
      {1, 0, 0},
      {-1, 0, 0},
      {0, 1, 0},
      {0, 0, -1},
      ORV_Vector3(1, 2, 3).Normalized(),
      ORV_Vector3(-3, 0.1f, -1).Normalized(),
  };
  for (const ORV_Vector3& n : dirs) {
    SCOPED_TRACE(::testing::Message() << n.x << " " << n.y << " " << n.z);
    ORV_Matrix4 m;
    m.SetAlignAxisToN(n);
    EXPECT_FALSE(m.IsIdentity());
    EXPECT_TRUE(ExpectNear(m * n, {0, 0, 1}, 1e-5f));
    // A determinant of 1 rules out a mirrored basis, which could also carry n onto z.
    EXPECT_NEAR(1.0f, m.Determinate(), 1e-5f);
    ORV_Matrix4 back;
    back.SetAlignNToAxis(n);
    EXPECT_TRUE(ExpectNear(back * ORV_Vector3(0, 0, 1), n, 1e-5f));
    ORV_Matrix4 inc;
    inc.AlignNToAxis(n);
    EXPECT_TRUE(ExpectNear(inc, back, 1e-5f));
    // Appended to the opposite alignment, this must cancel it completely, including any turn about
    // n that the mapping of n alone would leave open.
    inc.AlignAxisToN(n);
    EXPECT_TRUE(ExpectNear(inc, ORV_Matrix4::s_Identity, 1e-5f));
  }
}

TEST(Matrix4Test, AlignAxisToNUsesAxisCaseOnX) {
  ORV_Matrix4 m;
  m.SetAlignAxisToN({1, 0, 0});
  EXPECT_TRUE(ExpectNear(m, FromRows({0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}), 1e-5f));
  m.SetAlignAxisToN({-1, 0, 0});
  EXPECT_TRUE(ExpectNear(m, FromRows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}), 1e-5f));
  // For n already on z the result holds exact identity values, and still the flag stays clear.
  m.SetAlignAxisToN({0, 0, 1});
  EXPECT_TRUE(ExpectNear(m, ORV_Matrix4::s_Identity, 0.0f));
  EXPECT_FALSE(m.IsIdentity());
}

TEST(Matrix4Test, FrustumAndOrthoMatchOpenGLMemoryLayout) {
  ORV_Matrix4 f;
  f.Frustum(-1, 3, -2, 2, 1, 10);
  // The entries are 2n/(r-l) = 2/4, 2n/(t-b) = 2/4, (r+l)/(r-l) = 2/4, -(f+n)/(f-n) = -11/9 and
  // -2fn/(f-n) = -20/9. Stored row by row for row vectors, they have the same memory order as
  // OpenGL's column-major matrices.
  const float expectedF[16] = {2.0f / 4, 0, 0, 0, 0, 2.0f / 4, 0, 0, 2.0f / 4, 0, -11.0f / 9, -1, 0, 0, -20.0f / 9, 0};
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(expectedF[k], f.m_Value[k / 4][k % 4]) << k;
  // A point on the near plane maps to depth -1, one on the far plane to +1.
  ORV_Vector4 pn = f * ORV_Vector4(3, 2, -1, 1);
  EXPECT_NEAR(-1.0f, pn.z / pn.w, 1e-5f);
  EXPECT_NEAR(1.0f, pn.x / pn.w, 1e-5f);
  ORV_Vector4 pf = f * ORV_Vector4(0, 0, -10, 1);
  EXPECT_NEAR(1.0f, pf.z / pf.w, 1e-5f);

  ORV_Matrix4 o;
  o.Ortho(0, 4, 0, 2, 1, 3);
  // The scales are 2/4, 2/2 and -2/(3-1), and the offsets are -4/4, -2/2 and -4/2.
  const float expectedO[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, -1, -1, -2, 1};
  for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(expectedO[k], o.m_Value[k / 4][k % 4]) << k;

  // Projections concatenate after the current transform.
  ORV_Matrix4 t;
  t.Translate({0, 0, -5});
  t.Ortho(0, 4, 0, 2, 1, 3);
  // The translation puts the origin at z = -5, and the projection turns that into -1 * -5 - 2 = 3.
  EXPECT_TRUE(ExpectNear(t * ORV_Vector3(0, 0, 0), {-1, -1, 3}, 1e-5f));
}

TEST(Matrix4Test, PerspectiveIsASymmetricFrustum) {
  ORV_Matrix4 p;
  p.Perspective(90.0f, 2.0f, 1.0f, 100.0f);
  // Perspective is compared with a tolerance of 0, so the test must use the same rounded degree
  // factor. The half angle becomes 0.78525 instead of pi / 4, which makes top about 0.9997 and
  // explains the looser tolerance on the last check.
  float top = std::tan(90.0f * 0.01745f * 0.5f);
  ORV_Matrix4 f;
  f.Frustum(-2 * top, 2 * top, -top, top, 1.0f, 100.0f);
  EXPECT_TRUE(ExpectNear(p, f, 0.0f));
  EXPECT_NEAR(1.0f, p.m_Value[1][1], 1e-3f);
}

TEST(Matrix4Test, ProjectiveTransformTreatsPointAsColumnVector) {
  ORV_Matrix4 m = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  ORV_Vector4 r = Orv_ProjectiveTransform({1, 0, -1}, m);
  // Every row is multiplied by (1, 0, -1, 1), so here the fourth column acts as the translation.
  // The ordinary product takes it from the fourth row instead.
  EXPECT_EQ(ORV_Vector4(1 - 3 + 4, 5 - 7 + 8, 9 - 11 + 12, 13 - 15 + 16), r);
  // No identity shortcut: the values count even under a set flag.
  ORV_Matrix4 flagged(true);
  flagged.m_Value[0][3] = 7;
  EXPECT_EQ(ORV_Vector4(8, 2, 3, 1), Orv_ProjectiveTransform({1, 2, 3}, flagged));
}

TEST(Matrix4Test, HostTransformsConvertRowForRow) {
  Matrix3 host;
  host.RotateZ(0.7f);
  host.Scale({2, 1, 3});
  host.Translate({4, -5, 6});
  ORV_Matrix4 m = Orv_MAXMatrix3ToMatrix4(host);
  EXPECT_FALSE(m.IsIdentity());
  // The host matrix has only three columns, so the conversion has to supply the fourth as 0, 0, 0,
  // 1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(i == 3 ? 1.0f : 0.0f, m.m_Value[i][3]);
  Point3 p(1, 2, 3);
  ORV_Vector3 engine = m * Orv_MAXPoint3ToVector3(p);
  Point3 hostP = p * host;
  EXPECT_TRUE(ExpectNear(engine, Orv_MAXPoint3ToVector3(hostP), 1e-5f));
  // The comparison is exact, since the way there and back only moves values and does not compute
  // with them.
  EXPECT_TRUE(Orv_Matrix4ToMAXMatrix3(m) == host);
  Matrix3 out(false);
  Orv_Matrix4ToMAXMatrix3(m, out);
  EXPECT_TRUE(out == host);

  EXPECT_TRUE(Orv_MAXMatrix3ToMatrix4(Matrix3()).IsIdentity());
  EXPECT_EQ(Point3(1, -2, 3), Orv_Vector3ToMAXPoint3({1, -2, 3}));
}

TEST(Matrix4Test, FlaggedIdentityConvertsToHostIdentity) {
  JunkMatrix junk;
  // The conversion has to go by the flag; copying the stored values would hand the junk on to the
  // host.
  EXPECT_TRUE(Orv_Matrix4ToMAXMatrix3(*junk.m).IsIdentity());
}

}  // namespace
