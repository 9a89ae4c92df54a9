#pragma once
// A save object that builds the chunked data in memory: each chunk is its
// identifier (2 bytes), the length of its content (4 bytes, little-endian)
// and the content, which may hold further chunks. The result can go to a
// file, replacing an earlier one only once it is completely written
// (Orv_ReplaceFile: through links, never over anything but a regular file).

#include <string>
#include <unordered_map>
#include <vector>

#include "host/ISave.h"

class ChunkWriter : public ISave {
 public:
  explicit ChunkWriter(int kind = SAVE_KIND_SCENE) : m_Kind(kind) {}

  void BeginChunk(uint16_t id) override;
  void EndChunk() override;
  IOResult Write(const void* buf, uint32_t nbytes, uint32_t* nwritten) override;
  IOResult WriteCString(const char* s) override;
  int SavingKind() const override { return m_Kind; }
  int GetRefID(ReferenceTarget* t) override;
  void SetRefIDs(const std::unordered_map<ReferenceTarget*, int>* ids) { m_RefIDs = ids; }

  // Chunks still open are closed first.
  const std::vector<uint8_t>& Bytes();
  bool WriteToFile(const std::string& path, std::string& error);

 private:
  int m_Kind;
  std::vector<uint8_t> m_Bytes;
  std::vector<size_t> m_Open;  // header positions of the open chunks
  const std::unordered_map<ReferenceTarget*, int>* m_RefIDs = nullptr;
};
