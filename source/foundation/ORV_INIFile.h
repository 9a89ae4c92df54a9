#pragma once
// ORV_INIFile: reads and writes the keys of one section of an INI file (the
// presets file, module parameters). Integers and flags are stored with "%d",
// floats with "%g" (six significant digits), texts as they are.
//
// Reading a key that is absent or empty, or whose text is no number, gives a
// missing-value marker: ORV_INI_NOINT for integers, ORV_INI_NOFLOAT for
// floats, the empty string for texts (which are cut to ORV_INI_MAXTEXT
// characters). While the file name or the section is empty every write does
// nothing (and answers false) and every read gives the marker.
//
// Between BeginBatch and EndBatch the file is read once and every read and
// write goes to that copy; EndBatch writes it back in one step, so a batch of
// writes reaches the file whole or not at all (a write refused inside the
// batch makes EndBatch write nothing and answer false). Without a batch every write
// replaces the file at once (never half-written, see Orv_PrivateProfile.h).

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ORV_String.h"

class ORV_NameTable;
class ORV_ProfileDocument;

// Missing-value markers of ReadInt and ReadFloat.
constexpr int32_t ORV_INI_NOINT = -999999;
constexpr float ORV_INI_NOFLOAT = -1e10f;
// Longest text ReadString returns (its buffer holds 255 characters with the NUL).
constexpr int ORV_INI_MAXTEXT = 254;

class ORV_INIFile {
 public:
  ORV_INIFile();
  ~ORV_INIFile();
  ORV_INIFile(const ORV_INIFile&) = delete;
  ORV_INIFile& operator=(const ORV_INIFile&) = delete;

  // Chooses the file (a batch in progress is dropped) and the section.
  void SetFileName(const char* file);
  void SetSection(const char* section);
  const ORV_String& GetFileName() const { return m_FileName; }
  const ORV_String& GetSection() const { return m_Section; }

  // Write one key into the current section; true when it was stored.
  bool WriteInt(const char* key, int32_t value);
  bool WriteFloat(const char* key, float value);
  bool WriteString(const char* key, const char* value);

  // Read one key of the current section, with the markers above.
  int32_t ReadInt(const char* key) const;
  float ReadFloat(const char* key) const;
  ORV_String ReadString(const char* key) const;

  // Empties the table; with a file name set, appends every non-empty section
  // name of the file in file order.
  void GetAllSectionNames(ORV_NameTable& names) const;

  // A name table under the base name b: the key b + "_Count" holds the
  // count, the keys "%s_Index%d" of b and 0, 1, ... the names in order.
  // Writing answers true when every key was stored.
  bool WriteNameTable(const char* base, const ORV_NameTable& names);
  // Empties the table and reads it back from one reading of the file; a
  // missing or negative count reads no name, and reading stops at the first
  // index key that is absent (a count larger than the names written never
  // sizes anything).
  void ReadNameTable(const char* base, ORV_NameTable& names) const;

  // Starts a batch: reads the file once. False (and no batch) without a file
  // name, or when the file exists but cannot be read.
  bool BeginBatch();
  // Ends the batch; when something was written, writes the file back in one
  // step. True when nothing needed writing or the file now holds every write.
  bool EndBatch();
  bool InBatch() const { return m_Batch != nullptr; }

 private:
  bool Ready() const { return m_FileName.Length() > 0 && m_Section.Length() > 0; }
  // The raw text of key in document (the batch, or the file read now when
  // null), or false when there is none.
  bool ReadText(const char* key, std::string& text, const ORV_ProfileDocument* document = nullptr) const;
  bool WriteText(const char* key, const char* text);

  ORV_String m_FileName;
  ORV_String m_Section;
  std::unique_ptr<ORV_ProfileDocument> m_Batch;
  bool m_BatchChanged = false;
  bool m_BatchFailed = false;
};
