/*
 * Converts colours between RGB and HSV, carrying hue, saturation and value in the r, g and b
 * fields of a Color.
 */
#include "host/Color.h"

#include <algorithm>
#include <cmath>

Color RGBtoHSV(const Color& rgb) {
  float mx = std::max({rgb.r, rgb.g, rgb.b});
  float mn = std::min({rgb.r, rgb.g, rgb.b});
  float delta = mx - mn;
  float h = 0.0f;
  float s = mx > 0.0f ? delta / mx : 0.0f;
  if (delta > 0.0f) {
    if (rgb.r == mx)
      h = (rgb.g - rgb.b) / delta;
    else if (rgb.g == mx)
      h = 2.0f + (rgb.b - rgb.r) / delta;
    else
      h = 4.0f + (rgb.r - rgb.g) / delta;
    // For (1, 0, 0.5) h is -0.5 here, becomes about -0.083 and wraps to 0.917.
    h /= 6.0f;
    // A hue a hair below 0 can round up to exactly 1 when wrapped; that is 0.
    if (h < 0.0f) h += 1.0f;
    if (h >= 1.0f) h = 0.0f;
  }
  return {h, s, mx};
}

Color HSVtoRGB(const Color& hsv) {
  float h = hsv.r - std::floor(hsv.r);
  float s = hsv.g, v = hsv.b;
  if (s <= 0.0f) return {v, v, v};
  float sector = h * 6.0f;
  // A tiny negative hue can round to exactly 1 above, giving sector 6; the remainder brings it
  // back to red's sector 0.
  int i = static_cast<int>(sector) % 6;
  float f = sector - static_cast<float>(static_cast<int>(sector));
  float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}
