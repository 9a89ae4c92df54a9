// ORV_System's presets: saving the calculation settings and the module
// parameters as a named section of the presets file, loading them back, and
// listing the names.

#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>

#include "foundation/ORV_INIFile.h"
#include "foundation/ORV_NameTable.h"
#include "modules/ORV_Module.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"

namespace {

// Where one setting lives in the system and the setter that loads it.
template <class T>
struct Slot {
  using Type = T;
  T ORV_System::*member;
  void (ORV_System::*set)(T);
};

// One setting of a preset: its key and its slot. Integers, flags and bit sets
// are stored as integers, floats as floats.
struct PresetSetting {
  const char* key;
  std::variant<Slot<int32_t>, Slot<float>, Slot<bool>, Slot<uint8_t>> slot;
};

using Integer = Slot<int32_t>;
using Real = Slot<float>;
using Flag = Slot<bool>;
using Bits = Slot<uint8_t>;

// The settings of a preset in the order they are written.
const PresetSetting kPresetSettings[] = {
    {"MaxSteps", Integer{&ORV_System::m_MaxSteps, &ORV_System::SetMaxSteps}},
    {"StopConvergence", Real{&ORV_System::m_StopConvergence, &ORV_System::SetStopConvergence}},
    {"UseAmbience", Flag{&ORV_System::m_UseAmbience, &ORV_System::SetUseAmbience}},
    {"UseConvergence", Flag{&ORV_System::m_UseConvergence, &ORV_System::SetUseConvergence}},
    {"UseGamma", Flag{&ORV_System::m_UseGamma, &ORV_System::SetUseGamma}},
    {"Gamma", Real{&ORV_System::m_Gamma, &ORV_System::SetGamma}},
    {"ExcludeParticles", Flag{&ORV_System::m_ExcludeParticles, &ORV_System::SetExcludeParticles}},
    {"PreviewUpdate", Flag{&ORV_System::m_PreviewUpdate, &ORV_System::SetPreviewUpdate}},
    {"UpdateSteps", Integer{&ORV_System::m_UpdateSteps, &ORV_System::SetUpdateSteps}},
    {"NormalizeOutput", Flag{&ORV_System::m_NormalizeOutput, &ORV_System::SetNormalizeOutput}},
    {"MinSubdivisions", Integer{&ORV_System::m_MinSubdivisions, &ORV_System::SetMinSubdivisions}},
    {"UseMinSubs", Flag{&ORV_System::m_UseMinSubs, &ORV_System::SetUseMinSubs}},
    {"MaxSurfaceArea", Real{&ORV_System::m_MaxSurfaceArea, &ORV_System::SetMaxSurfaceArea}},
    {"UseMaxArea", Flag{&ORV_System::m_UseMaxArea, &ORV_System::SetUseMaxArea}},
    {"MinSurfaceArea", Real{&ORV_System::m_MinSurfaceArea, &ORV_System::SetMinSurfaceArea}},
    {"AdaptiveTolerance", Real{&ORV_System::m_AdaptiveTolerance, &ORV_System::SetAdaptiveTolerance}},
    {"DoAdaptiveMeshing", Flag{&ORV_System::m_DoAdaptiveMeshing, &ORV_System::SetDoAdaptiveMeshing}},
    {"DoMeshing", Flag{&ORV_System::m_DoMeshing, &ORV_System::SetDoMeshing}},
    {"AutoVertexColors", Flag{&ORV_System::m_AutoVertexColors, &ORV_System::SetAutoVertexColors}},
    {"UsePriorityList", Flag{&ORV_System::m_UsePriorityList, &ORV_System::SetUsePriorityList}},
    {"UseOnlyPriority", Flag{&ORV_System::m_UseOnlyPriority, &ORV_System::SetUseOnlyPriority}},
    {"Distribution", Bits{&ORV_System::m_Distribution, &ORV_System::SetDistribution}},
    {"SpecularLimit", Integer{&ORV_System::m_SpecularLimit, &ORV_System::SetSpecularLimit}},
    {"DoSpecular", Flag{&ORV_System::m_DoSpecular, &ORV_System::SetDoSpecular}},
    {"SpecularSamples", Integer{&ORV_System::m_SpecularSamples, &ORV_System::SetSpecularSamples}},
    {"ThreadCount", Integer{&ORV_System::m_ThreadCount, &ORV_System::SetThreadCount}},
};

void SaveSetting(ORV_System& system, const PresetSetting& setting, ORV_INIFile& ini) {
  std::visit(
      [&](const auto& slot) {
        using T = typename std::decay_t<decltype(slot)>::Type;
        if constexpr (std::is_same_v<T, float>)
          ini.WriteFloat(setting.key, system.*slot.member);
        else
          ini.WriteInt(setting.key, static_cast<int32_t>(system.*slot.member));
      },
      setting.slot);
}

// A key that holds no value (the missing-value markers) leaves the setting
// as it is: a marker is no setting.
void LoadSetting(ORV_System& system, const PresetSetting& setting, const ORV_INIFile& ini) {
  std::visit(
      [&](const auto& slot) {
        using T = typename std::decay_t<decltype(slot)>::Type;
        if constexpr (std::is_same_v<T, float>) {
          const float value = ini.ReadFloat(setting.key);
          if (value != ORV_INI_NOFLOAT) (system.*slot.set)(value);
        } else {
          const int32_t value = ini.ReadInt(setting.key);
          if (value == ORV_INI_NOINT) return;
          if constexpr (std::is_same_v<T, bool>)
            (system.*slot.set)(value != 0);
          else
            (system.*slot.set)(static_cast<T>(value));
        }
      },
      setting.slot);
}

// The modules of one selectable kind, with their preset keys.
struct ModuleKind {
  ORV_Table<ORV_Module*>& modules;
  ORV_Module* selected;
  const char* numberedKey;  // also the single key, without the number
  const char* currentKey;
};

void SaveModules(const ModuleKind& kind, ORV_INIFile& ini) {
  for (int n = 0; n < kind.modules.Count(); ++n) {
    ini.WriteString((kind.numberedKey + std::to_string(n)).c_str(), kind.modules[n]->GetName());
    kind.modules[n]->SavePreset(&ini);
  }
  ini.WriteString(kind.currentKey, kind.selected ? kind.selected->GetName() : "");
}

// Index of the registered module the value names, or -1 (also for an empty
// value).
int ModuleNamed(const ModuleKind& kind, const ORV_String& name) {
  if (name.Length() == 0) return -1;
  for (int i = 0; i < kind.modules.Count(); ++i)
    if (name.Compare(kind.modules[i]->GetName())) return i;
  return -1;
}

// Lets the modules the preset names read their keys; returns the index of the
// module to select, or -1 to keep the selection.
int LoadModules(const ModuleKind& kind, ORV_INIFile& ini) {
  const int single = ModuleNamed(kind, ini.ReadString(kind.numberedKey));
  if (single >= 0) {
    kind.modules[single]->LoadPreset(&ini);
    return single;
  }
  for (int n = 0; n < 100; ++n) {
    const ORV_String name = ini.ReadString((kind.numberedKey + std::to_string(n)).c_str());
    if (name.Length() == 0) break;
    const int index = ModuleNamed(kind, name);
    if (index >= 0) kind.modules[index]->LoadPreset(&ini);
  }
  return ModuleNamed(kind, ini.ReadString(kind.currentKey));
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Section names of the presets file compare without ASCII case and without
// the blanks around them, as the file itself finds them.
std::string PresetKey(const char* name) {
  std::string key = name ? name : "";
  const size_t first = key.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  key = key.substr(first, key.find_last_not_of(" \t") - first + 1);
  for (char& c : key) c = LowerAscii(c);
  return key;
}

bool HasPreset(const ORV_NameTable& names, const char* name) {
  const std::string key = PresetKey(name);
  for (const ORV_String& preset : names)
    if (PresetKey(preset.GetText()) == key) return true;
  return false;
}

}  // namespace

void ORV_System::GetPresetNames(ORV_NameTable& names) {
  ORV_INIFile ini;
  if (m_HostInterface) ini.SetFileName(m_HostInterface->GetConfigureFileName().GetText());
  ini.GetAllSectionNames(names);
}

bool ORV_System::SavePresets(const char* name) {
  if (!name || PresetKey(name).empty() || !m_HostInterface) return false;
  const ORV_String file = m_HostInterface->GetConfigureFileName();
  ORV_NameTable names;
  GetPresetNames(names);
  if (HasPreset(names, name)) {
    const std::string question = std::string("The preset   ") + name + "  already exists.  Do you want to save anyway?";
    if (Orv_MessageBox(GetRootWindow(), question.c_str(), "Saving Presets", ORV_MB_OKCANCEL) == ORV_IDCANCEL)
      return false;
  }

  // All keys go to the file in one replacement: a failed save leaves the
  // file as it was.
  ORV_INIFile ini;
  ini.SetFileName(file.GetText());
  ini.SetSection(name);
  bool saved = ini.BeginBatch();
  if (saved) {
    for (const PresetSetting& setting : kPresetSettings) SaveSetting(*this, setting, ini);
    SaveModules(
        {m_ModuleManager.m_DistributionMethods, m_DistributionModule, "DistributionMethod", "CurDistributionMethod"},
        ini);
    SaveModules({m_ModuleManager.m_RayAccelerators, m_RayAccelModule, "RayTraceAccel", "CurRayTraceAccel"}, ini);
    saved = ini.EndBatch();
  }
  if (!saved) {
    const std::string message = std::string("Cannot save the preset   ") + name;
    Orv_MessageBox(GetRootWindow(), message.c_str(), "Saving Presets", ORV_MB_OK);
    return false;
  }
  UpdateDialogs();
  return true;
}

bool ORV_System::LoadPresets(const char* name) {
  ORV_NameTable names;
  GetPresetNames(names);
  if (!name || !HasPreset(names, name)) {
    const std::string message = std::string("Cannot load the preset   ") + (name ? name : "");
    Orv_MessageBox(GetRootWindow(), message.c_str(), "Load Presets", ORV_MB_OK);
    return false;
  }

  // One reading of the file for every key.
  ORV_INIFile ini;
  ini.SetFileName(m_HostInterface->GetConfigureFileName().GetText());
  ini.SetSection(name);
  ini.BeginBatch();
  for (const PresetSetting& setting : kPresetSettings) LoadSetting(*this, setting, ini);

  const int distribution = LoadModules(
      {m_ModuleManager.m_DistributionMethods, m_DistributionModule, "DistributionMethod", "CurDistributionMethod"},
      ini);
  if (distribution >= 0) SetDistributionModule(distribution);
  const int accelerator =
      LoadModules({m_ModuleManager.m_RayAccelerators, m_RayAccelModule, "RayTraceAccel", "CurRayTraceAccel"}, ini);
  if (accelerator >= 0) SetRayAccelModule(accelerator);
  ini.EndBatch();

  UpdateDialogs();
  return true;
}
