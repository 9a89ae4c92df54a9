#pragma once
// Saving and loading output bitmaps. The format follows the file name's
// extension (case-insensitive): .png (8-bit, gamma- or sRGB-encoded), .exr
// (OpenEXR, linear half or float channels) and .hdr (Radiance RGBE, linear).
// Any other extension is refused.
//
// Saving is crash-safe: the image is encoded in memory, then written to a new
// temporary file in the target's directory, flushed to disk and renamed over
// the target (Orv_ReplaceFile). On any failure an earlier file of that name is
// left as it was and no temporary file remains. Saving through symbolic
// links replaces the file they finally name and keeps the links; a folder, a
// device or a pipe is refused and left alone; an existing file's permission
// bits are kept.
//
// Loading never throws and bounds what a file header may ask for; a missing,
// truncated or malformed file gives false and a message.

#include <string>

class Bitmap;

enum class ImageFormat { Unknown, PNG, EXR, HDR };

// The format that a path's extension names; Unknown for anything else.
ImageFormat ImageFormatFromPath(const std::string& path);

struct BitmapWriteOptions {
  // PNG: stored value = linear value ^ (1 / gamma), written with a gAMA chunk;
  // gamma 1 stores linear values. Ignored when srgb is set.
  float gamma = 2.2f;
  // PNG: encode with the sRGB transfer curve and mark the file as sRGB.
  bool srgb = false;
  // PNG and EXR: write the alpha channel (else RGB only).
  bool alpha = true;
  // EXR: 32-bit float channels instead of 16-bit half floats.
  bool exrFloat = false;
  // HDR: run-length encoded scanlines (new style); off writes flat pixels.
  bool hdrRle = true;
};

// Saves in the format of the path's extension.
bool SaveBitmap(const Bitmap& bitmap, const std::string& path, std::string& error,
                const BitmapWriteOptions& options = BitmapWriteOptions());
// Saves in the given format whatever the extension.
bool SaveBitmapAs(const Bitmap& bitmap, const std::string& path, ImageFormat format, std::string& error,
                  const BitmapWriteOptions& options = BitmapWriteOptions());

// Loads a PNG, EXR or HDR file (chosen by extension) into linear RGBA floats.
// A PNG is decoded by its sRGB or gAMA chunk (sRGB when it has neither);
// files without alpha load with alpha 1. The bitmap is unchanged on failure.
bool LoadBitmap(const std::string& path, Bitmap& bitmap, std::string& error);
