#include "foundation/Orv_FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The parts of a path: [0, nameStart) is drive and directory, [nameStart,
// extStart) the file name, [extStart, length) the extension.
struct PathParts {
  size_t nameStart = 0;
  size_t extStart = 0;
  size_t length = 0;
};

PathParts SplitPath(const char* path) {
  PathParts parts;
  if (!path) return parts;
  parts.length = std::strlen(path);
  // A drive letter without a directory ("C:room.txt") belongs to the path part.
  if (parts.length >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    parts.nameStart = 2;
  for (size_t i = parts.nameStart; i < parts.length; ++i)
    if (IsSeparator(path[i])) parts.nameStart = i + 1;
  parts.extStart = parts.length;
  for (size_t i = parts.length; i > parts.nameStart + 1; --i) {
    if (path[i - 1] == '.') {
      parts.extStart = i - 1;
      break;
    }
  }
  return parts;
}

ORV_String Substring(const char* text, size_t from, size_t to) {
  ORV_String s;
  if (to <= from) return s;
  s.Resize(static_cast<int>(to - from));
  if (s.GetText()) std::memcpy(s.GetText(), text + from, to - from);
  return s;
}

}  // namespace

const char* Orv_GetTimeString(uint32_t ms) {
  // "1193:02:47" (for 2^32 - 1 ms) is the longest result.
  static char buffer[16];
  const unsigned long hours = ms / 3600000ul;
  const unsigned long minutes = (ms / 60000ul) % 60;
  const unsigned long seconds = (ms / 1000ul) % 60;
  std::snprintf(buffer, sizeof(buffer), "%lu:%02lu:%02lu", hours, minutes, seconds);
  return buffer;
}

bool Orv_FileFound(const char* path) {
  if (!path || !*path) return false;
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  // Directories open for reading on Linux; they are no files.
  struct stat info;
  const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  std::fclose(file);
  return regular;
}

ORV_String Orv_GetFileName(const char* path) {
  const PathParts parts = SplitPath(path);
  return Substring(path, parts.nameStart, parts.extStart);
}

ORV_String Orv_GetFileExt(const char* path) {
  const PathParts parts = SplitPath(path);
  return Substring(path, parts.extStart, parts.length);
}

ORV_String Orv_GetFilePath(const char* path) {
  const PathParts parts = SplitPath(path);
  return Substring(path, 0, parts.nameStart);
}

bool Orv_ConvertStringToFilter(const ORV_String& filter, char* out, int outSize) {
  if (!out || outSize <= 0) return false;
  const char* text = filter.GetText();
  const int length = filter.Length();
  int written = 0;   // bytes of the fields written so far
  int pairsEnd = 0;  // bytes of the complete pairs among them
  int fieldIndex = 0;
  bool complete = true;
  int start = 0;
  while (start < length) {
    int end = start;
    while (end < length && text[end] != '|') ++end;
    const int fieldLength = end - start;
    if (fieldLength == 0) break;  // "||": the end of the list
    // The field, its NUL and the list's closing NUL must fit.
    if (written + fieldLength + 2 > outSize) {
      complete = false;
      break;
    }
    std::memcpy(out + written, text + start, static_cast<size_t>(fieldLength));
    written += fieldLength;
    out[written++] = '\0';
    if (++fieldIndex % 2 == 0) pairsEnd = written;
    start = end + 1;
  }
  if (fieldIndex % 2 != 0 && complete) complete = false;  // a description without a pattern
  // Close the list after the last whole pair: two NULs even when it is empty.
  out[pairsEnd] = '\0';
  if (pairsEnd == 0 && outSize > 1) out[1] = '\0';
  return complete;
}
