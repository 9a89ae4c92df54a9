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
#include "host/StdioFile.h"

namespace {

// libpng reports errors by calling back; the callback keeps the message and
// jumps back to the setjmp of the function that made the call. Those
// functions create no objects with destructors after their setjmp.
struct PngErrorState {
  std::jmp_buf jump;
  char message[256];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp msg) {
  auto* st = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(st->message, sizeof st->message, "%s", msg ? msg : "libpng error");
  std::longjmp(st->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}


float DecodeSrgb(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// NaN stores as 0, infinity as full intensity.
unsigned char ToByte(float v) {
  return static_cast<unsigned char>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
}

// Linear value to stored byte, as rounding the encoded value would give, by a
// search of the 255 linear values at which the byte steps up (no power per
// sample). NaN stores as 0, values beyond 1 (infinity too) as 255.
class ByteEncoder {
 public:
  ByteEncoder(float gamma, bool srgb) {
    for (int k = 0; k < 255; ++k) {
      double e = (k + 0.5) / 255.0;
      m_Steps[size_t(k)] = float(srgb ? (e <= 0.04045 ? e / 12.92 : std::pow((e + 0.055) / 1.055, 2.4))
                                      : std::pow(e, double(gamma)));
    }
  }
  unsigned char operator()(float v) const {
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
  st.message[0] = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &st, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  if (setjmp(st.jump)) {
    png_destroy_write_struct(&png, &info);
    error = st.message;
    return false;
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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

// The decoded file: RGBA samples of 8 or 16 bits (16-bit ones big-endian) and
// how they are encoded. Owned by the caller so that an error jump leaks nothing.
struct PngRaw {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 8;
  bool srgb = false;
  double fileGamma = 0.0;  // the gAMA chunk's encoding exponent; 0 when absent
  std::vector<unsigned char> data;
  std::vector<png_bytep> rows;
};

bool ReadRows(FILE* f, PngRaw& raw, std::string& error) {
  PngErrorState st;
  st.message[0] = 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  if (setjmp(st.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = st.message;
    return false;
  }
  png_init_io(png, f);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &raw.width, &raw.height, &depth, &colorType, nullptr, nullptr, nullptr);
  if ((unsigned long long)raw.width * raw.height > (unsigned long long)Bitmap::kMaxPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "the image is too large";
    return false;
  }
  raw.srgb = png_get_valid(png, info, PNG_INFO_sRGB) != 0;
  double g = 0.0;
  if (png_get_gAMA(png, info, &g) && g > 0.0) raw.fileGamma = g;
  png_set_expand(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  raw.bitDepth = depth == 16 ? 16 : 8;
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, raw.bitDepth == 16 ? 0xffff : 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes != size_t(raw.width) * 4 * size_t(raw.bitDepth / 8)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "unsupported PNG layout";
    return false;
  }
  try {
    raw.data.resize(rowBytes * raw.height);
    raw.rows.resize(raw.height);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "not enough memory for the image";
    return false;
  }
  for (png_uint_32 y = 0; y < raw.height; ++y) raw.rows[y] = raw.data.data() + size_t(y) * rowBytes;
  png_read_image(png, raw.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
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
  PngRaw raw;
  if (!ReadRows(f.Get(), raw, error)) return false;
  Bitmap out;
  if (!out.Resize(int(raw.width), int(raw.height))) {
    error = "the image is too large";
    return false;
  }
  // Sample to linear value: a table per possible sample value.
  int levels = raw.bitDepth == 16 ? 65536 : 256;
  std::vector<float> toLinear(static_cast<size_t>(levels)), toAlpha(static_cast<size_t>(levels));
  bool linear = !raw.srgb && raw.fileGamma > 0.0 && std::fabs(raw.fileGamma - 1.0) < 1e-3;
  for (int s = 0; s < levels; ++s) {
    float v = float(s) / float(levels - 1);
    toAlpha[size_t(s)] = v;
    if (raw.srgb || raw.fileGamma <= 0.0)
      toLinear[size_t(s)] = DecodeSrgb(v);
    else
      toLinear[size_t(s)] = linear ? v : float(std::pow(double(v), 1.0 / raw.fileGamma));
  }
  float* dst = out.Data();
  size_t count = size_t(raw.width) * size_t(raw.height) * 4;
  for (size_t i = 0; i < count; ++i) {
    unsigned s = raw.bitDepth == 16 ? (unsigned(raw.data[2 * i]) << 8) | raw.data[2 * i + 1] : raw.data[i];
    dst[i] = (i % 4) == 3 ? toAlpha[s] : toLinear[s];
  }
  bitmap = std::move(out);
  return true;
}
