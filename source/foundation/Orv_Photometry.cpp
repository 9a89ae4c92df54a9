/*
 * Converts between spectra, XYZ-like triples and linear RGB, and scales radiance to luminance with
 * fixed weights. Orv_SpectrumToRGB sums samples against the observer tables and Orv_RGBToSpectrum
 * weights the basis rows; both go through MatrixNonNegative, which also does the whole work of
 * Orv_XYZToRGB and Orv_RGBToXYZ. Orv_WavelengthToRGB stands apart and uses neither tables nor
 * matrix. The tables are constant and no state is kept; callers own the spectrum buffers, which
 * must hold ORV_SPECTRUM_SAMPLES floats.
 */
#include "foundation/Orv_Photometry.h"

#include <algorithm>
#include <cmath>

// CIE 1931 2-degree observer, 380..780 nm in 10 nm steps, x 10000; the last
// entry of each table is the sum of the others.
const float ORV_CIE_XBAR[ORV_SPECTRUM_SAMPLES + 1] = {
    14,    42,    143,   435,   1344, 2839, 3483, 3362, 2908, 1954,  // 380..470
    956,   320,   49,    93,    633,  1655, 2904, 4334, 5945, 7621,  // 480..570
    9163,  10263, 10622, 10026, 8544, 6424, 4479, 2835, 1649, 874,   // 580..670
    468,   227,   114,   58,    29,   14,   7,    3,    2,    1,     // 680..770
    0,                                                               // 780
    106836};

// Entry i must stay at the same wavelength as entry i of the other two tables, because
// Orv_SpectrumToRGB reads all three with one index.
const float ORV_CIE_YBAR[ORV_SPECTRUM_SAMPLES + 1] = {
    0,     1,    4,    12,   40,   116,  230,  380,  600,  910,   // 380..470
    1390,  2080, 3230, 5030, 7100, 8620, 9540, 9950, 9950, 9520,  // 480..570
    8700,  7570, 6310, 5030, 3810, 2650, 1750, 1070, 610,  320,   // 580..670
    170,   82,   41,   21,   10,   5,    2,    1,    1,    0,     // 680..770
    0,                                                            // 780
    106856};

// The entries from 630 nm on are 0, so samples there reach the colour only through the x and y
// sums.
const float ORV_CIE_ZBAR[ORV_SPECTRUM_SAMPLES + 1] = {
    65,    201,  679,  2074, 6456, 13856, 17471, 17721, 16692, 12876,  // 380..470
    8130,  4652, 2720, 1582, 782,  422,   203,   87,    39,    21,     // 480..570
    17,    11,   8,    3,    2,    0,     0,     0,     0,     0,      // 580..670
    0,     0,    0,    0,    0,    0,     0,     0,     0,     0,      // 680..770
    0,                                                                 // 780
    106770};

// The three rows add up to 3425 or 3426 in every column, for instance -174 - 451 + 4051 = 3426 at
// 380 nm. Equal weights therefore give a flat spectrum, and the scale of the entries disappears
// only when Orv_RGBToSpectrum divides by the peak.
const float ORV_RGB2SPECTRUM_BASIS[3][ORV_SPECTRUM_SAMPLES] = {
    {-174, -198,  -195,  -197,  -202,  -213,  -235,  -272,  -333, -444,     // 380..470
     -688, -1232, -2393, -4497, -6876, -6758, -5256, -3100, -815, 1320,     // 480..570
     3200, 4782,  5998,  6861,  7408,  7754,  7980,  8120,  8199, 8240,     // 580..670
     8271, 8292,  8309,  8283,  8469,  8336,  8336,  8336,  8336, 8336,     // 680..770
     8336},                                                                 // 780
    {-451,  -431,  -431,  -430,  -427,  -417,  -399,  -366,  -312,  -204,   // 380..470
     57,    691,   2142,  4990,  8810,  9871,  9122,  7321,  5145,  3023,   // 480..570
     1123,  -473,  -1704, -2572, -3127, -3474, -3704, -3846, -3927, -3968,  // 580..670
     -3999, -4021, -4038, -4012, -4201, -4066, -4066, -4066, -4066, -4066,  // 680..770
     -4066},                                                                // 780
    {4051, 4054, 4052, 4053, 4054, 4056, 4059, 4064, 4071, 4074,            // 380..470
     4056, 3967, 3677, 2933, 1492, 313,  -440, -795, -904, -918,            // 480..570
     -898, -884, -869, -863, -855, -855, -851, -848, -847, -846,            // 580..670
     -846, -846, -845, -846, -843, -845, -845, -845, -845, -845,            // 680..770
     -845}};                                                                // 780

// Each row sums to about 1, so equal X, Y and Z give a grey of the same value. Change
// ORV_XYZ2RGBMAT_D along with it, or Orv_xyYToRGB, which uses this copy, and Orv_XYZToRGB will
// disagree.
const float ORV_XYZ2RGBMAT[3][3] = {{2.5656195652173914f, -1.1669891304347826f, -0.39851086956521736f},
                                    {-1.022094733849762f, 1.978260606922038f, 0.0438209793191671f},
                                    {0.07469799397457579f, -0.25185061356455296f, 1.1767995444191341f}};

const double ORV_XYZ2RGBMAT_D[3][3] = {{2.5656195652173914, -1.1669891304347826, -0.39851086956521736},
                                       {-1.022094733849762, 1.978260606922038, 0.0438209793191671},
                                       {0.07469799397457579, -0.25185061356455296, 1.1767995444191341}};

// The weights sum to 1, so a grey (v, v, v) has radiance v.
float Orv_RadianceFromSpectra(float r, float g, float b) { return 0.263f * r + 0.655f * g + 0.082f * b; }

// The weights sum to 179, so white gives the same 179 as Orv_LuminanceFromRadiance(1).
float Orv_LuminanceFromSpectra(float r, float g, float b) { return 47.1f * r + 117.2f * g + 14.7f * b; }

float Orv_LuminanceFromRadiance(float x) { return ORV_LUMINOUS_EFFICACY * x; }

// The factor is 1 / 179 written out; it has to follow ORV_LUMINOUS_EFFICACY if that changes.
float Orv_RadianceFromLuminance(float x) { return 0.005586592f * x; }

namespace {

// The double-precision matrix times (a, b, c), negative results set to 0.
ORV_Color3 MatrixNonNegative(double a, double b, double c) {
  float out[3];
  for (int i = 0; i < 3; ++i) {
    const double v = ORV_XYZ2RGBMAT_D[i][0] * a + ORV_XYZ2RGBMAT_D[i][1] * b + ORV_XYZ2RGBMAT_D[i][2] * c;
    // The clamp discards information, so a triple with a negative result cannot be recovered from
    // the output.
    out[i] = v < 0.0 ? 0.0f : float(v);
  }
  return {out[0], out[1], out[2]};
}

}  // namespace

ORV_Color3 Orv_XYZToRGB(float x, float y, float z) { return MatrixNonNegative(x, y, z); }

ORV_Color3 Orv_RGBToXYZ(float r, float g, float b) { return MatrixNonNegative(r, g, b); }

ORV_Color3 Orv_SpectrumToRGB(const float* s) {
  double x = 0.0, y = 0.0, z = 0.0;
  for (int i = 0; i < ORV_SPECTRUM_SAMPLES; ++i) {
    x += double(ORV_CIE_XBAR[i]) * s[i];
    y += double(ORV_CIE_YBAR[i]) * s[i];
    z += double(ORV_CIE_ZBAR[i]) * s[i];
  }
  // Index n is the sum entry behind the samples. Dividing by it turns each total into a weighted
  // mean, so a flat spectrum of value v gives v on all three axes. A changed table sample needs
  // its sum changed too.
  const int n = ORV_SPECTRUM_SAMPLES;
  return MatrixNonNegative(x / ORV_CIE_XBAR[n], y / ORV_CIE_YBAR[n], z / ORV_CIE_ZBAR[n]);
}

void Orv_RGBToSpectrum(const ORV_Color3& c, float* s) {
  const ORV_Color3 t = Orv_RGBToXYZ(c.r, c.g, c.b);
  // Starting at 1 keeps black at all zeros without a division by zero and leaves sums below 1
  // unscaled. Larger sums lose their brightness: white peaks near 3426 and grey 0.5 near 1713, and
  // both end as a spectrum of about 1.
  float peak = 1.0f;
  for (int i = 0; i < ORV_SPECTRUM_SAMPLES; ++i) {
    float v =
        t.r * ORV_RGB2SPECTRUM_BASIS[0][i] + t.g * ORV_RGB2SPECTRUM_BASIS[1][i] + t.b * ORV_RGB2SPECTRUM_BASIS[2][i];
    // The basis has negative entries, so a saturated colour can drive a sum below zero. Clamping
    // before the peak is taken keeps the result non-negative.
    if (v < 0.0f) v = 0.0f;
    s[i] = v;
    peak = std::max(peak, v);
  }
  for (int i = 0; i < ORV_SPECTRUM_SAMPLES; ++i) s[i] /= peak;
}

ORV_Color3 Orv_WavelengthToRGB(float nm) {
  if (!(nm >= 380.0f && nm <= 780.0f)) return {0.0f, 0.0f, 0.0f};  // also NaN

  float r = 0.0f, g = 0.0f, b = 0.0f;
  // In each segment at most one channel moves while the others rest at 0 or 1. The slopes are
  // reciprocals of the segment widths (0.02 = 1 / 50), so neighbouring segments meet at their
  // borders. At 475 nm, g = 35 * 0.02 = 0.7 and b = 1.
  if (nm < 440.0f) {
    r = (nm - 440.0f) * -0.016666668f;
    b = 1.0f;
  } else if (nm < 490.0f) {
    g = (nm - 440.0f) * 0.02f;
    b = 1.0f;
  } else if (nm < 510.0f) {
    g = 1.0f;
    b = (nm - 510.0f) * -0.05f;
  } else if (nm < 580.0f) {
    r = (nm - 510.0f) * 0.014285714f;
    g = 1.0f;
  } else if (nm < 645.0f) {
    r = 1.0f;
    g = (nm - 645.0f) * -0.015384615f;
  } else {
    r = 1.0f;
  }

  // Intensity falls off towards the ends of the visible range; the red end
  // begins to fade at 701 nm.
  float intensity = 1.0f;
  // The violet factor climbs from 0.3 at 380 nm to 0.3 + 0.0175 * 40 = 1 at 420 nm. The red one
  // starts at about 0.99 at 701 nm and falls to 0.3 at 780 nm.
  if (nm < 420.0f)
    intensity = 0.3f + 0.0175f * (nm - 380.0f);
  else if (nm >= 701.0f)
    intensity = 0.3f + 0.00875f * (780.0f - nm);

  // Intensity is applied before the power, so the ends are brighter than the factor suggests: at
  // 380 nm r and b are 0.3^0.8, about 0.38.
  auto channel = [intensity](float v) { return v == 0.0f ? 0.0f : std::pow(intensity * v, 0.8f); };
  return {channel(r), channel(g), channel(b)};
}
