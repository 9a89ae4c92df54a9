/*
 * Records a name only after the base class has opened the file.
 */
#include "host/RecordingIOSystem.h"

Assimp::IOStream* RecordingIOSystem::Open(const char* file, const char* mode) {
  Assimp::IOStream* stream = DefaultIOSystem::Open(file, mode);
  if (stream && file) m_Opened.emplace_back(file);
  return stream;
}
