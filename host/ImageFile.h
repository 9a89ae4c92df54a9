#pragma once
// Reading texture images: PNG (libpng) and JPEG (libjpeg) files into linear
// arrays of RGBA floats in [0, 1], top row first. Colours are decoded to
// linear values: a PNG by its own gAMA or sRGB chunk (sRGB when it has none,
// for 8- and 16-bit files alike), a JPEG by the sRGB curve; alpha is taken as
// stored. Reading never throws: a missing, unreadable, oversized or malformed
// file gives false and a message.

#include <cstddef>
#include <string>
#include <vector>

struct HostImage {
  int width = 0, height = 0;
  std::vector<float> rgba;  // width * height * 4
  bool Empty() const { return width <= 0 || height <= 0; }
};

// Largest image accepted (pixels), so that a hostile header cannot make the
// host allocate without bound.
constexpr long long kMaxImagePixels = 1LL << 27;

// The media type of PNG or JPEG data by its signature ("image/png",
// "image/jpeg"); null for anything else.
const char* ImageMimeType(const unsigned char* data, size_t size);

// Chooses the reader by the file's signature, not its name.
bool LoadImageFile(const std::string& path, HostImage& image, std::string& error);
// The same for a PNG or JPEG file held in memory (an embedded texture).
bool LoadImageMemory(const unsigned char* data, size_t size, HostImage& image, std::string& error);
