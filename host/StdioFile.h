#pragma once
// A C stdio file that closes itself; Open gives the system's reason for a
// failure ("No such file or directory", "Permission denied").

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

 private:
  FILE* m_File = nullptr;
};
