// The renderer on the built-in Cornell box at 640 x 480 with medium
// antialiasing (five rays a pixel), lit by one shadow-casting omni light
// under the ceiling light (standard lights only: no radiosity solve), on one
// thread: Open, Render and Close per iteration. With ORV_BENCH_IMAGE set the
// last image is written to that path.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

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

BENCHMARK(BM_RenderCornellBox)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RenderCornellBox)->Arg(0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
