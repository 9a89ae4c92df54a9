#pragma once
// Decoding a baseline or progressive JPEG held in memory into 8-bit RGB rows
// (top row first) with libjpeg. The bytes are outside input: a damaged
// stream, a picture of more than maxPixels pixels or one that libjpeg cannot
// turn into RGB is refused with libjpeg's reason, never read past its end.

#include <cstddef>
#include <string>
#include <vector>

struct ORV_RgbImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // width * height * 3 bytes
};

// False, with why, when the picture cannot be had; image is then empty.
bool Orv_DecodeJpeg(const unsigned char* data, size_t size, long long maxPixels, ORV_RgbImage& image,
                    std::string* why = nullptr);
