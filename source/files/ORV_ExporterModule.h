#pragma once
// ORV_ExporterModule: the built-in exporter module ("ORV Environment",
// kind 2). Creates ORV_Exporter workers; has no parameters. A static object
// of the library, registered with the system as the fifth built-in module.

#include "modules/ORV_IOModule.h"

class ORV_ExporterModule : public ORV_IOModule {
 public:
  uint32_t GetType() const override { return ORV_TYPE_EXPORTER; }
  uint32_t GetClassID() const override { return ORV_EXPORTER_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_EXPORTER_CLASSID || ORV_IOModule::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_EXPORTER || ORV_IOModule::IsType(type); }
  const char* GetName() const override;
  const char* GetTypeName() const override;

  // A new, closed ORV_Exporter (the caller ends it with DeleteThis).
  ORV_Object* CreateWorker() override;
};

// The library's exporter module.
ORV_ExporterModule* Orv_GetExporterModule();
