// Texture images decode to linear colour values by their transfer curve.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/ImageFile.h"

namespace {

// Bitwise CRC-32 as PNG requires, low bit first. The term 0u - (crc & 1u) is all ones when the low
// bit is set and zero otherwise, so the polynomial is mixed in without a branch. The from index
// lets a caller leave out leading bytes.
uint32_t Crc32(const std::vector<unsigned char>& bytes, size_t from) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBE32(std::vector<unsigned char>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back((unsigned char)(v >> s));
}

// The length field counts the data alone, while the CRC covers type and data but not the length,
// so start is taken after the length is written. Exactly four characters of type are read.
void PutChunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data) {
  PutBE32(png, uint32_t(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBE32(png, Crc32(png, start));
}

// A one-row RGB PNG (8 or 16 bits per sample) of the given samples, with a
// gAMA chunk when gama (the chunk's value, gamma × 100000) is not 0. The image
// data is one stored deflate block.
std::vector<unsigned char> MakePng(const std::vector<uint16_t>& samples, int depth, uint32_t gama) {
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> ihdr;
  // Three samples make one pixel, so the number of samples must be a multiple of 3.
  PutBE32(ihdr, uint32_t(samples.size() / 3));
  PutBE32(ihdr, 1);
  // Bit depth, then colour type 2 (RGB), then zeros for compression, filter method and no
  // interlacing.
  ihdr.insert(ihdr.end(), {(unsigned char)depth, 2, 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  // PNG requires gAMA to stand before the image data, hence its place between IHDR and IDAT.
  if (gama) {
    std::vector<unsigned char> g;
    PutBE32(g, gama);
    PutChunk(png, "gAMA", g);
  }
  std::vector<unsigned char> row = {0};  // filter: none
  for (uint16_t s : samples) {
    // PNG stores 16-bit samples high byte first; at depth 8 the low byte is the whole sample.
    if (depth == 16) row.push_back((unsigned char)(s >> 8));
    row.push_back((unsigned char)s);
  }
  // Two bytes of zlib header, then 0x01 for a final stored block, then the length and its ones'
  // complement, both low byte first. The length has 16 bits, so the row may take 65535 bytes at
  // most.
  std::vector<unsigned char> z = {0x78,
                                  0x01,
                                  0x01,
                                  (unsigned char)row.size(),
                                  (unsigned char)(row.size() >> 8),
                                  (unsigned char)~row.size(),
                                  (unsigned char)(~row.size() >> 8)};
  z.insert(z.end(), row.begin(), row.end());
  // Adler-32 over the uncompressed row, which closes the zlib stream. It is written high byte
  // first, unlike the block length.
  uint32_t a = 1, b = 0;
  for (unsigned char c : row) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  PutBE32(z, (b << 16) | a);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

double Srgb(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

TEST(ImageFileTest, PngColoursDecodeToLinear) {
  struct Case {
    const char* name;
    int depth;
    uint32_t gama;
    uint16_t mid;   // the stored sample of the first colour channel
    double expect;  // its linear value
    double tolerance;
  };
  // A gAMA value of 45455 is 100000 / 2.2. For sample 128 the 2.2 power gives about 0.2195 and the
  // sRGB curve 0.2159, so a tolerance of 1e-5 tells the two apart.
  const Case cases[] = {
      {"8-bit unmarked is sRGB", 8, 0, 128, 0.2158605, 1e-5},
      {"8-bit gamma 2.2", 8, 45455, 128, std::pow(128 / 255.0, 2.2), 1e-5},
      {"8-bit marked linear", 8, 100000, 128, 128 / 255.0, 1e-5},
      {"16-bit unmarked is sRGB", 16, 0, 32768, Srgb(32768 / 65535.0), 1e-5},
      {"16-bit marked linear", 16, 100000, 32768, 32768 / 65535.0, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other two channels hold full scale and zero, which every curve maps to 1 and 0. They
    // show that the samples are scaled by the right maximum for the depth.
    const uint16_t full = c.depth == 16 ? 65535 : 255;
    const std::vector<unsigned char> png = MakePng({c.mid, full, 0}, c.depth, c.gama);
    HostImage image;
    std::string error;
    ASSERT_TRUE(LoadImageMemory(png.data(), png.size(), image, error)) << error;
    ASSERT_EQ(image.width, 1);
    ASSERT_EQ(image.height, 1);
    EXPECT_NEAR(image.rgba[0], c.expect, c.tolerance);
    EXPECT_NEAR(image.rgba[1], 1.0, 1e-6);
    EXPECT_NEAR(image.rgba[2], 0.0, 1e-6);
    EXPECT_NEAR(image.rgba[3], 1.0, 1e-6);
  }
}

TEST(ImageFileTest, DecodingKeepsTheOrderOfValues) {
  std::vector<uint16_t> samples;
  // Makes 85 pixels whose samples run from 0 to 254, each value once.
  for (int v = 0; v < 255; v += 3) samples.insert(samples.end(), {uint16_t(v), uint16_t(v + 1), uint16_t(v + 2)});
  const std::vector<unsigned char> png = MakePng(samples, 8, 0);
  HostImage image;
  std::string error;
  ASSERT_TRUE(LoadImageMemory(png.data(), png.size(), image, error)) << error;
  ASSERT_EQ(size_t(image.width), samples.size() / 3);
  for (size_t i = 0; i < samples.size(); ++i) {
    // The image has four floats per pixel and the samples three. Sample 7 is pixel 2, channel 1,
    // and so sits at index 4 * 2 + 1 = 9.
    const float got = image.rgba[4 * (i / 3) + i % 3];
    EXPECT_NEAR(got, Srgb(samples[i] / 255.0), 1e-6) << i;
  }
}

TEST(ImageFileTest, CutPngGivesAnErrorAndNoImage) {
  const std::vector<unsigned char> png = MakePng({10, 20, 30, 40, 50, 60}, 8, 45455);
  // The cuts fall inside IHDR after the width (20), just before the CRC of gAMA (45), before the
  // checksums that end IDAT (20 from the end), and inside the last CRC of the file (1 from the
  // end).
  for (size_t keep : {size_t(20), size_t(45), png.size() - 20, png.size() - 1}) {
    SCOPED_TRACE(keep);
    HostImage image;
    // A width is set beforehand so that Empty() holds only if the failed load clears the image it
    // was given.
    image.width = 3;
    std::string error;
    EXPECT_FALSE(LoadImageMemory(png.data(), keep, image, error));
    EXPECT_TRUE(image.Empty());
    EXPECT_NE(error.find("PNG"), std::string::npos) << error;
  }
}

}  // namespace
