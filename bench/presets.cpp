// Presets file speed: saving and loading one preset in a presets file that
// already holds many, and listing the names of a file of many sections.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/ORV_INIFile.h"
#include "foundation/ORV_NameTable.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_RecordingHost.h"

namespace {

// The tests' recording host with the presets file in a scratch directory.
class PresetsFileHost : public ORV_RecordingHost {
 public:
  explicit PresetsFileHost(std::string file) : m_File(std::move(file)) {}
  ORV_String GetConfigureFileName() override { return ORV_String(m_File.c_str()); }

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
