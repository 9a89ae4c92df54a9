/*
 * Applies a gamma curve to each colour component separately.
 */
#include "foundation/ORV_Color3.h"

#include <cmath>

namespace {

float GammaComponent(float c, float e) {
  // With e = 0, pow(0, 0) would turn black into 1.
  if (c == 0.0f) return 0.0f;
  if (c < 0.0f) return -std::pow(-c, e);
  return std::pow(c, e);
}

}  // namespace

void ORV_Color3::GammaCorrect(float gamma) {
  if (gamma == 0.0f) return;
  // Gamma 2 gives e = 0.5: 0.25 becomes 0.5, -0.25 becomes -0.5.
  const float e = gamma < 0.0f ? 0.0f : 1.0f / gamma;
  r = GammaComponent(r, e);
  g = GammaComponent(g, e);
  b = GammaComponent(b, e);
}
