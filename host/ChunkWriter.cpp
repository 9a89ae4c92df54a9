/*
 * Appends chunks to a growing byte vector and keeps the header positions of those still open on a
 * stack. BeginChunk leaves the length zero because the content size is unknown until EndChunk
 * patches it. WriteToFile goes through Bytes, which closes whatever is still open, so the file
 * never holds an unpatched header.
 */
#include "host/ChunkWriter.h"

#include <cstring>

#include "platform/Orv_ReplaceFile.h"

void ChunkWriter::BeginChunk(uint16_t id) {
  m_Open.push_back(m_Bytes.size());
  uint8_t head[6] = {uint8_t(id & 0xff), uint8_t(id >> 8), 0, 0, 0, 0};
  m_Bytes.insert(m_Bytes.end(), head, head + 6);
}

void ChunkWriter::EndChunk() {
  if (m_Open.empty()) return;
  size_t at = m_Open.back();
  m_Open.pop_back();
  // Nested chunks count with their headers: a header at 10 and a vector of 30 bytes give 14.
  uint64_t len = m_Bytes.size() - at - 6;
  uint32_t n = len > UINT32_MAX ? UINT32_MAX : uint32_t(len);
  for (int i = 0; i < 4; ++i) m_Bytes[at + 2 + size_t(i)] = uint8_t(n >> (8 * i));
}

IOResult ChunkWriter::Write(const void* buf, uint32_t nbytes, uint32_t* nwritten) {
  if (nwritten) *nwritten = 0;
  if (!buf && nbytes) return IO_ERROR;
  const auto* p = static_cast<const uint8_t*>(buf);
  m_Bytes.insert(m_Bytes.end(), p, p + nbytes);
  if (nwritten) *nwritten = nbytes;
  return IO_OK;
}

IOResult ChunkWriter::WriteCString(const char* s) {
  if (!s) s = "";
  uint32_t n = 0;
  // The terminating zero is stored too, since ChunkReader::ReadCString finds the end by it.
  return Write(s, uint32_t(std::strlen(s) + 1), &n);
}

int ChunkWriter::GetRefID(ReferenceTarget* t) {
  if (!t || !m_RefIDs) return -1;
  auto it = m_RefIDs->find(t);
  return it == m_RefIDs->end() ? -1 : it->second;
}

const std::vector<uint8_t>& ChunkWriter::Bytes() {
  while (!m_Open.empty()) EndChunk();
  return m_Bytes;
}

bool ChunkWriter::WriteToFile(const std::string& path, std::string& error) {
  const std::vector<uint8_t>& bytes = Bytes();
  std::string why;
  if (!Orv_ReplaceFile(path.c_str(), bytes.data(), bytes.size(), &why)) {
    error = "cannot write \"" + path + "\": " + why;
    return false;
  }
  return true;
}
