/*
 * Checks the colour tables and the conversions built on them against stored totals, landmark
 * entries and hand-worked inputs. The table tests pin the data that the later expectations rest
 * on, so a failure there can explain failures further down. Samples run from 380 nm in steps of 10
 * nm, so index 17 is 550 nm and index 22 is 600 nm. Many expected colours are rebuilt from the
 * same matrix and basis tables, which leaves the clamping and normalising steps as the behaviour
 * under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/Orv_Photometry.h"
#include "tests/support/ExpectNear.h"

namespace {

constexpr int N = ORV_SPECTRUM_SAMPLES;

// The matrix's row sums: XYZ (1, 1, 1) maps to these.
ORV_Color3 RowSums() {
  float s[3];
  // Adds in double and rounds once per row, so the reference brings little error of its own into
  // the 1e-6 comparisons that use it.
  for (int i = 0; i < 3; ++i) s[i] = float(ORV_XYZ2RGBMAT_D[i][0] + ORV_XYZ2RGBMAT_D[i][1] + ORV_XYZ2RGBMAT_D[i][2]);
  return {s[0], s[1], s[2]};
}

TEST(PhotometryTest, CieTablesSumToTheirStoredNormalisers) {
  struct Case {
    const char* name;
    const float* table;
    double sum;
    float first[4];
  } cases[] = {
      {"x", ORV_CIE_XBAR, 106836, {14, 42, 143, 435}},
      {"y", ORV_CIE_YBAR, 106856, {0, 1, 4, 12}},
      {"z", ORV_CIE_ZBAR, 106770, {65, 201, 679, 2074}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double sum = 0;
    for (int i = 0; i < N; ++i) {
      // Whole numbers below 2^24 are exact in float and the totals stay near 107000, so the sums
      // can be compared without a tolerance.
      sum += k.table[i];
      EXPECT_EQ(k.table[i], std::floor(k.table[i])) << i;  // integers
      EXPECT_GE(k.table[i], 0) << i;
    }
    EXPECT_EQ(sum, k.sum);
    // The table has N + 1 entries: the one after the last sample holds the total, the divisor seen
    // in the 600 nm case of SpectrumToRGB.
    EXPECT_EQ(k.table[N], k.sum);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(k.table[i], k.first[i]);
  }
  // Landmarks of the observer: y-bar peaks at 555 nm (550 and 560 both 0.995),
  // x-bar at 600 nm, z-bar at 450 nm.
  EXPECT_EQ(ORV_CIE_YBAR[17], 9950);
  EXPECT_EQ(ORV_CIE_YBAR[18], 9950);
  EXPECT_EQ(ORV_CIE_XBAR[22], 10622);
  EXPECT_EQ(ORV_CIE_ZBAR[7], 17721);
}

TEST(PhotometryTest, SpectrumBasisTableIsConsistent) {
  // The three basis spectra add up to an almost flat 3425..3426 at every
  // wavelength, so a mistyped entry shows up here.
  double col[3] = {0, 0, 0};
  for (int i = 0; i < N; ++i) {
    const float row = ORV_RGB2SPECTRUM_BASIS[0][i] + ORV_RGB2SPECTRUM_BASIS[1][i] + ORV_RGB2SPECTRUM_BASIS[2][i];
    EXPECT_TRUE(row == 3425 || row == 3426) << "sample " << i << ": " << row;
    for (int k = 0; k < 3; ++k) col[k] += ORV_RGB2SPECTRUM_BASIS[k][i];
  }
  // Column totals catch paired mistakes that leave a row sum intact. They agree with the rows:
  // 127424 - 23035 + 36057 = 140446 = 41 * 3425 + 21, so 21 samples add up to 3426 and the rest to
  // 3425.
  EXPECT_EQ(col[0], 127424);
  EXPECT_EQ(col[1], -23035);
  EXPECT_EQ(col[2], 36057);
  EXPECT_EQ(ORV_RGB2SPECTRUM_BASIS[0][0], -174);
  EXPECT_EQ(ORV_RGB2SPECTRUM_BASIS[2][0], 4051);
  EXPECT_EQ(ORV_RGB2SPECTRUM_BASIS[0][34], 8469);  // 720 nm
  for (int i = 35; i < N; ++i) {                   // 730..780 nm
    EXPECT_EQ(ORV_RGB2SPECTRUM_BASIS[0][i], 8336);
    EXPECT_EQ(ORV_RGB2SPECTRUM_BASIS[1][i], -4066);
    EXPECT_EQ(ORV_RGB2SPECTRUM_BASIS[2][i], -845);
  }
}

TEST(PhotometryTest, MatrixFloatAndDoubleCopiesAgree) {
  // Exact equality requires each float entry to be the double entry rounded, so the two copies
  // have to be edited together.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(ORV_XYZ2RGBMAT[i][j], float(ORV_XYZ2RGBMAT_D[i][j]));
  EXPECT_EQ(ORV_XYZ2RGBMAT[0][0], 2.5656195652173914f);
  EXPECT_EQ(ORV_XYZ2RGBMAT[1][2], 0.0438209793191671f);
  EXPECT_EQ(ORV_XYZ2RGBMAT[2][1], -0.25185061356455296f);
  EXPECT_TRUE(ExpectNear(RowSums(), {1, 1, 1}, 5e-4f));
}

TEST(PhotometryTest, RadianceAndLuminanceCases) {
  struct Case {
    float r, g, b, radiance, luminance;
  } cases[] = {
      {1, 0, 0, 0.263f, 47.1f}, {0, 1, 0, 0.655f, 117.2f},     {0, 0, 1, 0.082f, 14.7f},
      {1, 1, 1, 1.0f, 179.0f},  {2, 0.5f, 0, 0.8535f, 152.8f},
  };
  for (const Case& k : cases) {
    // The three weights add up to 1. For (2, 0.5, 0) the result is 2 * 0.263 + 0.5 * 0.655 =
    // 0.8535.
    EXPECT_NEAR(Orv_RadianceFromSpectra(k.r, k.g, k.b), k.radiance, 1e-5f);
    // Luminance has its own rounded weights: 2 * 47.1 + 0.5 * 117.2 = 152.8, whereas 179 * 0.8535
    // is about 152.777 and would miss the tolerance.
    EXPECT_NEAR(Orv_LuminanceFromSpectra(k.r, k.g, k.b), k.luminance, 1e-4f);
  }
  EXPECT_FLOAT_EQ(Orv_LuminanceFromRadiance(2.0f), 358.0f);
  EXPECT_NEAR(Orv_RadianceFromLuminance(179.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(Orv_RadianceFromLuminance(Orv_LuminanceFromRadiance(0.37f)), 0.37f, 1e-6f);
}

TEST(PhotometryTest, XYZToRGBClampsNegativesAndRGBToXYZIsTheSameOperation) {
  struct Case {
    float x, y, z;
    ORV_Color3 out;
  } cases[] = {
      {1, 1, 1, RowSums()},
      {0, 1, 0, {0, 1.978260606922038f, 0}},  // red and blue negative -> 0
      {1, 0, 0, {2.5656195652173914f, 0, 0.07469799397457579f}},
      {0, 0, 2, {0, 0.0876419586f, 2.3535990888f}},
      {0, 0, 0, {0, 0, 0}},
      {-1, -1, -1, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << " " << k.y << " " << k.z);
    // An input along one axis picks out one matrix column. (0, 0, 2) doubles the third, so green
    // is 2 * 0.04382098 = 0.08764196, and the negative red becomes 0.
    EXPECT_TRUE(ExpectNear(Orv_XYZToRGB(k.x, k.y, k.z), k.out, 1e-6f));
    // Both names apply the same matrix and clamp, so chaining them does not restore the input:
    // green 1 becomes 1.978 and then grows again.
    EXPECT_EQ(Orv_RGBToXYZ(k.x, k.y, k.z), Orv_XYZToRGB(k.x, k.y, k.z));
  }
}

TEST(PhotometryTest, SpectrumToRGB) {
  float s[N];
  for (float& v : s) v = 1.0f;
  const ORV_Color3 flat = Orv_SpectrumToRGB(s);
  EXPECT_TRUE(ExpectNear(flat, {1, 1, 1}, 1e-3f));  // equal energy is white
  EXPECT_TRUE(ExpectNear(flat, RowSums(), 1e-6f));  // XYZ exactly (1, 1, 1)

  for (float& v : s) v = 2.5f;
  // This direction has no peak normalisation: a spectrum 2.5 times as strong gives a colour 2.5
  // times as bright.
  EXPECT_TRUE(ExpectNear(Orv_SpectrumToRGB(s), RowSums() * 2.5f, 1e-5f));

  for (float& v : s) v = 0.0f;
  EXPECT_EQ(Orv_SpectrumToRGB(s), ORV_Color3(0, 0, 0));

  // A single line at 600 nm: the CIE values of that sample, then the matrix.
  s[22] = 1.0f;
  EXPECT_TRUE(
      ExpectNear(Orv_SpectrumToRGB(s), Orv_XYZToRGB(10622.0f / 106836, 6310.0f / 106856, 8.0f / 106770), 1e-6f));
  EXPECT_GT(Orv_SpectrumToRGB(s).r, 0.1f);
  // Before the clamp blue is about 0.0747 * 0.0994 - 0.2519 * 0.0591 + 1.1768 * 0.0001 = -0.007.
  EXPECT_EQ(Orv_SpectrumToRGB(s).b, 0.0f);  // negative blue clamped
}

TEST(PhotometryTest, RGBToSpectrum) {
  float s[N];

  // White: an almost flat spectrum, normalised so that its peak is exactly 1.
  Orv_RGBToSpectrum({1, 1, 1}, s);
  float peak = 0;
  for (int i = 0; i < N; ++i) {
    // Raw white samples lie near 3425, so dividing by the peak leaves roughly 3425 / 3426; the
    // bound also allows for matrix row sums slightly off 1.
    EXPECT_GE(s[i], 0.998f) << i;
    EXPECT_LE(s[i], 1.0f) << i;
    peak = std::max(peak, s[i]);
  }
  EXPECT_EQ(peak, 1.0f);

  // A dim colour whose raw samples stay below 1 keeps them unscaled.
  Orv_RGBToSpectrum({1e-4f, 1e-4f, 1e-4f}, s);
  const ORV_Color3 t = Orv_RGBToXYZ(1e-4f, 1e-4f, 1e-4f);
  for (int i = 0; i < N; ++i) {
    // Repeats the basis mix without normalising. At about 1e-4 * 3425 = 0.34 the peak is below 1,
    // so the samples must come back unscaled.
    const float raw =
        t.r * ORV_RGB2SPECTRUM_BASIS[0][i] + t.g * ORV_RGB2SPECTRUM_BASIS[1][i] + t.b * ORV_RGB2SPECTRUM_BASIS[2][i];
    EXPECT_NEAR(s[i], raw, 1e-6f) << i;
    EXPECT_NEAR(s[i], 0.3426f, 2e-3f) << i;
  }

  // Red: no energy at the blue end, the peak at 720 nm normalised to 1.
  Orv_RGBToSpectrum({1, 0, 0}, s);
  for (int i = 0; i < N; ++i) {
    EXPECT_GE(s[i], 0.0f) << i;
    EXPECT_LE(s[i], 1.0f) << i;
  }
  // Red converts to about (2.566, 0, 0.075), so the raw sample is 2.566 * -174 + 0.075 * 4051,
  // about -144: the zero is a clamped negative.
  EXPECT_EQ(s[0], 0.0f);
  EXPECT_EQ(s[10], 0.0f);
  EXPECT_EQ(s[34], 1.0f);
  EXPECT_GT(s[30], 0.9f);

  // Black: all zero (peak stays 1).
  Orv_RGBToSpectrum({0, 0, 0}, s);
  // Dividing by a peak of 0 would give NaN, which fails this comparison.
  for (int i = 0; i < N; ++i) EXPECT_EQ(s[i], 0.0f);
}

TEST(PhotometryTest, WavelengthToRGBCases) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto p = [](float x) { return std::pow(x, 0.8f); };
  const float fall701 = p(0.3f + 0.00875f * 79);  // the red fade starts at 701 nm
  // Each expected channel is a ramp times an edge fade, raised to 0.8. At 400 nm red is (440 -
  // 400) / 60 and the fade is 0.3 + 0.7 * 20 / 40 = 0.65. NaN needs its own row because it is
  // neither below 380 nor above 780.
  struct Case {
    float nm;
    ORV_Color3 out;
  } cases[] = {
      {379, {0, 0, 0}},
      {781, {0, 0, 0}},
      {nan, {0, 0, 0}},
      {380, {p(0.3f), 0, p(0.3f)}},
      {400, {p(0.65f * 40 / 60), 0, p(0.65f)}},
      {420, {p(20.0f / 60), 0, 1}},
      {440, {0, 0, 1}},
      {465, {0, p(0.5f), 1}},
      {490, {0, 1, 1}},
      {500, {0, 1, p(0.5f)}},
      {510, {0, 1, 0}},
      {545, {p(0.5f), 1, 0}},
      {580, {1, 1, 0}},
      {612.5f, {1, p(0.5f), 0}},
      {645, {1, 0, 0}},
      {700, {1, 0, 0}},
      {700.5f, {1, 0, 0}},  // still full intensity
      {701, {fall701, 0, 0}},
      {740, {p(0.65f), 0, 0}},
      {780, {p(0.3f), 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.nm);
    EXPECT_TRUE(ExpectNear(Orv_WavelengthToRGB(k.nm), k.out, 2e-6f));
  }
  // Checks the reference formula itself: 0.3 + 0.00875 * 79 = 0.99125, and 0.99125 to the power
  // 0.8 is about 0.99299.
  EXPECT_NEAR(fall701, 0.99299f, 1e-5f);
}

}  // namespace
