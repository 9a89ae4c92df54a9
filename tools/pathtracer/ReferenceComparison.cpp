/*
 * Gathers running sums in one pass over the pixels and derives every figure from them, so the
 * scaled error needs no second pass once the scale is known.
 */
#include "tools/pathtracer/ReferenceComparison.h"

#include <algorithm>
#include <cmath>

ReferenceComparison CompareWithReference(const std::vector<Color>& image, const PathImage& reference) {
  ReferenceComparison r;
  const size_t count = reference.pixels.size();
  if (image.size() != count || reference.firstHalf.size() != count || reference.emitterCoverage.size() != count)
    return r;
  double sumImage = 0.0, sumReference = 0.0, squaredError = 0.0, squaredNoise = 0.0;
  // Sums for the error of the image scaled by s: sum (s a - ref)^2.
  double sumAA = 0.0, sumARef = 0.0, sumRefRef = 0.0;
  for (size_t i = 0; i < count; ++i) {
    // One emitter hit is enough to drop a pixel: 1 of 64 rays gives 0.0156.
    if (reference.emitterCoverage[i] > 0.0f) continue;
    ++r.pixels;
    for (int k = 0; k < 3; ++k) {
      const double a = image[i][k], ref = reference.pixels[i][k], half = reference.firstHalf[i][k];
      sumImage += a;
      sumReference += ref;
      squaredError += (a - ref) * (a - ref);
      squaredNoise += (half - ref) * (half - ref);
      sumAA += a * a;
      sumARef += a * ref;
      sumRefRef += ref * ref;
    }
  }
  const double values = 3.0 * double(r.pixels);
  // Returns a fresh result because r.pixels may already be counted; the negated test also catches
  // a NaN sum.
  if (r.pixels == 0 || !(sumReference > 0.0)) return ReferenceComparison{};
  const double meanReference = sumReference / values;
  r.relativeRmse = std::sqrt(squaredError / values) / meanReference;
  r.referenceNoise = std::sqrt(squaredNoise / values) / meanReference;
  r.brightnessRatio = sumImage / sumReference;
  if (sumImage > 0.0) {
    const double s = sumReference / sumImage;
    // Image values 1, 1 against 2, 2 give s = 2 and 8 - 16 + 8 = 0; rounding could dip below zero,
    // and sqrt would then yield NaN.
    const double scaledError = std::max(0.0, s * s * sumAA - 2.0 * s * sumARef + sumRefRef);
    r.scaledRmse = std::sqrt(scaledError / values) / meanReference;
  }
  return r;
}
