#pragma once
// Colour functions on the host's Color type (matrix transform, gamut clipping,
// xyY to RGB, normalisation, white balance, HSV, clamping, largest and
// smallest channel), and the value conversions between host Color and
// ORV_Color3.

#include <algorithm>

#include "foundation/ORV_Color3.h"
#include "host/Color.h"

inline ORV_Color3 Orv_MAXColorToColor3(const Color& c) { return {c.r, c.g, c.b}; }
inline Color Orv_Color3ToMAXColor(const ORV_Color3& c) { return {c.r, c.g, c.b}; }

// (m[0] . c, m[1] . c, m[2] . c): each row of m dotted with c.
Color Orv_ColorTrans(const Color& c, const float m[3][3]);

// Bits of the clip mask of Orv_ClipGamut.
constexpr int ORV_CLIP_LO = 1;
constexpr int ORV_CLIP_HI = 2;

// Desaturates c towards the grey of luminance lum on the line from lo to hi
// until every channel lies within [lo, hi], testing the lower bound when bit 1
// of which is set and the upper bound when bit 2 is set. A luminance below the
// mean of lo (bit 1) or above the mean of hi (bit 2) gives lo or hi itself.
// Returns which bounds clipped: 0 none, bit 1 lo, bit 2 hi. Expects lo <= hi.
int Orv_ClipGamut(Color& c, float lum, int which, const Color& lo, const Color& hi);

// xyY (chromaticity x, y in r, g; luminance Y in b) to linear RGB, with
// negative channels pulled towards the grey (Y, Y, Y). A chromaticity with
// y = 0 carries no luminance and gives black.
Color Orv_xyYToRGB(const Color& xyY);

// c divided by its largest channel when that exceeds 1, otherwise c.
Color Orv_ColorNormalize(const Color& c);

// Blends every channel towards white: (1 - w) x + w.
Color Orv_WhiteBalance(const Color& c, float w);

// The host's RGBtoHSV and HSVtoRGB.
void Orv_RGBToHSV(const Color& in, Color& out);
void Orv_HSVToRGB(const Color& in, Color& out);

// Clamps v in place to [0, 1] and returns it; NaN becomes 0.
inline float Orv_LimitScalar(float& v) {
  if (!(v >= 0.0f))
    v = 0.0f;
  else if (v > 1.0f)
    v = 1.0f;
  return v;
}

// c with every channel clamped by Orv_LimitScalar.
inline Color Orv_LimitColor(Color c) {
  Orv_LimitScalar(c.r);
  Orv_LimitScalar(c.g);
  Orv_LimitScalar(c.b);
  return c;
}

inline float Orv_MaxRGB(const Color& c) { return std::max(c.r, std::max(c.g, c.b)); }
inline float Orv_MinRGB(const Color& c) { return std::min(c.r, std::min(c.g, c.b)); }
