#pragma once
// OpenEXR files of output bitmaps: linear R, G, B (and A) channels as half or
// float, ZIP-compressed scanlines, and the bitmap's depth, when it has one, as
// the float channel "Z". Reading takes any scanline or tiled file with R, G, B
// (or only luminance Y) and optionally A and Z channels: a missing colour
// channel reads as 0, a missing alpha as 1, and a Z channel gives the bitmap
// depth. These work on the named file directly; BitmapIO adds the safe
// replacement.

#include <string>

class Bitmap;

bool WriteExrFile(const Bitmap& bitmap, const std::string& path, bool useFloat, bool alpha, std::string& error);
bool ReadExrFile(const std::string& path, Bitmap& bitmap, std::string& error);
