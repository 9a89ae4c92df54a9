#pragma once
// PNG files of output bitmaps through libpng: 8-bit RGB or RGBA, encoded with
// a power-law gamma (with a gAMA chunk) or the sRGB curve (with an sRGB chunk).
// Reading takes 8- and 16-bit files of any colour type and decodes them to
// linear floats by the file's sRGB or gAMA chunk (sRGB when neither is there).
// Writing encodes into memory; BitmapIO puts the bytes in place safely.

#include <string>
#include <vector>

class Bitmap;

bool EncodePng(const Bitmap& bitmap, float gamma, bool srgb, bool alpha, std::vector<unsigned char>& out,
               std::string& error);
bool ReadPngFile(const std::string& path, Bitmap& bitmap, std::string& error);
