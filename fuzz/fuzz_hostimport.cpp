// Fuzzes scene import: the first byte picks the format (.obj, .ply, .gltf,
// .dae), the rest is the file, imported into an empty scene.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/Interface.h"
#include "host/SceneImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kExtensions[4] = {".obj", ".ply", ".gltf", ".dae"};
  static const std::string base = "/tmp/orv_fuzz_hostimport_" + std::to_string(::getpid());
  std::string path = base + kExtensions[data[0] % 4];
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  SceneImportResult r;
  std::string error;
  ImportScene(path, GetCOREInterface(), r, error);
  GetCOREInterface()->Reset();
  std::remove(path.c_str());
  return 0;
}
