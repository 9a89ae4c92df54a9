#pragma once
// ORV_ArchiveEntry: one file the setup program carries, as listed by
// ORV_Archive. An archive entry's bytes lie in the archive file at its data
// offset (stored raw when the stored size equals the unpacked size, otherwise
// as one zlib stream); a loose-file entry (data offset -1) names its source
// file instead and is read from there.

#include <cstdint>
#include <cstdio>
#include <string>

// Where every appended archive begins: the setup program is padded to this size.
constexpr int64_t ORV_ARCHIVE_OFFSET = 102400;

// Host-version bits of an entry's flags (0 installs for every version).
enum : uint32_t { ORV_ENTRY_RELEASE2 = 1, ORV_ENTRY_RELEASE3 = 2 };

struct ORV_ArchiveEntry {
  // Position of the data block in the archive file; -1 for a loose-file entry.
  int32_t m_DataOffset = -1;
  uint32_t m_StoredSize = 0;
  uint32_t m_UnpackedSize = 0;
  // The file name without path; for a loose-file entry the source path as listed.
  std::string m_Name;
  // The destination template ("%p\plugins\orvane.dlt").
  std::string m_Destination;
  // The path the entry was last installed to (the expanded destination).
  std::string m_InstalledPath;
  uint32_t m_Flags = 0;
  // The open archive file (owned by the archive); null for a loose-file entry.
  std::FILE* m_SourceFile = nullptr;

  bool IsLoose() const { return m_DataOffset < 0; }
};
