#pragma once
// Radiance RGBE (.hdr) files: the "#?RADIANCE" header with
// FORMAT=32-bit_rle_rgbe, the resolution line "-Y height +X width" (top row
// first) and one 4-byte shared-exponent pixel per sample, either flat or in
// new-style run-length scanlines. Alpha is not stored.
// Reading takes flat, old-style and new-style run-length scanlines, top-down
// (-Y) or bottom-up (+Y) files, and divides by the header's EXPOSURE values;
// XYZE files and other orientations are refused. Writing encodes into memory;
// BitmapIO puts the bytes in place safely.

#include <string>
#include <vector>

class Bitmap;

void EncodeRgbe(const Bitmap& bitmap, bool rle, std::vector<unsigned char>& out);
bool ReadRgbeFile(const std::string& path, Bitmap& bitmap, std::string& error);

// One linear colour as RGBE bytes and back (negative and NaN parts become 0;
// infinite ones and values too large for the format its largest value).
void FloatToRgbe(float r, float g, float b, unsigned char rgbe[4]);
void RgbeToFloat(const unsigned char rgbe[4], float& r, float& g, float& b);
