/*
 * Edits INI text as a list of lines, so that lines it does not understand stay in place. Parse
 * splits a file into m_Lines, the searches and edits take single lines apart with HeaderName and
 * KeyLine as they go, and Text joins the lines again for Save. No parsed index is kept, so an
 * index from FindSection or FindKey holds only until lines are next added or removed. Load decides
 * through m_Writable whether Save may replace the file. The free functions load a fresh document
 * on each call under g_ProfileLock, and any save happens before the lock is released.
 */
#include "platform/Orv_PrivateProfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/Orv_ReplaceFile.h"

namespace {

// Serialises every read-modify-write of the free functions in this process.
std::mutex g_ProfileLock;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// Folds A to Z only, whatever the locale; the bytes of non-ASCII letters must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// True when line may be a section header: its first non-blank character is
// '['. Lets the searches pass over the lines of other sections without
// taking them apart.
bool MayBeHeader(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first != std::string::npos && line[first] == '[';
}

// The name of a section header line, or false when line is none.
bool HeaderName(const std::string& line, std::string& name) {
  if (!MayBeHeader(line)) return false;
  const std::string text = Trim(line);
  if (text.empty() || text[0] != '[') return false;
  // Text after the first ']' is ignored, so "[ Tools ] old" is named "Tools". A line with '[' but
  // no ']' is neither a header nor a key line.
  const size_t close = text.find(']');
  if (close == std::string::npos) return false;
  name = Trim(text.substr(1, close - 1));
  return true;
}

// The key and value of a key line, or false when line is none.
bool KeyLine(const std::string& line, std::string& key, std::string* value) {
  const std::string text = Trim(line);
  if (text.empty() || text[0] == ';' || text[0] == '[') return false;
  // Only the first '=' splits the line: "a = b=c" gives key "a" and value "b=c".
  const size_t equals = text.find('=');
  if (equals == std::string::npos) return false;
  key = Trim(text.substr(0, equals));
  if (key.empty()) return false;
  if (value) {
    std::string v = Trim(text.substr(equals + 1));
    // One pair is removed and the blanks inside it stay. The size test keeps a lone quote from
    // counting as both ends of a pair.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    *value = v;
  }
  return true;
}

bool HasLineBreakOrNul(const std::string& text) {
  // The explicit length 3 puts the NUL into the search set; without it the string would end before
  // that character.
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// A ']' would end the name early on reading: "a]b" would come back as "a".
bool ValidSection(const std::string& name) {
  return !name.empty() && name.size() <= ORV_PROFILE_MAXNAME && !HasLineBreakOrNul(name) &&
         name.find(']') == std::string::npos;
}

bool ValidKey(const std::string& key) {
  return !key.empty() && key.size() <= ORV_PROFILE_MAXNAME && !HasLineBreakOrNul(key) &&
         key.find('=') == std::string::npos && key[0] != ';' && key[0] != '[';
}

// The limit applies before StoredValue adds quotes, so the stored form may be two characters
// longer.
bool ValidValue(const std::string& value) { return value.size() <= ORV_PROFILE_MAXVALUE && !HasLineBreakOrNul(value); }

// The value as written: quoted when reading would otherwise change it.
std::string StoredValue(const std::string& value) {
  if (value.empty()) return value;
  const bool padded = IsBlank(value.front()) || IsBlank(value.back());
  const bool quoted =
      value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  // A value already in quotes gets another pair because KeyLine strips one: 'x' is written as
  // "'x'" and reads back as 'x'.
  return padded || quoted ? "\"" + value + "\"" : value;
}

bool IsBlankLine(const std::string& line) { return Trim(line).empty(); }

}  // namespace

// -------------------------------------------------------------- document

bool ORV_ProfileDocument::Load(const char* path) {
  // Starts from an empty, writable document, so nothing of an earlier load survives a failure.
  m_Lines.clear();
  m_Writable = true;
  if (!path || !*path) return true;
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    // Nothing there yet: an empty document that may be written.
    if (errno == ENOENT || errno == ENOTDIR) return true;
    m_Writable = false;
    return false;
  }
  struct stat st {};
  // The size is checked before memory is taken for it, and a directory or device is refused
  // because its size says nothing about its contents.
  bool ok = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<unsigned long long>(st.st_size) <= ORV_PROFILE_MAXFILESIZE;
  std::string text;
  if (ok) {
    text.resize(static_cast<size_t>(st.st_size));
    // Exactly st_size bytes must arrive, followed by end of file. A file that grew or shrank since
    // fstat fails here, so a partial text is not saved over it.
    ok = std::fread(text.data(), 1, text.size(), file) == text.size() && std::fgetc(file) == EOF && !std::ferror(file);
  }
  std::fclose(file);
  if (!ok) {
    m_Writable = false;
    return false;
  }
  Parse(text);
  return true;
}

void ORV_ProfileDocument::Parse(const std::string& text) {
  m_Lines.clear();
  size_t start = 0;
  // Left in, the mark would hide a header on the first line. Text does not put it back.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_Lines.push_back(std::move(line));
    // Stepping past the '\n' means a final line end adds no empty line: "a\n" gives one line,
    // "a\n\nb" gives three.
    start = end + 1;
  }
}

std::string ORV_ProfileDocument::Text() const {
  std::string text;
  for (const std::string& line : m_Lines) {
    text += line;
    text += '\n';
  }
  return text;
}

bool ORV_ProfileDocument::Save(const char* path) const {
  if (!m_Writable || !path || !*path) return false;
  const std::string text = Text();
  // The same limit as in Load, so the saved text is not too large to load again.
  if (text.size() > ORV_PROFILE_MAXFILESIZE) return false;
  return Orv_ReplaceFile(path, text.data(), text.size());
}

long ORV_ProfileDocument::FindSection(const std::string& section) const {
  std::string name;
  for (size_t i = 0; i < m_Lines.size(); ++i)
    if (HeaderName(m_Lines[i], name) && SameName(name, section)) return static_cast<long>(i);
  return -1;
}

// The search goes on past the first section of that name, so a key found only in a later duplicate
// still counts. A malformed header such as "[abc" leaves the current section in force.
long ORV_ProfileDocument::FindKey(const std::string& section, const std::string& key) const {
  bool inside = false;
  std::string name;
  for (size_t i = 0; i < m_Lines.size(); ++i) {
    if (!inside && !MayBeHeader(m_Lines[i])) continue;
    if (HeaderName(m_Lines[i], name))
      inside = SameName(name, section);
    else if (inside && KeyLine(m_Lines[i], name, nullptr) && SameName(name, key))
      return static_cast<long>(i);
  }
  return -1;
}

bool ORV_ProfileDocument::Get(const char* section, const char* key, std::string& value) const {
  if (!section || !key) return false;
  const long line = FindKey(Trim(section), Trim(key));
  if (line < 0) return false;
  std::string name;
  return KeyLine(m_Lines[static_cast<size_t>(line)], name, &value);
}

// Everything is checked before m_Lines is touched, so a refusal leaves the document as it was. An
// existing key is rewritten where it stands, in its own spelling but without its indentation; a
// new one joins the first section of that name, or a section added at the end.
bool ORV_ProfileDocument::Set(const char* section, const char* key, const char* value) {
  if (!section || !key || !value) return false;
  const std::string sectionName = Trim(section), keyName = Trim(key), text = value;
  if (!ValidSection(sectionName) || !ValidKey(keyName) || !ValidValue(text)) return false;

  const long existing = FindKey(sectionName, keyName);
  if (existing >= 0) {
    std::string& line = m_Lines[static_cast<size_t>(existing)];
    std::string spelling;
    KeyLine(line, spelling, nullptr);
    line = spelling + "=" + StoredValue(text);
    return true;
  }
  const std::string newLine = keyName + "=" + StoredValue(text);
  const long header = FindSection(sectionName);
  if (header < 0) {
    // A blank line sets the new section apart, unless the document is empty or already ends with
    // one.
    if (!m_Lines.empty() && !IsBlankLine(m_Lines.back())) m_Lines.emplace_back();
    m_Lines.push_back("[" + sectionName + "]");
    m_Lines.push_back(newLine);
    return true;
  }
  // After the last non-blank line of the section, so that the blank line
  // before the next section stays where it is.
  std::string name;
  size_t insert = static_cast<size_t>(header) + 1;
  // With the lines "[A]", "x=1", "" and "[B]", insert starts at 1, moves to 2 after "x=1" and
  // stays there past the blank line, so the key goes in above it.
  for (size_t i = insert; i < m_Lines.size() && !HeaderName(m_Lines[i], name); ++i)
    if (!IsBlankLine(m_Lines[i])) insert = i + 1;
  m_Lines.insert(m_Lines.begin() + static_cast<long>(insert), newLine);
  return true;
}

// Removes one line only; a duplicate further down then becomes the one FindKey returns.
bool ORV_ProfileDocument::DeleteKey(const char* section, const char* key) {
  if (!section || !key) return false;
  const long line = FindKey(Trim(section), Trim(key));
  if (line < 0) return false;
  m_Lines.erase(m_Lines.begin() + line);
  return true;
}

bool ORV_ProfileDocument::DeleteSection(const char* section) {
  if (!section) return false;
  const std::string sectionName = Trim(section);
  bool found = false, inside = false;
  std::string name;
  std::vector<std::string> kept;
  for (std::string& line : m_Lines) {
    // Only a header changes inside, so comments and malformed lines go or stay with the section
    // they stand in, and lines before the first header are kept.
    if (HeaderName(line, name)) inside = SameName(name, sectionName);
    if (inside)
      found = true;
    else
      kept.push_back(std::move(line));
  }
  while (!kept.empty() && IsBlankLine(kept.back())) kept.pop_back();
  // Needed even when nothing was found, since the loop has moved the kept lines out of m_Lines.
  m_Lines = std::move(kept);
  return found;
}

std::vector<std::string> ORV_ProfileDocument::SectionNames() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;  // lower-case forms, so that a file of many sections stays fast
  std::string name;
  for (const std::string& line : m_Lines) {
    // An empty "[]" still ends the section before it but is not listed.
    if (!HeaderName(line, name) || name.empty()) continue;
    std::string folded = name;
    for (char& c : folded) c = Lower(c);
    if (seen.insert(std::move(folded)).second) names.push_back(name);
  }
  return names;
}

// -------------------------------------------------------- free functions

size_t Orv_GetPrivateProfileString(const char* section, const char* key, const char* fallback, char* out,
                                   size_t outSize, const char* file) {
  std::string value = fallback ? fallback : "";
  {
    std::lock_guard<std::mutex> guard(g_ProfileLock);
    ORV_ProfileDocument document;
    // The result can be ignored: a refused file leaves the document empty, so the fallback stands.
    document.Load(file);
    std::string found;
    if (document.Get(section, key, found)) value = found;
  }
  if (!out || outSize == 0) return 0;
  // One place is kept for the NUL: "hello" with outSize 4 gives "hel" and returns 3.
  const size_t n = std::min(value.size(), outSize - 1);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return n;
}

bool Orv_WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
  if (!section || !file || !*file) return false;
  std::lock_guard<std::mutex> guard(g_ProfileLock);
  ORV_ProfileDocument document;
  // A file that could not be read whole stops the write here, deletions included.
  if (!document.Load(file)) return false;
  // DeleteSection returns false when nothing matched, and the || then skips Save; the key branch
  // below works the same way.
  if (!key) return !document.DeleteSection(section) || document.Save(file);
  if (!value) return !document.DeleteKey(section, key) || document.Save(file);
  return document.Set(section, key, value) && document.Save(file);
}

std::vector<std::string> Orv_GetPrivateProfileSectionNames(const char* file) {
  std::lock_guard<std::mutex> guard(g_ProfileLock);
  ORV_ProfileDocument document;
  document.Load(file);
  return document.SectionNames();
}
