#pragma once
// OpenEXR files of output bitmaps: linear R, G, B (and A) channels as half or
// float, ZIP-compressed scanlines, and the bitmap's depth, when it has one, as
// the float channel "Z". Reading takes any scanline or tiled file with R, G, B
// (or only luminance Y) and optionally A and Z channels: a missing colour
// channel reads as 0, a missing alpha as 1, and a Z channel gives the bitmap
// depth. Writing encodes into memory; BitmapIO puts the bytes in
// place safely.

#include <string>
#include <vector>

class Bitmap;

bool EncodeExr(const Bitmap& bitmap, bool useFloat, bool alpha, std::vector<unsigned char>& out, std::string& error);
bool ReadExrFile(const std::string& path, Bitmap& bitmap, std::string& error);
