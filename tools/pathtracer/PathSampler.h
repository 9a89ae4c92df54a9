#pragma once
// The random numbers of one pixel's samples, stratified: the first few
// dimensions of a path (taken in pairs, in the order the path asks for them)
// come from a 2D Sobol sequence with Owen scrambling, a fresh scramble and a
// fresh order of the points for every pair, so that each pair is well spread
// over the square among the pixel's samples while the pairs stay independent
// of each other. Later dimensions come from the pixel's PathRandom stream.
//
// Samples are ordered so that the first half of them and the second half
// each use a whole run of the sequence (the first and the second half of its
// points): an image of the first half is as good as one of the second, and
// their difference measures the noise. Every value is uniform in [0, 1), so
// estimates stay unbiased; only their spread falls.

#include <cstdint>

#include "tools/pathtracer/PathRandom.h"

class PathSampler {
 public:
  // The sampler of pixel of an image with the given seed and samples.
  PathSampler(uint64_t seed, uint64_t pixel, int samples);

  // Starts sample s (0 <= s < samples): the next values are its first
  // dimensions.
  void StartSample(int s);
  // The next pair of dimensions, or one dimension (a pair of its own).
  void Get2D(float& u, float& v);
  float Get1D();

  // Pairs of dimensions that are stratified; later ones are random.
  static constexpr int kStratifiedPairs = 12;

 private:
  int m_Samples;
  uint32_t m_Keys[kStratifiedPairs][3];  // per pair: order, scramble of u, of v
  int m_Sample = 0;
  int m_Pair = 0;
  PathRandom m_Random;
};
