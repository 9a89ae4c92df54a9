#pragma once
// A path-traced image kept in a file, so that a long reference render is
// reused while nothing it depends on has changed. The file holds a key (the
// caller's digest of everything the image depends on), the render's figures
// and the image (mean, first half, emitter coverage) as raw floats.
//
// Saving replaces the file in one step (Orv_ReplaceFile). Loading gives
// false, leaving the image alone, for a missing file, another key, another
// size than asked, or a file of the wrong length.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/pathtracer/PathTracer.h"

struct CachedPathImage {
  PathImage image;
  int samples = 0;
  double seconds = 0.0;  // how long the render took
};

bool SavePathImage(const std::string& path, uint64_t key, const CachedPathImage& cached);
bool LoadPathImage(const std::string& path, uint64_t key, int width, int height, CachedPathImage& cached);

// FNV-1a digest of size bytes at data, continuing from hash.
uint64_t PathDigest(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ull);
