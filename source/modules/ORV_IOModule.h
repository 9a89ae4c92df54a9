#pragma once
// ORV_IOModule: abstract base of the importer and exporter modules (kind 4,
// "IOModule", the generic module's class identifier). The concrete modules
// report kind 1 (importer) or 2 (exporter) and create the file workers.

#include "modules/ORV_Module.h"

class ORV_IOModule : public ORV_Module {
 public:
  uint32_t GetType() const override { return ORV_TYPE_MODULE; }
  uint32_t GetClassID() const override { return ORV_IOMODULE_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_IOMODULE_CLASSID || ORV_Module::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_MODULE || ORV_Module::IsType(type); }
  const char* GetName() const override { return "IOModule"; }
  const char* GetTypeName() const override { return "IOModule"; }
};
