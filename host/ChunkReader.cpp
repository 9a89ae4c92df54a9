/*
 * Walks nested chunks in one byte vector with a single cursor and a stack of open chunks.
 * OpenChunk pushes the end of the new content, reads stop at the innermost end, and CloseChunk
 * jumps there, so callers may leave content unread.
 */
#include "host/ChunkReader.h"

#include "host/ReadWholeFile.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint64_t kMaxFile = uint64_t(1) << 30;
}

bool ChunkReader::LoadFile(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, kMaxFile, error)) return false;
  m_Bytes = std::move(bytes);
  m_Pos = 0;
  m_Open.clear();
  return true;
}

IOResult ChunkReader::OpenChunk() {
  size_t limit = Limit();
  if (m_Pos >= limit) return IO_END;
  if (limit - m_Pos < 6) return IO_ERROR;
  const uint8_t* h = &m_Bytes[m_Pos];
  uint16_t id = uint16_t(h[0] | (h[1] << 8));
  uint32_t len = uint32_t(h[2]) | (uint32_t(h[3]) << 8) | (uint32_t(h[4]) << 16) | (uint32_t(h[5]) << 24);
  // Subtracting on the right keeps a huge length from wrapping a sum: with limit 100 and m_Pos 10,
  // len may be at most 84.
  if (len > limit - m_Pos - 6) return IO_ERROR;
  m_Pos += 6;
  m_Open.push_back({id, m_Pos + len});
  return IO_OK;
}

uint16_t ChunkReader::CurChunkID() const { return m_Open.empty() ? 0 : m_Open.back().id; }

IOResult ChunkReader::CloseChunk() {
  if (m_Open.empty()) return IO_ERROR;
  m_Pos = m_Open.back().end;
  m_Open.pop_back();
  return IO_OK;
}

IOResult ChunkReader::Read(void* buf, uint32_t nbytes, uint32_t* nread) {
  size_t avail = Limit() - std::min(m_Pos, Limit());
  // A short read still copies and consumes what is left, then returns IO_ERROR.
  uint32_t n = uint32_t(std::min<size_t>(avail, nbytes));
  if (n && buf) std::memcpy(buf, &m_Bytes[m_Pos], n);
  m_Pos += n;
  if (nread) *nread = n;
  return n == nbytes ? IO_OK : IO_ERROR;
}

IOResult ChunkReader::ReadCString(char* buf, uint32_t size) {
  size_t limit = Limit();
  size_t end = m_Pos;
  while (end < limit && m_Bytes[end] != 0) ++end;
  if (end >= limit) {
    if (buf && size) buf[0] = 0;
    return IO_ERROR;
  }
  if (buf && size) {
    // With size 4, "abcdef" is stored as "abc", yet the cursor passes the whole string.
    size_t keep = std::min<size_t>(end - m_Pos, size - 1);
    std::memcpy(buf, &m_Bytes[m_Pos], keep);
    buf[keep] = 0;
  }
  m_Pos = end + 1;
  return IO_OK;
}
