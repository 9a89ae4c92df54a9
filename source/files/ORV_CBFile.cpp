#include "files/ORV_CBFile.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Vector3.h"
#include "platform/Orv_ReplaceFile.h"
#include "platform/Orv_WriteTarget.h"

namespace {

// Deflate codes at best 258 bytes in 2 bits, so no zlib stream unpacks to more
// than this many bytes per stored byte. Chunks claiming more are refused
// before anything is allocated.
constexpr int64_t kMaxInflateRatio = 1032;

void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutFloat(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutLE32(p, bits);
}

float GetFloat(const uint8_t* p) {
  uint32_t bits = GetLE32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Unpacks a zlib stream that must yield exactly unpacked bytes. The output
// grows with what the stream really produces, so a header that overstates the
// size costs no more memory than the data itself. Null on any mismatch.
uint8_t* Inflate(const uint8_t* data, int32_t stored, int32_t unpacked) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (inflateInit(&zs) != Z_OK) return nullptr;
  size_t capacity = std::min<size_t>(static_cast<size_t>(unpacked), size_t{1} << 16);
  uint8_t* out = static_cast<uint8_t*>(std::malloc(capacity));
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(stored);
  int status = Z_OK;
  while (out) {
    zs.next_out = out + zs.total_out;
    zs.avail_out = static_cast<uInt>(capacity - zs.total_out);
    status = inflate(&zs, Z_NO_FLUSH);
    if (status != Z_OK || zs.total_out < capacity) break;
    if (capacity == static_cast<size_t>(unpacked)) {
      // Full: the stream must end here without a further byte.
      uint8_t extra;
      zs.next_out = &extra;
      zs.avail_out = 1;
      status = inflate(&zs, Z_NO_FLUSH);
      break;
    }
    size_t grown = std::min<size_t>(capacity * 2, static_cast<size_t>(unpacked));
    uint8_t* bigger = static_cast<uint8_t*>(std::realloc(out, grown));
    if (!bigger) {
      std::free(out);
      out = nullptr;
      break;
    }
    out = bigger;
    capacity = grown;
  }
  bool ok = out && status == Z_STREAM_END && zs.total_out == static_cast<uLong>(unpacked);
  inflateEnd(&zs);
  if (!ok) {
    std::free(out);
    return nullptr;
  }
  return out;
}

bool ValidTag(const char* tag) { return tag != nullptr && strnlen(tag, 5) == 4; }

}  // namespace

ORV_CBFile::ORV_CBFile() = default;

ORV_CBFile::ORV_CBFile(const char* name, int mode, int bufferSize, uint32_t version) {
  Open(name, mode, bufferSize, version);
}

ORV_CBFile::~ORV_CBFile() {
  Close();
  std::free(m_Scratch);
}

bool ORV_CBFile::Fail() {
  m_Failed = true;
  return false;
}

int64_t ORV_CBFile::Tell() {
  long p = std::ftell(m_File);
  return p < 0 ? -1 : static_cast<int64_t>(p);
}

// ---------------------------------------------------------------- open, close

bool ORV_CBFile::Open(const char* name, int mode, int bufferSize, uint32_t version) {
  if (m_File) Close();
  m_Failed = false;
  if ((mode != ORV_CBFILE_READ && mode != ORV_CBFILE_WRITE) || name == nullptr || *name == '\0') return false;
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';

  if (mode == ORV_CBFILE_READ) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    if (std::fseek(file, 0, SEEK_END) != 0) {
      std::fclose(file);
      return false;
    }
    long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
      std::fclose(file);
      return false;
    }
    m_FileName = name;
    return OpenStream(file, mode, size) && OpenReading();
  }

  if (bufferSize <= 0) return false;
  // Links are followed, so that the file they name is replaced and they stay
  // links; the temporary file goes beside that file, so that the rename in
  // Close stays on one file system. A replaced file keeps its permissions.
  const Orv_WriteTarget target = Orv_ResolveWriteTarget(path);
  if (!target.Writable()) return false;
  std::string temp;
  const int fd = Orv_CreateTempBeside(target, temp);
  if (fd < 0) return false;
  path = target.path;
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  m_TempName = temp;
  m_TargetName = path;
  m_FileName = name;
  if (!OpenStream(file, mode, 0) || !SetBufferSize(bufferSize) || !StartBlock("FBCB")) {
    CloseStream(false);
    return false;
  }
  m_Version = version;
  WriteInt(static_cast<int32_t>(version));
  WriteInt(1);
  return true;
}

bool ORV_CBFile::OpenMemory(const void* data, size_t size) {
  if (m_File) Close();
  m_Failed = false;
  if (data == nullptr || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
  FILE* file = ::fmemopen(const_cast<void*>(data), size, "rb");
  if (!file) return false;
  return OpenStream(file, ORV_CBFILE_READ, static_cast<int64_t>(size)) && OpenReading();
}

bool ORV_CBFile::OpenStream(FILE* file, int mode, int64_t size) {
  m_File = file;
  m_Mode = mode;
  m_Depth = 0;
  m_FileSize = size;
  m_BlockSize[0] = 0;
  m_BlockStart[0] = 0;
  m_Unstaged[0] = false;
  m_Version = 0;
  // Block sizes and positions are 32-bit, so no valid file is larger.
  if (mode == ORV_CBFILE_READ && size > INT32_MAX) {
    CloseStream(false);
    return false;
  }
  return true;
}

bool ORV_CBFile::OpenReading() {
  int32_t version = 0, one = 0;
  if (!StartBlock("FBCB") || !ReadInt(version) || !ReadInt(one) || one != 1) {
    CloseStream(false);
    return false;
  }
  m_Version = static_cast<uint32_t>(version);
  return true;
}

bool ORV_CBFile::Close() {
  if (!m_File) return false;
  bool ok = true;
  while (m_Depth > 0)
    if (!CloseBlock()) {
      ok = false;
      break;
    }
  return CloseStream(true) && ok;
}

bool ORV_CBFile::Discard() {
  if (!m_File) return false;
  CloseStream(false);
  return true;
}

// Closes the stream; writing, keep renames the temporary file over the target
// when nothing failed, otherwise the temporary file is removed.
bool ORV_CBFile::CloseStream(bool keep) {
  bool ok = true;
  if (m_Mode == ORV_CBFILE_WRITE) {
    keep = keep && !m_Failed && m_Depth == 0;
    if (keep) keep = std::fflush(m_File) == 0 && ::fsync(::fileno(m_File)) == 0;
    if (std::fclose(m_File) != 0) keep = false;
    if (keep)
      keep = Orv_RenameOnto(m_TempName, m_TargetName);
    else
      ::unlink(m_TempName.c_str());
    ok = keep;
    m_TempName.clear();
    m_TargetName.clear();
  } else {
    std::fclose(m_File);
  }
  m_File = nullptr;
  m_Depth = 0;
  ReleaseBuffers();
  m_FileName = "";
  std::free(m_Scratch);
  m_Scratch = nullptr;
  m_ScratchSize = 0;
  return ok;
}

void ORV_CBFile::ReleaseBuffers() {
  std::free(m_Buffer);
  m_Buffer = nullptr;
  m_BufferSize = 0;
  m_BufferPos = 0;
}

// ------------------------------------------------------------------- writing

bool ORV_CBFile::SetBufferSize(int32_t n) {
  if (m_Mode == ORV_CBFILE_WRITE && m_Buffer) WriteChunk();
  ReleaseBuffers();
  if (n <= 0) return false;
  m_Buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n)));
  if (!m_Buffer) return false;
  m_BufferSize = n;
  m_BufferPos = 0;
  return true;
}

void ORV_CBFile::WriteBytes(const void* data, size_t n) {
  if (n > 0 && std::fwrite(data, 1, n, m_File) != n) m_Failed = true;
}

// Adds n bytes to the innermost block; a block past 2 GB cannot be stored.
void ORV_CBFile::CountBytes(int64_t n) {
  int64_t total = static_cast<int64_t>(m_BlockSize[m_Depth]) + n;
  if (total > INT32_MAX) {
    m_Failed = true;
    total = INT32_MAX;
  }
  m_BlockSize[m_Depth] = static_cast<int32_t>(total);
}

void ORV_CBFile::BufferWrite(const void* src, int32_t n) {
  if (m_Mode != ORV_CBFILE_WRITE || !m_Buffer || n < 0 || (n > 0 && !src)) {
    m_Failed = true;
    return;
  }
  if (n == 0) return;
  if (n > m_BufferSize) {
    // Too large to stage: a chunk of its own, which the reader loads whole.
    WriteChunk();
    WriteRawChunk(src, n);
    return;
  }
  if (m_BufferPos + n > m_BufferSize) WriteChunk();
  std::memcpy(m_Buffer + m_BufferPos, src, static_cast<size_t>(n));
  m_BufferPos += n;
}

void ORV_CBFile::WriteChunk() {
  if (m_Mode != ORV_CBFILE_WRITE || !m_Buffer || m_BufferPos == 0) return;
  WriteRawChunk(m_Buffer, m_BufferPos);
  m_BufferPos = 0;
}

// Writes n bytes as one chunk: compressed when that makes them smaller.
void ORV_CBFile::WriteRawChunk(const void* data, int32_t n) {
  uLongf stored = 0;
  bool packed = false;
  size_t bound = compressBound(static_cast<uLong>(n));
  if (bound > m_ScratchSize) {
    std::free(m_Scratch);
    m_Scratch = static_cast<uint8_t*>(std::malloc(bound));
    m_ScratchSize = m_Scratch ? bound : 0;
  }
  if (m_Scratch) {
    stored = static_cast<uLongf>(m_ScratchSize);
    packed = compress(m_Scratch, &stored, static_cast<const Bytef*>(data), static_cast<uLong>(n)) == Z_OK &&
             stored < static_cast<uLongf>(n);
  }
  uint8_t header[8];
  PutLE32(header, static_cast<uint32_t>(n));
  PutLE32(header + 4, static_cast<uint32_t>(packed ? stored : static_cast<uLongf>(n)));
  WriteBytes(header, 8);
  if (packed) {
    WriteBytes(m_Scratch, stored);
    CountBytes(8 + static_cast<int64_t>(stored));
  } else {
    WriteBytes(data, static_cast<size_t>(n));
    CountBytes(8 + static_cast<int64_t>(n));
  }
}

void ORV_CBFile::Write(const void* src, int32_t n) { BufferWrite(src, n); }

void ORV_CBFile::WriteByte(uint8_t value) { BufferWrite(&value, 1); }

void ORV_CBFile::WriteInt(int32_t value) {
  uint8_t b[4];
  PutLE32(b, static_cast<uint32_t>(value));
  BufferWrite(b, 4);
}

void ORV_CBFile::WriteFloat(float value) {
  uint8_t b[4];
  PutFloat(b, value);
  BufferWrite(b, 4);
}

void ORV_CBFile::WriteDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  uint8_t b[8];
  PutLE32(b, static_cast<uint32_t>(bits));
  PutLE32(b + 4, static_cast<uint32_t>(bits >> 32));
  BufferWrite(b, 8);
}

void ORV_CBFile::WriteString(const ORV_String& value) {
  // The length is one byte: longer strings are stored cut to 255 characters.
  int32_t n = value.Length() > 255 ? 255 : value.Length();
  uint8_t length = static_cast<uint8_t>(n);
  BufferWrite(&length, 1);
  if (n > 0) BufferWrite(value.GetText(), n);
}

void ORV_CBFile::WriteVector(const ORV_Vector3& value) {
  if (m_BufferPos + 12 > m_BufferSize) WriteChunk();
  WriteFloat(value.x);
  WriteFloat(value.y);
  WriteFloat(value.z);
}

void ORV_CBFile::WriteMatrix(const ORV_Matrix4& value) {
  if (m_BufferPos + 64 > m_BufferSize) WriteChunk();
  // A flagged matrix is the identity whatever its values hold: store that.
  const bool identity = value.IsIdentity();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) WriteFloat(identity ? (i == j ? 1.0f : 0.0f) : value.m_Value[i][j]);
}

void ORV_CBFile::WriteColor(const ORV_Color3& value) {
  if (m_BufferPos + 12 > m_BufferSize) WriteChunk();
  WriteFloat(value.r);
  WriteFloat(value.g);
  WriteFloat(value.b);
}

void ORV_CBFile::WriteBuffer(const void* data, uint32_t n) {
  if (m_Mode != ORV_CBFILE_WRITE || n > static_cast<uint32_t>(INT32_MAX) || (n > 0 && !data)) {
    m_Failed = true;
    return;
  }
  WriteChunk();
  // An empty chunk would read as the unstaged marker (stored size 0).
  if (n > 0) WriteRawChunk(data, static_cast<int32_t>(n));
}

bool ORV_CBFile::StartBlockWriting(const char* tag) {
  WriteChunk();
  int64_t start = Tell() + 4;
  if (start < 4 || start > INT32_MAX) return Fail();
  ++m_Depth;
  WriteBytes(tag, 4);
  m_BlockStart[m_Depth] = static_cast<int32_t>(start);
  uint8_t zero[4] = {0, 0, 0, 0};
  WriteBytes(zero, 4);
  m_BlockSize[m_Depth] = 0;
  return true;
}

// -------------------------------------------------------------------- blocks

bool ORV_CBFile::StartBlock(const char* tag) {
  if (!m_File || m_Depth >= ORV_CBFILE_MAXDEPTH || !ValidTag(tag)) return false;
  return m_Mode == ORV_CBFILE_WRITE ? StartBlockWriting(tag) : StartBlockReading(tag);
}

bool ORV_CBFile::CloseBlock() {
  if (!m_File || m_Depth == 0) return false;
  if (m_Mode == ORV_CBFILE_WRITE) {
    WriteChunk();
    bool ok = true;
    int64_t here = Tell();
    uint8_t size[4];
    PutLE32(size, static_cast<uint32_t>(m_BlockSize[m_Depth]));
    if (here < 0 || std::fseek(m_File, m_BlockStart[m_Depth], SEEK_SET) != 0) {
      ok = false;
    } else {
      WriteBytes(size, 4);
      if (std::fseek(m_File, static_cast<long>(here), SEEK_SET) != 0) ok = false;
    }
    if (!ok) m_Failed = true;
    int64_t closed = static_cast<int64_t>(m_BlockSize[m_Depth]) + 8;
    --m_Depth;
    CountBytes(closed);
    return ok;
  }
  --m_Depth;
  return true;
}

bool ORV_CBFile::SkipBlock(const char* tag) {
  if (m_Mode != ORV_CBFILE_READ || !StartBlock(tag)) return false;
  if (std::fseek(m_File, static_cast<long>(BlockEnd(m_Depth)), SEEK_SET) != 0) {
    CloseBlock();
    return Fail();
  }
  return CloseBlock();
}

ORV_String ORV_CBFile::GetBlockTag() {
  if (!m_File || m_Mode != ORV_CBFILE_READ) return ORV_String();
  int64_t here = Tell();
  if (here < 0 || BlockEnd(m_Depth) - here < 4) return ORV_String();
  char tag[5] = {0, 0, 0, 0, 0};
  size_t got = std::fread(tag, 1, 4, m_File);
  std::fseek(m_File, static_cast<long>(here), SEEK_SET);
  return got == 4 ? ORV_String(tag) : ORV_String();
}

int32_t ORV_CBFile::Position() {
  if (!m_File) return -1;
  int64_t p = Tell();
  return p > INT32_MAX ? -1 : static_cast<int32_t>(p);
}

bool ORV_CBFile::SeekSet(int32_t offset) { return m_File && std::fseek(m_File, offset, SEEK_SET) == 0; }
bool ORV_CBFile::SeekCur(int32_t offset) { return m_File && std::fseek(m_File, offset, SEEK_CUR) == 0; }
bool ORV_CBFile::SeekEnd(int32_t offset) { return m_File && std::fseek(m_File, offset, SEEK_END) == 0; }

// ------------------------------------------------------------------- reading

// Where the block open at depth ends; depth 0 is the whole file.
int64_t ORV_CBFile::BlockEnd(int depth) const {
  if (depth == 0) return m_FileSize;
  return static_cast<int64_t>(m_BlockStart[depth]) + 4 + m_BlockSize[depth];
}

bool ORV_CBFile::StartBlockReading(const char* tag) {
  int64_t here = Tell();
  // No room for a tag and a size field: there is no further block here.
  if (here < 0 || BlockEnd(m_Depth) - here < 8) return false;
  uint8_t head[8];
  if (std::fread(head, 1, 4, m_File) != 4 || std::memcmp(head, tag, 4) != 0) return false;
  if (std::fread(head + 4, 1, 4, m_File) != 4) return Fail();
  int32_t size = static_cast<int32_t>(GetLE32(head + 4));
  // The block must lie inside its parent.
  if (size < 0 || size > BlockEnd(m_Depth) - (here + 8)) return Fail();
  ++m_Depth;
  m_BlockStart[m_Depth] = static_cast<int32_t>(here + 4);
  m_BlockSize[m_Depth] = size;
  m_Unstaged[m_Depth] = false;
  FreeChunk();
  return true;
}

void ORV_CBFile::FreeChunk() {
  if (m_Mode == ORV_CBFILE_READ) ReleaseBuffers();
}

ORV_CBFile::ChunkRead ORV_CBFile::ReadChunk() {
  if (!m_File || m_Mode != ORV_CBFILE_READ) return ChunkRead::Failed;
  FreeChunk();
  int64_t here = Tell();
  int64_t room = BlockEnd(m_Depth) - here - 8;
  if (here < 0 || room < 0) return ChunkRead::Failed;
  uint8_t header[8];
  if (std::fread(header, 1, 8, m_File) != 8) return ChunkRead::Failed;
  int32_t unpacked = static_cast<int32_t>(GetLE32(header));
  int32_t stored = static_cast<int32_t>(GetLE32(header + 4));
  if (stored == 0) return ChunkRead::Unstaged;
  // The stored bytes lie inside the block; the unpacked size is what they
  // can possibly expand to.
  if (unpacked < 0 || stored < 0 || stored > unpacked || stored > room) return ChunkRead::Failed;
  if (stored < unpacked && unpacked > kMaxInflateRatio * stored) return ChunkRead::Failed;
  uint8_t* result = nullptr;
  if (stored == unpacked) {
    result = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(unpacked)));
    if (!result) return ChunkRead::Failed;
    if (std::fread(result, 1, static_cast<size_t>(stored), m_File) != static_cast<size_t>(stored)) {
      std::free(result);
      return ChunkRead::Failed;
    }
  } else {
    uint8_t* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(stored)));
    if (data && std::fread(data, 1, static_cast<size_t>(stored), m_File) == static_cast<size_t>(stored))
      result = Inflate(data, stored, unpacked);
    std::free(data);
    if (!result) return ChunkRead::Failed;
  }
  m_Buffer = result;
  m_BufferSize = unpacked;
  m_BufferPos = 0;
  return ChunkRead::Loaded;
}

// Reads n bytes straight from the stream, inside the innermost block.
bool ORV_CBFile::ReadStream(void* dest, int32_t n) {
  int64_t here = Tell();
  if (here < 0 || BlockEnd(m_Depth) - here < n) return Fail();
  uint8_t scratch[256];
  void* into = n <= static_cast<int32_t>(sizeof scratch) ? scratch : dest;
  if (std::fread(into, 1, static_cast<size_t>(n), m_File) != static_cast<size_t>(n)) return Fail();
  if (into != dest) std::memcpy(dest, scratch, static_cast<size_t>(n));
  return true;
}

// Makes sure the next n bytes lie in the current chunk, loading the next
// chunk when they do not (or noting that the block is unstaged).
bool ORV_CBFile::EnsureWhole(int32_t n) {
  // A read on a writer is refused without spoiling what is being written.
  if (!m_File || m_Mode != ORV_CBFILE_READ) return false;
  if (n < 0) return Fail();
  if (m_Unstaged[m_Depth] || static_cast<int64_t>(m_BufferPos) + n <= m_BufferSize) return true;
  switch (ReadChunk()) {
    case ChunkRead::Loaded: return true;
    case ChunkRead::Unstaged:
      // A block written without staging holds its values raw after the
      // marker header, up to the end of the block.
      m_Unstaged[m_Depth] = true;
      return true;
    case ChunkRead::Failed: break;
  }
  return Fail();
}

bool ORV_CBFile::ReadFromChunk(void* dest, int32_t n) {
  if (static_cast<int64_t>(m_BufferPos) + n > m_BufferSize) return Fail();
  std::memcpy(dest, m_Buffer + m_BufferPos, static_cast<size_t>(n));
  m_BufferPos += n;
  return true;
}

bool ORV_CBFile::BufferRead(void* dest, int32_t n) {
  if (n == 0) return m_File && m_Mode == ORV_CBFILE_READ;
  if (!EnsureWhole(n)) return false;
  if (!dest) return Fail();
  return m_Unstaged[m_Depth] ? ReadStream(dest, n) : ReadFromChunk(dest, n);
}

bool ORV_CBFile::Read(void* dest, int32_t n) { return BufferRead(dest, n); }

bool ORV_CBFile::ReadByte(uint8_t& value) { return BufferRead(&value, 1); }

bool ORV_CBFile::ReadInt(int32_t& value) {
  uint8_t b[4];
  if (!BufferRead(b, 4)) return false;
  value = static_cast<int32_t>(GetLE32(b));
  return true;
}

bool ORV_CBFile::ReadFloat(float& value) {
  uint8_t b[4];
  if (!BufferRead(b, 4)) return false;
  value = GetFloat(b);
  return true;
}

bool ORV_CBFile::ReadDouble(double& value) {
  uint8_t b[8];
  if (!BufferRead(b, 8)) return false;
  uint64_t bits = static_cast<uint64_t>(GetLE32(b)) | static_cast<uint64_t>(GetLE32(b + 4)) << 32;
  std::memcpy(&value, &bits, 8);
  return true;
}

bool ORV_CBFile::ReadString(ORV_String& value) {
  uint8_t length = 0;
  char text[256];
  if (!BufferRead(&length, 1) || !BufferRead(text, length)) return false;
  text[length] = '\0';
  value = text;
  return true;
}

// Reads count floats of one composite value, which lies in one chunk.
static bool ReadFloats(ORV_CBFile& file, float* out, int count) {
  for (int i = 0; i < count; ++i)
    if (!file.ReadFloat(out[i])) return false;
  return true;
}

bool ORV_CBFile::ReadVector(ORV_Vector3& value) {
  float v[3];
  if (!EnsureWhole(12) || !ReadFloats(*this, v, 3)) return false;
  value = ORV_Vector3(v[0], v[1], v[2]);
  return true;
}

bool ORV_CBFile::ReadMatrix(ORV_Matrix4& value) {
  float v[16];
  if (!EnsureWhole(64) || !ReadFloats(*this, v, 16)) return false;
  for (int i = 0; i < 16; ++i) value.m_Value[i / 4][i % 4] = v[i];
  // A stale identity flag would hide the values just read.
  value.CheckFlags();
  return true;
}

bool ORV_CBFile::ReadColor(ORV_Color3& value) {
  float v[3];
  if (!EnsureWhole(12) || !ReadFloats(*this, v, 3)) return false;
  value = ORV_Color3(v[0], v[1], v[2]);
  return true;
}

bool ORV_CBFile::NullRead(int32_t n) {
  uint8_t scratch;
  for (int32_t i = 0; i < n; ++i)
    if (!BufferRead(&scratch, 1)) return false;
  return true;
}

bool ORV_CBFile::NullReadString() {
  ORV_String scratch;
  return ReadString(scratch);
}

bool ORV_CBFile::NullReadMatrix() {
  ORV_Matrix4 scratch(false);
  return ReadMatrix(scratch);
}

bool ORV_CBFile::NullReadColor() {
  ORV_Color3 scratch;
  return ReadColor(scratch);
}
