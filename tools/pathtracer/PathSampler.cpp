#include "tools/pathtracer/PathSampler.h"

namespace {

uint32_t ReverseBits(uint32_t x) {
  x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
  x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
  x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
  x = ((x >> 8) & 0x00FF00FFu) | ((x & 0x00FF00FFu) << 8);
  return (x >> 16) | (x << 16);
}

// A 32-bit mix of a and b.
uint32_t Hash(uint64_t a, uint64_t b) {
  uint64_t z = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t((z ^ (z >> 31)) >> 16);
}

// A bijection of 32-bit integers in which each bit depends only on the bits
// below it and on the seed; applied to a reversed binary fraction it is an
// Owen scrambling (each bit flipped by a function of the bits above it).
uint32_t NestedHash(uint32_t x, uint32_t seed) {
  x ^= x * 0x3d20adeau;
  x += seed;
  x *= (seed >> 16) | 1u;
  x ^= x * 0x05526c56u;
  x ^= x * 0x53a22864u;
  return x;
}

uint32_t OwenScramble(uint32_t x, uint32_t seed) { return ReverseBits(NestedHash(ReverseBits(x), seed)); }

// The second dimension of the Sobol sequence (the first is ReverseBits).
uint32_t SobolSecond(uint32_t index) {
  uint32_t result = 0, v = 1u << 31;
  for (; index; index >>= 1, v ^= v >> 1)
    if (index & 1u) result ^= v;
  return result;
}

// A permutation of [0, n) chosen by key: the index scrambled as a binary
// fraction, which permutes each power-of-two range [0, 2^m) (the bits from m
// up depend on those bits alone, so they stay constant), applied until the
// value falls inside [0, n). Every bit of the result depends on the index's
// bits at and above it, so the orders of different pairs share no low bits.
uint32_t Permute(uint32_t i, uint32_t n, uint32_t key) {
  if (n <= 1) return 0;
  uint32_t mask = n - 1;
  for (int s = 1; s < 32; s <<= 1) mask |= mask >> s;
  do i = OwenScramble(i, key) & mask;
  while (i >= n);
  return i;
}

float ToUnit(uint32_t x) { return float(x >> 8) * (1.0f / 16777216.0f); }

}  // namespace

PathSampler::PathSampler(uint64_t seed, uint64_t pixel, int samples)
    : m_Samples(samples > 0 ? samples : 1), m_Random(seed, pixel) {
  const uint64_t pixelSeed = seed ^ (pixel * 0xD1B54A32D192ED03ull);
  for (int p = 0; p < kStratifiedPairs; ++p)
    for (int k = 0; k < 3; ++k) m_Keys[p][k] = Hash(pixelSeed, 3 * uint64_t(p) + uint64_t(k));
}

void PathSampler::StartSample(int s) {
  m_Sample = s;
  m_Pair = 0;
}

void PathSampler::Get2D(float& u, float& v) {
  const int pair = m_Pair++;
  if (pair >= kStratifiedPairs) {
    u = m_Random.Uniform();
    v = m_Random.Uniform();
    return;
  }
  // The sample's point among the pair's: a shuffle within its half.
  const auto n = uint32_t(m_Samples), half = n / 2, s = uint32_t(m_Sample);
  const uint32_t start = half > 0 && s >= half ? half : 0;
  const uint32_t size = half == 0 ? n : (start == 0 ? half : n - half);
  const uint32_t* keys = m_Keys[pair];
  const uint32_t index = start + Permute(s - start, size, keys[0]);
  u = ToUnit(OwenScramble(ReverseBits(index), keys[1]));
  v = ToUnit(OwenScramble(SobolSecond(index), keys[2]));
}

float PathSampler::Get1D() {
  float u = 0.0f, v = 0.0f;
  Get2D(u, v);
  return u;
}
