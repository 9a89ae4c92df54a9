// One hemicube shot at resolution 320 from the floor of a room whose ceiling
// and four walls hold about 1,000, 10,000 and 100,000 elements: the whole
// Distribute (factors plus the diffuse hand-out) and the factors alone.
// Counters give the cost per element and per hemicube pixel
// (320 x 320 + 4 x 320 x 160 = 204,800 pixels per shot).

#include <benchmark/benchmark.h>

#include <cmath>

#include "environment/ORV_Environment.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_System.h"
#include "tests/environment/EnvironmentFixture.h"

using namespace orv_test;

namespace {

constexpr double kPixels = 320.0 * 320.0 + 4.0 * 320.0 * 160.0;

// A plate of cells x cells squares on [-1, 1]^2 placed by origin + x u + y v,
// facing along normal.
void AddWall(ORV_Environment& env, const char* name, int cells, const ORV_Vector3& origin, const ORV_Vector3& u,
             const ORV_Vector3& v, const ORV_Vector3& normal) {
  MeshDesc desc = GridMesh(cells, cells, 2.0f / static_cast<float>(cells));
  desc.name = name;
  for (ORV_Vector3& p : desc.positions) p = origin + u * (p.x - 1.0f) + v * (p.y - 1.0f);
  ORV_Instance* instance = AddInstance(env, desc);
  for (ORV_Surface* s : instance->m_Surfaces)
    for (ORV_Vertex* vertex : s->m_Vertices) {
      vertex->m_Normal = normal;
      vertex->m_Color = ORV_Color3(0.5f, 0.5f, 0.5f);
    }
  for (ORV_Patch* p : instance->m_Patches) env.m_TotalArea += p->m_Area;
}

// A 2 x 2 x 2 room around a small shooter at the floor's centre; returns the
// shooter.
ORV_Patch* BuildRoom(ORV_Environment& env, int elements) {
  const int cells = std::max(1, static_cast<int>(std::lround(std::sqrt(elements / 10.0))));
  const ORV_Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  AddWall(env, "Ceiling", cells, ORV_Vector3(0, 0, 2), x, y, -z);
  AddWall(env, "WallXMinus", cells, ORV_Vector3(-1, 0, 1), y, z, x);
  AddWall(env, "WallXPlus", cells, ORV_Vector3(1, 0, 1), y, z, -x);
  AddWall(env, "WallYMinus", cells, ORV_Vector3(0, -1, 1), x, z, y);
  AddWall(env, "WallYPlus", cells, ORV_Vector3(0, 1, 1), x, z, -y);
  MeshDesc lamp = GridMesh(1, 1, 0.1f);
  lamp.name = "Lamp";
  for (ORV_Vector3& p : lamp.positions) p = p - ORV_Vector3(0.05f, 0.05f, -0.001f);
  ORV_Instance* instance = AddInstance(env, lamp);
  return instance->m_Patches[0];
}

struct Shot {
  explicit Shot(int elements) {
    shooter = BuildRoom(*system.GetEnvironment(), elements);
    system.m_SourceEnergy = ORV_Color3(1.0f, 1.0f, 1.0f);
    worker.SetResolution(320);
    worker.Init(&system);
    worker.ResizeFactors(system.GetEnvironment()->m_NumElements);
    Orv_SRand(420);
  }
  ORV_System system;
  ORV_HemicubeDistribution worker;
  ORV_Patch* shooter = nullptr;
};

void Counters(benchmark::State& state, int elements) {
  state.counters["elements"] = elements;
  state.counters["ms_per_shot"] =
      benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ns_per_element"] = benchmark::Counter(
      elements * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ns_per_pixel"] = benchmark::Counter(
      kPixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HemicubeDistribute(benchmark::State& state) {
  Shot shot(static_cast<int>(state.range(0)));
  for (auto _ : state) shot.worker.Distribute(shot.shooter);
  Counters(state, shot.system.GetEnvironment()->m_NumElements);
}

void BM_HemicubeFactors(benchmark::State& state) {
  Shot shot(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    shot.worker.ComputeFactors(shot.shooter);
    benchmark::DoNotOptimize(shot.worker.GetFactors());
  }
  Counters(state, shot.system.GetEnvironment()->m_NumElements);
}

}  // namespace

BENCHMARK(BM_HemicubeDistribute)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HemicubeFactors)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
