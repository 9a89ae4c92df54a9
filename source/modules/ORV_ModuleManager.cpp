/*
 * Sorts registered modules into one table per kind and finds them again by pointer, class
 * identifier or name. GetTable maps a kind to its table, and registration and the pointer and
 * class lookups go through it. The tables hold plain pointers to the modules.
 */
#include "modules/ORV_ModuleManager.h"

#include "foundation/ORV_String.h"
#include "modules/ORV_Module.h"
#include "modules/Orv_SharedSystem.h"

namespace {

// Returns the first match, or Count() when no name matches, so callers must compare with the
// table's size and not with -1.
int FindByName(const ORV_Table<ORV_Module*>& table, const char* name) {
  const ORV_String wanted(name);
  for (int i = 0; i < table.Count(); ++i)
    if (ORV_String(table[i]->GetName()) == wanted) return i;
  return table.Count();
}

}  // namespace

ORV_ModuleManager::ORV_ModuleManager() : m_System(Orv_GetSharedSystem()) {}

ORV_Table<ORV_Module*>* ORV_ModuleManager::GetTable(uint32_t type) {
  switch (type) {
    case ORV_TYPE_IMPORTER: return &m_Importers;
    case ORV_TYPE_EXPORTER: return &m_Exporters;
    case ORV_TYPE_DISTRIBUTION: return &m_DistributionMethods;
    case ORV_TYPE_RAYACCEL: return &m_RayAccelerators;
    case ORV_TYPE_SOLVER: return &m_Solvers;
    default: return nullptr;
  }
}

// Reuses the switch above; the cast is harmless because GetTable only picks an address and changes
// nothing.
const ORV_Table<ORV_Module*>* ORV_ModuleManager::GetTable(uint32_t type) const {
  return const_cast<ORV_ModuleManager*>(this)->GetTable(type);
}

bool ORV_ModuleManager::RegisterModule(ORV_Module* module) {
  if (!module) return false;
  ORV_Table<ORV_Module*>* table = GetTable(module->GetType());
  // A kind without a table is accepted but not stored, so true does not prove that a later lookup
  // will find the module.
  if (!table) return true;
  // A second registration of the same pointer fails, which keeps indices unique.
  if (table->Find(module) >= 0) return false;
  table->Append(module);
  return true;
}

void ORV_ModuleManager::RemoveAllModules() {
  m_Importers.Clear();
  m_Exporters.Clear();
  m_DistributionMethods.Clear();
  m_RayAccelerators.Clear();
  m_Solvers.Clear();
}

// Gives -1 for a null module or a kind without a table, unlike the name lookups.
int ORV_ModuleManager::GetModuleIndex(ORV_Module* module) const {
  if (!module) return -1;
  const ORV_Table<ORV_Module*>* table = GetTable(module->GetType());
  return table ? table->Find(module) : -1;
}

ORV_Module* ORV_ModuleManager::GetModule(uint32_t classID, uint32_t type) const {
  const ORV_Table<ORV_Module*>* table = GetTable(type);
  if (!table) return nullptr;
  for (ORV_Module* module : *table)
    if (module->GetClassID() == classID) return module;
  return nullptr;
}

int ORV_ModuleManager::GetSolverModule(const char* name) const { return FindByName(m_Solvers, name); }

int ORV_ModuleManager::GetDistributionModule(const char* name) const { return FindByName(m_DistributionMethods, name); }

int ORV_ModuleManager::GetRayAccelModule(const char* name) const { return FindByName(m_RayAccelerators, name); }
