#include "modules/ORV_HemicubeModule.h"

#include <new>

#include "modules/ORV_HemicubeDistribution.h"
#include "system/ORV_BuiltinModules.h"

namespace {
ORV_HemicubeModule orv_HemicubeModule;
const ORV_BuiltinModule orv_HemicubeEntry(ORV_BUILTIN_DISTRIBUTION, &orv_HemicubeModule);
}  // namespace

ORV_HemicubeModule* Orv_GetHemicubeModule() { return &orv_HemicubeModule; }

ORV_Object* ORV_HemicubeModule::CreateWorker() {
  ORV_HemicubeDistribution* worker = new (std::nothrow) ORV_HemicubeDistribution;
  if (worker) worker->SetResolution(m_Resolution);
  return worker;
}
