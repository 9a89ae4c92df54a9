#pragma once
// ORV_ModuleRegistry: what takes modules in, as seen from the modules. The
// system implements it (registering a module and selecting the first
// distribution method and ray accelerator); the built-in module list hands its
// modules to one without naming the system.

class ORV_Module;

class ORV_ModuleRegistry {
 public:
  // Registers the module; false when it was refused (null, or already
  // registered).
  virtual bool RegisterModule(ORV_Module* module) = 0;

 protected:
  ~ORV_ModuleRegistry() = default;
};
