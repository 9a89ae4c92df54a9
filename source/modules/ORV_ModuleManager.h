#pragma once
// ORV_ModuleManager: the registered modules of the system, one table per
// stored kind (importers 1, exporters 2, distribution methods 5, ray
// accelerators 6, solvers 7), each in registration order. The manager does not
// own the modules. The system reads the tables directly for its loops.

#include <cstdint>

#include "foundation/ORV_Table.h"

class ORV_Module;
class ORV_System;

class ORV_ModuleManager {
 public:
  ORV_ModuleManager();
  ~ORV_ModuleManager() = default;
  ORV_ModuleManager(const ORV_ModuleManager&) = delete;
  ORV_ModuleManager& operator=(const ORV_ModuleManager&) = delete;

  // Appends the module to its kind's table: false when it is already there (or
  // null); modules of any other kind are accepted without being stored.
  bool RegisterModule(ORV_Module* module);
  // Empties all five tables.
  void RemoveAllModules();
  // Position of the module in its kind's table; -1 when absent.
  int GetModuleIndex(ORV_Module* module) const;
  // First module of the stored kind whose class identifier matches; null when
  // none or for another kind.
  ORV_Module* GetModule(uint32_t classID, uint32_t type) const;
  // Index of the first module whose GetName equals name, or the table's count
  // when none does.
  int GetSolverModule(const char* name) const;
  int GetDistributionModule(const char* name) const;
  int GetRayAccelModule(const char* name) const;

  // The table that stores modules of the kind, or null for another kind.
  ORV_Table<ORV_Module*>* GetTable(uint32_t type);
  const ORV_Table<ORV_Module*>* GetTable(uint32_t type) const;

  ORV_System* m_System;
  ORV_Table<ORV_Module*> m_Importers;
  ORV_Table<ORV_Module*> m_Exporters;
  ORV_Table<ORV_Module*> m_DistributionMethods;
  ORV_Table<ORV_Module*> m_RayAccelerators;
  ORV_Table<ORV_Module*> m_Solvers;
};
