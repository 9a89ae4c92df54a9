/*
 * Checks the colour type from its memory layout up to its in-place corrections. Operators are
 * compared exactly on values that binary floats hold without error, while gamma results get a
 * tolerance. GammaCorrect and ColorNormalize change the object they are called on, so each case
 * works on a copy of its input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/ORV_Color3.h"
#include "tests/support/ExpectNear.h"

namespace {

TEST(Color3Test, DefaultIsBlackAndLayoutIsThreeFloats) {
  ORV_Color3 c;
  EXPECT_EQ(c, ORV_Color3(0, 0, 0));
  ORV_Color3 d(1, 2, 3);
  // Reading through a pointer to r requires the channels to lie next to each other in the order r,
  // g, b.
  const float* f = &d.r;
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], 2.0f);
  EXPECT_EQ(f[2], 3.0f);
  EXPECT_EQ(d[0], 1.0f);
  EXPECT_EQ(d[2], 3.0f);
  d[1] = 5.0f;
  EXPECT_EQ(d.g, 5.0f);
}

TEST(Color3Test, ArithmeticIsComponentwise) {
  const ORV_Color3 a(1, 2, 4), b(0.5f, 4, -2);
  EXPECT_EQ(a + b, ORV_Color3(1.5f, 6, 2));
  EXPECT_EQ(a - b, ORV_Color3(0.5f, -2, 6));
  EXPECT_EQ(-a, ORV_Color3(-1, -2, -4));
  EXPECT_EQ(a * b, ORV_Color3(0.5f, 8, -8));
  EXPECT_EQ(a / b, ORV_Color3(2, 0.5f, -2));
  EXPECT_EQ(a * 2.0f, ORV_Color3(2, 4, 8));
  EXPECT_EQ(2.0f * a, ORV_Color3(2, 4, 8));
  EXPECT_EQ(a / 4.0f, ORV_Color3(0.25f, 0.5f, 1));

  ORV_Color3 c = a;
  // Each step starts from the previous result, and undoing an operation must give back a exactly.
  c += b;
  EXPECT_EQ(c, a + b);
  c -= b;
  EXPECT_EQ(c, a);
  c *= b;
  EXPECT_EQ(c, a * b);
  c /= b;
  EXPECT_EQ(c, a);
  c *= 3.0f;
  EXPECT_EQ(c, ORV_Color3(3, 6, 12));
  c /= 3.0f;
  EXPECT_EQ(c, a);
  EXPECT_NE(a, b);
  EXPECT_EQ(b.Max(), 4.0f);
  EXPECT_EQ(b.Min(), -2.0f);
}

// Each channel's magnitude is raised to 1 / gamma, so gamma 0.5 squares it: 0.5 becomes 0.25 and 3
// becomes 9.
TEST(Color3Test, GammaCorrectCases) {
  const float g22 = std::pow(0.5f, 1.0f / 2.2f);  // about 0.7297
  struct Case {
    float gamma;
    ORV_Color3 in, out;
  } cases[] = {
      {2.2f, {0, 1, 0.5f}, {0, 1, g22}},
      {0.0f, {0.5f, 2, 0}, {0.5f, 2, 0}},  // gamma 0: unchanged
      {1.0f, {0.5f, 2, 0}, {0.5f, 2, 0}},
      {-1.0f, {0.5f, 2, 0}, {1, 1, 0}},  // negative gamma: power 0, zeros stay
      {0.5f, {0.5f, 3, 0}, {0.25f, 9, 0}},
      {2.2f, {-0.5f, 0.5f, 0}, {-g22, g22, 0}},  // negative energies keep their sign
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.gamma);
    ORV_Color3 c = k.in;
    c.GammaCorrect(k.gamma);
    EXPECT_TRUE(ExpectNear(c, k.out, 1e-5f));
  }
  ORV_Color3 c(0.5f, 0.5f, 0.5f);
  c.GammaCorrect(2.2f);
  EXPECT_NEAR(c.r, 0.7297f, 1e-4f);
}

// Only a largest channel above 1 triggers the division: (0.5, 4, -2) is divided by 4. The largest
// of (-3, -1, 0) is 0, so it stays as it is, whatever the magnitudes.
TEST(Color3Test, ColorNormalizeCases) {
  struct Case {
    ORV_Color3 in, out;
  } cases[] = {
      {{2, 1, 0}, {1, 0.5f, 0}},
      {{0.5f, 0.2f, 0.1f}, {0.5f, 0.2f, 0.1f}},
      {{1, 1, 1}, {1, 1, 1}},  // exactly 1 does not exceed 1
      {{0.5f, 4, -2}, {0.125f, 1, -0.5f}},
      {{-3, -1, 0}, {-3, -1, 0}},
  };
  for (const Case& k : cases) {
    ORV_Color3 c = k.in;
    c.ColorNormalize();
    EXPECT_EQ(c, k.out) << k.in.r << " " << k.in.g << " " << k.in.b;
  }
}

}  // namespace
