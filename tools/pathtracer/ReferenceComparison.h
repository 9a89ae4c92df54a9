#pragma once
// How far an image lies from a path-traced reference: the relative RMSE (the
// root of the mean squared difference over every channel of the compared
// pixels, divided by the reference's mean value there), the ratio of the
// mean values (image / reference) and the reference's own noise on the same
// scale, estimated from the mean of its first half of samples (the first
// half against the whole differs by half the difference of the two halves,
// whose spread is that of the whole image's error), and the relative RMSE of
// the image scaled to the reference's mean (what remains beyond a wrong
// overall brightness). Pixels where the camera
// sees an emitter are left out: their light is the emission, and images that
// cannot hold it clip it.

#include <cstddef>
#include <vector>

#include "host/Color.h"
#include "tools/pathtracer/PathTracer.h"

struct ReferenceComparison {
  double relativeRmse = 0.0;
  double brightnessRatio = 0.0;
  double referenceNoise = 0.0;
  double scaledRmse = 0.0;
  size_t pixels = 0;  // compared
};

// image holds reference.width x reference.height pixels, row 0 at the top.
// With no pixel to compare, or a black reference, every figure is 0.
ReferenceComparison CompareWithReference(const std::vector<Color>& image, const PathImage& reference);
