// ORV_Vector3 and ORV_Vector4 arithmetic, normalisation, reflection and refraction.

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "foundation/ORV_Vector3.h"
#include "foundation/ORV_Vector4.h"
#include "tests/support/ExpectNear.h"

// Pins down the layout, the operators and the numeric edge cases of the two vector types.
// Compile-time checks come first; the tests then build small vectors by hand and compare results
// with values worked out beside them. The tests share no state, so their order does not matter.
// Equality is exact where the values are exact in binary, and a tolerance absorbs rounding from
// square roots and divisions. Some refraction tests take Reflect as the expected answer, so a
// fault in Reflect shows up there too.
static_assert(std::is_trivially_default_constructible_v<ORV_Vector3>);
static_assert(std::is_trivially_copyable_v<ORV_Vector3>);
// Three floats without padding: elements of an array lie 12 bytes apart, and a virtual method or
// an extra member would stop the build here.
static_assert(sizeof(ORV_Vector3) == 3 * sizeof(float));
// A trivial default constructor leaves the components indeterminate, so a vector declared without
// values must be assigned before it is read.
static_assert(std::is_trivially_default_constructible_v<ORV_Vector4>);
static_assert(sizeof(ORV_Vector4) == 4 * sizeof(float));

namespace {

TEST(Vector3Test, CrossProductIsRightHandedAndOrthogonal) {
  EXPECT_TRUE(ExpectNear(ORV_Vector3(1, 0, 0) ^ ORV_Vector3(0, 1, 0), {0, 0, 1}, 1e-5f));
  EXPECT_TRUE(ExpectNear(ORV_Vector3(0, 1, 0) ^ ORV_Vector3(0, 0, 1), {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear(Orv_CrossProduct(ORV_Vector3(0, 0, 1), ORV_Vector3(1, 0, 0)), {0, 1, 0}, 1e-5f));
  ORV_Vector3 a(1, 2, 3), b(-4, 0.5f, 2);
  ORV_Vector3 c = a ^ b;
  // Gives (2.5, -14, 8.5). Against a the dot product is 2.5 - 28 + 25.5 = 0 and against b it is
  // -10 - 7 + 17 = 0, with no rounding on the way.
  EXPECT_TRUE(ExpectNear(c, {2 * 2 - 3 * 0.5f, 3 * -4 - 1 * 2, 1 * 0.5f - 2 * -4}, 1e-5f));
  EXPECT_FLOAT_EQ(0.0f, c % a);
  EXPECT_FLOAT_EQ(0.0f, Orv_DotProduct(c, b));
}

TEST(Vector3Test, ArithmeticIsComponentwise) {
  ORV_Vector3 a(1, 2, 3), b(4, 5, 6);
  EXPECT_EQ(ORV_Vector3(5, 7, 9), a + b);
  EXPECT_EQ(ORV_Vector3(-3, -3, -3), a - b);
  EXPECT_EQ(ORV_Vector3(-1, -2, -3), -a);
  EXPECT_EQ(ORV_Vector3(2, 4, 6), a * 2.0f);
  EXPECT_EQ(ORV_Vector3(2, 4, 6), 2.0f * a);
  EXPECT_EQ(ORV_Vector3(0.5f, 1, 1.5f), a / 2.0f);
  EXPECT_FLOAT_EQ(32.0f, a % b);
  EXPECT_FLOAT_EQ(3.0f, ORV_Vector3(1, 2, 2).Magnitude());
  ORV_Vector3 c = a;
  c[1] = 7;
  EXPECT_EQ(ORV_Vector3(1, 7, 3), c);
}

// Lengths 0 and 1e-11 come back as they were while 2e-5 is still scaled to 1, so the cut-off must
// stay between those two.
TEST(Vector3Test, NormalizeLeavesTinyVectorsUnchanged) {
  struct Case {
    ORV_Vector3 in, expected;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{1e-11f, 0, 0}, {1e-11f, 0, 0}},
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{0, -2e-5f, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    // Normalize changes its object, so it gets a copy; Normalized works on the const original.
    ORV_Vector3 v = c.in;
    EXPECT_TRUE(ExpectNear(v.Normalize(), c.expected, 1e-5f));
    EXPECT_TRUE(ExpectNear(c.in.Normalized(), c.expected, 1e-5f));
  }
}

TEST(Vector3Test, ReflectMirrorsAboutNormal) {
  EXPECT_TRUE(ExpectNear(ORV_Vector3(1, -1, 0).Reflect({0, 1, 0}), {1, 1, 0}, 1e-5f));
  EXPECT_TRUE(ExpectNear(ORV_Vector3(0, 0, -1).Reflect({0, 0, 1}), {0, 0, 1}, 1e-5f));
}

TEST(Vector3Test, RefractFollowsSnellsLaw) {
  // The sine and cosine of 45 degrees, about 0.7071, so d.x is the sine of the angle to n.
  const float s = std::sqrt(0.5f);
  ORV_Vector3 d(s, -s, 0), n(0, 1, 0);
  // Equal indices: unchanged.
  EXPECT_EQ(d, d.Refract(n, 1.3f, 1.3f));
  // Into glass: sin(out) = sin(in) / 1.5, still heading down.
  ORV_Vector3 t = d.Refract(n, 1.0f, 1.5f);
  EXPECT_NEAR(1.0f, t.Magnitude(), 1e-6f);
  // The part along the surface is scaled by eta1 / eta2: 0.7071 / 1.5 = 0.4714, which leaves about
  // -0.882 for y.
  EXPECT_NEAR(s / 1.5f, t.x, 1e-6f);
  EXPECT_LT(t.y, 0.0f);
  // Normal incidence passes straight through.
  EXPECT_TRUE(ExpectNear(ORV_Vector3(0, -1, 0).Refract(n, 1.0f, 1.5f), {0, -1, 0}, 1e-5f));
}

TEST(Vector3Test, RefractGrazingRayLeavingDenseMediumReflects) {
  ORV_Vector3 d = ORV_Vector3(1, -0.1f, 0).Normalized();
  ORV_Vector3 n(0, 1, 0);
  // The sine is 1 / sqrt(1.01) = 0.995, and 0.995 * 1.5 = 1.49 exceeds 1, so no refracted
  // direction exists.
  EXPECT_TRUE(ExpectNear(d.Refract(n, 1.5f, 1.0f), d.Reflect(n), 1e-5f));
  // A steep ray leaving the same medium still refracts, bending away from n.
  ORV_Vector3 steep = ORV_Vector3(0.2f, -1, 0).Normalized();
  ORV_Vector3 t = steep.Refract(n, 1.5f, 1.0f);
  EXPECT_LT(t.y, 0.0f);
  // Here 0.196 * 1.5 = 0.294 stays below 1.
  EXPECT_NEAR(steep.x * 1.5f, t.x, 1e-6f);
}

// Two zero indices do not take the unchanged path of equal indices: the part along the surface is
// multiplied by 0, which leaves the direction -n.
TEST(Vector3Test, RefractIntoZeroIndexIsGuarded) {
  // eta2 = 0 is read as 1e-10: a huge ratio, so the ray reflects.
  ORV_Vector3 d = ORV_Vector3(1, -1, 0).Normalized();
  ORV_Vector3 t = d.Refract({0, 1, 0}, 1.0f, 0.0f);
  EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
  EXPECT_TRUE(ExpectNear(t, d.Reflect({0, 1, 0}), 1e-5f));
  // Both indices 0: a ratio of 0 rather than 0 / 0.
  EXPECT_TRUE(ExpectNear(d.Refract({0, 1, 0}, 0.0f, 0.0f), {0, -1, 0}, 1e-5f));
}

// Subtraction and division must not swap their operands: 10 - v starts with 9, whereas v - 10
// starts with -9.
TEST(Vector4Test, ScalarOnTheLeftIsTheLeftOperand) {
  ORV_Vector4 v(1, 2, 4, 8);
  EXPECT_EQ(ORV_Vector4(9, 8, 6, 2), 10.0f - v);
  EXPECT_EQ(ORV_Vector4(8, 4, 2, 1), 8.0f / v);
  EXPECT_EQ(ORV_Vector4(-9, -8, -6, -2), v - 10.0f);
  EXPECT_EQ(ORV_Vector4(0.5f, 1, 2, 4), v / 2.0f);
  EXPECT_EQ(ORV_Vector4(11, 12, 14, 18), 10.0f + v);
  EXPECT_EQ(ORV_Vector4(3, 6, 12, 24), 3.0f * v);
}

TEST(Vector4Test, VectorOperationsCoverAllFourComponents) {
  ORV_Vector4 a(1, 2, 3, 4), b(2, 4, 6, 8);
  EXPECT_EQ(ORV_Vector4(3, 6, 9, 12), a + b);
  EXPECT_EQ(ORV_Vector4(-1, -2, -3, -4), a - b);
  EXPECT_EQ(ORV_Vector4(2, 8, 18, 32), a * b);
  EXPECT_EQ(ORV_Vector4(0.5f, 0.5f, 0.5f, 0.5f), a / b);
  // The compound operators undo each other step by step, from a through a + b and a * b back to a,
  // so an error in one of them carries into the later checks.
  ORV_Vector4 c = a;
  c += b;
  c -= a;
  EXPECT_EQ(b, c);
  c *= a;
  c /= b;
  EXPECT_EQ(a, c);
  c *= 2.0f;
  EXPECT_EQ(b, c);
  c /= 2.0f;
  EXPECT_EQ(a, c);
  EXPECT_NE(a, ORV_Vector4(1, 2, 3, 5));
  EXPECT_FLOAT_EQ(30.0f, a % a);
  EXPECT_FLOAT_EQ(std::sqrt(30.0f), a.Magnitude());
}

TEST(Vector4Test, NormalizeUsesAllFourComponentsAndSkipsZero) {
  ORV_Vector4 zero(0, 0, 0, 0);
  EXPECT_EQ(zero, zero.Normalize());
  // The length is 2 with w counted; three components alone would give 0.577 rather than 0.5.
  ORV_Vector4 v(1, 1, 1, 1);
  EXPECT_EQ(ORV_Vector4(0.5f, 0.5f, 0.5f, 0.5f), v.Normalize());
  // Unlike ORV_Vector3, tiny vectors are still scaled.
  ORV_Vector4 tiny(1e-11f, 0, 0, 0);
  EXPECT_FLOAT_EQ(1.0f, tiny.Normalize().x);
}

// The result is a weighted colour sum times 1 - w: red alone weighs 0.3, and 0.3 * (1 - 0.5) =
// 0.15.
TEST(Vector4Test, GrayScaleWeighsByTransparency) {
  EXPECT_FLOAT_EQ(1.0f, ORV_Vector4(1, 1, 1, 0).GrayScale());
  EXPECT_FLOAT_EQ(0.15f, ORV_Vector4(1, 0, 0, 0.5f).GrayScale());
  EXPECT_FLOAT_EQ(0.0f, ORV_Vector4(1, 1, 1, 1).GrayScale());
}

TEST(Vector4Test, ReflectAndRefractMatchThreeComponentFormsWithZeroW) {
  ORV_Vector3 d3 = ORV_Vector3(0.3f, -1, 0.2f).Normalized();
  ORV_Vector3 n3(0, 1, 0);
  ORV_Vector4 d4(d3, 0), n4(n3, 0);
  // The sine of the incoming angle is about 0.339. The indices cover no change, bending towards n,
  // bending away (0.339 / 0.6 = 0.57) and reflection (0.339 / 0.2 = 1.7, above 1).
  for (float eta2 : {1.0f, 1.33f, 0.6f, 0.2f}) {
    ORV_Vector3 r3 = d3.Refract(n3, 1.0f, eta2);
    ORV_Vector4 r4 = d4.Refract(n4, 1.0f, eta2);
    EXPECT_NEAR(r3.x, r4.x, 1e-6f);
    EXPECT_NEAR(r3.y, r4.y, 1e-6f);
    EXPECT_NEAR(r3.z, r4.z, 1e-6f);
    EXPECT_EQ(0.0f, r4.w);
  }
  ORV_Vector4 r = d4.Reflect(n4);
  EXPECT_NEAR(-d3.y, r.y, 1e-6f);
}

}  // namespace
