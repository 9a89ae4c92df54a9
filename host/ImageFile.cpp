/*
 * Turns PNG or JPEG bytes into linear RGBA floats. LoadImageFile reads the file under a size limit
 * and hands the bytes to LoadImageMemory, which picks a decoder by signature. The decoders fill
 * the image only after their codec has succeeded and otherwise write a message. On failure the
 * caller gets false and an empty image.
 */
#include "host/ImageFile.h"

#include "host/PngCodec.h"
#include "host/ReadWholeFile.h"
#include "platform/Orv_JpegDecode.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Image files larger than this are refused before reading.
constexpr uint64_t kMaxImageFileBytes = uint64_t(1) << 30;

// Texture colours are reflectances, and the engine's light arithmetic needs
// them linear: an sRGB-encoded value in [0, 1] to its linear value.
double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

// sRGB-encoded byte to linear value.
const std::array<float, 256>& SrgbByteToLinear() {
  // Built once, on the first call, and shared afterwards, so decoding costs a lookup per channel
  // instead of a pow.
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    // Bytes 0 to 10 fall on the curve's straight part; byte 128 is 0.502 encoded and becomes about
    // 0.216.
    for (int b = 0; b < 256; ++b) t[size_t(b)] = float(SrgbToLinear(b / 255.0));
    return t;
  }();
  return table;
}

// Colours decode by the file's own curve (see DecodePngToLinear).
bool DecodePng(const unsigned char* data, size_t size, HostImage& image, std::string& error) {
  PngPixels raw;
  std::string message;
  PngReadStatus status = ReadPngMemory(data, size, PngReadLimits{kMaxImagePixels, false}, raw, message);
  if (status == PngReadStatus::TooLarge) message = "PNG image is too large or empty";
  if (status != PngReadStatus::Ok) {
    error = "cannot decode PNG image: " + message;
    return false;
  }
  image.width = int(raw.width);
  image.height = int(raw.height);
  // Widening to size_t before multiplying keeps the product out of 32-bit arithmetic. The buffer
  // must have its full size here, because DecodePngToLinear gets only a bare pointer to it.
  image.rgba.resize(size_t(raw.width) * raw.height * 4);
  DecodePngToLinear(raw, image.rgba.data());
  return true;
}

bool DecodeJpeg(const unsigned char* data, size_t size, HostImage& image, std::string& error) {
  ORV_RgbImage decoded;
  std::string why;
  if (!Orv_DecodeJpeg(data, size, kMaxImagePixels, decoded, &why)) {
    error = "cannot decode JPEG image: " + why;
    return false;
  }
  const int w = decoded.width, h = decoded.height;
  const std::vector<unsigned char>& rgb = decoded.rgb;
  image.width = w;
  image.height = h;
  image.rgba.resize(size_t(w) * size_t(h) * 4);
  // JPEG files carry no transfer curve of their own: they are sRGB.
  const std::array<float, 256>& toLinear = SrgbByteToLinear();
  // Source pixels take 3 bytes and target pixels 4 floats: pixel 2 reads bytes 6 to 8 and writes
  // floats 8 to 11. The decoded data has no alpha, so it is set to opaque.
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
    for (int c = 0; c < 3; ++c) image.rgba[4 * i + size_t(c)] = toLinear[rgb[3 * i + size_t(c)]];
    image.rgba[4 * i + 3] = 1.0f;
  }
  return true;
}

}  // namespace

// Lengths are tested before the bytes are read, so short data gives null rather than a read past
// its end.
const char* ImageMimeType(const unsigned char* data, size_t size) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!data) return nullptr;
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return "image/png";
  if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return "image/jpeg";
  return nullptr;
}

// The old image is dropped at once, even if the load then fails. Data under 8 bytes is refused
// even when it begins with a JPEG signature.
bool LoadImageMemory(const unsigned char* data, size_t size, HostImage& image, std::string& error) {
  image = HostImage();
  const char* type = ImageMimeType(data, size);
  bool ok = false;
  if (!data || size < 8)
    error = "not an image";
  else if (type && std::strcmp(type, "image/png") == 0)
    ok = DecodePng(data, size, image, error);
  else if (type)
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
    // Only decoding errors get the path put in front here; a message from ReadWholeFile is passed
    // on as it is.
    error = "\"" + path + "\": " + error;
    return false;
  }
  return true;
}
