// Importing a generated 1,000,000-triangle scene (binary PLY, a wavy grid)
// into the host: wall time per import and the peak resident memory during it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/INode.h"
#include "host/Interface.h"
#include "host/SceneImport.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGrid = 708;  // 708 x 708 quads: 1,002,528 triangles

// The file is generated once per process, on the first call, and later calls return the stored
// path.
const std::string& SceneFile() {
  static std::string path = [] {
    fs::path p = fs::temp_directory_path() / "orvane_bench_1m.ply";
    std::ofstream out(p, std::ios::binary);
    const int n = kGrid + 1;
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << n * n
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << 2 * kGrid * kGrid
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        // Values are written as they lie in memory, which agrees with the header only on a
        // little-endian host.
        float v[3] = {float(i), float(j), 5.0f * std::sin(i * 0.05f) * std::cos(j * 0.07f)};
        out.write(reinterpret_cast<const char*>(v), sizeof v);
      }
    for (int j = 0; j < kGrid; ++j)
      for (int i = 0; i < kGrid; ++i) {
        // Corners run around the quad, with c diagonal to a. For the first quad they are 0, 1, 710
        // and 709, giving triangles 0 1 710 and 0 710 709, which share the diagonal.
        int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
        unsigned char three = 3;
        int t0[3] = {a, b, c}, t1[3] = {a, c, d};
        out.write(reinterpret_cast<const char*>(&three), 1);
        out.write(reinterpret_cast<const char*>(t0), sizeof t0);
        out.write(reinterpret_cast<const char*>(&three), 1);
        out.write(reinterpret_cast<const char*>(t1), sizeof t1);
      }
    // The stream's destructor flushes and closes the file as the lambda returns, so it is complete
    // before any caller sees the path.
    return p.string();
  }();
  return path;
}

// Peak resident set in megabytes since the last reset.
double PeakMB() {
  // The kernel gives VmHWM in kilobytes, hence the division by 1024; a missing line yields 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

// On Linux, writing 5 here lowers the recorded peak to the current resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_Import1MTriangles(benchmark::State& state) {
  const std::string& file = SceneFile();
  Interface* ip = GetCOREInterface();
  double peak = 0;
  int faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing the previous import and resetting the peak both happen with the clock stopped, and
    // before the import whose peak is read.
    ip->Reset();
    ResetPeak();
    state.ResumeTiming();
    SceneImportResult r;
    std::string err;
    if (!ImportScene(file, ip, r, err)) {
      state.SkipWithError(err.c_str());
      break;
    }
    faces = r.faces;
    state.PauseTiming();
    peak = std::max(peak, PeakMB());
    state.ResumeTiming();
  }
  ip->Reset();
  state.counters["triangles"] = faces;
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_Import1MTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
