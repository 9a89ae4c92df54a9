/*
 * Holds modules in slots and registers them in slot order whichever of Set and Attach comes first,
 * since both end in RegisterDue.
 */
#include "modules/ORV_BuiltinModules.h"

namespace {
constinit ORV_BuiltinModuleList orv_BuiltinModules;
}

ORV_BuiltinModuleList& ORV_BuiltinModuleList::Shared() { return orv_BuiltinModules; }

void ORV_BuiltinModuleList::Set(ORV_BuiltinSlot slot, ORV_Module* module) {
  if (slot < 0 || slot >= ORV_BUILTIN_COUNT || !module || m_Slots[slot]) return;
  m_Slots[slot] = module;
  RegisterDue();
}

ORV_Module* ORV_BuiltinModuleList::Get(ORV_BuiltinSlot slot) const {
  if (slot < 0 || slot >= ORV_BUILTIN_COUNT) return nullptr;
  return m_Slots[slot];
}

void ORV_BuiltinModuleList::Attach(ORV_ModuleRegistry* registry) {
  m_Registry = registry;
  RegisterDue();
}

void ORV_BuiltinModuleList::RegisterDue() {
  if (!m_Registry) return;
  // With slots 0 and 2 filled, only 0 is registered; filling slot 1 then registers 1 and 2 in one
  // call.
  while (m_Registered < ORV_BUILTIN_COUNT && m_Slots[m_Registered]) {
    ORV_Module* module = m_Slots[m_Registered++];
    m_Registry->RegisterModule(module);
  }
}
