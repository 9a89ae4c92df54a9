#pragma once
// A fresh folder of the test's own under the system's temporary folder, made
// with an unpredictable name (mkdtemp) and removed with its contents when the
// object goes. When no folder can be made the constructor throws, so that a
// test never goes on to write beside the working folder.

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv_test {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix = "orv_test_") {
    const std::string base = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a folder " + base + ": " + std::strerror(errno));
    m_Path = name.data();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string File(const char* name) const { return (std::filesystem::path(m_Path) / name).string(); }
  size_t EntryCount() const {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(m_Path), std::filesystem::directory_iterator()));
  }

 private:
  std::string m_Path;
};

}  // namespace orv_test
