#pragma once
// RecordingIOSystem: assimp's own file access, noting the name of every file
// it opens for an importer (the scene file, its buffers, its material
// libraries), so that the caller knows every file a scene was read from.
// The importer owns and deletes the IO system; the names go to a list the
// caller keeps.

#include <assimp/DefaultIOSystem.h>

#include <string>
#include <vector>

class RecordingIOSystem : public Assimp::DefaultIOSystem {
 public:
  explicit RecordingIOSystem(std::vector<std::string>& opened) : m_Opened(opened) {}
  Assimp::IOStream* Open(const char* file, const char* mode = "rb") override;

 private:
  std::vector<std::string>& m_Opened;
};
