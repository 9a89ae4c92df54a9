#pragma once
// ORV_Archive: the files the setup program installs, in record order.
//
// They come from an archive appended to the program's own file at
// ORV_ARCHIVE_OFFSET: records one after another up to the end of the file,
// each a little-endian header (unpacked size, stored size, flags, each 32
// bits), a name and a destination template (each a length byte counting the
// terminating zero, then the zero-terminated text) and the data block. When
// the program carries no archive (it is ORV_ARCHIVE_OFFSET bytes or fewer),
// the entries come from the loose files instead: the records of "setup.arch"
// in the working folder (from offset 0), then the File0, File1, ... values of
// section "Setup" in "setup.ini" beside the program (ORV_EntrySpec.h).
//
// Everything read is outside input. A record that runs past the end of the
// file, a zero or unterminated name or destination, a name that is not a
// plain file name or sizes beyond ORV_ARCHIVE_MAXENTRYSIZE (or an unpacked
// size no zlib stream of the stored size can reach) make the whole archive
// unreadable: Open says where, and the list stays empty. A corrupt zlib
// stream spoils only its own entry, which then reads as nothing.
//
// InstallEntry writes an entry below an installation folder and nowhere else
// (see ORV_InstallPath.h): the destination must be "%p" followed by a relative
// path without "." or ".." steps, no link on the way may lead out of the
// folder, an existing file is replaced only when the user says Yes (the
// default answer is No) and the file is written whole or not at all
// (Orv_ReplaceFile).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "installer/ORV_ArchiveEntry.h"
#include "platform/ORV_WindowHandle.h"

// Largest unpacked or stored size of an entry, and of a loose source file.
constexpr uint32_t ORV_ARCHIVE_MAXENTRYSIZE = uint32_t{1} << 30;
// Most entries a setup.ini lists (File0 to File999).
constexpr int ORV_ARCHIVE_MAXINIFILES = 1000;

class ORV_Archive {
 public:
  ORV_Archive() = default;
  ~ORV_Archive();
  ORV_Archive(const ORV_Archive&) = delete;
  ORV_Archive& operator=(const ORV_Archive&) = delete;

  // Lists the entries of the program at path: its appended archive, or the
  // loose files (setup.arch in workingFolder, setup.ini beside the program)
  // when it has none. False, with why, when the program cannot be opened or
  // an archive is unreadable; no archive and no loose files is an empty list
  // and true.
  bool Open(const char* program, const char* workingFolder = ".", std::string* why = nullptr);
  // Lists the records of the archive file at path from offset on (appends to
  // the list). False, with why, when it cannot be read or is unreadable; the
  // entries it added are then dropped again.
  bool OpenArchiveFile(const char* path, int64_t offset, std::string* why = nullptr);
  // The same over an open file, which the archive then owns (and closes).
  bool AttachArchiveFile(std::FILE* file, int64_t offset, std::string* why = nullptr);
  // Appends the entries that the "Setup" section of an ini file lists.
  // Values that are not of the form flags:source:destination are left out,
  // each with its reason in skipped (when given).
  void AddLooseEntries(const char* iniPath, std::vector<std::string>* skipped = nullptr);

  const std::vector<std::unique_ptr<ORV_ArchiveEntry>>& Entries() const { return m_Entries; }
  // The first entry named exactly name (case-sensitive), or null.
  ORV_ArchiveEntry* FindEntry(const std::string& name) const;
  // The entry's unpacked bytes; false, with why, when they cannot be had.
  bool ReadEntry(ORV_ArchiveEntry& entry, std::vector<unsigned char>& data, std::string* why = nullptr) const;
  // Whether the named entry exists and reads.
  bool EntryAvailable(const std::string& name) const;

  // Installs the entry below installFolder at its expanded destination,
  // asking before an existing file is replaced. True when it was written or
  // the user chose to keep the existing file (skipped is then set, when given);
  // false, with why, when it was refused or failed, and nothing was written.
  bool InstallEntry(ORV_ArchiveEntry& entry, const std::string& installFolder, std::string* why = nullptr,
                    bool* skipped = nullptr) const;
  // The window that owns the overwrite question.
  void SetOwner(ORV_WindowHandle owner) { m_Owner = owner; }

  // Drops every entry and closes the archive files.
  void Clear();

 private:
  bool ScanRecords(std::FILE* file, int64_t offset, int64_t size, std::string* why);
  bool ReadStored(const ORV_ArchiveEntry& entry, std::vector<unsigned char>& block, std::string* why) const;

  std::vector<std::unique_ptr<ORV_ArchiveEntry>> m_Entries;
  std::vector<std::FILE*> m_Files;
  ORV_WindowHandle m_Owner = nullptr;
};
