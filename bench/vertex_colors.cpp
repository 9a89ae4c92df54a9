// Vertex colours of a parsed scene: UpdateVertexColors (validation with the
// corner check, a modifier per object, the colours and the host's
// re-evaluation of the stacks) on 100k, 300k and 1M triangles in 16 objects,
// and RemoveAllVertexColors. Counter: triangles per second.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "MAXSystem/ORV_MAXInterface.h"
#include "environment/ORV_Environment.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/TriObject.h"
#include "system/ORV_System.h"

namespace {

// side x side quads, two triangles each, offset along x.
void GridNode(int side, float offset, const std::string& name) {
  TriObject* tri = CreateNewTriObject();
  Mesh& m = tri->mesh;
  // A side of quads needs one more vertex than quads, and neighbouring quads share them: side 2
  // gives 3 x 3 = 9 vertices and 2 * 2 * 2 = 8 faces. Vertex (i, j) sits at index j * n + i, which
  // the face loop relies on.
  const int n = side + 1;
  m.setNumVerts(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) m.setVert(j * n + i, Point3(offset + float(i), float(j), std::sin(float(i) * 0.05f)));
  m.setNumFaces(2 * side * side);
  size_t f = 0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      // Corners run around the quad, which is split along a-c so that both triangles wind the same
      // way. With side 2 (n = 3), the quad at i = 1, j = 0 gets a = 1, b = 2, c = 5, d = 4.
      const uint32_t a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n) + 1, d = a + uint32_t(n);
      m.faces[f].setVerts(a, b, c);
      m.faces[f++].setSmGroup(1);
      m.faces[f].setVerts(a, c, d);
      m.faces[f++].setSmGroup(1);
    }
  GetCOREInterface()->CreateObjectNode(tri, name.c_str());
}

void BM_UpdateVertexColors(benchmark::State& state) {
  const int triangles = int(state.range(0));
  constexpr int kObjects = 16;
  Interface* ip = GetCOREInterface();
  ip->Reset();
  // The root is truncated, so the scene holds somewhat fewer triangles than asked: 100000 / 32 =
  // 3125 gives side 55, hence 16 * 2 * 55 * 55 = 96800. The counters therefore take their number
  // from the environment, not from the argument.
  const int side = int(std::sqrt(double(triangles) / (2.0 * kObjects)));
  // Each grid is side units wide and the step is side + 2, which leaves a gap of 2 between
  // neighbours so that no two objects touch.
  for (int o = 0; o < kObjects; ++o) GridNode(side, float(o) * float(side + 2), "Grid" + std::to_string(o));
  ORV_System system;
  system.m_UseGamma = false;
  auto* host = dynamic_cast<ORV_MAXInterface*>(system.GetHostInterface());
  // SkipWithError only marks the run as failed; the function must still return before it reaches
  // the timed loop.
  if (!host || !host->RenderBegin(0)) {
    state.SkipWithError("no render cycle");
    return;
  }
  host->FrameBegin(0, nullptr, nullptr);
  // Parsing happens once, ahead of the loop, so its cost stays out of the measured time.
  if (!host->PrepareEnvironment()) {
    state.SkipWithError("parse failed");
    return;
  }
  for (auto _ : state) {
    if (!host->UpdateVertexColors(0, true)) {
      state.SkipWithError("no colours written");
      break;
    }
    // The host evaluates every stack once, as a viewport redraw would.
    for (int o = 0; o < kObjects; ++o)
      benchmark::DoNotOptimize(ip->GetINodeByName(("Grid" + std::to_string(o)).c_str())->EvalWorldState(0).obj);
  }
  state.counters["triangles"] = double(system.GetEnvironment()->NumPatches());
  // This counter kind multiplies the value by the iteration count before dividing by the time, so
  // the triangles of a single pass are the right number to give.
  state.counters["triangles_per_s"] =
      benchmark::Counter(double(system.GetEnvironment()->NumPatches()), benchmark::Counter::kIsIterationInvariantRate);
  // The counters above must be read before DeleteEnvironment, and the colours come off while the
  // render cycle is still open.
  host->RemoveAllVertexColors();
  host->RenderEnd(0);
  system.GetEnvironment()->DeleteEnvironment();
  ip->Reset();
}

void BM_RemoveAllVertexColors(benchmark::State& state) {
  Interface* ip = GetCOREInterface();
  ip->Reset();
  // 16 grids of 40 x 40 quads make 51200 triangles; the step of 42 is again the side plus 2.
  for (int o = 0; o < 16; ++o) GridNode(40, float(o) * 42.0f, "Grid" + std::to_string(o));
  ORV_System system;
  auto* host = dynamic_cast<ORV_MAXInterface*>(system.GetHostInterface());
  host->RenderBegin(0);
  host->FrameBegin(0, nullptr, nullptr);
  host->PrepareEnvironment();
  for (auto _ : state) {
    // Each pass needs colours to remove, so they are written again with the clock stopped;
    // otherwise only the first pass would have had any to take off.
    state.PauseTiming();
    host->UpdateVertexColors(0, true);
    state.ResumeTiming();
    host->RemoveAllVertexColors();
  }
  host->RenderEnd(0);
  system.GetEnvironment()->DeleteEnvironment();
  ip->Reset();
}

}  // namespace

BENCHMARK(BM_UpdateVertexColors)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveAllVertexColors)->Unit(benchmark::kMicrosecond);
