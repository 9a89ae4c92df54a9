#pragma once
// ORV_Module: a pluggable engine component (kind 4, "Module"). Modules are
// static objects of the library, registered once with the system and kept by
// kind in its ORV_ModuleManager. They are stateless factories and holders of
// parameters: CreateWorker makes the object a calculation uses. Parameters are
// plain members of the concrete module; they travel with the host scene file
// (SaveScene/LoadScene) and with presets (SavePreset/LoadPreset), and modules
// with parameters show a rollup in the host's command panel
// (AddPanel/RemovePanel). The defaults have no parameters and no panel.

#include "modules/ORV_BaseObject.h"

class Interface;  // the host's core interface
class ISave;      // the host's scene-file writer
class ILoad;      // the host's scene-file reader
class ORV_INIFile;

class ORV_Module : public ORV_BaseObject {
 public:
  uint32_t GetType() const override { return ORV_TYPE_MODULE; }
  uint32_t GetClassID() const override { return ORV_MODULE_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_MODULE_CLASSID || ORV_BaseObject::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_MODULE || ORV_BaseObject::IsType(type); }
  const char* GetName() const override { return "Module"; }
  const char* GetTypeName() const override { return "Module"; }

  // A new worker configured from the module's parameters (the caller ends it
  // with DeleteThis), or the module itself for solvers.
  virtual ORV_Object* CreateWorker() = 0;
  // Adds the module's rollup to the host's command panel.
  virtual void AddPanel(Interface* ip);
  // Removes the module's rollup.
  virtual void RemovePanel(Interface* ip);
  // Writes the parameters into the open scene-file chunk; true on success.
  virtual bool SaveScene(ISave* isave);
  // Reads the parameters back from the scene file; true on success.
  virtual bool LoadScene(ILoad* iload);
  // Writes the parameters into the current preset section; true on success.
  virtual bool SavePreset(ORV_INIFile* ini);
  // Reads the parameters from the current preset section; true on success.
  virtual bool LoadPreset(ORV_INIFile* ini);
};
