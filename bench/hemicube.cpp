// One hemicube shot at resolution 320 from a lamp on the floor of a room
// whose ceiling and four walls hold about 1,000, 7,600, 10,000 and 100,000 elements:
// the whole Distribute (factors plus the diffuse hand-out) and the factors
// alone, each on one thread and on every core (threads=0), in wall time.
// Counters give the cost per element and per hemicube pixel
// (320 x 320 + 4 x 320 x 160 = 204,800 pixels per shot).

#include <benchmark/benchmark.h>

#include "environment/ORV_Environment.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "system/ORV_System.h"
#include "tests/support/HemicubeRoom.h"

namespace {

constexpr double kPixels = 320.0 * 320.0 + 4.0 * 320.0 * 160.0;

struct Shot {
  Shot(int elements, int threads) {
    system.m_ThreadCount = threads;
    shooter = orv_hemi_test::BuildRoom(*system.GetEnvironment(), elements);
    system.m_SourceEnergy = ORV_Color3(1.0f, 1.0f, 1.0f);
    worker.SetResolution(320);
    worker.Init(&system);
    worker.ResizeFactors(system.GetEnvironment()->m_NumElements);
    Orv_SRand(ORV_RENDER_SEED);
  }
  ORV_System system;
  ORV_HemicubeDistribution worker;
  ORV_Patch* shooter = nullptr;
};

void Counters(benchmark::State& state, int elements) {
  state.counters["elements"] = elements;
  state.counters["threads"] = static_cast<double>(state.range(1));
  // Inverted rates print as seconds with an SI prefix.
  const auto perIteration = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  state.counters["per_shot"] = benchmark::Counter(1.0, perIteration);
  state.counters["per_element"] = benchmark::Counter(elements, perIteration);
  state.counters["per_pixel"] = benchmark::Counter(kPixels, perIteration);
}

void BM_HemicubeDistribute(benchmark::State& state) {
  Shot shot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) shot.worker.Distribute(shot.shooter);
  Counters(state, shot.system.GetEnvironment()->m_NumElements);
}

void BM_HemicubeFactors(benchmark::State& state) {
  Shot shot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    shot.worker.ComputeFactors(shot.shooter);
    benchmark::DoNotOptimize(shot.worker.GetFactors());
  }
  Counters(state, shot.system.GetEnvironment()->m_NumElements);
}

}  // namespace

BENCHMARK(BM_HemicubeDistribute)
    ->ArgsProduct({{1000, 7600, 10000, 100000}, {1, 0}})
    ->ArgNames({"elements", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HemicubeFactors)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->ArgNames({"elements", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
