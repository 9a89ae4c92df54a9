// Saving a rendered 1920 x 1080 image in each output format, through the
// crash-safe replacement (temporary file, sync, rename).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "host/Bitmap.h"

namespace {

// A smooth image with some texture, like a render: gradients and a ripple.
const Bitmap& Image() {
  // Built on the first call, which Save makes before its timing loop, so computing the pixels is
  // never part of a measurement.
  static const Bitmap image = [] {
    Bitmap bm(1920, 1080);
    for (int y = 0; y < bm.Height(); ++y)
      for (int x = 0; x < bm.Width(); ++x) {
        float r = std::sin(x * 0.01f) * 0.5f + 0.5f, g = float(y) / 1080.0f;
        // Red and green stay within 0 to 1, so blue, a quarter of their sum plus a ripple of 0.02
        // either way, lies between about -0.02 and 0.52.
        bm.SetPixel(x, y, AColor(r, g, (r + g) * 0.25f + 0.02f * std::sin((x + y) * 0.3f), 1.0f));
      }
    return bm;
  }();
  return image;
}

void Save(benchmark::State& state, const char* ext, BitmapWriteOptions options) {
  const Bitmap& bm = Image();
  // The process id keeps two runs at the same time from writing the same file.
  std::string path = "/tmp/orv_bench_bitmap_" + std::to_string(::getpid()) + ext, error;
  for (auto _ : state)
    if (!bm.Save(path, error, options)) state.SkipWithError(error.c_str());
  // Reads the size of the file the last iteration left; if it can't be opened, the counter is
  // simply absent.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) {
    std::fseek(f, 0, SEEK_END);
    state.counters["bytes"] = double(std::ftell(f));
    std::fclose(f);
  }
  std::remove(path.c_str());
  // An item is a pixel: 2,073,600 per iteration, multiplied in 64 bits.
  state.SetItemsProcessed(state.iterations() * int64_t(bm.Width()) * bm.Height());
}

void BM_SavePNG(benchmark::State& s) { Save(s, ".png", BitmapWriteOptions()); }
void BM_SaveEXRHalf(benchmark::State& s) { Save(s, ".exr", BitmapWriteOptions()); }
void BM_SaveEXRFloat(benchmark::State& s) {
  BitmapWriteOptions o;
  o.exrFloat = true;
  Save(s, ".exr", o);
}
void BM_SaveHDR(benchmark::State& s) { Save(s, ".hdr", BitmapWriteOptions()); }

}  // namespace

BENCHMARK(BM_SavePNG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEXRHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEXRFloat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveHDR)->Unit(benchmark::kMillisecond);
