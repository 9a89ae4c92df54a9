/*
 * Builds the list of installable entries and later fetches their bytes. Open tries the program's
 * own tail first and falls back to loose files; archives pass through AttachArchiveFile to
 * ScanRecords, which checks names and sizes but reads no data blocks. ReadEntry fetches the data
 * on demand, so archive files stay open in m_Files until Clear, and archive entries borrow those
 * handles. Failures travel as false plus a text in why, when given.
 */
#include "installer/ORV_Archive.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstring>

#include "installer/ORV_EntrySpec.h"
#include "platform/Orv_PrivateProfile.h"
#include "platform/Orv_WriteTarget.h"

namespace {

// The most a zlib stream can expand its input (deflate's limit is about
// 1032:1), with room for the stream's header and trailer.
constexpr uint64_t ORV_ZLIB_MAXRATIO = 1032;
constexpr uint64_t ORV_ZLIB_SLACK = 64;

// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Assembled byte by byte, so the machine's own byte order does not matter: 00 90 01 00 gives
// 0x00019000, which is 102400.
uint32_t LittleEndian32(const unsigned char* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// A short read counts as failure. The file's position is left moved, which ReadStored makes up
// for.
bool ReadAt(std::FILE* file, int64_t offset, void* data, size_t size) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(data, 1, size, file) == size;
}

// A plain file name: not empty, not "." or "..", no folder separator.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Reads one length-prefixed, zero-terminated text at offset (advanced past it).
bool ReadText(std::FILE* file, int64_t& offset, int64_t size, const char* what, std::string& text, std::string* why) {
  const std::string where = " at offset " + std::to_string(offset);
  unsigned char length = 0;
  if (offset + 1 > size || !ReadAt(file, offset, &length, 1))
    return Fail(why, std::string("the archive ends inside the record's ") + what + where);
  if (length == 0) return Fail(why, std::string("the record's ") + what + " has length 0" + where);
  // The length is a single byte, at most 255, so the text fits.
  char buffer[256];
  if (offset + 1 + length > size || !ReadAt(file, offset + 1, buffer, length))
    return Fail(why, std::string("the archive ends inside the record's ") + what + where);
  // The zero must be the last byte and the only one: length 4 with "abc" and a zero yields three
  // characters, while a zero earlier in the text is refused.
  if (buffer[length - 1] != '\0' || std::memchr(buffer, '\0', length - 1))
    return Fail(why, std::string("the record's ") + what + " is not one zero-terminated text" + where);
  text.assign(buffer, length - 1);
  offset += 1 + length;
  return true;
}

// -1 stands for a failed query and also for anything but a regular file, such as a folder or a
// pipe.
int64_t FileSize(std::FILE* file) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

}  // namespace

ORV_Archive::~ORV_Archive() { Clear(); }

void ORV_Archive::Clear() {
  // Entries go first because they hold plain pointers to the files closed next.
  m_Entries.clear();
  for (std::FILE* file : m_Files) std::fclose(file);
  m_Files.clear();
}

bool ORV_Archive::Open(const char* program, const char* workingFolder, std::string* why) {
  Clear();
  std::FILE* file = std::fopen(program, "rb");
  if (!file) return Fail(why, std::string("cannot open the program ") + program + ": " + std::strerror(errno));
  const int64_t size = FileSize(file);
  // Strictly larger, so a program of exactly 102400 bytes counts as having no archive.
  // AttachArchiveFile takes over the handle even when it fails, hence no fclose on this path; a
  // size of -1 falls through to the check below.
  if (size > ORV_ARCHIVE_OFFSET) return AttachArchiveFile(file, ORV_ARCHIVE_OFFSET, why);
  std::fclose(file);
  if (size < 0) return Fail(why, std::string("the program ") + program + " is not a regular file");

  const std::string looseArchive = std::string(workingFolder) + "/setup.arch";
  struct stat info;
  // A missing setup.arch is no error, but one that exists and cannot be read fails the whole call
  // before setup.ini is looked at.
  if (stat(looseArchive.c_str(), &info) == 0 && !OpenArchiveFile(looseArchive.c_str(), 0, why)) return false;
  AddLooseEntries((Orv_DirectoryOf(program) + "/setup.ini").c_str());
  return true;
}

bool ORV_Archive::OpenArchiveFile(const char* path, int64_t offset, std::string* why) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return Fail(why, std::string("cannot open the archive ") + path + ": " + std::strerror(errno));
  if (!AttachArchiveFile(file, offset, why)) {
    if (why) *why = std::string(path) + ": " + *why;
    return false;
  }
  return true;
}

bool ORV_Archive::AttachArchiveFile(std::FILE* file, int64_t offset, std::string* why) {
  // Ownership is taken before anything can fail; the failure branch below takes the file off the
  // list again and closes it.
  m_Files.push_back(file);
  const size_t before = m_Entries.size();
  // The INT32_MAX limit below is what lets ScanRecords keep data offsets in the 32-bit
  // m_DataOffset.
  const int64_t size = FileSize(file);
  bool good = false;
  if (size < 0)
    Fail(why, "the archive is not a regular file");
  else if (size > INT32_MAX)
    Fail(why, "the archive is larger than 2 GiB");
  else
    good = ScanRecords(file, offset, size, why);
  if (!good) {
    // Drops only what this call added, so entries of earlier archives survive, and does so before
    // their file is closed.
    m_Entries.resize(before);
    m_Files.pop_back();
    std::fclose(file);
  }
  return good;
}

bool ORV_Archive::ScanRecords(std::FILE* file, int64_t offset, int64_t size, std::string* why) {
  // Records must end exactly at size: even a few leftover bytes start another record and fail on
  // its header. An offset already at the end gives success without entries.
  while (offset < size) {
    const std::string where = " at offset " + std::to_string(offset);
    unsigned char header[12];
    if (offset + 12 > size || !ReadAt(file, offset, header, sizeof header))
      return Fail(why, "the archive ends inside a record's header" + where);
    auto entry = std::make_unique<ORV_ArchiveEntry>();
    entry->m_UnpackedSize = LittleEndian32(header);
    entry->m_StoredSize = LittleEndian32(header + 4);
    entry->m_Flags = LittleEndian32(header + 8);
    entry->m_SourceFile = file;
    offset += 12;
    if (!ReadText(file, offset, size, "name", entry->m_Name, why) ||
        !ReadText(file, offset, size, "destination", entry->m_Destination, why))
      return false;
    if (!IsPlainName(entry->m_Name))
      return Fail(why, "the record named \"" + entry->m_Name + "\"" + where + " does not hold a plain file name");
    const uint64_t stored = entry->m_StoredSize, unpacked = entry->m_UnpackedSize;
    if (stored > ORV_ARCHIVE_MAXENTRYSIZE || unpacked > ORV_ARCHIVE_MAXENTRYSIZE)
      return Fail(why, "the record \"" + entry->m_Name + "\"" + where + " is larger than 1 GiB");
    // Equal sizes mean raw data, so the ratio applies only to compressed records: 10 stored bytes
    // may claim at most 10 * 1032 + 64 = 10384. This bounds the buffer that ReadEntry later
    // allocates from the claimed size.
    if (stored != unpacked && unpacked > stored * ORV_ZLIB_MAXRATIO + ORV_ZLIB_SLACK)
      return Fail(why, "the record \"" + entry->m_Name + "\"" + where + " claims " + std::to_string(unpacked) +
                           " bytes from a stream of " + std::to_string(stored));
    // ReadText has kept offset within size, so the difference is not negative.
    if (static_cast<int64_t>(stored) > size - offset)
      return Fail(why, "the archive ends inside the data of \"" + entry->m_Name + "\"" + where);
    entry->m_DataOffset = static_cast<int32_t>(offset);
    offset += static_cast<int64_t>(stored);
    m_Entries.push_back(std::move(entry));
  }
  return true;
}

void ORV_Archive::AddLooseEntries(const char* iniPath, std::vector<std::string>* skipped) {
  ORV_ProfileDocument ini;
  if (!ini.Load(iniPath)) return;
  for (int index = 0; index < ORV_ARCHIVE_MAXINIFILES; ++index) {
    const std::string key = "File" + std::to_string(index);
    std::string value, why;
    // The first missing or empty key ends the list: with File0, File1 and File3 set, File3 is not
    // read. A malformed value further down loses only itself.
    if (!ini.Get("Setup", key.c_str(), value) || value.empty()) break;
    ORV_EntrySpec spec;
    if (!Orv_ParseEntrySpec(value, spec, &why)) {
      if (skipped) skipped->push_back(why.insert(0, key + ": "));
      continue;
    }
    auto entry = std::make_unique<ORV_ArchiveEntry>();
    entry->m_Name = spec.source;
    entry->m_Destination = spec.destination;
    entry->m_Flags = spec.flags;
    m_Entries.push_back(std::move(entry));
  }
}

// With duplicate names the earliest in the list wins. The pointer stays owned by the list and dies
// with Clear.
ORV_ArchiveEntry* ORV_Archive::FindEntry(const std::string& name) const {
  for (const auto& entry : m_Entries)
    if (entry->m_Name == name) return entry.get();
  return nullptr;
}

bool ORV_Archive::ReadStored(const ORV_ArchiveEntry& entry, std::vector<unsigned char>& block, std::string* why) const {
  block.resize(entry.m_StoredSize);
  if (block.empty()) return true;
  // The handle is shared by the archive's entries, so its position is put back after the read.
  const off_t position = ftello(entry.m_SourceFile);
  const bool read = ReadAt(entry.m_SourceFile, entry.m_DataOffset, block.data(), block.size());
  if (position >= 0) fseeko(entry.m_SourceFile, position, SEEK_SET);
  return read || Fail(why, "cannot read the data of \"" + entry.m_Name + "\" from the archive");
}

bool ORV_Archive::ReadEntry(ORV_ArchiveEntry& entry, std::vector<unsigned char>& data, std::string* why) const {
  data.clear();
  if (entry.IsLoose()) {
    std::FILE* file = std::fopen(entry.m_Name.c_str(), "rb");
    if (!file) return Fail(why, "cannot open " + entry.m_Name + ": " + std::strerror(errno));
    const int64_t size = FileSize(file);
    bool good = size >= 0 && size <= ORV_ARCHIVE_MAXENTRYSIZE;
    if (good) {
      data.resize(static_cast<size_t>(size));
      good = std::fread(data.data(), 1, data.size(), file) == data.size();
    }
    std::fclose(file);
    if (!good) {
      data.clear();
      return Fail(why, "cannot read " + entry.m_Name + " whole (not a regular file of at most 1 GiB)");
    }
    // A loose entry's size is first known here, which is why the entry is passed as non-const.
    entry.m_UnpackedSize = static_cast<uint32_t>(size);
    return true;
  }
  if (!entry.m_SourceFile) return Fail(why, "\"" + entry.m_Name + "\" has no archive file");
  std::vector<unsigned char> block;
  if (!ReadStored(entry, block, why)) return false;
  if (entry.m_StoredSize == entry.m_UnpackedSize) {
    data = std::move(block);
    return true;
  }
  data.resize(entry.m_UnpackedSize);
  uLongf unpacked = entry.m_UnpackedSize;
  // uncompress2 replaces both lengths with the bytes written and the bytes consumed. Checking both
  // refuses a stream that inflates to too little as well as one followed by extra bytes in its
  // block.
  uLong consumed = block.size();
  const int result = uncompress2(data.data(), &unpacked, block.data(), &consumed);
  if (result != Z_OK || unpacked != entry.m_UnpackedSize || consumed != block.size()) {
    data.clear();
    return Fail(why, "the zlib stream of \"" + entry.m_Name + "\" is corrupt (it does not inflate to exactly " +
                         std::to_string(entry.m_UnpackedSize) + " bytes)");
  }
  return true;
}

// Reads and inflates the whole entry only to discard it, so a call costs as much as ReadEntry.
bool ORV_Archive::EntryAvailable(const std::string& name) const {
  ORV_ArchiveEntry* entry = FindEntry(name);
  std::vector<unsigned char> data;
  return entry && ReadEntry(*entry, data);
}
