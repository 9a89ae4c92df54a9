/*
 * Stores typed values as text under one section of a profile file and parses them back. The
 * writers format their value and end in WriteText, the readers fetch through ReadText, and both
 * use the batch copy in memory when there is one and the file otherwise. A file name and a section
 * must be set first, because Ready guards both paths. During a batch two flags record whether
 * something was stored and whether a write was refused, and EndBatch decides from them whether to
 * save.
 */
#include "foundation/ORV_INIFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "foundation/ORV_NameTable.h"
#include "platform/Orv_PrivateProfile.h"

ORV_INIFile::ORV_INIFile() = default;
ORV_INIFile::~ORV_INIFile() = default;

void ORV_INIFile::SetFileName(const char* file) {
  // The copy belongs to the old file; if it stayed, EndBatch would save it under the new name. The
  // two flags can stay as they are because BeginBatch clears them.
  m_Batch.reset();
  m_FileName = file;
}

void ORV_INIFile::SetSection(const char* section) { m_Section = section; }

// ------------------------------------------------------------------ writes

bool ORV_INIFile::WriteText(const char* key, const char* text) {
  if (!Ready() || !key) return false;
  if (!m_Batch) return Orv_WritePrivateProfileString(m_Section.GetText(), key, text ? text : "", m_FileName.GetText());
  if (!m_Batch->Set(m_Section.GetText(), key, text ? text : "")) {
    m_BatchFailed = true;
    return false;
  }
  m_BatchChanged = true;
  return true;
}

bool ORV_INIFile::WriteInt(const char* key, int32_t value) {
  // The longest value, -2147483648, needs 11 characters and the NUL.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return WriteText(key, text);
}

bool ORV_INIFile::WriteFloat(const char* key, float value) {
  char text[32];
  // 1234567 is stored as 1.23457e+06 and so reads back as 1234570.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return WriteText(key, text);
}

bool ORV_INIFile::WriteString(const char* key, const char* value) { return WriteText(key, value); }

// ------------------------------------------------------------------- reads

bool ORV_INIFile::ReadText(const char* key, std::string& text, const ORV_ProfileDocument* document) const {
  if (!Ready() || !key) return false;
  // A document handed in wins over the batch; with neither, the file is loaded anew for this one
  // key.
  if (!document) document = m_Batch.get();
  if (document) return document->Get(m_Section.GetText(), key, text);
  ORV_ProfileDocument file;
  file.Load(m_FileName.GetText());
  return file.Get(m_Section.GetText(), key, text);
}

int32_t ORV_INIFile::ReadInt(const char* key) const {
  std::string text;
  if (!ReadText(key, text) || text.empty()) return ORV_INI_NOINT;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // end stays at the start when no digits were found; text after the number is ignored, so "12abc"
  // gives 12.
  if (end == text.c_str()) return ORV_INI_NOINT;
  // Out-of-range numbers are clamped: 3000000000 gives 2147483647.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

float ORV_INIFile::ReadFloat(const char* key) const {
  std::string text;
  if (!ReadText(key, text) || text.empty()) return ORV_INI_NOFLOAT;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return ORV_INI_NOFLOAT;
  return value;
}

ORV_String ORV_INIFile::ReadString(const char* key) const {
  std::string text;
  if (!ReadText(key, text)) return ORV_String();
  if (text.size() > static_cast<size_t>(ORV_INI_MAXTEXT)) text.resize(ORV_INI_MAXTEXT);
  return ORV_String(text.c_str());
}

// ------------------------------------------------------------ name lists

void ORV_INIFile::GetAllSectionNames(ORV_NameTable& names) const {
  names.Clear();
  if (m_FileName.Length() == 0) return;
  std::vector<std::string> sections;
  if (m_Batch) {
    sections = m_Batch->SectionNames();
  } else {
    sections = Orv_GetPrivateProfileSectionNames(m_FileName.GetText());
  }
  for (const std::string& name : sections)
    if (!name.empty()) names.Append(ORV_String(name.c_str()));
}

bool ORV_INIFile::WriteNameTable(const char* base, const ORV_NameTable& names) {
  if (!Ready() || !base) return false;
  // One replacement of the file for the whole table.
  const bool own = !InBatch();
  // A caller's open batch is joined, since BeginBatch would drop its pending writes.
  if (own && !BeginBatch()) return false;
  // Index keys left over from a longer table are not removed; the smaller count keeps
  // ReadNameTable from reaching them.
  bool ok = WriteInt((std::string(base) + "_Count").c_str(), names.Count());
  for (int i = 0; i < names.Count(); ++i) {
    const std::string key = std::string(base) + "_Index" + std::to_string(i);
    // The write stands left of && so that it still runs after an earlier failure.
    ok = WriteString(key.c_str(), names[i].GetText()) && ok;
  }
  if (own) ok = EndBatch() && ok;
  return ok;
}

void ORV_INIFile::ReadNameTable(const char* base, ORV_NameTable& names) const {
  names.Clear();
  if (!Ready() || !base) return;
  ORV_ProfileDocument snapshot;
  const ORV_ProfileDocument* document = m_Batch.get();
  if (!document) {
    snapshot.Load(m_FileName.GetText());
    document = &snapshot;
  }
  std::string text;
  if (!ReadText((std::string(base) + "_Count").c_str(), text, document) || text.empty()) return;
  // Text that is no number gives 0 here, so no name is read.
  const long long count = std::strtoll(text.c_str(), nullptr, 10);
  for (long long i = 0; i < count && i <= INT32_MAX; ++i) {
    const std::string key = std::string(base) + "_Index" + std::to_string(i);
    if (!ReadText(key.c_str(), text, document)) break;
    if (text.size() > static_cast<size_t>(ORV_INI_MAXTEXT)) text.resize(ORV_INI_MAXTEXT);
    names.Append(ORV_String(text.c_str()));
  }
}

// ----------------------------------------------------------------- batches

bool ORV_INIFile::BeginBatch() {
  m_Batch.reset();
  m_BatchChanged = false;
  m_BatchFailed = false;
  if (m_FileName.Length() == 0) return false;
  auto document = std::make_unique<ORV_ProfileDocument>();
  if (!document->Load(m_FileName.GetText())) return false;
  m_Batch = std::move(document);
  return true;
}

bool ORV_INIFile::EndBatch() {
  if (!m_Batch) return false;
  // Moving the copy out ends the batch on every path, even when saving fails.
  std::unique_ptr<ORV_ProfileDocument> document = std::move(m_Batch);
  const bool ok = !m_BatchFailed && (!m_BatchChanged || document->Save(m_FileName.GetText()));
  m_BatchChanged = false;
  m_BatchFailed = false;
  return ok;
}
