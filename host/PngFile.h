#pragma once
// PNG files of output bitmaps through libpng: 8-bit RGB or RGBA, encoded with
// a power-law gamma (with a gAMA chunk) or the sRGB curve (with an sRGB chunk).
// Reading takes 8- and 16-bit files of any colour type and decodes them to
// linear floats by the file's sRGB or gAMA chunk (sRGB when neither is there).
// These work on the named file directly; BitmapIO adds the safe replacement.

#include <string>

class Bitmap;

bool WritePngFile(const Bitmap& bitmap, const std::string& path, float gamma, bool srgb, bool alpha,
                  std::string& error);
bool ReadPngFile(const std::string& path, Bitmap& bitmap, std::string& error);
