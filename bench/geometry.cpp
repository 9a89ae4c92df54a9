// The geometric predicates on the ray-casting and grid-building paths: the two
// ray-box slab tests, the box-triangle overlap test, ray-triangle hits and
// point transforms, each over a fixed set of random inputs.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/Orv_Triangle.h"
#include "platform/Orv_Rand.h"

namespace {

constexpr int kCount = 4096;

// Maps a draw linearly onto the range: 0 gives lo and ORV_RAND_MAX gives hi.
float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Orv_Rand()) / ORV_RAND_MAX; }
// Braces evaluate their items left to right, so x, y and z take successive draws in a fixed order.
ORV_Vector3 RandomPoint(float lo, float hi) { return {Uniform(lo, hi), Uniform(lo, hi), Uniform(lo, hi)}; }

// The fixed seed gives each caller the same rays, so the two box tests can be compared directly.
// Origins fill a cube of side 7 around the unit box, so only about one ray in 343 starts inside
// it.
std::vector<ORV_Ray> RandomRays() {
  Orv_SRand(1);
  std::vector<ORV_Ray> rays(kCount);
  for (auto& r : rays) r = ORV_Ray(RandomPoint(-3, 4), RandomPoint(-1, 1));
  return rays;
}

const ORV_BoundBox kBox({0, 0, 0}, {1, 1, 1});

void BM_BoundBoxRayIntersect(benchmark::State& state) {
  std::vector<ORV_Ray> rays = RandomRays();
  for (auto _ : state)
    for (const ORV_Ray& r : rays) {
      float tNear, tFar;
      benchmark::DoNotOptimize(kBox.RayIntersect(r, tNear, tFar));
    }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_BoundBoxRayIntersect);

void BM_RayBoundHit(benchmark::State& state) {
  std::vector<ORV_Ray> rays = RandomRays();
  for (auto _ : state)
    for (const ORV_Ray& r : rays) {
      float tNear, tFar;
      benchmark::DoNotOptimize(Orv_RayBoundHit(r, kBox, tNear, tFar));
    }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RayBoundHit);

void BM_ContainsTri(benchmark::State& state) {
  Orv_SRand(2);
  // Triangle i owns entries 3i to 3i + 2; the last one, 4095, uses 12285 to 12287.
  std::vector<ORV_Vector3> v(3 * kCount);
  for (auto& p : v) p = RandomPoint(-2, 3);
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(kBox.ContainsTri(v[3 * i], v[3 * i + 1], v[3 * i + 2]));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ContainsTri);

// The flag chooses between the overload with barycentric output and the one without at compile
// time, so no branch is added to the timed loop.
template <bool kBary>
void RayTri(benchmark::State& state) {
  std::vector<ORV_Ray> rays = RandomRays();
  const ORV_Vector3 tri[3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 0.5f}};
  for (auto _ : state)
    for (const ORV_Ray& r : rays) {
      ORV_Vector3 n, hit, bc;
      float t;
      if constexpr (kBary)
        benchmark::DoNotOptimize(Orv_RayIntersectTri(r, tri, n, hit, t, bc));
      else
        benchmark::DoNotOptimize(Orv_RayIntersectTri(r, tri, n, hit, t));
    }
  state.SetItemsProcessed(state.iterations() * kCount);
}
void BM_RayIntersectTriPointOnTri(benchmark::State& state) { RayTri<false>(state); }
void BM_RayIntersectTriBaryCoords(benchmark::State& state) { RayTri<true>(state); }
BENCHMARK(BM_RayIntersectTriPointOnTri);
BENCHMARK(BM_RayIntersectTriBaryCoords);

void BM_TransformPoint(benchmark::State& state) {
  Orv_SRand(3);
  std::vector<ORV_Vector3> points(kCount);
  for (auto& p : points) p = RandomPoint(-10, 10);
  ORV_Matrix4 m;
  // Argument 0 leaves the matrix as its constructor made it, while 1 applies the transform first.
  // The points are the same in both runs because the seed is reset above.
  if (state.range(0)) m.Transform({1, 2, 3}, {0.1f, 0.2f, 0.3f}, {2, 2, 2});
  for (auto _ : state)
    for (ORV_Vector3& p : points) {
      // The result goes to a separate variable rather than back into the array, so every iteration
      // transforms the same inputs.
      ORV_Vector3 out;
      m.TransformPoint(p, out);
      benchmark::DoNotOptimize(out);
    }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TransformPoint)->Arg(0)->Arg(1);

}  // namespace
