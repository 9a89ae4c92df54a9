// Writes sample scene files for fuzz_hostscene into the directory given as
// the argument: an empty scene; the Cornell box, whose camera carries
// keyframe tracks; the box with the global illumination light and the
// renderer, the system's settings away from their defaults; and the same
// scene whose light carries a setting of the wrong size, a truncated file
// name and an unknown chunk before a good one.

#include <cstdio>
#include <string>

#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_GlobalIllumLightClassDesc.h"
#include "MAXSystem/ORV_Renderer.h"
#include "host/ClassDirectory.h"
#include "host/CornellBox.h"
#include "host/ISave.h"
#include "host/Interface.h"
#include "host/SceneFile.h"
#include "system/ORV_System.h"

namespace {

void Chunk(ISave* s, uint16_t id, const void* data, uint32_t size) {
  s->BeginChunk(id);
  uint32_t n = 0;
  s->Write(data, size, &n);
  s->EndChunk();
}

IOResult DamagedState(ISave* s) {
  const uint8_t shortInt[2] = {5, 0};
  Chunk(s, 0x5401, shortInt, sizeof shortInt);  // an int of two bytes
  const char name[4] = {'/', 't', 'm', 'p'};
  Chunk(s, 0x5902, name, sizeof name);  // a file name without its end
  const uint32_t unknown = 0xfeedface;
  Chunk(s, 0x7777, &unknown, sizeof unknown);  // a chunk nobody knows
  const float gamma = 1.8f;
  Chunk(s, 0x5408, &gamma, sizeof gamma);
  return IO_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: seed_hostscene DIR\n");
    return 1;
  }
  std::string dir = argv[1], error;
  Interface* ip = GetCOREInterface();
  ip->Reset();
  if (!SaveSceneFile(dir + "/empty.orvscene", ip, error)) return 1;
  BuildCornellBox(ip);
  if (!SaveSceneFile(dir + "/cornell.orvscene", ip, error)) return 1;

  ClassDirectory::Instance().Add(Orv_GlobalIllumLightClassDesc(), "seed");
  ClassDirectory::Instance().Add(Orv_GetRenderClassDesc(), "seed");
  ORV_System* system = Orv_GetSharedSystem();
  system->SetMaxSteps(77);
  system->m_GlobalExclude.Append(ORV_String("Floor"));
  system->m_PriorityList.Append(ORV_String("Lamp"));
  ip->CreateObjectNode(static_cast<ORV_GlobalIllumLight*>(Orv_GlobalIllumLightClassDesc()->Create()), "Global Illum");
  ip->SetProductionRenderer(
      static_cast<ORV_Renderer*>(static_cast<ReferenceTarget*>(Orv_GetRenderClassDesc()->Create())));
  if (!SaveSceneFile(dir + "/cornell-settings.orvscene", ip, error)) return 1;
  ORV_GlobalIllumLight::SetSceneStateIO(DamagedState, nullptr);
  const bool damaged = SaveSceneFile(dir + "/damaged-settings.orvscene", ip, error);
  ORV_GlobalIllumLight::SetSceneStateIO(nullptr, nullptr);
  ip->Reset();
  return damaged ? 0 : 1;
}
