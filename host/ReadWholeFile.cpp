/*
 * Opens the file positioned at its end, so that its size is known and checked before the buffer is
 * allocated; the caller's bytes are replaced only after a complete read.
 */
#include "host/ReadWholeFile.h"

#include <fstream>

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open \"" + path + "\"";
    return false;
  }
  std::streamoff size = in.tellg();
  if (size < 0 || uint64_t(size) > maxBytes) {
    error = "\"" + path + "\" is too large";
    return false;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), size)) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  bytes = std::move(data);
  return true;
}
