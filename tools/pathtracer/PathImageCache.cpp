/*
 * Stores an image as a fixed header followed by raw floats, and hands it back only when length and
 * header fit the request. The packing loop in SavePathImage and the offsets in LoadPathImage
 * describe the same layout and have to change together, with a new magic if the length stays the
 * same. Numbers are written as they lie in memory, so a file follows the byte order of the machine
 * that wrote it.
 */
#include "tools/pathtracer/PathImageCache.h"

#include <cstring>
#include <utility>
#include <vector>

#include "host/ReadWholeFile.h"
#include "platform/Orv_ReplaceFile.h"

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'P', 'T', 'I', 'M', '1'};

struct Header {
  char magic[8];
  uint64_t key;
  int32_t width, height, samples, threads;
  double seconds;
};

// Floats a pixel keeps: mean and first half (three each) and coverage.
constexpr size_t kFloatsPerPixel = 7;

// With a header of 40 bytes, a 2 by 2 image takes 40 + 4 * 7 * 4 = 152 bytes.
size_t FileSize(size_t pixels) { return sizeof(Header) + pixels * kFloatsPerPixel * sizeof(float); }

}  // namespace

uint64_t PathDigest(const void* data, size_t size, uint64_t hash) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Passing one result in as the next hash digests several blocks as if they were joined; where
  // one ends and the next begins leaves no trace. A size of 0 returns hash unchanged.
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool SavePathImage(const std::string& path, uint64_t key, const CachedPathImage& cached) {
  const PathImage& im = cached.image;
  const size_t pixels = size_t(im.width) * size_t(im.height);
  // The loop below indexes all three arrays up to pixels, so a shorter one would be read past its
  // end.
  if (im.pixels.size() != pixels || im.firstHalf.size() != pixels || im.emitterCoverage.size() != pixels) return false;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key = key;
  h.width = im.width;
  h.height = im.height;
  h.samples = cached.samples;
  h.threads = im.threads;
  h.seconds = cached.seconds;
  std::vector<float> floats;
  floats.reserve(pixels * kFloatsPerPixel);
  for (size_t i = 0; i < pixels; ++i) {
    for (int k = 0; k < 3; ++k) floats.push_back(im.pixels[i][k]);
    for (int k = 0; k < 3; ++k) floats.push_back(im.firstHalf[i][k]);
    floats.push_back(im.emitterCoverage[i]);
  }
  std::vector<unsigned char> bytes(FileSize(pixels));
  std::memcpy(bytes.data(), &h, sizeof h);
  std::memcpy(bytes.data() + sizeof h, floats.data(), floats.size() * sizeof(float));
  return Orv_ReplaceFile(path.c_str(), bytes.data(), bytes.size());
}

bool LoadPathImage(const std::string& path, uint64_t key, int width, int height, CachedPathImage& cached) {
  // Tested before the casts, which would turn a negative size into a huge one.
  if (width <= 0 || height <= 0) return false;
  const size_t pixels = size_t(width) * size_t(height);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(path, bytes, FileSize(pixels), error) || bytes.size() != FileSize(pixels)) return false;
  Header h;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.width != width || h.height != height)
    return false;
  std::vector<float> floats(pixels * kFloatsPerPixel);
  std::memcpy(floats.data(), bytes.data() + sizeof h, floats.size() * sizeof(float));
  CachedPathImage out;
  // The sample count is restored but not compared, so a caller that needs a certain count has to
  // make it part of the key.
  out.samples = h.samples;
  out.image.threads = h.threads;
  out.seconds = h.seconds;
  out.image.width = width;
  out.image.height = height;
  out.image.pixels.resize(pixels);
  out.image.firstHalf.resize(pixels);
  out.image.emitterCoverage.resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    const float* f = floats.data() + i * kFloatsPerPixel;
    out.image.pixels[i] = Color(f[0], f[1], f[2]);
    out.image.firstHalf[i] = Color(f[3], f[4], f[5]);
    out.image.emitterCoverage[i] = f[6];
  }
  cached = std::move(out);
  return true;
}
