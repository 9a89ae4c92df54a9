// Fuzzes the glTF container and JSON readers and the completion of a baked
// file: the first byte picks .gltf text or the .glb container, the rest is
// the file. Images are dropped before completion, since they name files.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/GltfFinish.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string base = "/tmp/orv_fuzz_gltfdocument_" + std::to_string(::getpid());
  const std::string path = base + (data[0] % 2 ? ".glb" : ".gltf");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  std::string error;
  nlohmann::json json;
  ReadGltfJson(path, json, error);
  GltfDocument doc;
  if (ReadGltfDocument(path, doc, error)) {
    doc.json.erase("images");
    doc.glb = true;
    FinishGltfDocument(doc, "/nonexistent", GltfFinishOptions(), error);
    doc.json.dump();
  }
  std::remove(path.c_str());
  return 0;
}
