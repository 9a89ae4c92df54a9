#pragma once
// libpng plumbing shared by the PNG readers and the writer: error handling
// (libpng's error callback keeps the message and jumps back to the caller's
// setjmp) and reading a PNG, from memory or from an open file, into RGBA
// samples with the file's transfer marks, then decoding those to linear floats.

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

// Handed to libpng as its error pointer. The function that holds the setjmp
// creates no objects with destructors after it.
struct PngErrorState {
  std::jmp_buf jump;
  char message[256] = {};
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp msg);
void OnPngWarning(png_structp png, png_const_charp msg);

// A decoded PNG: RGBA samples of 8 or 16 bits (16-bit ones big-endian), top
// row first, and how the file says they are encoded. Owned by the caller so
// that an error jump leaks nothing.
struct PngPixels {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 8;
  bool srgb = false;       // the file has an sRGB chunk
  double fileGamma = 0.0;  // its gAMA chunk's encoding exponent; 0 when absent
  std::vector<unsigned char> data;
  std::vector<png_bytep> rows;  // into data
};

enum class PngReadStatus { Ok, TooLarge, Failed };

struct PngReadLimits {
  long long maxPixels = 0;     // larger images give TooLarge before any allocation
  bool anyDimensions = false;  // lift libpng's own width and height limits
};

// TooLarge for more than limits.maxPixels pixels; Failed with a message for a
// malformed or truncated file. Gray, palette and low-depth files are expanded
// to RGBA; a file without alpha gets opaque alpha.
PngReadStatus ReadPngMemory(const unsigned char* data, size_t size, const PngReadLimits& limits, PngPixels& out,
                            std::string& error);
// The same from an open file whose first signatureBytes bytes (the checked
// signature) were already read.
PngReadStatus ReadPngStream(FILE* file, int signatureBytes, const PngReadLimits& limits, PngPixels& out,
                            std::string& error);

// Samples to linear RGBA floats (width * height * 4 of them at rgba). Colours
// decode by the file's own curve: its gAMA exponent when it has one and no
// sRGB chunk (a gamma within 1e-3 of 1 keeps the values), the sRGB curve
// otherwise. Alpha is linear.
void DecodePngToLinear(const PngPixels& px, float* rgba);
