// Building smoothing-group vertex normals for a 1,000,000-triangle mesh (a
// grid whose quads alternate between two smoothing groups in rows).

#include <benchmark/benchmark.h>

#include <cmath>

#include "host/Mesh.h"

namespace {

constexpr int kGrid = 708;

Mesh MakeGrid() {
  Mesh m;
  const int n = kGrid + 1;
  m.setNumVerts(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) m.setVert(j * n + i, Point3(float(i), float(j), std::sin(i * 0.05f) * 5.0f));
  m.setNumFaces(2 * kGrid * kGrid);
  int f = 0;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      uint32_t a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n) + 1, d = a + uint32_t(n);
      // Rows 0 to 7 get group 1, rows 8 to 15 group 2, and so on, so faces meeting along vertex
      // row 8 share no group.
      uint32_t g = (j / 8) % 2 ? 2u : 1u;
      m.faces[size_t(f)].setVerts(a, b, c);
      // The index advances only with the last setter of each face, so both setters address the
      // same face.
      m.faces[size_t(f++)].setSmGroup(g);
      m.faces[size_t(f)].setVerts(a, c, d);
      m.faces[size_t(f++)].setSmGroup(g);
    }
  return m;
}

void BM_BuildNormals1MTriangles(benchmark::State& state) {
  // The grid is made once, outside the loop; each iteration rebuilds the normals of the same mesh.
  Mesh m = MakeGrid();
  for (auto _ : state) {
    m.buildNormals();
    benchmark::DoNotOptimize(m.getNormal(0));
  }
  state.counters["normals"] = m.getNumNormals();
}
BENCHMARK(BM_BuildNormals1MTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
