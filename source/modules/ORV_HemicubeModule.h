#pragma once
// ORV_HemicubeModule: the built-in distribution module ("Hemicube", kind 5).
// Holds the hemicube resolution and creates ORV_HemicubeDistribution workers
// configured with it. The resolution travels with the scene file (one 4-byte
// value in the module's chunk) and with presets (the key
// "Hemicube_Resolution"); values read back pass through SetResolution, so
// they stay within the panel's range. A static object of the library,
// registered with the system as the second built-in module.

#include <cstdint>
#include <memory>

#include "modules/ORV_Module.h"
#include "modules/ORV_SpinnerRollup.h"

inline constexpr int32_t ORV_HEMICUBE_DEFAULTRESOLUTION = 320;
// Range of the resolution the module holds (the panel's spinner range; the
// worker raises anything below its own minimum further).
inline constexpr int32_t ORV_HEMICUBE_PANELMINRESOLUTION = 10;
inline constexpr int32_t ORV_HEMICUBE_PANELMAXRESOLUTION = 2000;

// The module's rollup "Hemicube": one spinner, the resolution.
inline constexpr int ORV_IDD_HEMICUBE_PANEL = 1405;
inline constexpr int ORV_IDC_HEMICUBE_RESOLUTION = 1010;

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

  ORV_HemicubeModule();
  ~ORV_HemicubeModule() override;

  // A new hemicube worker with the module's resolution; null without memory.
  ORV_Object* CreateWorker() override;
  // The rollup "Hemicube" with the resolution's spinner (10 to 2000).
  void AddPanel(Interface* ip) override;
  void RemovePanel(Interface* ip) override;
  ORV_SpinnerRollup* GetPanel() const { return m_Panel.get(); }
  // The resolution into the open chunk; true when it was written.
  bool SaveScene(ISave* isave) override;
  // The resolution from the open chunk; true (and stored) when it was read,
  // false (nothing changed) otherwise.
  bool LoadScene(ILoad* iload) override;
  // The resolution as the preset key; true when it was stored.
  bool SavePreset(ORV_INIFile* ini) override;
  // The preset key into the resolution; a section without the key leaves the
  // resolution as it is. True with an INI file.
  bool LoadPreset(ORV_INIFile* ini) override;

  // Stores r clamped to [ORV_HEMICUBE_PANELMINRESOLUTION, ORV_HEMICUBE_PANELMAXRESOLUTION].
  void SetResolution(int32_t r);

  int32_t m_Resolution = ORV_HEMICUBE_DEFAULTRESOLUTION;

 private:
  std::unique_ptr<ORV_SpinnerRollup> m_Panel;
};

// The library's hemicube module.
ORV_HemicubeModule* Orv_GetHemicubeModule();
