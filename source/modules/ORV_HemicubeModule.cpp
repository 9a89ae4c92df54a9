/*
 * Keeps one resolution value and hands it to each distribution worker it creates. Scene and preset
 * loading both go through SetResolution, which clamps the value, while the panel's spinner is
 * given the address of m_Resolution itself.
 */
#include "modules/ORV_HemicubeModule.h"

#include <algorithm>
#include <new>

#include "foundation/ORV_INIFile.h"
#include "modules/ORV_BuiltinModules.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "modules/Orv_ModuleParams.h"

namespace {
ORV_HemicubeModule orv_HemicubeModule;
// Must stay below the module: objects in one source file are constructed in order, so the module
// exists before its address is registered.
const ORV_BuiltinModule orv_HemicubeEntry(ORV_BUILTIN_DISTRIBUTION, &orv_HemicubeModule);

const char* const kPresetKey = "Hemicube_Resolution";
}  // namespace

ORV_HemicubeModule* Orv_GetHemicubeModule() { return &orv_HemicubeModule; }

ORV_HemicubeModule::ORV_HemicubeModule()
    : m_Panel(std::make_unique<ORV_SpinnerRollup>(
          ORV_IDD_HEMICUBE_PANEL, "Hemicube",
          std::vector<ORV_RollupSpinner>{{ORV_IDC_HEMICUBE_RESOLUTION, &m_Resolution, ORV_HEMICUBE_PANELMINRESOLUTION,
                                          ORV_HEMICUBE_PANELMAXRESOLUTION}})) {}

ORV_HemicubeModule::~ORV_HemicubeModule() = default;

void ORV_HemicubeModule::AddPanel(Interface*) { m_Panel->Add(nullptr); }

void ORV_HemicubeModule::RemovePanel(Interface*) { m_Panel->Remove(); }

ORV_Object* ORV_HemicubeModule::CreateWorker() {
  ORV_HemicubeDistribution* worker = new (std::nothrow) ORV_HemicubeDistribution;
  if (worker) worker->SetResolution(m_Resolution);
  return worker;
}

void ORV_HemicubeModule::SetResolution(int32_t r) {
  // With the range 10 to 2000, a stored 5000 becomes 2000 and a 0 becomes 10.
  m_Resolution = std::clamp(r, ORV_HEMICUBE_PANELMINRESOLUTION, ORV_HEMICUBE_PANELMAXRESOLUTION);
}

bool ORV_HemicubeModule::SaveScene(ISave* isave) { return Orv_SaveSceneInts(isave, &m_Resolution, 1); }

bool ORV_HemicubeModule::LoadScene(ILoad* iload) {
  // Read into a local so that a failed read leaves m_Resolution untouched.
  int32_t value = 0;
  if (!Orv_LoadSceneInts(iload, &value, 1)) return false;
  SetResolution(value);
  return true;
}

bool ORV_HemicubeModule::SavePreset(ORV_INIFile* ini) { return ini && ini->WriteInt(kPresetKey, m_Resolution); }

bool ORV_HemicubeModule::LoadPreset(ORV_INIFile* ini) {
  if (!ini) return false;
  int32_t value = 0;
  // A missing key still ends in true; only a null ini fails.
  if (Orv_LoadPresetInt(*ini, kPresetKey, value)) SetResolution(value);
  return true;
}
