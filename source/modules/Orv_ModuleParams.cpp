/*
 * Moves integer parameters between memory and storage: scene values by position, preset values by
 * key. Scene data carries no count or tag, so reader and writer must agree on both order and
 * number.
 */
#include "modules/Orv_ModuleParams.h"

#include "foundation/ORV_INIFile.h"
#include "host/ILoad.h"
#include "host/ISave.h"

bool Orv_SaveSceneInts(ISave* isave, const int32_t* values, int count) {
  if (!isave) return false;
  for (int i = 0; i < count; ++i) {
    uint32_t written = 0;
    if (isave->Write(&values[i], sizeof(int32_t), &written) != IO_OK || written != sizeof(int32_t)) return false;
  }
  return true;
}

bool Orv_LoadSceneInts(ILoad* iload, int32_t* values, int count) {
  if (!iload) return false;
  for (int i = 0; i < count; ++i) {
    uint32_t read = 0;
    if (iload->Read(&values[i], sizeof(int32_t), &read) != IO_OK || read != sizeof(int32_t)) return false;
  }
  return true;
}

bool Orv_LoadPresetInt(const ORV_INIFile& ini, const char* key, int32_t& value) {
  // ORV_INI_NOINT marks a missing key, so a stored number equal to it also counts as absent.
  const int32_t stored = ini.ReadInt(key);
  if (stored == ORV_INI_NOINT) return false;
  value = stored;
  return true;
}
