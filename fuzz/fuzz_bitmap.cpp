// Fuzzes the image readers of the host's output bitmaps. The first input byte
// picks the format (PNG, OpenEXR, Radiance HDR); the rest is the file.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kExtensions[3] = {".png", ".exr", ".hdr"};
  static const std::string base = "/tmp/orv_fuzz_bitmap_" + std::to_string(::getpid());
  std::string path = base + kExtensions[data[0] % 3];
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  Bitmap bm;
  std::string error;
  if (bm.Load(path, error)) {
    volatile float sink = bm.GetPixel(bm.Width() - 1, bm.Height() - 1).r;
    (void)sink;
  }
  std::remove(path.c_str());
  return 0;
}
