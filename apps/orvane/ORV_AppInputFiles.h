#pragma once
// ORV_AppInputFiles: the files a command reads (the scene, every file its
// import read, the stored solution of --load), and the check that no output
// of the command would replace one of them. Files are compared by what they
// are (device and inode, links followed), not by how they are named.

#include <string>
#include <vector>

class ORV_AppInputFiles {
 public:
  // An empty path (no scene, no --load) is passed over.
  void Add(const std::string& path);
  void Add(const std::vector<std::string>& paths);
  const std::vector<std::string>& Files() const { return m_Files; }

  // False with a one-line reason when one of outputs is one of the files.
  bool CheckOutputs(const std::vector<std::string>& outputs, std::string& error) const;

 private:
  std::vector<std::string> m_Files;
};
