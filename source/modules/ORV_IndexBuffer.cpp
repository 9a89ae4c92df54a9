/*
 * Allocates, frees and resets the paired element and depth arrays, which exist together or not at
 * all.
 */
#include "modules/ORV_IndexBuffer.h"

#include <cstring>
#include <new>

bool ORV_IndexBuffer::CreateBuffer(int32_t width, int32_t height) {
  DestroyBuffer();
  if (width <= 0 || height <= 0) return false;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  m_Elements = new (std::nothrow) uint32_t[pixels];
  m_Depths = new (std::nothrow) float[pixels];
  // One allocation may have succeeded, so both are released; delete[] accepts the null one.
  if (!m_Elements || !m_Depths) {
    DestroyBuffer();
    return false;
  }
  m_Width = width;
  m_Height = height;
  return true;
}

void ORV_IndexBuffer::DestroyBuffer() {
  delete[] m_Elements;
  delete[] m_Depths;
  m_Elements = nullptr;
  m_Depths = nullptr;
  m_Width = m_Height = 0;
}

void ORV_IndexBuffer::Clear(uint8_t b, int32_t rows) {
  if (!m_Elements) return;
  // The default of -1 lands here and selects the whole buffer.
  if (rows < 0 || rows > m_Height) rows = m_Height;
  const size_t pixels = static_cast<size_t>(m_Width) * static_cast<size_t>(rows);
  // memset repeats one byte, so 0xFF yields 0xFFFFFFFF, ORV_INDEXBUFFER_EMPTY.
  std::memset(m_Elements, b, pixels * sizeof(uint32_t));
  for (size_t i = 0; i < pixels; ++i) m_Depths[i] = ORV_INDEXBUFFER_FARDEPTH;
}
