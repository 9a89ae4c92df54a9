#pragma once
// ORV_PackedColor: a colour in four bytes, the shared-exponent RGBE encoding
// of Radiance HDR images: red, green and blue mantissas and one exponent byte
// biased by 128 (0 means black). Used wherever many colours are stored (patch
// and vertex reflectances). Packing then unpacking changes a colour by at most
// 1/256 of its largest channel. Components are meant to be non-negative;
// negative and NaN components pack as 0, and values beyond the exponent range
// saturate instead of wrapping.

#include <cmath>
#include <cstdint>

#include "foundation/ORV_Color3.h"

class ORV_PackedColor;
ORV_PackedColor Orv_PackColor(const ORV_Color3& c);
ORV_Color3 Orv_UnpackColor(const ORV_PackedColor& p);

class ORV_PackedColor {
 public:
  uint8_t m_R = 0;         // red mantissa
  uint8_t m_G = 0;         // green mantissa
  uint8_t m_B = 0;         // blue mantissa
  uint8_t m_Exponent = 0;  // shared exponent + 128; 0 = black

  ORV_PackedColor() = default;
  ORV_PackedColor(uint8_t r, uint8_t g, uint8_t b, uint8_t e) : m_R(r), m_G(g), m_B(b), m_Exponent(e) {}
  explicit ORV_PackedColor(const ORV_Color3& c) { *this = Orv_PackColor(c); }

  ORV_PackedColor& operator=(const ORV_Color3& c) { return *this = Orv_PackColor(c); }
  operator ORV_Color3() const { return Orv_UnpackColor(*this); }

  bool operator==(const ORV_PackedColor& p) const {
    return m_R == p.m_R && m_G == p.m_G && m_B == p.m_B && m_Exponent == p.m_Exponent;
  }
  bool operator!=(const ORV_PackedColor& p) const { return !(*this == p); }
};

static_assert(sizeof(ORV_PackedColor) == 4);

// Each channel unpacks to the middle of its mantissa step: (m + 0.5) * 2^(e-128) / 256.
inline ORV_Color3 Orv_UnpackColor(const ORV_PackedColor& p) {
  if (p.m_Exponent == 0) return {0.0f, 0.0f, 0.0f};
  const float f = std::ldexp(1.0f, int(p.m_Exponent) - (128 + 8));
  return {(float(p.m_R) + 0.5f) * f, (float(p.m_G) + 0.5f) * f, (float(p.m_B) + 0.5f) * f};
}
