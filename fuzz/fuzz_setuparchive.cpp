// Fuzz target: the setup-archive reader over arbitrary bytes, read as a loose
// archive from offset 0. Every entry the scan accepts must lie inside the
// input, and reading it must give exactly its unpacked size or nothing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "installer/ORV_Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = std::tmpfile();
  if (!file) return 0;
  // Flushed, so that the reader sees the whole input as the file's size.
  if ((size && std::fwrite(data, 1, size, file) != size) || std::fflush(file) != 0) {
    std::fclose(file);
    return 0;
  }
  ORV_Archive archive;
  if (!archive.AttachArchiveFile(file, 0)) return 0;
  for (const auto& entry : archive.Entries()) {
    if (entry->m_DataOffset < 0 || static_cast<size_t>(entry->m_DataOffset) + entry->m_StoredSize > size) std::abort();
    if (archive.FindEntry(entry->m_Name) == nullptr) std::abort();
    std::vector<unsigned char> bytes;
    if (archive.ReadEntry(*entry, bytes) && bytes.size() != entry->m_UnpackedSize) std::abort();
  }
  return 0;
}
