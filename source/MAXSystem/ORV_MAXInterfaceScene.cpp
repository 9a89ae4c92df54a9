// ORV_MAXInterface's part of the host's scene file: the system's chunks
// (ORV_SceneChunks) written by Save and read back, one opened chunk at a
// time, by Load.
//
// A chunk whose content is damaged (a value of the wrong size, a string
// without its end, a name list that ends early) is skipped: its setting
// keeps the value it had and the next chunk is read, so a damaged setting
// never costs the rest of the scene. Unknown chunks are skipped too.

#include <cstring>

#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/ORV_SceneChunks.h"
#include "MAXSystem/Orv_SceneStrings.h"
#include "foundation/ORV_NameTable.h"
#include "host/ILoad.h"
#include "host/ISave.h"
#include "host/Notify.h"
#include "modules/ORV_Module.h"
#include "system/ORV_System.h"

namespace {

// File names longer than this are refused on loading (a cut name would
// name another file).
constexpr uint32_t kMaxFileName = 4096;

void PutBytes(ISave* isave, const void* data, uint32_t size) {
  uint32_t written = 0;
  isave->Write(data, size, &written);
}

void SaveValue(ISave* isave, const ORV_SceneSetting& setting, const ORV_System& system) {
  const uint32_t bits = setting.m_Get(system);
  if (setting.m_Value == ORV_SceneValue::Byte) {
    const uint8_t byte = uint8_t(bits);
    PutBytes(isave, &byte, 1);
  } else {
    PutBytes(isave, &bits, 4);
  }
}

// One chunk per module of table, each its class identifier, kind and data.
void SaveModules(ISave* isave, uint16_t chunk, const ORV_Table<ORV_Module*>& table) {
  for (ORV_Module* module : table) {
    if (!module) continue;
    isave->BeginChunk(chunk);
    const uint32_t id[2] = {module->GetClassID(), module->GetType()};
    PutBytes(isave, id, sizeof id);
    module->SaveScene(isave);
    isave->EndChunk();
  }
}

void SaveSelection(ISave* isave, uint16_t chunk, const ORV_Module* module) {
  isave->BeginChunk(chunk);
  const uint32_t id[2] = {module ? module->GetClassID() : 0u, module ? module->GetType() : 0u};
  PutBytes(isave, id, sizeof id);
  isave->EndChunk();
}

void SaveList(ISave* isave, uint16_t chunk, const ORV_NameTable& list) {
  if (list.Count() == 0) return;
  isave->BeginChunk(chunk);
  Orv_SaveNameTable(isave, list);
  isave->EndChunk();
}

void SaveFileName(ISave* isave, uint16_t chunk, const ORV_String& name) {
  isave->BeginChunk(chunk);
  isave->WriteCString(name.GetText() ? name.GetText() : "");
  isave->EndChunk();
}

// The open chunk's C string when it ends inside the chunk and fits.
bool LoadFileName(ILoad* iload, ORV_String& name) {
  char buffer[kMaxFileName + 1];
  if (iload->ReadCString(buffer, sizeof buffer) != IO_OK || std::strlen(buffer) >= kMaxFileName) return false;
  name = buffer;
  return true;
}

// Class identifier and kind of a module record or selection.
bool LoadModuleID(ILoad* iload, uint32_t id[2], bool exact) {
  if (iload->BytesLeft() < 8 || (exact && iload->BytesLeft() != 8)) return false;
  uint32_t read = 0;
  return iload->Read(id, 8, &read) == IO_OK;
}

}  // namespace

void ORV_MAXInterface::OnScenePreSave(void* param, NotifyInfo*) {
  static_cast<ORV_MAXInterface*>(param)->m_LastSave = nullptr;
}

void ORV_MAXInterface::OnScenePreOpen(void* param, NotifyInfo*) {
  static_cast<ORV_MAXInterface*>(param)->m_LastLoad = nullptr;
}

void ORV_MAXInterface::WatchSceneFiles() {
  RegisterNotification(OnScenePreSave, this, NOTIFY_FILE_PRE_SAVE);
  RegisterNotification(OnScenePreOpen, this, NOTIFY_FILE_PRE_OPEN);
}

void ORV_MAXInterface::UnwatchSceneFiles() {
  UnRegisterNotification(OnScenePreSave, this, NOTIFY_FILE_PRE_SAVE);
  UnRegisterNotification(OnScenePreOpen, this, NOTIFY_FILE_PRE_OPEN);
}

IOResult ORV_MAXInterface::Save(ISave* isave) {
  if (!isave || isave->SavingKind() != SAVE_KIND_SCENE || isave == m_LastSave) return IO_OK;
  ORV_System& system = *m_System;
  ORV_ModuleManager& modules = *system.GetModuleManager();
  int count = 0;
  const ORV_SceneSetting* settings = Orv_SceneSettings(count);
  for (int i = 0; i < count; ++i) {
    const ORV_SceneSetting& setting = settings[i];
    switch (setting.m_Value) {
      case ORV_SceneValue::ImportFile: SaveFileName(isave, setting.m_Chunk, system.m_ImportFile); break;
      case ORV_SceneValue::ExportFile: SaveFileName(isave, setting.m_Chunk, system.m_ExportFile); break;
      case ORV_SceneValue::PriorityList: SaveList(isave, setting.m_Chunk, system.m_PriorityList); break;
      case ORV_SceneValue::GlobalExclude: SaveList(isave, setting.m_Chunk, system.m_GlobalExclude); break;
      case ORV_SceneValue::SolverRecords: SaveModules(isave, setting.m_Chunk, modules.m_Solvers); break;
      case ORV_SceneValue::AccelRecords: SaveModules(isave, setting.m_Chunk, modules.m_RayAccelerators); break;
      case ORV_SceneValue::DistributionRecords:
        SaveModules(isave, setting.m_Chunk, modules.m_DistributionMethods);
        break;
      case ORV_SceneValue::AccelSelection: SaveSelection(isave, setting.m_Chunk, system.m_RayAccelModule); break;
      case ORV_SceneValue::DistributionSelection:
        SaveSelection(isave, setting.m_Chunk, system.m_DistributionModule);
        break;
      default:
        isave->BeginChunk(setting.m_Chunk);
        SaveValue(isave, setting, system);
        isave->EndChunk();
        break;
    }
  }
  m_LastSave = isave;
  return IO_OK;
}

IOResult ORV_MAXInterface::Load(ILoad* iload) {
  if (!iload) return IO_ERROR;
  ORV_System& system = *m_System;
  if (iload != m_LastLoad) {
    // The first chunk of another scene: its solution is not this one's.
    m_LastLoad = iload;
    m_SkippedChunks = 0;
    system.Reset();
    system.UpdateDialogs();
  }
  const ORV_SceneSetting* setting = Orv_FindSceneSetting(iload->CurChunkID());
  if (!setting) return IO_OK;
  if (!LoadSetting(iload, *setting)) ++m_SkippedChunks;
  return IO_OK;
}

bool ORV_MAXInterface::LoadSetting(ILoad* iload, const ORV_SceneSetting& setting) {
  ORV_System& system = *m_System;
  uint32_t id[2] = {0, 0};
  switch (setting.m_Value) {
    case ORV_SceneValue::ImportFile:
    case ORV_SceneValue::ExportFile: {
      ORV_String name;
      if (!LoadFileName(iload, name)) return false;
      if (setting.m_Value == ORV_SceneValue::ImportFile)
        system.SetImportFile(name.GetText());
      else
        system.SetExportFile(name.GetText());
      return true;
    }
    case ORV_SceneValue::PriorityList:
    case ORV_SceneValue::GlobalExclude: {
      ORV_NameTable list;
      if (Orv_LoadNameTable(iload, list) != IO_OK) return false;
      (setting.m_Value == ORV_SceneValue::PriorityList ? system.m_PriorityList : system.m_GlobalExclude) = list;
      system.UpdateDialogs();
      return true;
    }
    case ORV_SceneValue::SolverRecords:
    case ORV_SceneValue::AccelRecords:
    case ORV_SceneValue::DistributionRecords: {
      if (!LoadModuleID(iload, id, false)) return false;
      // A module that is no longer registered is passed over.
      if (ORV_Module* module = system.GetModuleManager()->GetModule(id[0], id[1])) module->LoadScene(iload);
      return true;
    }
    case ORV_SceneValue::AccelSelection:
    case ORV_SceneValue::DistributionSelection:
      if (!LoadModuleID(iload, id, true)) return false;
      if (setting.m_Value == ORV_SceneValue::AccelSelection)
        system.SetRayAccelModule(id[0], id[1]);
      else
        system.SetDistributionModule(id[0], id[1]);
      return true;
    default: {
      const uint32_t size = Orv_SceneValueSize(setting.m_Value);
      if (iload->BytesLeft() != size) return false;
      uint32_t bits = 0, read = 0;
      uint8_t byte = 0;
      if (iload->Read(size == 1 ? static_cast<void*>(&byte) : &bits, size, &read) != IO_OK) return false;
      if (size == 1) bits = byte;
      if (setting.m_Set) setting.m_Set(system, bits);
      return true;
    }
  }
}
