/*
 * Transforms, clips and rescales host colours without keeping any state. The longest path is
 * Orv_xyYToRGB: it builds XYZ, sends it through Orv_ColorTrans with the matrix from
 * Orv_Photometry, and lets Orv_ClipGamut remove negative channels. The remaining functions work on
 * their own.
 */
#include "foundation/Orv_HostColor.h"

#include "foundation/Orv_Photometry.h"

Color Orv_ColorTrans(const Color& c, const float m[3][3]) {
  Color out;
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * c.r + m[i][1] * c.g + m[i][2] * c.b;
  return out;
}

int Orv_ClipGamut(Color& c, float lum, int which, const Color& lo, const Color& hi) {
  if (which == 0) return 0;
  const float gLo = (lo.r + lo.g + lo.b) * 0.33333334f;
  if ((which & ORV_CLIP_LO) && lum < gLo) {
    c = lo;
    return ORV_CLIP_LO;
  }
  const float gHi = (hi.r + hi.g + hi.b) * 0.33333334f;
  if ((which & ORV_CLIP_HI) && lum > gHi) {
    c = hi;
    return ORV_CLIP_HI;
  }
  // The grey of luminance lum on the line from lo to hi; when lo and hi have
  // the same mean there is only one grey, lo.
  const float range = gHi - gLo;
  const float t = range != 0.0f ? (lum - gLo) / range : 0.0f;
  const Color grey = lo * (1.0f - t) + hi * t;

  // s is the share of c that survives the blend, and the channel furthest out of bounds decides
  // it. With grey 0.5, hi 1 and a channel at 1.5, s = (1 - 0.5) / (1.5 - 0.5) = 0.5.
  float s = 1.0f;
  int result = 0;
  for (int k = 0; k < 3; ++k) {
    if ((which & ORV_CLIP_LO) && c[k] < lo[k]) {
      s = std::min(s, (lo[k] - grey[k]) / (c[k] - grey[k]));
      result |= ORV_CLIP_LO;
    } else if ((which & ORV_CLIP_HI) && c[k] > hi[k]) {
      s = std::min(s, (hi[k] - grey[k]) / (c[k] - grey[k]));
      result |= ORV_CLIP_HI;
    }
  }
  if (result != 0) c = c * s + grey * (1.0f - s);
  return result;
}

Color Orv_xyYToRGB(const Color& xyY) {
  const float x = xyY.r, y = xyY.g, Y = xyY.b;
  if (y == 0.0f) return {0.0f, 0.0f, 0.0f};
  const float X = x / y * Y;
  // Equals (1 - x - y) / y * Y, the Z that belongs to the third chromaticity coordinate.
  const float Z = (1.0f / y - 1.0f) * Y - X;
  Color rgb = Orv_ColorTrans(Color(X, Y, Z), ORV_XYZ2RGBMAT);
  // Only the lower bound is tested, so channels above 1 survive: Y = 2 blends towards the grey (2,
  // 2, 2).
  Orv_ClipGamut(rgb, Y, ORV_CLIP_LO, Color(0.0f, 0.0f, 0.0f), Color(1.0f, 1.0f, 1.0f));
  return rgb;
}

Color Orv_ColorNormalize(const Color& c) {
  const float m = Orv_MaxRGB(c);
  return m > 1.0f ? c / m : c;
}

Color Orv_WhiteBalance(const Color& c, float w) {
  const float keep = 1.0f - w;
  return {keep * c.r + w, keep * c.g + w, keep * c.b + w};
}

void Orv_RGBToHSV(const Color& in, Color& out) { out = RGBtoHSV(in); }

void Orv_HSVToRGB(const Color& in, Color& out) { out = HSVtoRGB(in); }
