#pragma once
// Private-profile (INI) files: a text file of named sections, each a list of
// "key=value" lines:
//
//   [Section]
//   Key=Value
//
// Section and key names compare without regard to ASCII case and without the
// spaces and tabs around them; a value loses the spaces and tabs around it and
// one pair of matching quotes ('...' or "..."), and values that need them to
// keep their spaces are written quoted. Lines that are neither a section
// header nor a key line (comments starting with ';', blank lines, anything
// malformed) are ignored on reading and kept as they are on writing, so a
// write never loses a line of a file it did not understand. Of duplicate
// sections or keys the first one answers and takes the write. A UTF-8 byte
// order mark and "\r\n" line ends are accepted; files are written with "\n".
//
// Reading a missing, unreadable or oversized file (ORV_PROFILE_MAXFILESIZE)
// gives nothing. Every write is a read-modify-write of the whole file, which
// is then replaced in one step (Orv_ReplaceFile): the file on disk is always
// either the old one or the new one. A file that exists but cannot be read
// whole is never written over. Names and values that could not be read back
// as written (line breaks, NUL, ']' in a section name, '=' in a key, a key
// starting with ';' or '[', more than ORV_PROFILE_MAXNAME or
// ORV_PROFILE_MAXVALUE characters) are refused. The free functions are safe
// to call from several threads; writers in different processes are not
// coordinated (the last replacement wins).

#include <cstddef>
#include <string>
#include <vector>

// Longest file that is read (bytes); a larger file reads as empty.
constexpr size_t ORV_PROFILE_MAXFILESIZE = size_t{4} << 20;
// Longest section or key name that is written.
constexpr size_t ORV_PROFILE_MAXNAME = 255;
// Longest value that is written.
constexpr size_t ORV_PROFILE_MAXVALUE = 4095;

// One INI text in memory: load it, change it, save it back in one step.
class ORV_ProfileDocument {
 public:
  // Reads the file. A missing file gives an empty document and true; a file
  // that cannot be read whole (no regular file, unreadable, larger than
  // ORV_PROFILE_MAXFILESIZE) gives an empty document and false, and Save then
  // refuses to write over it.
  bool Load(const char* path);
  // Replaces the document by text (as a file's contents).
  void Parse(const std::string& text);
  // The document as file contents.
  std::string Text() const;
  // Writes the document to path in one step; false when the last Load
  // refused the file, when the text would be too large to read back, or on
  // any write error (the file is then unchanged).
  bool Save(const char* path) const;

  // The value of key in section; false when there is none.
  bool Get(const char* section, const char* key, std::string& value) const;
  // Sets key in section to value, adding the section or the key when absent.
  // False for names or values that are refused (see above).
  bool Set(const char* section, const char* key, const char* value);
  // Removes the key from the section; false when it was not there.
  bool DeleteKey(const char* section, const char* key);
  // Removes every section of that name with all its lines; false when there
  // was none.
  bool DeleteSection(const char* section);
  // The section names in file order, each name once (first spelling).
  std::vector<std::string> SectionNames() const;

 private:
  // Index of the first header line of section, or -1.
  long FindSection(const std::string& section) const;
  // Index of the first key line of key inside any section of that name, or -1.
  long FindKey(const std::string& section, const std::string& key) const;

  std::vector<std::string> m_Lines;
  bool m_Writable = true;
};

// Copies the value of key in section of file into out (at most outSize - 1
// characters, always NUL-terminated when outSize > 0), or fallback (null for
// empty) when there is none. Returns the number of characters copied.
size_t Orv_GetPrivateProfileString(const char* section, const char* key, const char* fallback, char* out,
                                   size_t outSize, const char* file);
// Writes value under key in section of file. A null value removes the key, a
// null key removes the whole section. True when the file now holds the change
// (removing something absent is true and leaves the file untouched).
bool Orv_WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);
// The section names of file in file order.
std::vector<std::string> Orv_GetPrivateProfileSectionNames(const char* file);
