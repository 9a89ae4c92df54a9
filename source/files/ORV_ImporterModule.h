#pragma once
// ORV_ImporterModule: the built-in importer module ("ORV Environment",
// kind 1). Creates ORV_Importer workers; has no parameters. A static object
// of the library, registered with the system as the fourth built-in module.

#include "modules/ORV_IOModule.h"

class ORV_ImporterModule : public ORV_IOModule {
 public:
  uint32_t GetType() const override { return ORV_TYPE_IMPORTER; }
  uint32_t GetClassID() const override { return ORV_IMPORTER_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_IMPORTER_CLASSID || ORV_IOModule::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_IMPORTER || ORV_IOModule::IsType(type); }
  const char* GetName() const override;
  const char* GetTypeName() const override;

  // A new, closed ORV_Importer (the caller ends it with DeleteThis).
  ORV_Object* CreateWorker() override;
};

// The library's importer module.
ORV_ImporterModule* Orv_GetImporterModule();
