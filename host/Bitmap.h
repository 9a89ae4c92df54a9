#pragma once
// The renderer's output image: linear RGBA floats, top row first, with an
// optional depth channel. Saved and loaded as PNG, OpenEXR or Radiance RGBE
// by file extension (see BitmapIO.h; saving never leaves a broken file where
// a good one was). A renderer writes pixels as floats or as 16-bit-per-channel
// Color64 values, and tells the bitmap which rows it has finished so that a
// window showing the image can follow.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/BitmapIO.h"
#include "host/Color.h"

// One pixel at 16 bits per channel: 0 is black, 65535 full intensity.
struct Color64 {
  uint16_t r = 0, g = 0, b = 0, a = 0;
};

class Bitmap {
 public:
  // Largest image held (pixels).
  static constexpr long long kMaxPixels = 1LL << 27;

  Bitmap() = default;
  Bitmap(int width, int height) { Resize(width, height); }

  // False (image unchanged) for a size of 0, one above kMaxPixels or one that
  // does not fit in memory.
  bool Resize(int width, int height);
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  bool Empty() const { return m_Width == 0 || m_Height == 0; }

  // Pixels outside the image read as transparent black and are not written.
  AColor GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const AColor& c);
  void Fill(const AColor& c);
  // count pixels of row y from column x, clipped to the image; the number done.
  int PutPixels(int x, int y, int count, const Color64* pixels);
  int GetPixels(int x, int y, int count, Color64* pixels) const;

  // Extra channels a render was asked for, by the BMM_CHAN_* bits of
  // RendParams.h: camera-space depth (kFarDepth where nothing was hit), the
  // material id and the node id of the visible surface (0 where none). They
  // are created cleared and kept, cleared, through Resize. OpenEXR files
  // carry the depth as their "Z" channel.
  static constexpr float kFarDepth = 1e30f;
  void CreateChannels(uint32_t channels);
  void DeleteChannels(uint32_t channels);
  uint32_t ChannelsPresent() const;
  // Back to the cleared values in every present channel of one pixel.
  void ClearChannels(int x, int y);
  void EnableDepth(bool on);
  bool HasDepth() const { return !m_Depth.empty(); }
  float GetDepth(int x, int y) const;
  void SetDepth(int x, int y, float z);
  uint16_t GetMtlID(int x, int y) const;
  void SetMtlID(int x, int y, uint16_t id);
  uint16_t GetNodeID(int x, int y) const;
  void SetNodeID(int x, int y, uint16_t id);

  const std::vector<float>& Pixels() const { return m_Pixels; }
  // Width * height * 4 floats, RGBA, top row first.
  float* Data() { return m_Pixels.data(); }
  // Width * height depths, top row first; null without a depth channel.
  const float* DepthData() const { return m_Depth.empty() ? nullptr : m_Depth.data(); }
  float* DepthData() { return m_Depth.empty() ? nullptr : m_Depth.data(); }

  // Rows first..last (clipped to the image) are final; ShowProgressLine marks
  // the row being rendered. The observer (a window showing the image) gets
  // (first, last, progress row): rows is empty when last < first, and the
  // progress row is -1 for a refresh or a row outside the image.
  void RefreshWindow(int firstRow, int lastRow) const;
  void ShowProgressLine(int row) const;
  void SetObserver(std::function<void(int firstRow, int lastRow, int progressRow)> observer) {
    m_Observer = std::move(observer);
  }

  // By extension (.png, .exr, .hdr); the others force their format.
  bool Save(const std::string& path, std::string& error,
            const BitmapWriteOptions& options = BitmapWriteOptions()) const {
    return SaveBitmap(*this, path, error, options);
  }
  bool SavePNG(const std::string& path, std::string& error,
               const BitmapWriteOptions& options = BitmapWriteOptions()) const {
    return SaveBitmapAs(*this, path, ImageFormat::PNG, error, options);
  }
  bool SaveEXR(const std::string& path, std::string& error,
               const BitmapWriteOptions& options = BitmapWriteOptions()) const {
    return SaveBitmapAs(*this, path, ImageFormat::EXR, error, options);
  }
  bool SaveHDR(const std::string& path, std::string& error,
               const BitmapWriteOptions& options = BitmapWriteOptions()) const {
    return SaveBitmapAs(*this, path, ImageFormat::HDR, error, options);
  }
  bool Load(const std::string& path, std::string& error) { return LoadBitmap(path, *this, error); }

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
  size_t Index(int x, int y) const { return size_t(y) * size_t(m_Width) + size_t(x); }

  int m_Width = 0, m_Height = 0;
  std::vector<float> m_Pixels;  // RGBA
  std::vector<float> m_Depth;
  std::vector<uint16_t> m_MtlID, m_NodeID;
  std::function<void(int, int, int)> m_Observer;
};
