// Fuzzes the texture image reader (PNG and JPEG from memory).

#include <cstdint>
#include <string>

#include "host/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HostImage img;
  std::string error;
  if (LoadImageMemory(data, size, img, error)) {
    volatile float sink = img.rgba.back();
    (void)sink;
  }
  return 0;
}
