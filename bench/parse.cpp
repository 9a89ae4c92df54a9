// Parsing host scenes into the environment: scenes of 100k, 300k and 1M
// triangles spread over 16 objects with one material, and one object of 1M
// triangles with 20 materials. Counters: peak_MB is the process's peak
// resident memory during the parse, parse_MB that peak above the resident
// memory before the parse (the scene and its object references included
// there), and the environment's counts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/ORV_SceneGather.h"
#include "environment/ORV_Environment.h"
#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Interval.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/MultiMtl.h"
#include "host/StdMat.h"
#include "host/TriObject.h"
#include "system/ORV_System.h"

namespace {

double StatusMB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::char_traits<char>::length(key);
  while (std::getline(status, line))
    if (line.compare(0, n, key) == 0) return std::stod(line.substr(n)) / 1024.0;
  return 0.0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A gently curved grid of side x side quads (two triangles each), material
// ids in bands of rows, offset along x.
INode* GridNode(int side, int materials, float offset, const char* name) {
  TriObject* tri = CreateNewTriObject();
  Mesh& m = tri->mesh;
  const int n = side + 1;
  m.setNumVerts(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      m.setVert(j * n + i, Point3(offset + float(i), float(j), std::sin(float(i) * 0.05f) * 5.0f));
  m.setNumFaces(2 * side * side);
  size_t f = 0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const uint32_t a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n) + 1, d = a + uint32_t(n);
      const uint16_t id = uint16_t(j * materials / side);
      m.faces[f].setVerts(a, b, c);
      m.faces[f].setSmGroup(1);
      m.faces[f++].setMatID(id);
      m.faces[f].setVerts(a, c, d);
      m.faces[f].setSmGroup(1);
      m.faces[f++].setMatID(id);
    }
  INode* node = GetCOREInterface()->CreateObjectNode(tri, name);
  if (materials > 1) {
    auto* multi = new MultiMtl(materials);
    for (int i = 0; i < materials; ++i) {
      auto* sub = new StdMat;
      sub->SetDiffuse(Color(0.05f * float(i), 0.5f, 0.5f));
      multi->SetSubMtl(i, sub);
    }
    node->SetMtl(multi);
  } else {
    node->SetMtl(new StdMat);
  }
  return node;
}

void RunParse(benchmark::State& state, int objects, int triangles, int materials) {
  Interface* ip = GetCOREInterface();
  ip->Reset();
  const int side = int(std::lround(std::sqrt(double(triangles) / (2.0 * objects))));
  for (int o = 0; o < objects; ++o)
    GridNode(side, materials, float(o) * float(side + 2), ("Grid" + std::to_string(o)).c_str());
  ORV_Table<ORV_ObjectRef*> refs;
  ORV_BoundBox bounds;
  ORV_Interval valid;
  Orv_GetObjectReferences(0, refs, bounds, valid);
  auto system = std::make_unique<ORV_System>();
  ORV_Environment* env = system->GetEnvironment();
  double peak = 0.0, above = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    env->DeleteEnvironment();
    const double before = StatusMB("VmRSS:");
    ResetPeak();
    state.ResumeTiming();
    const bool ok = ORV_EnvironmentParser(system.get(), &refs).ParseEnvironment(0);
    state.PauseTiming();
    if (!ok) state.SkipWithError("parse failed");
    peak = std::max(peak, StatusMB("VmHWM:"));
    above = std::max(above, StatusMB("VmHWM:") - before);
    state.ResumeTiming();
  }
  state.counters["triangles"] = double(env->NumPatches());
  state.counters["surfaces"] = double(env->NumSurfaces());
  state.counters["vertices"] = double(env->NumVertices());
  state.counters["edges"] = double(env->NumEdges());
  state.counters["peak_MB"] = peak;
  state.counters["parse_MB"] = above;
  env->DeleteEnvironment();
  system.reset();
  Orv_FreeObjectReferences(refs);
  ip->Reset();
}

void BM_ParseScene(benchmark::State& state) { RunParse(state, 16, int(state.range(0)), 1); }
BENCHMARK(BM_ParseScene)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ParseOneObject20Materials(benchmark::State& state) { RunParse(state, 1, 1000000, 20); }
BENCHMARK(BM_ParseOneObject20Materials)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
