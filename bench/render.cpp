// The renderer on the built-in Cornell box at 640 x 480 with medium
// antialiasing (five rays a pixel), lit by one shadow-casting omni light
// under the ceiling light (standard lights only: no radiosity solve), on one
// thread: Open, Render and Close per iteration. With ORV_BENCH_IMAGE set the
// last image is written to that path.
//
// BM_RenderCornellSolution: the Cornell box's radiosity solution (solved
// once, untimed) rendered at 1920 x 1080 with medium antialiasing through the
// global illumination light, on one thread and on every core (threads=0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_Renderer.h"
#include "host/Bitmap.h"
#include "host/CornellBox.h"
#include "host/GenLight.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/TriObject.h"
#include "modules/ORV_UniformGridModule.h"
#include "system/ORV_System.h"
#include "tests/support/SolverTestScene.h"

namespace {

void BM_RenderCornellBox(benchmark::State& state) {
  const int level = int(state.range(0));
  GetCOREInterface()->Reset();
  ORV_System system;
  ORV_UniformGridModule grid{&system};
  system.RegisterModule(&grid);
  CornellBoxNodes nodes = BuildCornellBox(GetCOREInterface());

  // The omni light just under the middle of the ceiling light.
  Box3 bounds;
  if (auto* tri = dynamic_cast<TriObject*>(nodes.light->GetObjectRef())) {
    const Matrix3 tm = nodes.light->GetObjectTM(0);
    for (const Point3& p : tri->mesh.verts) bounds += p * tm;
  }
  auto* omni = new GenLight(OMNI_LGT);
  omni->SetShadow(1);
  INode* light = GetCOREInterface()->CreateObjectNode(omni, "Omni");
  light->SetNodeTM(0, TransMatrix((bounds.pmin + bounds.pmax) * 0.5f - Point3(0, 0, 20)));

  RendParams rp;
  rp.width = 640;
  rp.height = 480;
  FrameRendParams frp;
  Bitmap bitmap(640, 480);
  ORV_Renderer renderer(&system);
  renderer.Params().SetAntiAliasLevel(level);
  int64_t rays = 0;
  for (auto _ : state) {
    renderer.Open(GetCOREInterface()->GetRootNode(), nodes.camera, nullptr, rp, nullptr);
    const int ok = renderer.Render(0, &bitmap, frp, nullptr);
    rays += renderer.m_PrimaryRays;
    renderer.Close(nullptr);
    if (!ok) state.SkipWithError("render failed");
  }
  state.counters["rays/s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
  if (const char* path = std::getenv("ORV_BENCH_IMAGE")) {
    std::string error;
    if (!bitmap.Save(path, error)) state.SkipWithError(error.c_str());
  }
  GetCOREInterface()->Reset();
}

void BM_RenderCornellSolution(benchmark::State& state) {
  GetCOREInterface()->Reset();
  CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  orv_solver_test::MakeCornellLampEmit(box.light);
  orv_solver_test::SolverScene scene(100);
  ORV_System& system = scene.system;
  system.m_ThreadCount = int(state.range(0));
  system.RegisterModule(&scene.solver);
  ORV_UniformGridModule grid{&system};
  system.RegisterModule(&grid);
  system.m_MaxSteps = 200;
  system.m_StopConvergence = 0.01f;
  system.SetEnableOrvane(true, false);
  GetCOREInterface()->CreateObjectNode(new ORV_GlobalIllumLight(&system), "Global Illum");
  {
    ORV_Renderer renderer(&system);
    renderer.Params().SetAntiAliasLevel(1);
    RendParams rp;
    rp.width = 1920;
    rp.height = 1080;
    FrameRendParams frp;
    Bitmap warm(16, 16), bitmap(1920, 1080);
    renderer.Open(GetCOREInterface()->GetRootNode(), box.camera, nullptr, rp, nullptr);
    // The first render of the frame solves; the timed ones read the solution.
    if (!renderer.Render(0, &warm, frp, nullptr)) state.SkipWithError("solve failed");
    const int64_t before = renderer.m_PrimaryRays;
    for (auto _ : state)
      if (!renderer.Render(0, &bitmap, frp, nullptr)) state.SkipWithError("render failed");
    state.counters["rays/s"] = benchmark::Counter(double(renderer.m_PrimaryRays - before), benchmark::Counter::kIsRate);
    state.counters["threads"] = double(state.range(0));
    renderer.Close(nullptr);
  }
  GetCOREInterface()->Reset();
}

BENCHMARK(BM_RenderCornellSolution)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_RenderCornellBox)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RenderCornellBox)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
