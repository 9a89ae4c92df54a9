// The stratified sample values of a pixel: uniform in [0, 1), each half of
// the samples spread over the square as a net, pairs and pixels independent
// of each other, and the same values for the same pixel.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "tools/pathtracer/PathSampler.h"

namespace {

// The values of pair `pair` for every sample of a pixel.
std::vector<std::pair<float, float>> PairValues(uint64_t seed, uint64_t pixel, int samples, int pair) {
  PathSampler sampler(seed, pixel, samples);
  std::vector<std::pair<float, float>> out;
  for (int s = 0; s < samples; ++s) {
    sampler.StartSample(s);
    float u = 0.0f, v = 0.0f;
    for (int p = 0; p <= pair; ++p) sampler.Get2D(u, v);
    out.emplace_back(u, v);
  }
  return out;
}

TEST(PathSampler, EachHalfOfThePixelsSamplesFillsEveryCellOfTheSquareOnce) {
  // 32 samples: each half of 16 puts one point in each cell of every 2^a x
  // 2^b grid with a + b = 4.
  for (int pair : {0, 3, PathSampler::kStratifiedPairs - 1}) {
    const auto values = PairValues(7, 1234, 32, pair);
    for (int half = 0; half < 2; ++half)
      for (int a = 0; a <= 4; ++a) {
        std::set<std::pair<int, int>> cells;
        for (int s = 16 * half; s < 16 * half + 16; ++s) {
          const auto [u, v] = values[size_t(s)];
          ASSERT_GE(u, 0.0f);
          ASSERT_LT(u, 1.0f);
          ASSERT_GE(v, 0.0f);
          ASSERT_LT(v, 1.0f);
          cells.emplace(int(u * float(1 << a)), int(v * float(1 << (4 - a))));
        }
        EXPECT_EQ(cells.size(), 16u) << "pair " << pair << ", half " << half << ", " << (1 << a) << " columns";
      }
  }
}

TEST(PathSampler, PairsAndPixelsDrawDifferentValuesAndAPixelRepeatsItsOwn) {
  const auto a = PairValues(7, 1234, 16, 0), again = PairValues(7, 1234, 16, 0);
  const auto otherPair = PairValues(7, 1234, 16, 1), otherPixel = PairValues(7, 1235, 16, 0);
  EXPECT_EQ(a, again);
  EXPECT_NE(a, otherPair);
  EXPECT_NE(a, otherPixel);
  // Pairs are not ordered alike: over a pixel's samples, u of one pair
  // hardly follows u of the next (mean |correlation| 0.36 here, 0.2 for
  // independent values, 0.75 when the orders share their lowest bit).
  double sumAbs = 0.0;
  const int pixels = 200;
  for (uint64_t pixel = 0; pixel < pixels; ++pixel) {
    const auto p0 = PairValues(3, pixel, 16, 0), p1 = PairValues(3, pixel, 16, 1);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < p0.size(); ++i) {
      const double x = p0[i].first, y = p1[i].first;
      sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
    }
    const double n = double(p0.size());
    const double cov = sxy / n - sx * sy / (n * n);
    const double var = (sxx / n - sx * sx / (n * n)) * (syy / n - sy * sy / (n * n));
    sumAbs += std::abs(cov) / std::sqrt(var);
  }
  EXPECT_LT(sumAbs / pixels, 0.5);
}

TEST(PathSampler, DimensionsBeyondTheStratifiedPairsAreStillUniform) {
  PathSampler sampler(5, 9, 4);
  double sum = 0.0;
  const int n = 4000;
  for (int s = 0; s < n; ++s) {
    sampler.StartSample(s % 4);
    float u = 0.0f, v = 0.0f;
    for (int p = 0; p < PathSampler::kStratifiedPairs; ++p) sampler.Get2D(u, v);
    const float w = sampler.Get1D();
    ASSERT_GE(w, 0.0f);
    ASSERT_LT(w, 1.0f);
    sum += w;
  }
  EXPECT_NEAR(sum / n, 0.5, 0.02);
}

}  // namespace
