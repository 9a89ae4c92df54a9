#pragma once
// ORV_HemicubeModule: the built-in distribution module ("Hemicube", kind 5).
// Holds the hemicube resolution and creates ORV_HemicubeDistribution workers
// configured with it. A static object of the library, registered with the
// system as the second built-in module.

#include <cstdint>

#include "modules/ORV_Module.h"

inline constexpr int32_t ORV_HEMICUBE_DEFAULTRESOLUTION = 320;

class ORV_HemicubeModule : public ORV_Module {
 public:
  uint32_t GetType() const override { return ORV_TYPE_DISTRIBUTION; }
  uint32_t GetClassID() const override { return ORV_HEMICUBE_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_HEMICUBE_CLASSID || ORV_Module::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_DISTRIBUTION || ORV_Module::IsType(type); }
  const char* GetName() const override { return "Hemicube"; }
  const char* GetTypeName() const override { return "Hemicube"; }

  // A new hemicube worker with the module's resolution; null without memory.
  ORV_Object* CreateWorker() override;

  int32_t m_Resolution = ORV_HEMICUBE_DEFAULTRESOLUTION;
};

// The library's hemicube module.
ORV_HemicubeModule* Orv_GetHemicubeModule();
