#include "modules/Orv_DeltaFormFactors.h"

#include "foundation/Orv_Pi.h"

void Orv_FillDeltaFormFactors(float* top, float* side, int halfRes) {
  if (!top || !side || halfRes < 1) return;
  const float h = static_cast<float>(halfRes);
  for (int i = 0; i < halfRes; ++i) {
    // Pixel centres in face coordinates: 1 at the outer edge, 0 at the centre line.
    const float y = (h - (static_cast<float>(i) + 0.5f)) / h;
    for (int j = 0; j < halfRes; ++j) {
      const float x = (h - (static_cast<float>(j) + 0.5f)) / h;
      const float d = x * x + y * y + 1.0f;
      // Pixel area (1/h)^2 over pi r^4: the top face's cosines cancel to 1/r^4,
      // a side face keeps the height y above the tangent plane.
      const float q = d * d * h * h * ORV_PI;
      top[i * halfRes + j] = 1.0f / q;
      side[i * halfRes + j] = y / q;
    }
  }
}
