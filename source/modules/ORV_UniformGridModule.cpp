/*
 * Ties three grid resolutions to a rollup, to scene files and to INI presets, and hands out the
 * grid workers. The spinners hold the addresses of the same members that the save and load methods
 * use, so there is no separate copy to synchronise. Every array here runs X, Y, Z, and that order
 * is also the layout in the scene chunk.
 */
#include "modules/ORV_UniformGridModule.h"

#include "foundation/ORV_INIFile.h"
#include "modules/ORV_BuiltinModules.h"
#include "modules/ORV_UniformGrid.h"
#include "modules/Orv_ModuleParams.h"
#include "modules/Orv_SharedSystem.h"

namespace {

// These strings are the stored key names: changing one makes LoadPreset miss the value in presets
// already saved.
const char* const kPresetKeys[3] = {"UnfirmSpaceSubdivision_XResolution", "UnfirmSpaceSubdivision_YResolution",
                                    "UnfirmSpaceSubdivision_ZResolution"};

}  // namespace

ORV_UniformGridModule::~ORV_UniformGridModule() = default;

void ORV_UniformGridModule::AddPanel(Interface*) {
  if (!m_Panel) {
    constexpr int32_t low = 1, high = 2000;
    m_Panel = std::make_unique<ORV_SpinnerRollup>(
        ORV_IDD_GRID_PANEL, GetName(),
        std::vector<ORV_RollupSpinner>{{ORV_IDC_GRID_X, &m_XResolution, low, high},
                                       {ORV_IDC_GRID_Y, &m_YResolution, low, high},
                                       {ORV_IDC_GRID_Z, &m_ZResolution, low, high}});
  }
  m_Panel->Add(m_System);
}

void ORV_UniformGridModule::RemovePanel(Interface*) {
  if (m_Panel) m_Panel->Remove();
}

ORV_Object* ORV_UniformGridModule::CreateWorker() {
  return new ORV_UniformGrid(this, m_System ? m_System : Orv_GetSharedSystem());
}

bool ORV_UniformGridModule::SaveScene(ISave* isave) {
  const int32_t values[3] = {m_XResolution, m_YResolution, m_ZResolution};
  return Orv_SaveSceneInts(isave, values, 3);
}

bool ORV_UniformGridModule::LoadScene(ILoad* iload) {
  // Read into a local copy first: if only two of three values arrive, the members keep all their
  // old values.
  int32_t values[3];
  if (!Orv_LoadSceneInts(iload, values, 3)) return false;
  m_XResolution = values[0];
  m_YResolution = values[1];
  m_ZResolution = values[2];
  return true;
}

bool ORV_UniformGridModule::SavePreset(ORV_INIFile* ini) {
  if (!ini) return false;
  const int32_t values[3] = {m_XResolution, m_YResolution, m_ZResolution};
  bool stored = true;
  // WriteInt stands left of && so that a failed key does not keep the later ones from being
  // written.
  for (int a = 0; a < 3; ++a) stored = ini->WriteInt(kPresetKeys[a], values[a]) && stored;
  return stored;
}

bool ORV_UniformGridModule::LoadPreset(ORV_INIFile* ini) {
  if (!ini) return false;
  int32_t* values[3] = {&m_XResolution, &m_YResolution, &m_ZResolution};
  for (int a = 0; a < 3; ++a) Orv_LoadPresetInt(*ini, kPresetKeys[a], *values[a]);
  return true;
}

namespace {
// constinit guarantees that the module is initialised before any dynamic initialiser can use its
// address.
constinit ORV_UniformGridModule orv_UniformGridModule;
const ORV_BuiltinModule orv_UniformGridEntry(ORV_BUILTIN_RAYACCEL, &orv_UniformGridModule);
}  // namespace
