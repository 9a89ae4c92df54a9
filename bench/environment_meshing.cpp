// Meshing speed and memory: every element of a grid of patches subdivided
// twice and the mesh balanced, at three grid sizes (time should grow linearly
// with the patch count); bytes of environment memory per leaf element; and
// smooth-radiance lookups on a refined patch.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>
#include <vector>

#include "tests/support/EnvironmentFixture.h"

using namespace orv_test;

namespace {

// A grid of n by 2n squares of two patches each: 4n^2 patches (2,500,
// 10,000 and 40,000 for n = 25, 50 and 100).
MeshDesc PatchGrid(int patches) {
  int n = 1;
  while (4 * n * n < patches) ++n;
  return GridMesh(n, 2 * n);
}

// Subdivides, twice, every element the patch holds at the start of the round.
void SubdivideAllTwice(ORV_Environment& env) {
  std::vector<ORV_Element*> round;
  for (int r = 0; r < 2; ++r)
    for (ORV_Instance* instance : env.m_Instances)
      for (int face = 0; face < instance->m_Patches.Count(); ++face) {
        ORV_Patch* p = instance->m_Patches[face];
        round.assign(p->m_Elements.begin(), p->m_Elements.end());
        for (ORV_Element* e : round) env.SubdivideElement(face, e);
      }
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_SubdivideTwiceAndBalance(benchmark::State& state) {
  const MeshDesc desc = PatchGrid(static_cast<int>(state.range(0)));
  int elements = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ORV_Environment env(nullptr);
    AddInstance(env, desc);
    state.ResumeTiming();
    SubdivideAllTwice(env);
    env.FixMeshing();
    elements = env.NumElements();
    state.PauseTiming();
    env.DeleteEnvironment();
    state.ResumeTiming();
  }
  state.counters["patches"] = static_cast<double>(desc.faces.size());
  state.counters["elements"] = elements;
  state.counters["ns_per_element"] = benchmark::Counter(
      static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SubdivideTwiceAndBalance)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Heap bytes the meshed environment holds (pool blocks, tables and their
// allocation overhead) divided by its leaf elements.
void BM_BytesPerLeafElement(benchmark::State& state) {
  const MeshDesc desc = PatchGrid(10000);
  for (auto _ : state) {
    const size_t before = HeapInUse();
    ORV_Environment env(nullptr);
    AddInstance(env, desc);
    SubdivideAllTwice(env);
    env.FixMeshing();
    const size_t after = HeapInUse();
    state.counters["elements"] = env.NumElements();
    state.counters["vertices"] = env.NumVertices();
    state.counters["edges"] = env.NumEdges();
    state.counters["bytes_per_element"] = static_cast<double>(after - before) / static_cast<double>(env.NumElements());
  }
}
BENCHMARK(BM_BytesPerLeafElement)->Iterations(1)->Unit(benchmark::kMillisecond);

// One patch refined range(0) times in full (4^n elements), queried at
// random barycentric coordinates.
void BM_GetSmoothRadiance(benchmark::State& state) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, TriangleMesh(10.0f));
  ORV_Patch* patch = instance->m_Patches[0];
  for (int r = 0; r < state.range(0); ++r) {
    std::vector<ORV_Element*> round(patch->m_Elements.begin(), patch->m_Elements.end());
    for (ORV_Element* e : round) env.SubdivideElement(0, e);
  }
  std::mt19937 random(1);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices)
    v->m_Exitance = ORV_Color3(unit(random), unit(random), 0.5f);
  std::vector<ORV_Vector3> points(4096);
  for (ORV_Vector3& bc : points) {
    float u = unit(random), v = unit(random);
    if (u + v > 1.0f) u = 1.0f - u, v = 1.0f - v;
    bc = ORV_Vector3(1.0f - u - v, u, v);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(patch->GetSmoothRadiance(points[i]));
    i = (i + 1) & 4095;
  }
  state.counters["elements"] = patch->m_Elements.Count();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSmoothRadiance)->Arg(0)->Arg(2)->Arg(4);

}  // namespace
