#pragma once
// ORV_CBFile: the chunked block file that solutions are stored in.
//
// A file is one block tagged "FBCB"; a block is a 4-character tag, a signed
// 32-bit size (bytes from the end of the size field to the end of the block)
// and its content: chunks and nested blocks in the order written. A chunk is
// an unpacked size U, a stored size S and S bytes: the values themselves when
// S == U, their zlib stream when S < U. Values are staged in a buffer and
// flushed as chunks; a value never spans two chunks, and a chunk never spans a
// block boundary. Integers and floats are little-endian.
//
// Contract:
//  - One object serves one file in one direction: Open with ORV_CBFILE_READ or
//    ORV_CBFILE_WRITE, pairs of StartBlock/CloseBlock around reads or writes,
//    then Close (the destructor closes too). Not copyable, one thread at a time.
//  - A reader issues for every value the read call that mirrors its write call
//    (or the matching NullRead), because composite values move to a new chunk
//    as a whole.
//  - Writing goes to a temporary file beside the target (beside the file
//    symbolic links finally name, Orv_WriteTarget.h; opening refuses a
//    target that is not a regular file); Close renames it over the target
//    only when every write, seek and block patch succeeded, so a failed or
//    interrupted write leaves an earlier file intact. Discard drops the
//    temporary file instead.
//  - Reading never leaves the innermost block, the chunk buffer or the file:
//    a malformed file makes the read calls return false (the destination keeps
//    its contents) and sets HasFailed; allocations are bounded by what the
//    file holds (stored sizes by the block's room, unpacked sizes by the
//    1032:1 limit of deflate and by the bytes the stream really yields).
//  - Strings longer than 255 characters are written cut to 255 characters.
//    A value larger than the staging buffer is written as a chunk of its own
//    and read back from one. Opening for writing without a staging buffer
//    (size not positive, or no memory) fails; files written unstaged (blocks
//    beginning with the chunk header 0, 0) read back in full.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/ORV_String.h"

class ORV_Vector3;
class ORV_Matrix4;
class ORV_Color3;

inline constexpr int ORV_CBFILE_READ = 1;
inline constexpr int ORV_CBFILE_WRITE = 2;
// Deepest block; the outer "FBCB" block is depth 1.
inline constexpr int ORV_CBFILE_MAXDEPTH = 99;

class ORV_CBFile {
 public:
  ORV_CBFile();
  ORV_CBFile(const char* name, int mode, int bufferSize, uint32_t version);
  ~ORV_CBFile();
  ORV_CBFile(const ORV_CBFile&) = delete;
  ORV_CBFile& operator=(const ORV_CBFile&) = delete;

  // Opens name for reading (mode 1; bufferSize and version unused) or writing
  // (mode 2; a staging buffer of bufferSize bytes, the version stored in the
  // file). Closes an open file first. '\' in name counts as '/'.
  bool Open(const char* name, int mode, int bufferSize, uint32_t version);
  // Opens size bytes at data for reading; data must outlive the object's use.
  bool OpenMemory(const void* data, size_t size);
  // Closes every open block and the file. Writing: patches the block sizes and
  // replaces the target by the written file; false (target untouched) when
  // anything failed. False when nothing was open.
  bool Close();
  // Closes without keeping anything written (the target is left as it was).
  bool Discard();
  bool IsOpen() const { return m_File != nullptr; }
  // Sticky since Open: a read was refused or a write failed.
  bool HasFailed() const { return m_Failed; }
  const ORV_String& GetFileName() const { return m_FileName; }
  uint32_t GetVersion() const { return m_Version; }

  // Writing: opens a new block. Reading: consumes the next tag, which must be
  // tag, and enters its block. The tag has exactly four characters.
  bool StartBlock(const char* tag);
  bool CloseBlock();
  // Reading only: enters the block with that tag and moves past its content.
  bool SkipBlock(const char* tag);
  // Reading: the next four bytes as text, not consumed (empty when fewer than
  // four remain in the innermost block). Writing: empty.
  ORV_String GetBlockTag();

  int32_t Position();
  bool SeekSet(int32_t offset);
  bool SeekCur(int32_t offset);
  bool SeekEnd(int32_t offset);

  // Reads report whether the value was read; a refused value is unchanged.
  bool Read(void* dest, int32_t n);
  void Write(const void* src, int32_t n);
  bool ReadByte(uint8_t& value);
  void WriteByte(uint8_t value);
  bool ReadInt(int32_t& value);
  void WriteInt(int32_t value);
  // Four raw bytes, the same as Write of the float.
  bool ReadFloat(float& value);
  void WriteFloat(float value);
  bool ReadDouble(double& value);
  void WriteDouble(double value);
  bool ReadString(ORV_String& value);
  void WriteString(const ORV_String& value);
  bool ReadVector(ORV_Vector3& value);
  void WriteVector(const ORV_Vector3& value);
  // The 16 values row by row. A matrix flagged as the identity is written as
  // the identity values; reading sets the flag from the values read.
  bool ReadMatrix(ORV_Matrix4& value);
  void WriteMatrix(const ORV_Matrix4& value);
  bool ReadColor(ORV_Color3& value);
  void WriteColor(const ORV_Color3& value);

  bool NullRead(int32_t n);
  bool NullReadByte() { return NullRead(1); }
  bool NullReadInt() { return NullRead(4); }
  bool NullReadDouble() { return NullRead(8); }
  bool NullReadString();
  bool NullReadMatrix();
  bool NullReadColor();

  // Writes n bytes as a chunk of their own (compressed when that is smaller).
  void WriteBuffer(const void* data, uint32_t n);

 protected:
  // Writing: flushes and replaces the staging buffer. False when n is not
  // positive or the buffer cannot be had.
  bool SetBufferSize(int32_t n);
  void BufferWrite(const void* src, int32_t n);
  bool BufferRead(void* dest, int32_t n);
  void WriteChunk();
  // What reading the next chunk header found.
  enum class ChunkRead {
    Failed,    // no chunk: damaged, truncated or not a reader
    Loaded,    // a chunk is in the buffer
    Unstaged,  // the block holds its values raw after this header
  };
  ChunkRead ReadChunk();

 private:
  bool OpenStream(FILE* file, int mode, int64_t size);
  bool OpenReading();
  bool CloseStream(bool keep);
  void ReleaseBuffers();
  void FreeChunk();
  void WriteRawChunk(const void* data, int32_t n);
  void WriteBytes(const void* data, size_t n);
  void CountBytes(int64_t n);
  bool StartBlockWriting(const char* tag);
  bool StartBlockReading(const char* tag);
  bool ReadStream(void* dest, int32_t n);
  bool ReadFromChunk(void* dest, int32_t n);
  bool EnsureWhole(int32_t n);
  int64_t BlockEnd(int depth) const;
  int64_t Tell();
  bool Fail();

  static constexpr int kTables = ORV_CBFILE_MAXDEPTH + 1;

  FILE* m_File = nullptr;
  int32_t m_BlockSize[kTables] = {};
  int32_t m_BlockStart[kTables] = {};
  int32_t m_Depth = 0;
  uint8_t* m_Buffer = nullptr;
  int32_t m_BufferSize = 0;
  int32_t m_BufferPos = 0;
  int32_t m_Mode = 0;
  uint32_t m_Version = 0;
  ORV_String m_FileName;

  // Reading: the block at that depth was written unstaged (raw values).
  bool m_Unstaged[kTables] = {};
  // Reading: bytes in the file or memory image.
  int64_t m_FileSize = 0;
  bool m_Failed = false;
  // Writing: the temporary file that Close renames over the target.
  std::string m_TempName;
  std::string m_TargetName;
  // Writing: compression scratch area, reused across chunks.
  uint8_t* m_Scratch = nullptr;
  size_t m_ScratchSize = 0;
};
