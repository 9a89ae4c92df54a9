#pragma once
// ORV_EmbreeAccelModule: a ray-acceleration module (kind 6, "Embree Ray
// Acceleration") whose workers answer the ray queries with Embree's bounding
// volume hierarchy instead of the uniform grid. It has no parameters of its
// own: scene chunks and presets hold nothing for it but its selection. A
// static object of the library, registered after the grid, which stays the
// default.

#include "modules/ORV_Module.h"

class ORV_System;

class ORV_EmbreeAccelModule : public ORV_Module {
 public:
  constexpr ORV_EmbreeAccelModule() = default;
  // A module whose workers build for system instead of the shared system.
  constexpr explicit ORV_EmbreeAccelModule(ORV_System* system) : m_System(system) {}

  uint32_t GetType() const override { return ORV_TYPE_RAYACCEL; }
  uint32_t GetClassID() const override { return ORV_EMBREEACCEL_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_EMBREEACCEL_CLASSID || ORV_Module::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_RAYACCEL || ORV_Module::IsType(type); }
  const char* GetName() const override { return "Embree Ray Acceleration"; }
  const char* GetTypeName() const override { return "Embree Ray Acceleration"; }

  // A new ORV_EmbreeAccel.
  ORV_Object* CreateWorker() override;

 private:
  ORV_System* m_System = nullptr;  // null: the shared system
};
