// Cost of one radiance query through ORV_System::FindRadiance once the frame
// is solved: the solve lock, the up-to-date test and the sum over solvers,
// from one and from several rendering threads at once.

#include <benchmark/benchmark.h>

#include "modules/ORV_SolverContext.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_RecordingHost.h"
#include "tests/support/ORV_TestModules.h"

namespace {

struct SolvedFrame {
  SolvedFrame() {
    system.SetHostInterface(new ORV_RecordingHost);
    system.RegisterModule(&solver);
    system.RenderBegin(0, 0);
    system.FrameBegin(0, nullptr, nullptr);
    ORV_SolverContext first;
    first.m_Time = 0;
    system.FindRadiance(first);
  }
  ORV_System system;
  ORV_TestSolver solver;
};

SolvedFrame& Frame() {
  static SolvedFrame frame;
  return frame;
}

void BM_FindRadianceSolved(benchmark::State& state) {
  ORV_System& system = Frame().system;
  ORV_SolverContext context;
  context.m_Time = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(system.FindRadiance(context));
    benchmark::DoNotOptimize(context.m_Radiance);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRadianceSolved)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

void BM_FindRadianceOtherFrame(benchmark::State& state) {
  ORV_System& system = Frame().system;
  ORV_SolverContext context;
  context.m_Time = 160;
  for (auto _ : state) benchmark::DoNotOptimize(system.FindRadiance(context));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRadianceOtherFrame);

}  // namespace
