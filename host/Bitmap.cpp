/*
 * Keeps an image as rows of float RGBA, with optional depth and id planes that hold one value per
 * pixel. An empty plane vector is what marks a channel as absent, so creating, deleting, resizing
 * and the accessors all go by emptiness. The 16-bit transfers convert and then use the float pixel
 * calls. Row refreshes and progress go to one observer callback, which gets row numbers and no
 * pixels.
 */
#include "host/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "host/RendParams.h"

namespace {

// NaN becomes 0, infinity full intensity.
uint16_t To16(float v) {
  // NaN has to be caught before the clamp, whose comparisons are false for it and would let it
  // through to the rounding.
  v = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
  // Rounds to nearest: 0.5 gives 32767.5, stored as 32768.
  return static_cast<uint16_t>(std::lround(v * 65535.0f));
}

}  // namespace

bool Bitmap::Resize(int width, int height) {
  // The product is taken in 64 bits, since 65536 x 65536 would overflow an int before the limit
  // could refuse it.
  if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return false;
  // Built aside, so that running out of memory leaves the image as it was.
  const size_t n = size_t(width) * size_t(height);
  std::vector<float> pixels, depth;
  std::vector<uint16_t> mtl, node;
  try {
    pixels.assign(n * 4, 0.0f);
    // Only channels already present get a new buffer; the others swap in an empty vector and so
    // stay absent.
    if (!m_Depth.empty()) depth.assign(n, kFarDepth);
    if (!m_MtlID.empty()) mtl.assign(n, 0);
    if (!m_NodeID.empty()) node.assign(n, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_Width = width;
  m_Height = height;
  m_Pixels.swap(pixels);
  m_Depth.swap(depth);
  m_MtlID.swap(mtl);
  m_NodeID.swap(node);
  return true;
}

AColor Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return AColor(0, 0, 0, 0);
  const float* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
  return AColor(p[0], p[1], p[2], p[3]);
}

void Bitmap::SetPixel(int x, int y, const AColor& c) {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
  float* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Bitmap::Fill(const AColor& c) {
  for (int y = 0; y < m_Height; ++y)
    for (int x = 0; x < m_Width; ++x) SetPixel(x, y, c);
}

int Bitmap::PutPixels(int x, int y, int count, const Color64* pixels) {
  if (!pixels || y < 0 || y >= m_Height || x < 0 || x >= m_Width || count <= 0) return 0;
  // Clips at the right edge only: width 8, x 6 and count 5 give 2 pixels. A start left of the
  // image is refused above, not clipped.
  int n = std::min(count, m_Width - x);
  for (int i = 0; i < n; ++i) {
    const Color64& c = pixels[i];
    SetPixel(x + i, y,
             AColor(float(c.r) / 65535.0f, float(c.g) / 65535.0f, float(c.b) / 65535.0f, float(c.a) / 65535.0f));
  }
  return n;
}

int Bitmap::GetPixels(int x, int y, int count, Color64* pixels) const {
  if (!pixels || y < 0 || y >= m_Height || x < 0 || x >= m_Width || count <= 0) return 0;
  int n = std::min(count, m_Width - x);
  for (int i = 0; i < n; ++i) {
    AColor c = GetPixel(x + i, y);
    pixels[i] = Color64{To16(c.r), To16(c.g), To16(c.b), To16(c.a)};
  }
  return n;
}

void Bitmap::CreateChannels(uint32_t channels) {
  // With no size yet, n is 0 and the assigned vectors stay empty, which reads as absent; size the
  // image before asking for channels.
  const size_t n = size_t(m_Width) * size_t(m_Height);
  if ((channels & BMM_CHAN_Z) && m_Depth.empty()) m_Depth.assign(n, kFarDepth);
  if ((channels & BMM_CHAN_MTL_ID) && m_MtlID.empty()) m_MtlID.assign(n, 0);
  if ((channels & BMM_CHAN_NODE_ID) && m_NodeID.empty()) m_NodeID.assign(n, 0);
}

void Bitmap::DeleteChannels(uint32_t channels) {
  // Swapping with a temporary gives the memory back; clear() would keep the capacity.
  if (channels & BMM_CHAN_Z) std::vector<float>().swap(m_Depth);
  if (channels & BMM_CHAN_MTL_ID) std::vector<uint16_t>().swap(m_MtlID);
  if (channels & BMM_CHAN_NODE_ID) std::vector<uint16_t>().swap(m_NodeID);
}

uint32_t Bitmap::ChannelsPresent() const {
  return (m_Depth.empty() ? 0 : BMM_CHAN_Z) | (m_MtlID.empty() ? 0 : BMM_CHAN_MTL_ID) |
         (m_NodeID.empty() ? 0 : BMM_CHAN_NODE_ID);
}

void Bitmap::ClearChannels(int x, int y) {
  SetDepth(x, y, kFarDepth);
  SetMtlID(x, y, 0);
  SetNodeID(x, y, 0);
}

void Bitmap::EnableDepth(bool on) {
  if (on)
    CreateChannels(BMM_CHAN_Z);
  else
    DeleteChannels(BMM_CHAN_Z);
}

float Bitmap::GetDepth(int x, int y) const {
  return m_Depth.empty() || !Inside(x, y) ? kFarDepth : m_Depth[Index(x, y)];
}

void Bitmap::SetDepth(int x, int y, float z) {
  if (!m_Depth.empty() && Inside(x, y)) m_Depth[Index(x, y)] = z;
}

uint16_t Bitmap::GetMtlID(int x, int y) const { return m_MtlID.empty() || !Inside(x, y) ? 0 : m_MtlID[Index(x, y)]; }

void Bitmap::SetMtlID(int x, int y, uint16_t id) {
  if (!m_MtlID.empty() && Inside(x, y)) m_MtlID[Index(x, y)] = id;
}

uint16_t Bitmap::GetNodeID(int x, int y) const { return m_NodeID.empty() || !Inside(x, y) ? 0 : m_NodeID[Index(x, y)]; }

void Bitmap::SetNodeID(int x, int y, uint16_t id) {
  if (!m_NodeID.empty() && Inside(x, y)) m_NodeID[Index(x, y)] = id;
}

void Bitmap::RefreshWindow(int firstRow, int lastRow) const {
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, m_Height - 1);
  if (m_Observer && firstRow <= lastRow) m_Observer(firstRow, lastRow, -1);
}

void Bitmap::ShowProgressLine(int row) const {
  // The range 0 to -1 is empty, so the observer sees progress and no finished rows.
  if (m_Observer) m_Observer(0, -1, row >= 0 && row < m_Height ? row : -1);
}
