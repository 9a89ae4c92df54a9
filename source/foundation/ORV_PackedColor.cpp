#include "foundation/ORV_PackedColor.h"

#include <algorithm>

namespace {

// truncate(c * scale) as a byte; negative and NaN components give 0, and the
// result never exceeds 255.
uint8_t Mantissa(float c, double scale) {
  if (!(c > 0.0f)) return 0;
  const double m = double(c) * scale;
  return m >= 255.0 ? uint8_t(255) : uint8_t(m);
}

}  // namespace

ORV_PackedColor Orv_PackColor(const ORV_Color3& c) {
  // NaN channels are ignored when choosing the exponent.
  float v = 0.0f;
  for (float x : {c.r, c.g, c.b})
    if (x > v) v = x;
  if (v < 1e-6f) return {};
  int e = 127;
  if (std::isfinite(v)) std::frexp(v, &e);  // v = m * 2^e with m in [0.5, 1)
  // Saturate the largest magnitudes (and infinity) instead of wrapping the byte.
  if (e > 127) e = 127;
  // m * 256 / v, computed exactly as a power of two so that the largest
  // channel always lands in [128, 255].
  const double scale = std::ldexp(1.0, 8 - e);
  return {Mantissa(c.r, scale), Mantissa(c.g, scale), Mantissa(c.b, scale), uint8_t(e + 128)};
}
