// Saving and loading a solution file of 160,000 elements: a 100 x 200 grid
// of 40,000 patches, every patch subdivided into four elements (so the
// surface holds split edges and midpoint vertices), lit. Reports MB/s of
// the file each way, the file size and its bytes per element.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <string>

#include "environment/ORV_Environment.h"
#include "files/ORV_Exporter.h"
#include "files/ORV_Importer.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ORV_RecordingHost.h"

namespace {

struct Fixture {
  // Members are initialized in their declaration order, so answers must stay declared before
  // scope, which receives its address.
  Fixture() : path("/tmp/bench_orv_io_" + std::to_string(getpid()) + ".orv"), scope(&answers) {
    system.SetHostInterface(new ORV_RecordingHost);
    ORV_Environment& env = *system.GetEnvironment();
    ORV_Instance* grid = orv_test::AddInstance(env, orv_test::GridMesh(100, 200));
    // Each patch starts with one element, and splitting it gives four: 40,000 patches become
    // 160,000 elements.
    for (int f = 0; f < grid->m_Patches.Count(); ++f) env.SubdivideElement(f, grid->m_Patches[f]->m_Elements[0]);
    env.FixMeshing();
    int i = 0;
    for (ORV_Surface* s : grid->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) {
        ++i;
        // The remainders vary the colours from vertex to vertex: for i = 1000, red is 0.003 and
        // blue 0.014.
        v->m_Exitance = ORV_Color3(0.001f * (i % 997), 0.5f, 0.002f * (i % 331));
        v->m_Color = Orv_PackColor(ORV_Color3(0.8f, 0.7f, 0.6f));
      }
    for (ORV_Patch* p : grid->m_Patches) {
      p->m_Unshot = ORV_Color3(0.01f, 0.02f, 0.03f);
      p->m_Reflectance = Orv_PackColor(ORV_Color3(0.8f, 0.7f, 0.6f));
    }
  }
  ~Fixture() { std::remove(path.c_str()); }

  // Deletes the old file first, so each call creates a new one. The steps are chained, so a
  // failure skips the rest and returns false; closing is part of success and of the measured time.
  bool Save() {
    std::remove(path.c_str());
    ORV_Exporter exporter;
    ORV_IOParams params(&system);
    params.m_FileName = path.c_str();
    return exporter.Open(params) && exporter.WriteFrame(0, system.GetEnvironment()) && exporter.Close();
  }
  // Returns 0 if the file can't be opened, which makes the reported throughput 0 as well.
  long FileSize() {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    return size;
  }

  ORV_System system;
  std::string path;
  ORV_ScriptedResponder answers;
  ORV_ScopedResponder scope;
};

// Both benchmarks share one fixture, so the grid is meshed once, before either timing loop.
Fixture& Shared() {
  static Fixture* fixture = new Fixture;
  return *fixture;
}

// Measures the file on disk, so a Save must have come before it.
void Report(benchmark::State& state, Fixture& f) {
  const long size = f.FileSize();
  const int elements = f.system.GetEnvironment()->NumElements();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  state.counters["elements"] = elements;
  state.counters["file_MB"] = size / 1e6;
  state.counters["bytes_per_element"] = static_cast<double>(size) / elements;
}

void BM_SaveSolution(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state)
    if (!f.Save()) state.SkipWithError("save failed");
  Report(state, f);
}
BENCHMARK(BM_SaveSolution)->Unit(benchmark::kMillisecond);

void BM_LoadSolution(benchmark::State& state) {
  Fixture& f = Shared();
  // Writes its own input, so this benchmark also works when it is run alone.
  if (!f.Save()) state.SkipWithError("save failed");
  // One environment receives the frame again in every iteration, while the importer is created and
  // opened anew each time.
  ORV_Environment env(&f.system);
  for (auto _ : state) {
    ORV_Importer importer;
    ORV_IOParams params(&f.system);
    params.m_FileName = f.path.c_str();
    if (!importer.Open(params) || !importer.ReadFrame(0, &env)) state.SkipWithError("load failed");
  }
  // Checked after all the iterations, so elements piling up from repeated loads would show here as
  // well as a bad read.
  if (env.NumElements() != f.system.GetEnvironment()->NumElements()) state.SkipWithError("element count differs");
  Report(state, f);
}
BENCHMARK(BM_LoadSolution)->Unit(benchmark::kMillisecond);

}  // namespace
