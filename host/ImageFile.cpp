#include "host/ImageFile.h"

#include "host/ReadWholeFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace {

// Image files larger than this are refused before reading.
constexpr uint64_t kMaxImageFileBytes = uint64_t(1) << 30;

bool DecodePng(const unsigned char* data, size_t size, HostImage& image, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) {
    error = std::string("cannot read PNG image: ") + img.message;
    return false;
  }
  if (img.width == 0 || img.height == 0 || (long long)img.width * img.height > kMaxImagePixels) {
    png_image_free(&img);
    error = "PNG image is too large or empty";
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) {
    error = std::string("cannot decode PNG image: ") + img.message;
    png_image_free(&img);
    return false;
  }
  image.width = int(img.width);
  image.height = int(img.height);
  image.rgba.resize(buf.size());
  for (size_t i = 0; i < buf.size(); ++i) image.rgba[i] = buf[i] / 255.0f;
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
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
    for (int c = 0; c < 3; ++c) image.rgba[4 * i + size_t(c)] = rgb[3 * i + size_t(c)] / 255.0f;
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
