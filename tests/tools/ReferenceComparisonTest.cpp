// The figures of an image against a path-traced reference, on images small
// enough to work out by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "tools/pathtracer/ReferenceComparison.h"

namespace {

// A 2 x 2 reference: grey 1, 2 and 3, and one pixel that sees an emitter.
PathImage Reference() {
  PathImage r;
  r.width = r.height = 2;
  r.pixels = {Color(1, 1, 1), Color(2, 2, 2), Color(3, 3, 3), Color(50, 50, 50)};
  r.firstHalf = {Color(1.1f, 1, 1), Color(2, 2, 2), Color(3, 3, 2.9f), Color(40, 40, 40)};
  r.emitterCoverage = {0.0f, 0.0f, 0.0f, 0.25f};
  return r;
}

TEST(ReferenceComparison, FiguresLeaveOutPixelsThatSeeAnEmitter) {
  const PathImage ref = Reference();
  // Off by 0.3 in one channel of each compared pixel; the emitter pixel clipped.
  const std::vector<Color> image = {Color(1.3f, 1, 1), Color(2, 2.3f, 2), Color(3, 3, 3.3f), Color(1, 1, 1)};
  const ReferenceComparison c = CompareWithReference(image, ref);
  EXPECT_EQ(c.pixels, 3u);
  // Mean reference value 2; three errors of 0.3 among nine values.
  EXPECT_NEAR(c.relativeRmse, std::sqrt(3 * 0.09 / 9) / 2, 1e-6);
  EXPECT_NEAR(c.brightnessRatio, (18 + 0.9) / 18, 1e-6);
  EXPECT_NEAR(c.referenceNoise, std::sqrt(2 * 0.01 / 9) / 2, 1e-6);
}

TEST(ReferenceComparison, AnImageThatIsOnlyTooDarkHasNoScaledError) {
  const PathImage ref = Reference();
  std::vector<Color> image;
  for (const Color& c : ref.pixels) image.push_back(c * 0.7f);
  const ReferenceComparison c = CompareWithReference(image, ref);
  EXPECT_NEAR(c.brightnessRatio, 0.7, 1e-6);
  // Off by 30% of values 1, 2 and 3 (mean square 0.09 * 14 / 3) over a mean of 2.
  EXPECT_NEAR(c.relativeRmse, std::sqrt(0.09 * 14 / 3) / 2, 1e-6);
  EXPECT_NEAR(c.scaledRmse, 0.0, 1e-3);
}

TEST(ReferenceComparison, MismatchedSizesOrABlackReferenceGiveNoFigures) {
  PathImage ref = Reference();
  const ReferenceComparison wrongSize = CompareWithReference({Color(1, 1, 1)}, ref);
  EXPECT_EQ(wrongSize.pixels, 0u);
  EXPECT_EQ(wrongSize.relativeRmse, 0.0);
  for (Color& c : ref.pixels) c = Color(0, 0, 0);
  const ReferenceComparison black = CompareWithReference(std::vector<Color>(4, Color(1, 1, 1)), ref);
  EXPECT_EQ(black.brightnessRatio, 0.0);
  EXPECT_EQ(black.pixels, 0u);
}

}  // namespace
