#pragma once
// OpenEXR files of output bitmaps: linear R, G, B (and A) channels as half or
// float, ZIP-compressed scanlines. Reading takes any scanline or tiled file
// with R, G, B and optionally A channels (a missing colour channel reads as 0,
// a missing alpha as 1). These work on the named file directly; BitmapIO adds
// the safe replacement.

#include <string>

class Bitmap;

bool WriteExrFile(const Bitmap& bitmap, const std::string& path, bool useFloat, bool alpha, std::string& error);
bool ReadExrFile(const std::string& path, Bitmap& bitmap, std::string& error);
