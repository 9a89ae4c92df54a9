/*
 * Decodes a PNG from memory or an open stream into RGBA samples of 8 or 16 bits, which
 * DecodePngToLinear then turns into linear floats. Both readers wrap their source in a PngInput
 * and share ReadPng, which checks the pixel limit before it allocates the image. Errors inside
 * libpng come back to ReadPng by longjmp, through the PngErrorState given to libpng at creation.
 */
#include "host/PngCodec.h"

#include <cmath>
#include <cstring>
#include <new>

[[noreturn]] void OnPngError(png_structp png, png_const_charp msg) {
  auto* st = static_cast<PngErrorState*>(png_get_error_ptr(png));
  std::snprintf(st->message, sizeof st->message, "%s", msg ? msg : "libpng error");
  // libpng requires that its error handler does not return, so control resumes at the setjmp made
  // on this state.
  std::longjmp(st->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

namespace {

struct MemorySource {
  const unsigned char* data;
  size_t size, pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<MemorySource*>(png_get_io_ptr(png));
  // Comparing with the bytes left avoids the overflow that pos + n could have; png_error does not
  // return, so the copy runs only when enough bytes remain.
  if (n > src->size - src->pos) png_error(png, "the PNG data ends early");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

// Where the bytes come from: memory when mem is set, file otherwise.
struct PngInput {
  MemorySource* mem = nullptr;
  FILE* file = nullptr;
  int signatureBytes = 0;
};

PngReadStatus ReadPng(const PngInput& in, const PngReadLimits& limits, PngPixels& raw, std::string& error) {
  PngErrorState st;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return PngReadStatus::Failed;
  }
  // libpng errors raised below land here. The pixel and row buffers belong to the caller's raw, so
  // the jump skips no local that needs destroying.
  if (setjmp(st.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = st.message;
    return PngReadStatus::Failed;
  }
  if (in.mem)
    png_set_read_fn(png, in.mem, ReadFromMemory);
  else
    png_init_io(png, in.file);
  // Tells libpng how many signature bytes the caller has already consumed, so it does not expect
  // them again.
  if (in.signatureBytes > 0) png_set_sig_bytes(png, in.signatureBytes);
  // This lifts libpng's own width and height limits; the maxPixels check below still applies.
  if (limits.anyDimensions) png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, info);
  int depth = 0, colorType = 0;
  png_get_IHDR(png, info, &raw.width, &raw.height, &depth, &colorType, nullptr, nullptr, nullptr);
  // The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  if ((unsigned long long)raw.width * raw.height > (unsigned long long)limits.maxPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngReadStatus::TooLarge;
  }
  raw.srgb = png_get_valid(png, info, PNG_INFO_sRGB) != 0;
  double g = 0.0;
  if (png_get_gAMA(png, info, &g) && g > 0.0) raw.fileGamma = g;
  // Expansion turns palette entries into RGB, widens small grey samples to 8 bits and makes a tRNS
  // chunk an alpha channel.
  png_set_expand(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  raw.bitDepth = depth == 16 ? 16 : 8;
  // Opaque alpha is added only when neither the colour type nor tRNS supplies one, so each pixel
  // ends up with four channels.
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, raw.bitDepth == 16 ? 0xffff : 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // Confirms the layout the decoder indexes by: a 16-bit row 100 pixels wide must take 100 * 4 * 2
  // = 800 bytes.
  if (rowBytes != size_t(raw.width) * 4 * size_t(raw.bitDepth / 8)) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "unsupported PNG layout";
    return PngReadStatus::Failed;
  }
  try {
    raw.data.resize(rowBytes * raw.height);
    raw.rows.resize(raw.height);
  } catch (const std::bad_alloc&) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "not enough memory for the image";
    return PngReadStatus::Failed;
  }
  // The row pointers point into raw.data, so resizing it later would leave them dangling.
  for (png_uint_32 y = 0; y < raw.height; ++y) raw.rows[y] = raw.data.data() + size_t(y) * rowBytes;
  png_read_image(png, raw.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return PngReadStatus::Ok;
}

double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

}  // namespace

PngReadStatus ReadPngMemory(const unsigned char* data, size_t size, const PngReadLimits& limits, PngPixels& out,
                            std::string& error) {
  MemorySource src{data, size, 0};
  PngInput in;
  in.mem = &src;
  return ReadPng(in, limits, out, error);
}

PngReadStatus ReadPngStream(FILE* file, int signatureBytes, const PngReadLimits& limits, PngPixels& out,
                            std::string& error) {
  PngInput in;
  in.file = file;
  in.signatureBytes = signatureBytes;
  return ReadPng(in, limits, out, error);
}

void DecodePngToLinear(const PngPixels& px, float* rgba) {
  // A table per possible sample value, so no power per sample.
  const int levels = px.bitDepth == 16 ? 65536 : 256;
  std::vector<float> toLinear(static_cast<size_t>(levels));
  // An sRGB chunk takes precedence over the file gamma; with neither, the samples are treated as
  // sRGB.
  const bool byGamma = !px.srgb && px.fileGamma > 0.0;
  const bool linear = byGamma && std::fabs(px.fileGamma - 1.0) < 1e-3;
  for (int s = 0; s < levels; ++s) {
    const double v = double(s) / double(levels - 1);
    // The file gamma is the encoding exponent, so its inverse decodes: 0.5 gives a power of 2, and
    // a sample at 0.5 becomes 0.25.
    toLinear[size_t(s)] = float(linear ? v : byGamma ? std::pow(v, 1.0 / px.fileGamma) : SrgbToLinear(v));
  }
  const size_t count = size_t(px.width) * size_t(px.height) * 4;
  for (size_t i = 0; i < count; ++i) {
    // PNG stores 16-bit samples high byte first: bytes 0x12 and 0x34 give 0x1234.
    const unsigned s = px.bitDepth == 16 ? (unsigned(px.data[2 * i]) << 8) | px.data[2 * i + 1] : px.data[i];
    // Alpha is coverage, not light, so it is only scaled: 8-bit 51 becomes 51 / 255 = 0.2.
    rgba[i] = (i % 4) == 3 ? float(s) / float(levels - 1) : toLinear[s];
  }
}
