#pragma once
// The renderer's output image: linear RGBA floats, top row first, with an
// optional depth channel. Saved as PNG (8-bit, clamped, sRGB-encoded when
// asked), OpenEXR (half floats, linear) or Radiance RGBE (.hdr, linear,
// run-length encoded). Saving writes a temporary file beside the target and
// renames it into place, so a failed save never leaves a broken file where a
// good one was.

#include <string>
#include <vector>

#include "host/Color.h"

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height) { Resize(width, height); }

  // False (image unchanged) for a size of 0 or one too large to hold.
  bool Resize(int width, int height);
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  bool Empty() const { return m_Width == 0 || m_Height == 0; }

  AColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const AColor& c);
  void Fill(const AColor& c);
  void EnableDepth(bool on);
  bool HasDepth() const { return !m_Depth.empty(); }
  float GetDepth(int x, int y) const;
  void SetDepth(int x, int y, float z);
  const std::vector<float>& Pixels() const { return m_Pixels; }

  // Chooses the format by extension (.png, .exr, .hdr).
  bool Save(const std::string& path, std::string& error) const;
  bool SavePNG(const std::string& path, std::string& error, bool srgb = true) const;
  bool SaveEXR(const std::string& path, std::string& error) const;
  bool SaveHDR(const std::string& path, std::string& error) const;

 private:
  int m_Width = 0, m_Height = 0;
  std::vector<float> m_Pixels;  // RGBA
  std::vector<float> m_Depth;
};
