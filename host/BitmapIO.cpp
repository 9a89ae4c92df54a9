/*
 * Picks a format, passes the image to that format's encoder or decoder, and puts the quoted path
 * before whatever reason comes back. Saving checks the request, encodes the whole image into
 * memory and only then replaces the target, so a refused request or a failed encode does not touch
 * the disk. Loading decodes into a bitmap of its own, which takes the place of the caller's only
 * on success.
 */
#include "host/BitmapIO.h"

#include <cctype>
#include <filesystem>
#include <new>
#include <vector>

#include "host/Bitmap.h"
#include "host/ExrFile.h"
#include "host/PngFile.h"
#include "host/RgbeFile.h"
#include "platform/Orv_ReplaceFile.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

const char* kKnownExtensions = "use .png, .exr or .hdr";

}  // namespace

ImageFormat ImageFormatFromPath(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
  // hence the cast.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return ImageFormat::PNG;
  if (ext == ".exr") return ImageFormat::EXR;
  if (ext == ".hdr") return ImageFormat::HDR;
  return ImageFormat::Unknown;
}

bool SaveBitmap(const Bitmap& bitmap, const std::string& path, std::string& error, const BitmapWriteOptions& options) {
  ImageFormat format = ImageFormatFromPath(path);
  if (format == ImageFormat::Unknown) {
    error = "cannot write " + Quoted(path) + ": unknown image format (" + kKnownExtensions + ")";
    return false;
  }
  return SaveBitmapAs(bitmap, path, format, error, options);
}

bool SaveBitmapAs(const Bitmap& bitmap, const std::string& path, ImageFormat format, std::string& error,
                  const BitmapWriteOptions& options) {
  if (bitmap.Empty()) {
    error = "cannot write " + Quoted(path) + ": the image is empty";
    return false;
  }
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. With
  // srgb set the gamma is not looked at.
  if (format == ImageFormat::PNG && !options.srgb && !(options.gamma > 0.0f && options.gamma < 100.0f)) {
    error = "cannot write " + Quoted(path) + ": the gamma must be a positive number";
    return false;
  }
  std::error_code ec;
  // The error_code form does not throw; a path that does not exist yet gives false and the save
  // goes on.
  if (fs::is_directory(path, ec)) {
    error = "cannot write " + Quoted(path) + ": it is a directory";
    return false;
  }
  std::vector<unsigned char> bytes;
  std::string why;
  bool ok = false;
  try {
    switch (format) {
      case ImageFormat::PNG: ok = EncodePng(bitmap, options.gamma, options.srgb, options.alpha, bytes, why); break;
      case ImageFormat::EXR: ok = EncodeExr(bitmap, options.exrFloat, options.alpha, bytes, why); break;
      case ImageFormat::HDR:
        // This encoder returns no status, so success is set by hand; running out of memory still
        // ends in the catch below.
        EncodeRgbe(bitmap, options.hdrRle, bytes);
        ok = true;
        break;
      case ImageFormat::Unknown: why = std::string("unknown image format (") + kKnownExtensions + ")"; break;
    }
  } catch (const std::bad_alloc&) {
    why = "not enough memory for the encoded image";
    ok = false;
  }
  if (!ok) {
    error = "cannot write " + Quoted(path) + ": " + why;
    return false;
  }
  if (!Orv_ReplaceFile(path.c_str(), bytes.data(), bytes.size(), &why)) {
    error = "cannot write " + Quoted(path) + ": " + why;
    return false;
  }
  return true;
}

bool LoadBitmap(const std::string& path, Bitmap& bitmap, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "cannot read " + Quoted(path) + ": " + (fs::exists(path, ec) ? "not a file" : "no such file");
    return false;
  }
  Bitmap loaded;
  std::string why;
  bool ok = false;
  switch (ImageFormatFromPath(path)) {
    case ImageFormat::PNG: ok = ReadPngFile(path, loaded, why); break;
    case ImageFormat::EXR: ok = ReadExrFile(path, loaded, why); break;
    case ImageFormat::HDR: ok = ReadRgbeFile(path, loaded, why); break;
    case ImageFormat::Unknown: why = std::string("unknown image format (") + kKnownExtensions + ")"; break;
  }
  if (!ok) {
    error = "cannot read " + Quoted(path) + ": " + why;
    return false;
  }
  // Replaces the whole object, with its optional channels and observer, not just the pixels.
  bitmap = std::move(loaded);
  return true;
}
