/*
 * Checks the helpers that convert colours between the engine's and the host's types and keep them
 * within displayable limits. Orv_xyYToRGB combines several steps: chromaticity and luminance
 * become XYZ, the matrix turns that into RGB, and channels out of range are pulled towards the
 * grey of the same luminance. The tests therefore check the matrix product and the clipping
 * separately as well. Some helpers return a new colour, while Orv_ClipGamut and Orv_LimitScalar
 * also change their argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/Orv_HostColor.h"
#include "foundation/Orv_Photometry.h"
#include "tests/support/ExpectNear.h"

namespace {

TEST(HostColorTest, ConversionsCopyChannels) {
  const ORV_Color3 c = Orv_MAXColorToColor3(Color(0.1f, 2.0f, -3.0f));
  EXPECT_EQ(c, ORV_Color3(0.1f, 2.0f, -3.0f));
  EXPECT_EQ(Orv_Color3ToMAXColor(c), Color(0.1f, 2.0f, -3.0f));
}

TEST(HostColorTest, ColorTransDotsEveryRowWithTheColour) {
  // The matrix is not symmetric, so using columns in place of rows would give another result. The
  // first row, (0, 0, 1), picks out the 3.
  const float m[3][3] = {{0, 0, 1}, {2, 0, 0}, {1, 1, 1}};
  EXPECT_EQ(Orv_ColorTrans(Color(1, 2, 3), m), Color(3, 2, 6));
  const Color xyz(0.2f, 0.5f, 0.1f);
  const Color rgb = Orv_ColorTrans(xyz, ORV_XYZ2RGBMAT);
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(rgb[i], ORV_XYZ2RGBMAT[i][0] * 0.2f + ORV_XYZ2RGBMAT[i][1] * 0.5f + ORV_XYZ2RGBMAT[i][2] * 0.1f);
}

// Bit 1 of which tests the lower bound and bit 2 the upper one, and the result reports the
// violated sides with the same bits. A channel out of range scales the whole colour towards the
// grey of the given luminance: -0.5 with luminance 0.5 needs the factor 0.5, which turns 1 into
// 0.75. A luminance that is itself outside a tested bound gives that bound as the colour.
TEST(HostColorTest, ClipGamutCases) {
  const Color black(0, 0, 0), white(1, 1, 1), grey(0.5f, 0.5f, 0.5f);
  struct Case {
    const char* what;
    Color in;
    float lum;
    int which;
    Color lo, hi;
    int result;
    Color out;
  } cases[] = {
      {"which 0 never clips", {-1, 2, 0.5f}, 0.5f, 0, black, white, 0, {-1, 2, 0.5f}},
      {"inside the bounds", {0.2f, 0.9f, 0.5f}, 0.5f, 1, black, white, 0, {0.2f, 0.9f, 0.5f}},
      {"inside, both bounds", {0, 1, 0.5f}, 0.5f, 3, black, white, 0, {0, 1, 0.5f}},
      {"luminance below lo", {0.2f, 0.9f, 0.5f}, -0.1f, 1, black, white, 1, black},
      {"luminance above hi", {0.2f, 0.9f, 0.5f}, 1.5f, 2, black, white, 2, white},
      {"luminance above hi, only lo tested", {-0.5f, 0.5f, 1}, 1.5f, 1, black, white, 1, {0, 0.75f, 1.125f}},
      {"negative channel", {-0.5f, 0.5f, 1}, 0.5f, 1, black, white, 1, {0, 0.5f, 0.75f}},
      {"negative channel, only hi tested", {-0.5f, 0.5f, 1}, 0.5f, 2, black, white, 0, {-0.5f, 0.5f, 1}},
      {"both sides", {-0.5f, 0.5f, 1.5f}, 0.5f, 3, black, white, 3, {0, 0.5f, 1}},
      {"channel above hi", {0.5f, 0.5f, 3}, 0.5f, 2, black, white, 2, {0.5f, 0.5f, 1}},
      {"lo equal to hi", {2, 0.5f, 0.5f}, 0.5f, 3, grey, grey, 2, grey},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Color c = k.in;
    EXPECT_EQ(Orv_ClipGamut(c, k.lum, k.which, k.lo, k.hi), k.result);
    EXPECT_TRUE(ExpectNear(c, k.out, 1e-6f));
  }
}

TEST(HostColorTest, ClipGamutResultLiesWithinBounds) {
  // A clipped colour stays on the line towards the grey and inside [lo, hi].
  const Color lo(0.1f, 0.0f, 0.2f), hi(0.9f, 1.0f, 0.8f);
  // Red is too low and blue too high. Blue needs the stronger pull, (0.8 - 0.5) / (1.6 - 0.5) =
  // 0.27 against 0.44 for red, so the colour that brings blue to its bound also satisfies red.
  const Color in(-0.4f, 0.3f, 1.6f);
  Color c = in;
  EXPECT_EQ(Orv_ClipGamut(c, 0.5f, 3, lo, hi), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(c[k], lo[k] - 1e-6f) << k;
    EXPECT_LE(c[k], hi[k] + 1e-6f) << k;
  }
}

TEST(HostColorTest, XyYToRGB) {
  for (float Y : {0.0f, 0.25f, 1.0f, 2.0f}) {
    SCOPED_TRACE(Y);
    // Equal chromaticities of 1/3 make X, Y and Z equal, which must come out as grey. The
    // tolerance grows with Y because errors in the matrix's row sums scale with it.
    EXPECT_TRUE(ExpectNear(Orv_xyYToRGB(Color(1.0f / 3, 1.0f / 3, Y)), Color(Y, Y, Y), 5e-4f * (Y + 1)));
  }
  // A saturated green outside the RGB gamut: red goes negative and is pulled
  // towards the grey (Y, Y, Y) until it reaches 0.
  const Color in(0.2f, 0.7f, 0.5f);
  // Z follows from z = 1 - x - y: (1 / y - 1) * Y is X + Z, so X is subtracted.
  const float X = 0.2f / 0.7f * 0.5f, Z = (1 / 0.7f - 1) * 0.5f - X;
  const Color raw = Orv_ColorTrans(Color(X, 0.5f, Z), ORV_XYZ2RGBMAT);
  // If red were not negative here, nothing would be clipped and the checks below would lose their
  // meaning.
  ASSERT_LT(raw.r, 0.0f);
  const Color rgb = Orv_xyYToRGB(in);
  EXPECT_NEAR(rgb.r, 0.0f, 1e-6f);
  // The factor solves 0.5 + (raw.r - 0.5) * s = 0, the point where red reaches 0.
  const float s = (0.0f - 0.5f) / (raw.r - 0.5f);
  EXPECT_TRUE(ExpectNear(rgb, raw * s + Color(0.5f, 0.5f, 0.5f) * (1 - s), 1e-5f));
  // No luminance below 0, and a chromaticity y = 0 carries no luminance.
  EXPECT_EQ(Orv_xyYToRGB(Color(0.3f, 0.3f, -1.0f)), Color(0, 0, 0));
  EXPECT_EQ(Orv_xyYToRGB(Color(0.3f, 0.0f, 1.0f)), Color(0, 0, 0));
}

TEST(HostColorTest, NormalizeAndWhiteBalance) {
  EXPECT_EQ(Orv_ColorNormalize(Color(2, 1, 0)), Color(1, 0.5f, 0));
  EXPECT_EQ(Orv_ColorNormalize(Color(0.5f, 0.2f, 0.1f)), Color(0.5f, 0.2f, 0.1f));
  EXPECT_EQ(Orv_ColorNormalize(Color(1, 1, 1)), Color(1, 1, 1));
  // Each channel is blended towards 1 by w, without clamping: 2 at w = 0.25 gives 0.75 * 2 + 0.25
  // = 1.75.
  struct Case {
    float w;
    Color in, out;
  } cases[] = {
      {0.0f, {0, 0.5f, 1}, {0, 0.5f, 1}},
      {1.0f, {0, 0.5f, 1}, {1, 1, 1}},
      {0.5f, {0, 0.5f, 1}, {0.5f, 0.75f, 1}},
      {0.25f, {2, -1, 0}, {1.75f, -0.5f, 0.25f}},
  };
  for (const Case& k : cases) EXPECT_TRUE(ExpectNear(Orv_WhiteBalance(k.in, k.w), k.out, 1e-6f));
}

TEST(HostColorTest, HSVUsesTheHostConversions) {
  for (const Color& c : {Color(1, 0, 0), Color(0.2f, 0.6f, 0.4f), Color(0.5f, 0.5f, 0.5f)}) {
    // The starting 9s make an output that was never written fail the comparison.
    Color hsv(9, 9, 9), back(9, 9, 9);
    Orv_RGBToHSV(c, hsv);
    EXPECT_EQ(hsv, RGBtoHSV(c));
    Orv_HSVToRGB(hsv, back);
    EXPECT_EQ(back, HSVtoRGB(hsv));
    EXPECT_TRUE(ExpectNear(back, c, 1e-5f));
  }
  Color hsv;
  Orv_RGBToHSV(Color(1, 0, 0), hsv);
  EXPECT_TRUE(ExpectNear(hsv, Color(0, 1, 1), 1e-6f));
}

// NaN fails every ordered comparison, so it has to be sent to 0 on purpose, or it would pass
// through the clamp unchanged.
TEST(HostColorTest, LimitScalarCases) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in, out;
  } cases[] = {{-1, 0}, {nan, 0}, {-inf, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}, {2, 1}, {inf, 1}};
  for (const Case& k : cases) {
    float v = k.in;
    EXPECT_EQ(Orv_LimitScalar(v), k.out) << k.in;
    EXPECT_EQ(v, k.out) << k.in;  // clamped in place
  }
  EXPECT_EQ(Orv_LimitColor(Color(-0.5f, 0.5f, 7)), Color(0, 0.5f, 1));
  EXPECT_EQ(Orv_LimitColor(Color(nan, 1, 0)), Color(0, 1, 0));
}

TEST(HostColorTest, MaxAndMinRGB) {
  struct Case {
    Color c;
    // The largest channel appears in each position across the rows, and one row has a negative
    // minimum, so neither function can rely on channel order or start from 0.
    float max, min;
  } cases[] = {{{1, 2, 3}, 3, 1}, {{3, 2, 1}, 3, 1}, {{-1, 5, -2}, 5, -2}, {{0.5f, 0.5f, 0.5f}, 0.5f, 0.5f}};
  for (const Case& k : cases) {
    EXPECT_EQ(Orv_MaxRGB(k.c), k.max);
    EXPECT_EQ(Orv_MinRGB(k.c), k.min);
  }
}

}  // namespace
