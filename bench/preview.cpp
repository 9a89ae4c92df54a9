// The preview on the headless OpenGL context: the time of one drawing of the
// Cornell box meshed to a maximum element area (10,000 elements and around
// 100,000), in a 640 x 480 preview; and a whole calculation with and without
// the preview drawing every third step, to show what the preview costs the
// solve. Counters: elements, steps, drawings done.

#include <benchmark/benchmark.h>

#include <memory>

#include "environment/ORV_Environment.h"
#include "host/CornellBox.h"
#include "host/Interface.h"
#include "interface/ORV_RadProgressDlg.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_ProgressiveRadiosity.h"
#include "system/ORV_System.h"
#include "tests/support/ProgressTestDoubles.h"
#include "tests/support/SolverTestScene.h"

namespace {

struct PreviewScene {
  PreviewScene(float maxArea, int steps, bool preview) : scope(&factory) {
    GetCOREInterface()->Reset();
    box = BuildCornellBox(GetCOREInterface());
    orv_solver_test::MakeCornellLampEmit(box.light);
    system.m_DistributionModule = &hemicube;
    system.RegisterModule(&solver);
    system.m_MaxSteps = steps;
    system.m_StopConvergence = 0.0f;
    system.m_DoMeshing = true;
    system.m_UseMaxArea = true;
    system.m_MaxSurfaceArea = maxArea;
    system.m_UseMinSubs = false;
    system.m_DoAdaptiveMeshing = false;
    system.m_PreviewUpdate = preview;
    system.m_UpdateSteps = 3;
    factory.m_PreviewWidth = preview ? 640 : 0;
    factory.m_PreviewHeight = preview ? 480 : 0;
  }
  ~PreviewScene() {
    system.RenderEnd(0);
    GetCOREInterface()->Reset();
  }
  void Solve() { benchmark::DoNotOptimize(orv_solver_test::RenderFrameZero(system, box.floor->GetName())); }

  ORV_ScriptedViewFactory factory;
  ORV_ScopedProgressViewFactory scope;
  CornellBoxNodes box;
  ORV_System system;
  ORV_HemicubeModule hemicube;
  ORV_ProgressiveRadiosity solver{&system};
};

// One drawing of the solved box: the copy under the environment lock and the
// OpenGL drawing, presented.
void BM_PreviewFrame(benchmark::State& state) {
  PreviewScene scene(static_cast<float>(state.range(0)), 4, true);
  scene.Solve();
  ORV_RadProgressDlg* dialog = scene.system.GetProgressDlg();
  dialog->StartProgress(&scene.system);
  ORV_RenderWindow& preview = dialog->GetPreview();
  for (auto _ : state) {
    dialog->RenderPreview();
    preview.WaitForDrawings();
  }
  state.counters["elements"] = scene.system.GetEnvironment()->NumElements();
  state.counters["drawings"] = preview.GetDrawingsDone();
  dialog->EndProgress();
}
// Maximum element areas in square millimetres: 11,552, 61,952 and 184,832
// elements (the count steps with the subdivisions each patch needs, so
// 100,000 lies between the last two).
BENCHMARK(BM_PreviewFrame)->Arg(500)->Arg(40)->Arg(36)->Unit(benchmark::kMillisecond)->UseRealTime();

// A calculation of 90 steps at 11,552 elements; argument 1 draws the preview
// every third step, 0 shows no preview.
void BM_SolveWithPreview(benchmark::State& state) {
  const bool preview = state.range(0) != 0;
  double drawings = 0.0, elements = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<PreviewScene>(500.0f, 90, preview);
    state.ResumeTiming();
    scene->Solve();
    state.PauseTiming();
    drawings = scene->system.GetProgressDlg()->GetPreview().GetDrawingsDone();
    elements = scene->system.GetEnvironment()->NumElements();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["drawings"] = drawings;
}
BENCHMARK(BM_SolveWithPreview)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
