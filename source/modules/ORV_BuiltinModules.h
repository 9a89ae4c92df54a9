#pragma once
// The library's own modules and how they join the shared system when the
// library is loaded. Each built-in module is a static object of its own source
// file, followed there by one ORV_BuiltinModule entry naming its slot:
//
//   static ORV_HemicubeModule orv_HemicubeModule;
//   static const ORV_BuiltinModule orv_HemicubeEntry(ORV_BUILTIN_DISTRIBUTION, &orv_HemicubeModule);
//
// The entries fill the slots during static construction, in whatever order the
// files happen to be initialised; the list registers them with the system
// strictly in slot order (the solver, the hemicube distribution, the uniform
// grid, the importer, the exporter, the Embree ray accelerator), each slot as soon as it and every slot
// before it are filled and the shared system exists. So every module of the
// library is registered exactly once, in this order, by the time loading ends.

#include "modules/ORV_Module.h"
#include "modules/ORV_ModuleRegistry.h"

enum ORV_BuiltinSlot : int {
  ORV_BUILTIN_SOLVER = 0,        // progressive radiosity
  ORV_BUILTIN_DISTRIBUTION = 1,  // hemicube (also the fallback distribution method)
  ORV_BUILTIN_RAYACCEL = 2,      // uniform grid (also the fallback ray accelerator)
  ORV_BUILTIN_IMPORTER = 3,
  ORV_BUILTIN_EXPORTER = 4,
  ORV_BUILTIN_EMBREE = 5,  // Embree ray accelerator, after the grid (which stays the default)
  ORV_BUILTIN_COUNT = 6,
};

// The slot table. Constant-initialised, so it is usable before any dynamic
// initialisation of the library has run.
class ORV_BuiltinModuleList {
 public:
  constexpr ORV_BuiltinModuleList() = default;

  // Fills the slot (a slot is filled once; later calls are ignored) and
  // registers whatever is now due.
  void Set(ORV_BuiltinSlot slot, ORV_Module* module);
  // The module of the slot, registered or not; null while the slot is empty.
  ORV_Module* Get(ORV_BuiltinSlot slot) const;
  // Binds the list to the registry (the system) the modules register with
  // and registers whatever is due; null unbinds it.
  void Attach(ORV_ModuleRegistry* registry);
  // Number of slots registered so far (always a prefix of the slot order).
  int RegisteredCount() const { return m_Registered; }

  // The list of the shared system.
  static ORV_BuiltinModuleList& Shared();

 private:
  void RegisterDue();

  ORV_Module* m_Slots[ORV_BUILTIN_COUNT] = {};
  ORV_ModuleRegistry* m_Registry = nullptr;
  int m_Registered = 0;
};

// A built-in module's entry in the shared list (see above).
class ORV_BuiltinModule {
 public:
  ORV_BuiltinModule(ORV_BuiltinSlot slot, ORV_Module* module) { ORV_BuiltinModuleList::Shared().Set(slot, module); }
};
