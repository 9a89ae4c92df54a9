#pragma once
// A C stdio file that closes itself. Open and Finish (flush, check and close
// a file being written) give the system's reason for a failure, so that the
// image writers and readers report "No space left on device" and the like.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

class StdioFile {
 public:
  StdioFile() = default;
  StdioFile(const StdioFile&) = delete;
  StdioFile& operator=(const StdioFile&) = delete;
  ~StdioFile() {
    if (m_File) std::fclose(m_File);
  }

  bool Open(const std::string& path, const char* mode, std::string& error) {
    m_File = std::fopen(path.c_str(), mode);
    if (!m_File) error = std::strerror(errno);
    return m_File != nullptr;
  }
  FILE* Get() const { return m_File; }

  // True when everything written reached the file and it closed cleanly.
  bool Finish(std::string& error) {
    errno = 0;
    bool ok = std::fflush(m_File) == 0 && !std::ferror(m_File);
    int err = errno;
    if (std::fclose(m_File) != 0 && ok) {
      ok = false;
      err = errno;
    }
    m_File = nullptr;
    if (!ok) error = err ? std::strerror(err) : "write error";
    return ok;
  }

 private:
  FILE* m_File = nullptr;
};
