// Fuzzes the host's scene-file reader: the input is written as a scene file
// and loaded, with the global illumination light's and the renderer's classes
// known so that the light's chunks and the system's reach their readers; a
// good load is saved again.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "MAXSystem/ORV_GlobalIllumLightClassDesc.h"
#include "MAXSystem/ORV_Renderer.h"
#include "host/ClassDirectory.h"
#include "host/Interface.h"
#include "host/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = ClassDirectory::Instance().Add(Orv_GlobalIllumLightClassDesc(), "fuzz") &&
                                 ClassDirectory::Instance().Add(Orv_GetRenderClassDesc(), "fuzz");
  if (!registered) return 0;
  static const std::string path = "/tmp/orv_fuzz_hostscene_" + std::to_string(::getpid()) + ".orvscene";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string error;
  Interface* ip = GetCOREInterface();
  if (LoadSceneFile(path, ip, error)) SaveSceneFile(path, ip, error);
  ip->Reset();
  std::remove(path.c_str());
  return 0;
}
