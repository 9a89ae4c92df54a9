#pragma once
// ORV_UniformGridModule: the built-in ray-acceleration module (kind 6,
// "Uniform Space Subdivision"). Holds the grid's parameters, the number of
// voxels along X, Y and Z (default 20 each) and whether the object references
// keep their own space while the grid is built (default 1; 0 moves them to
// world space first); its workers are ORV_UniformGrid objects, which copy the
// parameters at every build. The three resolutions travel with the scene file
// (three 4-byte values, X, Y, Z) and with presets. A static object of the
// library.

#include <cstdint>
#include <memory>

#include "modules/ORV_Module.h"
#include "modules/ORV_SpinnerRollup.h"

class ORV_System;

// The module's rollup: the X, Y and Z subdivision spinners.
inline constexpr int ORV_IDD_GRID_PANEL = 1406;
inline constexpr int ORV_IDC_GRID_X = 1011;
inline constexpr int ORV_IDC_GRID_Y = 1012;
inline constexpr int ORV_IDC_GRID_Z = 1013;

class ORV_UniformGridModule : public ORV_Module {
 public:
  static constexpr int32_t ORV_GRID_DEFAULTRESOLUTION = 20;

  constexpr ORV_UniformGridModule() = default;
  // A module whose workers build for system instead of the shared system.
  constexpr explicit ORV_UniformGridModule(ORV_System* system) : m_System(system) {}

  uint32_t GetType() const override { return ORV_TYPE_RAYACCEL; }
  uint32_t GetClassID() const override { return ORV_UNIFORMGRID_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_UNIFORMGRID_CLASSID || ORV_Module::IsClassID(classID);
  }
  bool IsType(uint32_t type) const override { return type == ORV_TYPE_RAYACCEL || ORV_Module::IsType(type); }
  const char* GetName() const override { return "Uniform Space Subdivision"; }
  const char* GetTypeName() const override { return "Uniform Space Subdivision"; }

  ~ORV_UniformGridModule() override;

  // A new ORV_UniformGrid reading this module's parameters.
  ORV_Object* CreateWorker() override;
  // The rollup with the three resolutions' spinners (1 to 2000 each).
  void AddPanel(Interface* ip) override;
  void RemovePanel(Interface* ip) override;
  ORV_SpinnerRollup* GetPanel() const { return m_Panel.get(); }
  // The resolutions into the open chunk; true when all were written.
  bool SaveScene(ISave* isave) override;
  // The resolutions from the open chunk; true (and stored) when all three
  // were read, false (nothing changed) otherwise.
  bool LoadScene(ILoad* iload) override;
  // The resolutions as the preset keys; true when all were stored.
  bool SavePreset(ORV_INIFile* ini) override;
  // The preset keys into the resolutions; a key the section lacks leaves its
  // resolution as it is. True with an INI file.
  bool LoadPreset(ORV_INIFile* ini) override;

  int32_t m_XResolution = ORV_GRID_DEFAULTRESOLUTION;
  int32_t m_YResolution = ORV_GRID_DEFAULTRESOLUTION;
  int32_t m_ZResolution = ORV_GRID_DEFAULTRESOLUTION;
  int32_t m_ObjectSpace = 1;

 private:
  ORV_System* m_System = nullptr;              // null: the shared system
  std::unique_ptr<ORV_SpinnerRollup> m_Panel;  // made when first shown
};
