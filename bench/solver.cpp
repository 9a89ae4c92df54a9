// The whole calculation on the built-in Cornell box: the render cycle's
// first radiance query builds the environment through the parser, meshes it
// to a maximum element area (11,552 elements at 500 mm²), sets up
// the emission and shoots with the hemicube at resolution 320 until 95% of
// the energy is shot. Counters: elements, steps, seconds per step, and the
// process's peak resident memory with its growth during the solve. Each
// size runs on one thread and on every core (threads=0).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>

#include "environment/ORV_Environment.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_ProgressiveRadiosity.h"
#include "system/ORV_System.h"
#include "tests/support/SolverTestScene.h"

namespace {

double PeakResidentMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct CornellSolve {
  CornellSolve(float maxArea, int threads) {
    GetCOREInterface()->Reset();
    box = BuildCornellBox(GetCOREInterface());
    orv_solver_test::MakeCornellLampEmit(box.light);

    system.m_ThreadCount = threads;
    system.m_DistributionModule = &hemicube;
    system.RegisterModule(&solver);
    system.m_MaxSteps = 1000000;
    system.m_UseConvergence = true;
    system.m_StopConvergence = 0.05f;
    system.m_PreviewUpdate = false;
    system.m_DoMeshing = true;
    system.m_UseMaxArea = true;
    system.m_MaxSurfaceArea = maxArea;
    system.m_UseMinSubs = false;
    system.m_DoAdaptiveMeshing = false;  // a fixed mesh: the element count stays what the area gives
  }
  ~CornellSolve() {
    system.RenderEnd(0);
    GetCOREInterface()->Reset();
  }

  void Solve() { benchmark::DoNotOptimize(orv_solver_test::RenderFrameZero(system, box.floor->GetName())); }

  CornellBoxNodes box;
  ORV_System system;
  ORV_HemicubeModule hemicube;
  ORV_ProgressiveRadiosity solver{&system};
};

void BM_SolveCornellBox(benchmark::State& state) {
  const float maxArea = static_cast<float>(state.range(0));
  double elements = 0.0, steps = 0.0, convergence = 0.0, before = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<CornellSolve>(maxArea, static_cast<int>(state.range(1)));
    before = PeakResidentMB();
    state.ResumeTiming();
    scene->Solve();
    state.PauseTiming();
    elements = scene->system.GetEnvironment()->NumElements();
    steps = scene->system.m_StepsDone;
    convergence = scene->system.m_Convergence;
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["threads"] = static_cast<double>(state.range(1));
  state.counters["steps"] = steps;
  state.counters["convergence"] = convergence;
  state.counters["s_per_step"] = benchmark::Counter(steps * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_rss_MB"] = PeakResidentMB();
  state.counters["rss_growth_MB"] = PeakResidentMB() - before;
}
// Maximum element areas in square millimetres: 3,872, 11,552, 61,952 and
// 184,832 elements (the count steps with the subdivisions each patch needs).
BENCHMARK(BM_SolveCornellBox)
    ->ArgsProduct({{800, 500, 50, 30}, {1, 0}})
    ->ArgNames({"max_area", "threads"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
