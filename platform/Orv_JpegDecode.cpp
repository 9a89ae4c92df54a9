/*
 * Turns a JPEG held in memory into packed RGB rows through libjpeg. Orv_DecodeJpeg clears the
 * image and hands its fields to DecodeRows, which makes the libjpeg calls in the order they
 * require. An error inside libjpeg jumps back to the setjmp in DecodeRows, with its text carried
 * in JpegError.
 */
#include "platform/Orv_JpegDecode.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

namespace {

// mgr has to stay the first member: libjpeg hands back only a pointer to it, which JpegErrorExit
// casts to the whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return; its default one ends the process.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void JpegSilent(j_common_ptr) {}

// Kept free of objects with destructors between setjmp and longjmp; rgb is
// sized before any call that may jump.
bool DecodeRows(const unsigned char* data, size_t size, long long maxPixels, std::vector<unsigned char>& rgb, int& w,
                int& h, char* message) {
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
  // Set after jpeg_read_header, which fills in a default, and before jpeg_start_decompress, which
  // uses it.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // The product is taken in 64 bits, since 65500 by 65500 no longer fits a signed 32-bit number.
  if (cinfo.output_width == 0 || cinfo.output_height == 0 ||
      static_cast<long long>(cinfo.output_width) * cinfo.output_height > maxPixels || cinfo.output_components != 3) {
    std::snprintf(message, JMSG_LENGTH_MAX, "image too large or not RGB");
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  w = static_cast<int>(cinfo.output_width);
  h = static_cast<int>(cinfo.output_height);
  rgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.output_scanline) * static_cast<size_t>(w) * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

bool Orv_DecodeJpeg(const unsigned char* data, size_t size, long long maxPixels, ORV_RgbImage& image,
                    std::string* why) {
  image = ORV_RgbImage();
  char message[JMSG_LENGTH_MAX] = {};
  if (!data || size == 0) {
    if (why) *why = "no data";
    return false;
  }
  if (!DecodeRows(data, size, maxPixels, image.rgb, image.width, image.height, message)) {
    // Drops the size and any rows stored before a late error.
    image = ORV_RgbImage();
    if (why) *why = message;
    return false;
  }
  return true;
}
