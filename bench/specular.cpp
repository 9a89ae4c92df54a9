// The specular part of one shot on the Cornell box whose tall block is a
// mirror and whose short block is glass: every element of the blocks that
// faces the lamp sends one ray per sample, followed through the grid up to
// the default depth limit. Reports specular segments per second at several
// mesh densities of the blocks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "modules/ORV_RayAccel.h"
#include "modules/ORV_UniformGridModule.h"
#include "modules/Orv_DistributeSpecular.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_ParserTestScenes.h"
#include "tests/support/ORV_SurfaceTestMaterials.h"

namespace {

// A radiosity material that also sets the surface's index of refraction.
class BlockMtl : public ORV_TestRadiosityMtl {
 public:
  void UpdateSurface(ORV_Surface* s, TimeValue t) override {
    ORV_TestRadiosityMtl::UpdateSurface(s, t);
    s->m_IOR = m_IOR;
  }
};

BlockMtl* Block(uint32_t flags) {
  auto* m = new BlockMtl;
  m->m_SurfaceFlags = flags;
  m->m_SpecReflect = Color(0.9f, 0.9f, 0.9f);
  m->m_SpecTransmit = Color(0.9f, 0.9f, 0.9f);
  m->m_Emission = Color(0, 0, 0);
  m->m_IOR = 1.5f;
  return m;
}

struct Scene {
  ORV_System system;
  ORV_UniformGridModule grid{&system};
  std::unique_ptr<ORV_TestReferences> refs;
  std::vector<float> factors;
  ORV_Patch* shooter = nullptr;

  // rounds of subdividing every element of the two blocks.
  explicit Scene(int rounds) {
    GetCOREInterface()->Reset();
    CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
    box.tallBlock->SetMtl(Block(ORV_SURFACE_SPECULARREFLECT));
    box.shortBlock->SetMtl(Block(ORV_SURFACE_SPECULARTRANSMIT));
    system.RegisterModule(&grid);
    system.m_DoSpecular = true;
    refs = std::make_unique<ORV_TestReferences>(0);
    ORV_EnvironmentParser(&system, &refs->m_Refs).ParseEnvironment(0);
    ORV_Environment* env = system.GetEnvironment();
    for (int r = 0; r < rounds; ++r) {
      for (INode* node : {box.tallBlock, box.shortBlock}) {
        ORV_Instance* instance = env->GetInstanceByName(node->GetName());
        for (int j = 0; j < instance->m_Patches.Count(); ++j) {
          ORV_Patch* p = instance->m_Patches[j];
          const int count = p->m_Elements.Count();
          for (int i = 0; i < count; ++i) env->SubdivideElement(j, p->m_Elements[i]);
        }
      }
      env->FixMeshing();
    }
    shooter = env->GetInstanceByName(box.light->GetName())->m_Patches[0];
    system.m_SourceEnergy = ORV_Color3(17.0f, 12.0f, 4.0f);
    factors.assign(size_t(env->NumElements()), 1e-3f);
  }
  ~Scene() {
    system.GetEnvironment()->DeleteEnvironment();
    refs.reset();
    GetCOREInterface()->Reset();
  }
};

void BM_SpecularShot(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  scene.system.m_SpecularSamples = int32_t(state.range(1));
  // The first shot builds the grid.
  Orv_DistributeSpecular(&scene.system, scene.shooter, scene.factors.data(), int32_t(scene.factors.size()));
  const int32_t before = scene.system.m_RayTracer->GetRaysEvaluated();
  for (auto _ : state)
    Orv_DistributeSpecular(&scene.system, scene.shooter, scene.factors.data(), int32_t(scene.factors.size()));
  const double segments = double(scene.system.m_RayTracer->GetRaysEvaluated() - before);
  state.counters["segments/s"] = benchmark::Counter(segments, benchmark::Counter::kIsRate);
  state.counters["segments/shot"] = segments / double(state.iterations());
  state.counters["elements"] = double(scene.system.GetEnvironment()->NumElements());
}

BENCHMARK(BM_SpecularShot)->Args({0, 1})->Args({2, 1})->Args({4, 1})->Args({4, 4})->Unit(benchmark::kMillisecond);

}  // namespace
