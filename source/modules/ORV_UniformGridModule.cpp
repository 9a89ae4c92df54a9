#include "modules/ORV_UniformGridModule.h"

#include "host/ILoad.h"
#include "host/ISave.h"
#include "modules/ORV_UniformGrid.h"
#include "system/ORV_BuiltinModules.h"
#include "system/ORV_INIFile.h"
#include "system/ORV_System.h"

namespace {

const char* const kPresetKeys[3] = {"UnfirmSpaceSubdivision_XResolution", "UnfirmSpaceSubdivision_YResolution",
                                    "UnfirmSpaceSubdivision_ZResolution"};

}  // namespace

ORV_Object* ORV_UniformGridModule::CreateWorker() {
  return new ORV_UniformGrid(this, m_System ? m_System : Orv_GetSharedSystem());
}

bool ORV_UniformGridModule::SaveScene(ISave* isave) {
  if (!isave) return false;
  for (const int32_t value : {m_XResolution, m_YResolution, m_ZResolution}) {
    uint32_t written = 0;
    if (isave->Write(&value, sizeof(value), &written) != IO_OK || written != sizeof(value)) return false;
  }
  return true;
}

bool ORV_UniformGridModule::LoadScene(ILoad* iload) {
  if (!iload) return false;
  int32_t values[3];
  for (int32_t& value : values) {
    uint32_t read = 0;
    if (iload->Read(&value, sizeof(value), &read) != IO_OK || read != sizeof(value)) return false;
  }
  m_XResolution = values[0];
  m_YResolution = values[1];
  m_ZResolution = values[2];
  return true;
}

bool ORV_UniformGridModule::SavePreset(ORV_INIFile* ini) {
  if (!ini) return false;
  const int32_t values[3] = {m_XResolution, m_YResolution, m_ZResolution};
  bool stored = true;
  for (int a = 0; a < 3; ++a) stored = ini->WriteInt(kPresetKeys[a], values[a]) && stored;
  return stored;
}

bool ORV_UniformGridModule::LoadPreset(ORV_INIFile* ini) {
  if (!ini) return false;
  int32_t* values[3] = {&m_XResolution, &m_YResolution, &m_ZResolution};
  for (int a = 0; a < 3; ++a) {
    const int32_t value = ini->ReadInt(kPresetKeys[a]);
    if (value != ORV_INI_NOINT) *values[a] = value;
  }
  return true;
}

namespace {
constinit ORV_UniformGridModule orv_UniformGridModule;
const ORV_BuiltinModule orv_UniformGridEntry(ORV_BUILTIN_RAYACCEL, &orv_UniformGridModule);
}  // namespace
