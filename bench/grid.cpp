// Rays per second through the uniform grid, and the time to build it, on the
// Cornell box, a 100,000-triangle random soup and a 1,000,000-triangle
// terrain, at the default resolution and at finer ones; the same rays and
// builds through the Embree accelerator beside them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "environment/ORV_TraceContext.h"
#include "host/CornellBox.h"
#include "modules/ORV_EmbreeAccel.h"
#include "modules/ORV_EmbreeAccelModule.h"
#include "modules/ORV_UniformGrid.h"
#include "modules/ORV_UniformGridModule.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_SceneHost.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

// The values serve as benchmark arguments and as the cached GridScene::scene, where -1 means that
// nothing is prepared yet.
enum Scene { CORNELL = 0, SOUP = 1, TERRAIN = 2 };

constexpr int kRays = 4096;

// A height field of size x size quads (two triangles each) over
// [-500, 500]^2 with rolling hills.
void BuildTerrain(int size) {
  TriObject* tri = CreateNewTriObject();
  Mesh& mesh = tri->mesh;
  // A side of 708 quads has 709 vertices, which makes 502,681 vertices and 1,002,528 faces.
  const int n = size + 1;
  mesh.setNumVerts(n * n);
  mesh.setNumFaces(2 * size * size);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Index 0 maps to -500 and index size to 500, so the extent is the same for any size and
      // only the spacing changes.
      const float x = -500.0f + 1000.0f * float(i) / float(size), y = -500.0f + 1000.0f * float(j) / float(size);
      // Heights stay within 40 of zero, far below the z of 600 where the rays start.
      mesh.setVert(j * n + i, Point3(x, y, 40.0f * std::sin(x * 0.01f) * std::cos(y * 0.013f)));
    }
  int f = 0;
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      // Here d, not c, is the corner diagonal to a. With 708 quads per side the first quad has a =
      // 0, b = 1, c = 709, d = 710.
      const uint32_t a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n), d = c + 1;
      mesh.faces[size_t(f++)].setVerts(a, b, d);
      mesh.faces[size_t(f++)].setVerts(a, d, c);
    }
  GetCOREInterface()->CreateObjectNode(tri, "Terrain");
}

// The shared state of one scene: the system, its grid module and the rays.
struct GridScene {
  // Must stay the first member: the modules below take its address when they are constructed.
  ORV_System system;
  ORV_UniformGridModule module{&system};
  std::unique_ptr<ORV_UniformGrid> grid;
  ORV_EmbreeAccelModule embreeModule{&system};
  std::unique_ptr<ORV_EmbreeAccel> embree;
  std::vector<ORV_Ray> rays;
  int scene = -1;
  int resolution = -1;

  // Caches at two levels. A new scene rebuilds the nodes, the rays and both accelerators, while a
  // new resolution alone rebuilds only the grid: going from SOUP at 20 to SOUP at 100 keeps the
  // triangles, rays and Embree worker. There is no locking, so a single thread may call it, before
  // others use the members.
  void Prepare(int which, int res) {
    if (which != scene) {
      // Both workers were set up from the old scene, so they are dropped before that scene is
      // reset.
      grid.reset();
      embree.reset();
      GetCOREInterface()->Reset();
      if (!system.GetHostInterface()) system.SetHostInterface(new ORV_SceneHost);
      Orv_SRand(17);
      rays.clear();
      if (which == CORNELL) {
        // The eye is the camera's position at time 0, and each direction is the unnormalized
        // vector from it to a target.
        CornellBoxNodes nodes = BuildCornellBox(GetCOREInterface());
        // Camera-like rays: from the open front into random points of the room.
        const Point3 eye = nodes.camera->GetNodeTM(0).GetTrans();
        for (int i = 0; i < kRays; ++i) {
          const Point3 target(Orv_TestRandom(0, 556), Orv_TestRandom(0, 559), Orv_TestRandom(0, 548));
          rays.emplace_back(ORV_Vector3(eye.x, eye.y, eye.z),
                            ORV_Vector3(target.x - eye.x, target.y - eye.y, target.z - eye.z));
        }
      } else {
        if (which == SOUP)
          Orv_TestTriangleNode("Soup", Orv_TestTriangleSoup(100000, -500.0f, 500.0f, 8.0f));
        else
          BuildTerrain(708);  // 1,002,528 triangles
        // Rays from random points above the scene toward random points below.
        for (int i = 0; i < kRays; ++i) {
          // The z of the first point is discarded in favour of 600; the second point keeps its own
          // z, so the rays descend at varied angles.
          const Point3 o = Orv_TestRandomPoint(-500.0f, 500.0f), t = Orv_TestRandomPoint(-500.0f, 500.0f);
          rays.emplace_back(ORV_Vector3(o.x, o.y, 600.0f), ORV_Vector3(t.x - o.x, t.y - o.y, t.z - 600.0f));
        }
      }
      scene = which;
      // Forces the block below to run even if the resolution is unchanged, as when going from
      // CORNELL at 20 to SOUP at 20.
      resolution = -1;
      // The Embree worker does not depend on the grid resolution, so it is built once per scene.
      embree.reset(static_cast<ORV_EmbreeAccel*>(embreeModule.CreateWorker()));
      embree->Setup(0, nullptr);
    }
    if (res != resolution) {
      // The resolution is set on the module before it creates the worker.
      module.m_XResolution = module.m_YResolution = module.m_ZResolution = res;
      // The old grid is deleted here, before Setup fills the new one, so two full grids are not
      // held together.
      grid.reset(static_cast<ORV_UniformGrid*>(module.CreateWorker()));
      grid->Setup(0, nullptr);
      resolution = res;
    }
  }
};

GridScene& Shared() {
  static GridScene* scene = new GridScene;  // kept to the end of the process
  return *scene;
}

void BM_GridRays(benchmark::State& state) {
  GridScene& s = Shared();
  if (state.thread_index() == 0) s.Prepare(int(state.range(0)), int(state.range(1)));
  // The other threads wait at the first iteration until the scene is ready.
  int64_t hits = 0;
  // Staggers the threads along the shared ray list: thread 3 starts at ray 291. The modulo below
  // wraps each thread around the 4096 rays.
  size_t next = size_t(state.thread_index()) * 97;
  for (auto _ : state) {
    const ORV_Ray& ray = s.rays[next++ % s.rays.size()];
    ORV_TraceContext from, hit;
    hits += s.grid->Intersect(ray, from, hit, nullptr) ? 1 : 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  // Each thread computes its own percentage, and kAvgThreads averages them; without it four
  // threads would report the sum. The maximum guards against dividing by zero.
  state.counters["hit%"] = benchmark::Counter(100.0 * double(hits) / double(std::max<int64_t>(1, state.iterations())),
                                              benchmark::Counter::kAvgThreads);
  // Plain counters are summed over threads, so only one thread sets these values of the shared
  // grid.
  if (state.thread_index() == 0) {
    state.counters["faces"] = s.grid->GetFaceCount();
    state.counters["tests/ray"] =
        double(s.grid->GetIntersectionTests()) / double(std::max(1, s.grid->GetRaysEvaluated()));
  }
}
BENCHMARK(BM_GridRays)
    ->ArgNames({"scene", "res"})
    ->Args({CORNELL, 20})
    ->Args({SOUP, 20})
    ->Args({SOUP, 100})
    ->Args({TERRAIN, 20})
    ->Args({TERRAIN, 100})
    ->Args({TERRAIN, 300})
    ->Threads(1)
    ->Threads(4)
    ->UseRealTime();

void BM_EmbreeRays(benchmark::State& state) {
  GridScene& s = Shared();
  // Uses the same cached rays as BM_GridRays. Prepare also rebuilds the grid if another resolution
  // was last in use, but outside the timed loop.
  if (state.thread_index() == 0) s.Prepare(int(state.range(0)), ORV_UniformGridModule::ORV_GRID_DEFAULTRESOLUTION);
  int64_t hits = 0;
  size_t next = size_t(state.thread_index()) * 97;
  for (auto _ : state) {
    const ORV_Ray& ray = s.rays[next++ % s.rays.size()];
    ORV_TraceContext from, hit;
    hits += s.embree->Intersect(ray, from, hit, nullptr) ? 1 : 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hit%"] = benchmark::Counter(100.0 * double(hits) / double(std::max<int64_t>(1, state.iterations())),
                                              benchmark::Counter::kAvgThreads);
  if (state.thread_index() == 0) state.counters["faces"] = s.embree->GetFaceCount();
}
BENCHMARK(BM_EmbreeRays)
    ->ArgNames({"scene"})
    ->Arg(CORNELL)
    ->Arg(SOUP)
    ->Arg(TERRAIN)
    ->Threads(1)
    ->Threads(4)
    ->UseRealTime();

// Prepare has already set the worker up once; the loop times repeated Setup calls on that same
// worker.
void BM_EmbreeSetup(benchmark::State& state) {
  GridScene& s = Shared();
  s.Prepare(int(state.range(0)), ORV_UniformGridModule::ORV_GRID_DEFAULTRESOLUTION);
  for (auto _ : state) benchmark::DoNotOptimize(s.embree->Setup(0, nullptr));
  state.counters["faces"] = s.embree->GetFaceCount();
}
BENCHMARK(BM_EmbreeSetup)
    ->ArgNames({"scene"})
    ->Arg(CORNELL)
    ->Arg(TERRAIN)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_GridSetup(benchmark::State& state) {
  GridScene& s = Shared();
  s.Prepare(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.grid->Setup(0, nullptr));
  }
  ORV_UniformGrid& grid = *s.grid;
  double refs = 0.0;
  // A face is counted once in each voxel that lists it, so refs/face tells how many voxels an
  // average face is entered in.
  for (int32_t v = 0; v < grid.GetVoxelCount(); ++v) refs += grid.GetVoxel(v).m_Count;
  state.counters["faces"] = grid.GetFaceCount();
  state.counters["refs/face"] = refs / std::max(1, grid.GetFaceCount());
  // Voxels, face references and the per-face corners and plane (52 bytes).
  const double voxelBytes = double(grid.GetVoxelCount()) * sizeof(ORV_UniformGrid::ORV_Voxel);
  // An estimate from counts, in units of a million bytes; for the terrain the per-face part alone
  // is 52 x 1,002,528, about 52 MB.
  state.counters["gridMB"] = (voxelBytes + refs * sizeof(ORV_FaceRef) + 52.0 * grid.GetFaceCount()) / 1e6;
}
BENCHMARK(BM_GridSetup)
    ->ArgNames({"scene", "res"})
    ->Args({CORNELL, 20})
    ->Args({TERRAIN, 20})
    ->Args({TERRAIN, 300})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
