#pragma once
// The random numbers of one pixel: a PCG32 stream (permuted congruential
// generator, XSH-RR output) whose state and increment come from
// the image's seed and the pixel's index through SplitMix64. Every pixel
// draws from its own stream, so an image does not depend on how its pixels
// are shared among threads.

#include <cstdint>

class PathRandom {
 public:
  PathRandom(uint64_t seed, uint64_t pixel) {
    uint64_t s = seed ^ (pixel * 0x9E3779B97F4A7C15ull);
    m_Inc = (SplitMix(s) << 1) | 1u;
    m_State = SplitMix(s) + m_Inc;
    Next();
  }

  uint32_t Next() {
    const uint64_t old = m_State;
    m_State = old * 6364136223846793005ull + m_Inc;
    const auto xorshifted = uint32_t(((old >> 18) ^ old) >> 27);
    const auto rot = uint32_t(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  // Uniform in [0, 1).
  float Uniform() { return float(Next() >> 8) * (1.0f / 16777216.0f); }

 private:
  static uint64_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  uint64_t m_State = 0;
  uint64_t m_Inc = 1;
};
