#include "host/ImageFile.h"

#include "host/ReadWholeFile.h"

#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>

namespace {

// Image files larger than this are refused before reading.
constexpr uint64_t kMaxImageFileBytes = uint64_t(1) << 30;

// Texture colours are reflectances, and the engine's light arithmetic needs
// them linear: an sRGB-encoded value in [0, 1] to its linear value.
double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// sRGB-encoded byte to linear value.
const std::array<float, 256>& SrgbByteToLinear() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int b = 0; b < 256; ++b) t[size_t(b)] = float(SrgbToLinear(b / 255.0));
    return t;
  }();
  return table;
}

// libpng reports errors by calling back; the callback keeps the message and
// jumps back to the setjmp in ReadPngRows, which creates no objects with
// destructors after it.
struct PngError {
  std::jmp_buf jump;
  char message[256];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp msg) {
  auto* err = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(err->message, sizeof err->message, "%s", msg ? msg : "libpng error");
  std::longjmp(err->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

struct PngSource {
  const unsigned char* data;
  size_t size, pos;
};

void ReadPngSource(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "the PNG data ends early");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

// The stored rows of a PNG as RGBA samples (8 or 16 bits, big-endian), with
// the file's transfer curve: its gAMA value (0 when absent) and whether it
// has an sRGB chunk.
struct PngRows {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 8;
  double fileGamma = 0.0;
  bool srgb = false;
  std::vector<unsigned char> data;
  std::vector<png_bytep> rows;
};

bool ReadPngRows(PngSource& src, PngRows& raw, char* message) {
  PngError err;
  err.message[0] = 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(message, 256, "out of memory");
    return false;
  }
  if (setjmp(err.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::snprintf(message, 256, "%s", err.message);
    return false;
  }
  png_set_read_fn(png, &src, ReadPngSource);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &raw.width, &raw.height, &depth, &colorType, nullptr, nullptr, nullptr);
  if (raw.width == 0 || raw.height == 0 || (long long)raw.width * raw.height > kMaxImagePixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::snprintf(message, 256, "PNG image is too large or empty");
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
  const size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes != size_t(raw.width) * 4 * size_t(raw.bitDepth / 8)) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::snprintf(message, 256, "unsupported PNG layout");
    return false;
  }
  try {
    raw.data.resize(rowBytes * raw.height);
    raw.rows.resize(raw.height);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::snprintf(message, 256, "not enough memory for the image");
    return false;
  }
  for (png_uint_32 y = 0; y < raw.height; ++y) raw.rows[y] = raw.data.data() + size_t(y) * rowBytes;
  png_read_image(png, raw.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// Colours decode by the file's own curve: its gAMA exponent when it has one
// (and no sRGB chunk), the sRGB curve otherwise, for 8- and 16-bit files
// alike; a file marked linear (gamma 1) keeps its values. Alpha is linear.
bool DecodePng(const unsigned char* data, size_t size, HostImage& image, std::string& error) {
  PngSource src{data, size, 0};
  PngRows raw;
  char message[256] = {};
  if (!ReadPngRows(src, raw, message)) {
    error = std::string("cannot decode PNG image: ") + message;
    return false;
  }
  const int levels = raw.bitDepth == 16 ? 65536 : 256;
  std::vector<float> toLinear(static_cast<size_t>(levels));
  const bool byGamma = !raw.srgb && raw.fileGamma > 0.0;
  for (int v = 0; v < levels; ++v) {
    const double x = double(v) / double(levels - 1);
    toLinear[size_t(v)] = float(byGamma ? std::pow(x, 1.0 / raw.fileGamma) : SrgbToLinear(x));
  }
  image.width = int(raw.width);
  image.height = int(raw.height);
  const size_t count = size_t(raw.width) * raw.height * 4;
  image.rgba.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned v = raw.bitDepth == 16 ? (unsigned(raw.data[2 * i]) << 8) | raw.data[2 * i + 1] : raw.data[i];
    image.rgba[i] = (i % 4) == 3 ? float(v) / float(levels - 1) : toLinear[v];
  }
  return true;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void JpegSilent(j_common_ptr) {}

// Kept free of objects with destructors between setjmp and longjmp; rgb is
// sized before any call that may jump.
bool DecodeJpegRows(const unsigned char* data, size_t size, std::vector<unsigned char>& rgb, int& w, int& h,
                    char* message) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegSilent;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width == 0 || cinfo.output_height == 0 ||
      (long long)cinfo.output_width * cinfo.output_height > kMaxImagePixels || cinfo.output_components != 3) {
    std::snprintf(message, JMSG_LENGTH_MAX, "image too large or not RGB");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  w = int(cinfo.output_width);
  h = int(cinfo.output_height);
  rgb.resize(size_t(w) * size_t(h) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgb.data() + size_t(cinfo.output_scanline) * size_t(w) * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool DecodeJpeg(const unsigned char* data, size_t size, HostImage& image, std::string& error) {
  std::vector<unsigned char> rgb;
  int w = 0, h = 0;
  char message[JMSG_LENGTH_MAX] = {};
  if (!DecodeJpegRows(data, size, rgb, w, h, message)) {
    error = std::string("cannot decode JPEG image: ") + message;
    return false;
  }
  image.width = w;
  image.height = h;
  image.rgba.resize(size_t(w) * size_t(h) * 4);
  // JPEG files carry no transfer curve of their own: they are sRGB.
  const std::array<float, 256>& toLinear = SrgbByteToLinear();
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
    for (int c = 0; c < 3; ++c) image.rgba[4 * i + size_t(c)] = toLinear[rgb[3 * i + size_t(c)]];
    image.rgba[4 * i + 3] = 1.0f;
  }
  return true;
}

}  // namespace

bool LoadImageMemory(const unsigned char* data, size_t size, HostImage& image, std::string& error) {
  image = HostImage();
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  bool ok = false;
  if (!data || size < 8)
    error = "not an image";
  else if (std::memcmp(data, kPng, 8) == 0)
    ok = DecodePng(data, size, image, error);
  else if (data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
    ok = DecodeJpeg(data, size, image, error);
  else
    error = "neither a PNG nor a JPEG image";
  if (!ok) image = HostImage();
  return ok;
}

bool LoadImageFile(const std::string& path, HostImage& image, std::string& error) {
  image = HostImage();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, kMaxImageFileBytes, error)) return false;
  if (!LoadImageMemory(bytes.data(), bytes.size(), image, error)) {
    error = "\"" + path + "\": " + error;
    return false;
  }
  return true;
}
