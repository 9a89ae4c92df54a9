/*
 * Turns a linear float bitmap into PNG bytes, and a PNG file back into a linear bitmap. Encoding
 * first builds an 8-bit copy of the pixels, colours through a table of steps and alpha linearly,
 * then gives the rows to libpng, whose output is appended to the caller's vector. Reading checks
 * the signature, has the shared codec read the samples and decodes them into a fresh bitmap, which
 * replaces the caller's only on success.
 */
#include "host/PngFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <png.h>

#include "host/Bitmap.h"
#include "host/PngCodec.h"
#include "host/StdioFile.h"

namespace {

// NaN stores as 0, infinity as full intensity.
unsigned char ToByte(float v) {
  // NaN is replaced before the clamp, which would let it through to lround. 0.5 gives 127.5 and
  // stores as 128.
  return static_cast<unsigned char>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
}

// Linear value to stored byte, as rounding the encoded value would give, by a
// search of the 255 linear values at which the byte steps up (no power per
// sample). NaN stores as 0, values beyond 1 (infinity too) as 255.
class ByteEncoder {
 public:
  // Entry k is the linear value that encodes to (k + 0.5) / 255, where rounding moves from byte k
  // to k + 1. With gamma 2.2, entry 0 is (0.5 / 255)^2.2, about 1.1e-6. The search needs ascending
  // entries, so gamma must be positive.
  ByteEncoder(float gamma, bool srgb) {
    for (int k = 0; k < 255; ++k) {
      double e = (k + 0.5) / 255.0;
      m_Steps[size_t(k)] =
          float(srgb ? (e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4)) : std::pow(e, double(gamma)));
    }
  }
  unsigned char operator()(float v) const {
    // NaN compares false with every step, so the search would run to the end and give 255.
    if (std::isnan(v)) return 0;
    return static_cast<unsigned char>(std::upper_bound(m_Steps.begin(), m_Steps.end(), v) - m_Steps.begin());
  }

 private:
  std::array<float, 255> m_Steps;
};

void AppendBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

bool WriteRows(std::vector<unsigned char>& out, int width, int height, int channels, float gamma, bool srgb,
               const std::vector<unsigned char>& bytes, std::string& error) {
  PngErrorState st;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  // Errors raised by the libpng calls below land here. png and info are not changed after this
  // point, so they are still valid to destroy; out may hold a partial file.
  if (setjmp(st.jump)) {
    png_destroy_write_struct(&png, &info);
    error = st.message;
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // gAMA stores the encoding exponent, the inverse of gamma: 2.2 is written as about 0.4545.
  if (srgb)
    png_set_sRGB_gAMA_and_cHRM(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  else
    png_set_gAMA(png, info, 1.0 / double(gamma));
  png_write_info(png, info);
  size_t stride = size_t(width) * size_t(channels);
  for (int y = 0; y < height; ++y) png_write_row(png, bytes.data() + size_t(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const Bitmap& bitmap, float gamma, bool srgb, bool alpha, std::vector<unsigned char>& out,
               std::string& error) {
  int channels = alpha ? 4 : 3;
  const std::vector<float>& px = bitmap.Pixels();
  size_t n = size_t(bitmap.Width()) * size_t(bitmap.Height());
  std::vector<unsigned char> bytes(n * size_t(channels));
  const ByteEncoder encode(gamma, srgb);
  for (size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) bytes[i * size_t(channels) + size_t(c)] = encode(px[4 * i + size_t(c)]);
    if (alpha) bytes[i * 4 + 3] = ToByte(px[4 * i + 3]);
  }
  // AppendBytes only adds to the end, so old contents must go first.
  out.clear();
  return WriteRows(out, bitmap.Width(), bitmap.Height(), channels, gamma, srgb, bytes, error);
}

bool ReadPngFile(const std::string& path, Bitmap& bitmap, std::string& error) {
  StdioFile f;
  if (!f.Open(path, "rb", error)) return false;
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, f.Get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  PngPixels raw;
  PngReadStatus status = ReadPngStream(f.Get(), 8, PngReadLimits{Bitmap::kMaxPixels, true}, raw, error);
  if (status == PngReadStatus::TooLarge) error = "the image is too large";
  if (status != PngReadStatus::Ok) return false;
  Bitmap out;
  if (!out.Resize(int(raw.width), int(raw.height))) {
    error = "the image is too large";
    return false;
  }
  DecodePngToLinear(raw, out.Data());
  // Moved last, so a failed read leaves the caller's bitmap as it was.
  bitmap = std::move(out);
  return true;
}
