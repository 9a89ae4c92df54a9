// Presets file speed: saving and loading one preset in a presets file that
// already holds many, and listing the names of a file of many sections.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/ORV_NameTable.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_HostInterface.h"
#include "system/ORV_INIFile.h"
#include "system/ORV_System.h"

namespace {

// A host that only names the presets file.
class PresetsFileHost : public ORV_HostInterface {
 public:
  explicit PresetsFileHost(std::string file) : m_File(std::move(file)) {}
  float ConvertSystemMetric(float value) override { return value; }
  bool PrepareEnvironment() override { return true; }
  void AddStandardLights() override {}
  uint8_t ValidateEnvironment(int32_t) override { return 0; }
  ORV_WindowHandle GetRootWindow() override { return nullptr; }
  void SetupGlobalIllumLight() override {}
  void RemoveGlobalIllumLight() override {}
  bool RenderBegin(int32_t) override { return true; }
  void RenderEnd(int32_t) override {}
  void FrameBegin(int32_t, const RendContext*, RenderGlobalContext*) override {}
  void UpdateSystemView(int32_t, int32_t) override {}
  void SystemRegisterDialog(ORV_WindowHandle) override {}
  void SystemUnRegisterDialog(ORV_WindowHandle) override {}
  void DisableKeyboardShortcuts() override {}
  void EnableKeyboardShortcuts() override {}
  int32_t GetSystemTime() override { return 0; }
  int32_t GetTicksPerFrame() override { return 160; }
  void RemoveAllVertexColors() override {}
  bool UpdateVertexColors(int32_t, bool) override { return true; }
  bool DispatchMessages() override { return true; }
  ORV_String GetConfigureFileName() override { return ORV_String(m_File.c_str()); }
  void FixObjectNames(bool) override {}
  bool CheckObjectNames(bool) override { return false; }
  void GetObjectReferences(int32_t, ORV_Table<ORV_ObjectRef*>&, ORV_BoundBox&, ORV_Interval&) override {}

 private:
  std::string m_File;
};

// A scratch presets file holding `presets` saved presets.
struct PresetsFile {
  explicit PresetsFile(int presets) {
    char pattern[] = "/tmp/orv-bench-presets-XXXXXX";
    m_Dir = ::mkdtemp(pattern) ? pattern : "/tmp";
    m_File = m_Dir + "/orvane.cfg";
    m_System.SetHostInterface(new PresetsFileHost(m_File));
    for (int i = 0; i < presets; ++i) m_System.SavePresets(("Preset " + std::to_string(i)).c_str());
  }
  ~PresetsFile() { std::filesystem::remove_all(m_Dir); }
  std::string m_Dir, m_File;
  ORV_System m_System;
};

// Every question is answered with its default (OK: save anyway).
ORV_ScriptedResponder g_Answers;

void BM_SavePreset(benchmark::State& state) {
  ORV_ScopedResponder scope(&g_Answers);
  PresetsFile file(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(file.m_System.SavePresets("Preset 0"));
  g_Answers.Clear();
}
BENCHMARK(BM_SavePreset)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_LoadPreset(benchmark::State& state) {
  PresetsFile file(static_cast<int>(state.range(0)));
  const std::string last = "Preset " + std::to_string(state.range(0) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(file.m_System.LoadPresets(last.c_str()));
}
BENCHMARK(BM_LoadPreset)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_PresetNames(benchmark::State& state) {
  PresetsFile file(static_cast<int>(state.range(0)));
  ORV_NameTable names;
  for (auto _ : state) {
    file.m_System.GetPresetNames(names);
    benchmark::DoNotOptimize(names.Count());
  }
}
BENCHMARK(BM_PresetNames)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
