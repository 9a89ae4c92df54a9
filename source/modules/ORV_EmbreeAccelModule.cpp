/*
 * Makes Embree ray workers for the module's own system, or the shared one when that is null.
 */
#include "modules/ORV_EmbreeAccelModule.h"

#include "modules/ORV_BuiltinModules.h"
#include "modules/ORV_EmbreeAccel.h"
#include "modules/Orv_SharedSystem.h"

ORV_Object* ORV_EmbreeAccelModule::CreateWorker() {
  return new ORV_EmbreeAccel(m_System ? m_System : Orv_GetSharedSystem());
}

namespace {
// Constant-initialised, so it is ready before the entry below takes its address at start-up.
constinit ORV_EmbreeAccelModule orv_EmbreeAccelModule;
const ORV_BuiltinModule orv_EmbreeAccelEntry(ORV_BUILTIN_EMBREE, &orv_EmbreeAccelModule);
}  // namespace
