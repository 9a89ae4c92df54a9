#include "tools/pathtracer/ReferenceComparison.h"

#include <cmath>

ReferenceComparison CompareWithReference(const std::vector<Color>& image, const PathImage& reference) {
  ReferenceComparison r;
  const size_t count = reference.pixels.size();
  if (image.size() != count || reference.firstHalf.size() != count || reference.emitterCoverage.size() != count)
    return r;
  double sumImage = 0.0, sumReference = 0.0, squaredError = 0.0, squaredNoise = 0.0;
  for (size_t i = 0; i < count; ++i) {
    if (reference.emitterCoverage[i] > 0.0f) continue;
    ++r.pixels;
    for (int k = 0; k < 3; ++k) {
      const double a = image[i][k], ref = reference.pixels[i][k], half = reference.firstHalf[i][k];
      sumImage += a;
      sumReference += ref;
      squaredError += (a - ref) * (a - ref);
      squaredNoise += (half - ref) * (half - ref);
    }
  }
  const double values = 3.0 * double(r.pixels);
  if (r.pixels == 0 || !(sumReference > 0.0)) return ReferenceComparison{};
  const double meanReference = sumReference / values;
  r.relativeRmse = std::sqrt(squaredError / values) / meanReference;
  r.referenceNoise = std::sqrt(squaredNoise / values) / meanReference;
  r.brightnessRatio = sumImage / sumReference;
  return r;
}
