#pragma once
// A load object over chunked data in memory (as ChunkWriter writes it). Every
// header is checked against the bounds of the chunk around it, so damaged
// data gives IO_ERROR, never a read outside the buffer.

#include <algorithm>
#include <string>
#include <vector>

#include "host/ILoad.h"

class ChunkReader : public ILoad {
 public:
  ChunkReader() = default;
  explicit ChunkReader(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
  // Reads a whole file (at most 1 GiB).
  bool LoadFile(const std::string& path, std::string& error);

  IOResult OpenChunk() override;
  uint16_t CurChunkID() const override;
  IOResult CloseChunk() override;
  IOResult Read(void* buf, uint32_t nbytes, uint32_t* nread) override;
  IOResult ReadCString(char* buf, uint32_t size) override;
  uint64_t BytesLeft() const override { return Limit() - std::min(m_Pos, Limit()); }
  ReferenceTarget* GetRefTarget(int id) override {
    return m_Refs && id >= 0 && size_t(id) < m_Refs->size() ? (*m_Refs)[size_t(id)] : nullptr;
  }
  void SetRefTargets(const std::vector<ReferenceTarget*>* refs) { m_Refs = refs; }

 private:
  struct Open {
    uint16_t id;
    size_t end;  // one past the content
  };
  size_t Limit() const { return m_Open.empty() ? m_Bytes.size() : m_Open.back().end; }

  std::vector<uint8_t> m_Bytes;
  size_t m_Pos = 0;
  std::vector<Open> m_Open;
  const std::vector<ReferenceTarget*>* m_Refs = nullptr;
};
