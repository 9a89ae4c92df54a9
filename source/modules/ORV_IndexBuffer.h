#pragma once
// ORV_IndexBuffer: the item buffer of a hemicube face: one element number
// (unsigned 32-bit, all bits set meaning no element) and one depth per pixel,
// row after row. Plot keeps the nearest element per pixel; at equal depth the
// element drawn first keeps the pixel.

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t ORV_INDEXBUFFER_EMPTY = 0xFFFFFFFFu;
inline constexpr float ORV_INDEXBUFFER_FARDEPTH = 1e10f;

class ORV_IndexBuffer {
 public:
  ORV_IndexBuffer() = default;
  ~ORV_IndexBuffer() { DestroyBuffer(); }
  ORV_IndexBuffer(const ORV_IndexBuffer&) = delete;
  ORV_IndexBuffer& operator=(const ORV_IndexBuffer&) = delete;

  // Replaces any previous buffers by new ones of width x height pixels (left
  // uncleared); false, with no buffers, when a size is not positive or an
  // allocation fails.
  bool CreateBuffer(int32_t width, int32_t height);
  void DestroyBuffer();
  // Every byte of the element numbers becomes b (0xFF: every pixel reads -1,
  // no element) and every depth becomes ORV_INDEXBUFFER_FARDEPTH; with rows
  // in [0, height), only the first rows rows.
  void Clear(uint8_t b, int32_t rows = -1);

  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  bool IsAllocated() const { return m_Elements != nullptr; }
  const uint32_t* GetElements() const { return m_Elements; }
  const float* GetDepths() const { return m_Depths; }
  uint32_t* GetElements() { return m_Elements; }
  float* GetDepths() { return m_Depths; }

  // The element number at pixel (x, y) as a signed value (-1: none). The
  // pixel must lie inside the buffer.
  int32_t GetElement(int32_t x, int32_t y) const {
    return static_cast<int32_t>(m_Elements[static_cast<size_t>(y) * m_Width + x]);
  }
  float GetDepth(int32_t x, int32_t y) const { return m_Depths[static_cast<size_t>(y) * m_Width + x]; }

  // Stores element and depth at pixel index i when depth is nearer than the
  // pixel's. i must lie inside the buffer.
  void Plot(size_t i, uint32_t element, float depth) {
    if (depth < m_Depths[i]) {
      m_Depths[i] = depth;
      m_Elements[i] = element;
    }
  }

 private:
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  uint32_t* m_Elements = nullptr;
  float* m_Depths = nullptr;
};
