#include "modules/ORV_UniformGridModule.h"

#include "modules/ORV_UniformGrid.h"
#include "system/ORV_BuiltinModules.h"
#include "system/ORV_System.h"

ORV_Object* ORV_UniformGridModule::CreateWorker() {
  return new ORV_UniformGrid(this, m_System ? m_System : Orv_GetSharedSystem());
}

namespace {
constinit ORV_UniformGridModule orv_UniformGridModule;
const ORV_BuiltinModule orv_UniformGridEntry(ORV_BUILTIN_RAYACCEL, &orv_UniformGridModule);
}  // namespace
