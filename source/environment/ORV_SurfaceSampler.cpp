#include "environment/ORV_SurfaceSampler.h"

#include <atomic>

// A function-local static, so that a sampler registering itself while the
// library loads finds the slot constructed whatever the order of load.
static std::atomic<ORV_SurfaceSampler*>& Slot() {
  static std::atomic<ORV_SurfaceSampler*> sampler{nullptr};
  return sampler;
}

void Orv_SetSurfaceSampler(ORV_SurfaceSampler* sampler) { Slot().store(sampler); }

ORV_SurfaceSampler* Orv_GetSurfaceSampler() { return Slot().load(); }
