// The program against the path-traced reference on the built-in Cornell box.
// Each iteration runs the built orvane program with its defaults
// (`orvane render --quiet -o program.exr`, 512 x 512), pinned to one core,
// and times it; the reference renders the same box (built with the OrvTools
// plug-in loaded, as the program does) through the same camera once per
// run. Counters: the program's relative RMSE against the reference and its
// mean brightness ratio (pixels that see the lamp left out), the program's
// wall time, the reference's time, samples and own noise estimate, and the
// RMSE with that noise taken out (the two add in squares), the RMSE of the
// program's image scaled to the reference's mean brightness. Both
// images are written as PNG beside the program's EXR in the build folder.
//
// The reference is kept in the build folder (reference.cache) under a digest
// of the path tracer's library, the scene, the camera and the settings, and
// rendered again only when one of them changes. ORV_REFERENCE_SPP sets its
// samples per pixel, ORV_REFERENCE_THREADS its threads (default: every
// hardware thread). ORV_PROGRAM_ARGS adds settings to the program's command
// line, to measure other settings against the same reference.
//
// Beside the counters, a table on standard error breaks the comparison down
// by surface (the object and the side its face looks to, as the camera ray
// through each pixel's centre meets it): pixels, relative RMSE and mean
// brightness ratio on that surface, and its share of the image's squared
// error, to tell which surfaces the remaining error lies on.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/Bitmap.h"
#include "host/BitmapIO.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/PluginManager.h"
#include "host/ReadWholeFile.h"
#include "tools/pathtracer/PathCamera.h"
#include "tools/pathtracer/PathImageCache.h"
#include "tools/pathtracer/PathScene.h"
#include "tools/pathtracer/PathTracer.h"
#include "tools/pathtracer/ReferenceComparison.h"

namespace {

constexpr int kSize = 512;  // the program's default image
constexpr int kDefaultSamples = 32768;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return end != v && *end == '\0' && n > 0 && n < (1 << 24) ? int(n) : fallback;
}

std::filesystem::path OutputDir() {
  std::filesystem::path dir = ORV_BENCH_OUTPUT_DIR;
  std::filesystem::create_directories(dir);
  return dir;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs the program with args on one core (the first this process may use);
// true when it exits with 0.
bool RunPinned(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  cpu_set_t allowed, one;
  CPU_ZERO(&one);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &allowed)) {
        CPU_SET(c, &one);
        break;
      }
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    sched_setaffinity(0, sizeof one, &one);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program's command: its defaults, or the settings ORV_PROGRAM_ARGS
// adds (words split at spaces, no shell), to compare other settings.
std::vector<std::string> ProgramArgs(const std::string& exr) {
  std::vector<std::string> args{ORV_APP_PROGRAM, "render", "--quiet", "-o", exr};
  const char* extra = std::getenv("ORV_PROGRAM_ARGS");
  std::istringstream words(extra ? std::string(extra).substr(0, 4096) : std::string());
  for (std::string w; words >> w;) args.push_back(w);
  return args;
}

struct Reference {
  CachedPathImage cached;
  bool fromCache = false;
  std::string error;
  // The surface each pixel's centre shows (-1: none), named in surfaceNames.
  std::vector<int> pixelSurface;
  std::vector<std::string> surfaceNames;
};

// The side a face looks to: its normal's largest axis with its sign.
const char* FaceSide(const Point3& n) {
  const float a[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
  const int axis = a[0] >= a[1] && a[0] >= a[2] ? 0 : (a[1] >= a[2] ? 1 : 2);
  static const char* const sides[3][2] = {{"+x", "-x"}, {"+y", "-y"}, {"+z", "-z"}};
  const float v = axis == 0 ? n.x : (axis == 1 ? n.y : n.z);
  return sides[axis][v >= 0.0f ? 0 : 1];
}

// Labels every pixel with the surface its centre shows: the node's name and
// the side its face looks to.
void LabelPixels(const PathScene& scene, const PathCamera& camera, Reference& r) {
  r.pixelSurface.assign(size_t(kSize) * kSize, -1);
  r.surfaceNames.clear();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Point3 o, d;
      camera.Ray(float(x) + 0.5f, float(y) + 0.5f, o, d);
      float t = 0.0f;
      int triangle = -1;
      if (!scene.Intersect(o, d, 0.0f, 1e30f, t, triangle)) continue;
      const PathTriangle& tri = scene.Triangle(triangle);
      const std::string name = std::string(tri.node ? tri.node->GetName() : "?") + " " + FaceSide(tri.normal);
      auto it = std::find(r.surfaceNames.begin(), r.surfaceNames.end(), name);
      if (it == r.surfaceNames.end()) it = r.surfaceNames.insert(r.surfaceNames.end(), name);
      r.pixelSurface[size_t(y) * kSize + size_t(x)] = int(it - r.surfaceNames.begin());
    }
}

// The per-surface table: pixels that see an emitter are left out, as in the
// image's figures.
void PrintSurfaceTable(const std::vector<Color>& image, const PathImage& reference, const Reference& r) {
  struct Sums {
    double image = 0, reference = 0, squared = 0;
    size_t pixels = 0;
  };
  std::vector<Sums> sums(r.surfaceNames.size());
  double total = 0.0;
  for (size_t i = 0; i < image.size() && i < r.pixelSurface.size(); ++i) {
    if (reference.emitterCoverage[i] > 0.0f) continue;
    double squared = 0.0;
    for (int k = 0; k < 3; ++k)
      squared += (image[i][k] - reference.pixels[i][k]) * (image[i][k] - reference.pixels[i][k]);
    total += squared;
    if (r.pixelSurface[i] < 0) continue;
    Sums& s = sums[size_t(r.pixelSurface[i])];
    ++s.pixels;
    s.squared += squared;
    for (int k = 0; k < 3; ++k) {
      s.image += image[i][k];
      s.reference += reference.pixels[i][k];
    }
  }
  std::fprintf(stderr, "%-18s %8s %9s %11s %12s\n", "surface", "pixels", "rel_rmse", "brightness", "error_share");
  for (size_t k = 0; k < sums.size(); ++k) {
    const Sums& s = sums[k];
    if (s.pixels == 0 || !(s.reference > 0.0)) continue;
    const double values = 3.0 * double(s.pixels);
    std::fprintf(stderr, "%-18s %8zu %9.4f %11.4f %12.4f\n", r.surfaceNames[k].c_str(), s.pixels,
                 std::sqrt(s.squared / values) / (s.reference / values), s.image / s.reference,
                 total > 0.0 ? s.squared / total : 0.0);
  }
}

// A digest of what the reference image depends on: the path tracer's code,
// the scene's triangles and surfaces, the camera's rays and the settings.
uint64_t ReferenceKey(const PathScene& scene, const PathCamera& camera, const PathTraceOptions& options) {
  std::vector<uint8_t> library;
  std::string error;
  uint64_t key = PathDigest("reference", 9);
  if (ReadWholeFile(ORV_PATHTRACER_LIBRARY, library, uint64_t(1) << 30, error))
    key = PathDigest(library.data(), library.size(), key);
  for (int i = 0; i < scene.NumTriangles(); ++i) {
    const PathTriangle& t = scene.Triangle(i);
    const PathSurface& s = scene.SurfaceOf(i);
    const float values[] = {t.v0.x,      t.v0.y,      t.v0.z,       t.e1.x,       t.e1.y,
                            t.e1.z,      t.e2.x,      t.e2.y,       t.e2.z,       s.diffuse.r,
                            s.diffuse.g, s.diffuse.b, s.emission.r, s.emission.g, s.emission.b};
    key = PathDigest(values, sizeof values, key);
  }
  const float screen[][2] = {{0, 0}, {float(kSize), 0}, {0, float(kSize)}, {kSize * 0.5f, kSize * 0.5f}};
  for (const auto& p : screen) {
    Point3 o, d;
    camera.Ray(p[0], p[1], o, d);
    const float values[] = {o.x, o.y, o.z, d.x, d.y, d.z};
    key = PathDigest(values, sizeof values, key);
  }
  const int64_t settings[] = {options.samplesPerPixel, int64_t(options.seed), options.rouletteDepth, kSize};
  return PathDigest(settings, sizeof settings, key);
}

// The path-traced Cornell box, from the cache or rendered on first use.
const Reference& CornellReference(const std::filesystem::path& cacheFile) {
  static const Reference reference = [&] {
    Reference r;
    if (!PluginManager::Instance().LoadPlugin(ORV_SHELL_PLUGIN, r.error)) return r;
    Interface* ip = GetCOREInterface();
    ip->Reset();
    const CornellBoxNodes box = BuildCornellBox(ip);
    const auto scene = PathScene::Build(ip->GetRootNode(), ip->GetTime());
    const PathCamera camera = PathCamera::FromNode(box.camera, ip->GetTime(), kSize, kSize);
    PathTraceOptions options;
    options.samplesPerPixel = EnvInt("ORV_REFERENCE_SPP", kDefaultSamples);
    options.threads = EnvInt("ORV_REFERENCE_THREADS", 0);
    const uint64_t key = ReferenceKey(*scene, camera, options);
    r.fromCache = LoadPathImage(cacheFile.string(), key, kSize, kSize, r.cached);
    if (!r.fromCache) {
      const auto start = std::chrono::steady_clock::now();
      r.cached.image = PathTrace(*scene, camera, options);
      r.cached.seconds = Seconds(start);
      r.cached.samples = options.samplesPerPixel;
      if (!SavePathImage(cacheFile.string(), key, r.cached)) r.error = "cannot write " + cacheFile.string();
    }
    LabelPixels(*scene, camera, r);
    ip->Reset();
    return r;
  }();
  return reference;
}

bool SavePng(const std::vector<Color>& pixels, int width, int height, const std::filesystem::path& path,
             std::string& error) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, AColor(pixels[size_t(y) * size_t(width) + size_t(x)]));
  return SaveBitmap(bitmap, path.string(), error);
}

void BM_ProgramAgainstReference(benchmark::State& state) {
  const std::filesystem::path dir = OutputDir();
  const std::string exr = (dir / "program.exr").string();
  double programSeconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!RunPinned(ProgramArgs(exr))) {
      state.SkipWithError("orvane render failed");
      return;
    }
    programSeconds = Seconds(start);
    state.SetIterationTime(programSeconds);
  }

  Bitmap program;
  std::string error;
  if (!LoadBitmap(exr, program, error) || program.Width() != kSize || program.Height() != kSize) {
    state.SkipWithError(("cannot read the program's image: " + error).c_str());
    return;
  }
  std::vector<Color> pixels(size_t(kSize) * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) pixels[size_t(y) * kSize + size_t(x)] = Color(program.GetPixel(x, y));

  const Reference& ref = CornellReference(dir / "reference.cache");
  if (!ref.error.empty()) {
    state.SkipWithError(ref.error.c_str());
    return;
  }
  const PathImage& reference = ref.cached.image;
  const ReferenceComparison c = CompareWithReference(pixels, reference);
  PrintSurfaceTable(pixels, reference, ref);
  if (!SavePng(pixels, kSize, kSize, dir / "program.png", error) ||
      !SavePng(reference.pixels, kSize, kSize, dir / "reference.png", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.counters["rel_rmse"] = c.relativeRmse;
  state.counters["brightness"] = c.brightnessRatio;
  state.counters["program_s"] = programSeconds;
  state.counters["rel_rmse_scaled"] = c.scaledRmse;
  state.counters["rel_rmse_less_noise"] =
      std::sqrt(std::max(0.0, c.relativeRmse * c.relativeRmse - c.referenceNoise * c.referenceNoise));
  state.counters["reference_s"] = ref.cached.seconds;
  state.counters["reference_spp"] = ref.cached.samples;
  state.counters["reference_threads"] = ref.cached.image.threads;
  state.counters["reference_cached"] = ref.fromCache ? 1 : 0;
  state.counters["reference_noise"] = c.referenceNoise;
  state.counters["pixels"] = double(c.pixels);
}

BENCHMARK(BM_ProgramAgainstReference)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

}  // namespace
