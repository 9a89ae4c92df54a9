#include "modules/Orv_HemicubeFaces.h"

#include <cmath>

#include "modules/ORV_HemiClipper.h"

namespace {

// Share of a corner's distance below which a plane test counts as rounding.
constexpr float kMargin = 1e-5f;

// The bits of the planes of one face that the corner lies clearly outside:
// the face looks along z with image axes x and y (each one of the frame's
// axes, signed).
uint32_t OutsidePlanes(float x, float y, float z, float margin, bool side) {
  // Branch-free: the tests are as often true as false.
  uint32_t out = static_cast<uint32_t>(z - ORV_HEMICUBE_NEAR < -margin);
  out |= static_cast<uint32_t>(x + z < -margin) << 1;
  out |= static_cast<uint32_t>(z - x < -margin) << 2;
  out |= static_cast<uint32_t>(z - y < -margin) << 3;
  out |= static_cast<uint32_t>(y + z < -margin) << 4;
  // Image y runs along -n on the sides: the tangent plane is y = 0.
  out |= static_cast<uint32_t>(side && y > margin) << 5;
  return out;
}

}  // namespace

uint32_t Orv_HemicubeFaces(const ORV_Vector3 corner[3]) {
  uint32_t outside[5] = {~0u, ~0u, ~0u, ~0u, ~0u};
  for (int k = 0; k < 3; ++k) {
    const float a = corner[k].x, b = corner[k].y, c = corner[k].z;
    const float margin = kMargin * (std::fabs(a) + std::fabs(b) + std::fabs(c) + ORV_HEMICUBE_NEAR);
    // The faces' image axes and viewing directions in the frame, as the
    // distribution sets them up.
    outside[0] &= OutsidePlanes(a, b, c, margin, false);
    outside[1] &= OutsidePlanes(-a, -c, b, margin, true);
    outside[2] &= OutsidePlanes(a, -c, -b, margin, true);
    outside[3] &= OutsidePlanes(-b, -c, -a, margin, true);
    outside[4] &= OutsidePlanes(b, -c, a, margin, true);
  }
  uint32_t faces = 0;
  for (int f = 0; f < 5; ++f)
    if (!outside[f]) faces |= 1u << f;
  return faces;
}
