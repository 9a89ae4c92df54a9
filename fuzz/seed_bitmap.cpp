// Writes valid inputs for fuzz_bitmap into the directory given as the only
// argument: small images in each format and encoding, each behind the byte
// that selects its format.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "host/Bitmap.h"

namespace {

// Saves the image under a temporary name with the wanted extension, then copies those bytes behind
// the selector into the seed. The temporary file is removed so that it does not stay among the
// seeds.
bool WriteSeed(const Bitmap& bm, const std::string& dir, const char* name, char selector, const char* ext,
               const BitmapWriteOptions& options) {
  std::string temp = dir + "/seed_tmp" + ext, error;
  if (!bm.Save(temp, error, options)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  std::ifstream in(temp, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(temp.c_str());
  std::ofstream out(dir + "/" + name, std::ios::binary);
  // The selector goes out as one raw byte of value 0, 1 or 2, not as a digit; fuzz_bitmap takes it
  // modulo 3 to choose .png, .exr or .hdr.
  out << selector << bytes;
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_bitmap DIRECTORY\n");
    return 2;
  }
  std::string dir = argv[1];
  Bitmap bm(17, 5);
  // Red runs from 0 to 1, green climbs to 12 and the diagonal's blue is 100, so the float formats
  // get values well above 1. The width of 17 also meets the minimum of 8 that run-length coded
  // Radiance scanlines need.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 17; ++x) bm.SetPixel(x, y, AColor(x / 16.0f, y * 3.0f, x == y ? 100.0f : 0.0f, 0.5f));
  BitmapWriteOptions plain, srgb, rgbFloat, flat;
  srgb.srgb = true;
  rgbFloat.alpha = false;
  rgbFloat.exrFloat = true;
  flat.hdrRle = false;
  bool ok = WriteSeed(bm, dir, "png_gamma", 0, ".png", plain) && WriteSeed(bm, dir, "png_srgb", 0, ".png", srgb) &&
            WriteSeed(bm, dir, "exr_half", 1, ".exr", plain) &&
            WriteSeed(bm, dir, "exr_float_rgb", 1, ".exr", rgbFloat) &&
            WriteSeed(bm, dir, "hdr_rle", 2, ".hdr", plain) && WriteSeed(bm, dir, "hdr_flat", 2, ".hdr", flat);
  return ok ? 0 : 1;
}
