#pragma once
// An unbiased path tracer over a PathScene, for checking the radiosity
// renderer's light: diffuse surfaces and emitters only. Each pixel averages
// its samples over the pixel's square (uniform jitter); a path gathers the
// emission it meets, samples the emitters at every diffuse bounce (next-event
// estimation, one light point per bounce) and continues with a
// cosine-weighted direction; the two ways of reaching an emitter are combined
// by multiple importance sampling (power heuristic). Russian roulette ends
// paths after the first few bounces, without bias.
//
// Units are those of the renderer: a pixel shows exitance, so a diffuse
// surface of reflectance rho under irradiance H shows rho H and an emitter
// seen directly shows its emission E. (That is pi times radiance.)
//
// A pixel's samples are stratified (PathSampler). Rows go to threads as they
// come free; every pixel has its own random numbers, so the image is the same
// on any thread count.

#include <cstdint>
#include <vector>

#include "host/Color.h"

class PathCamera;
class PathScene;

struct PathTraceOptions {
  int samplesPerPixel = 64;
  int threads = 0;  // 0: one per hardware thread
  uint64_t seed = 1;
  int rouletteDepth = 3;  // bounces before Russian roulette starts
};

struct PathImage {
  int width = 0, height = 0;
  int threads = 0;               // that rendered it
  std::vector<Color> pixels;     // the mean of every sample, row 0 at the top
  std::vector<Color> firstHalf;  // the mean of the first half of the samples
  // Share of each pixel's camera rays that see the front of an emitter.
  std::vector<float> emitterCoverage;
};

PathImage PathTrace(const PathScene& scene, const PathCamera& camera, const PathTraceOptions& options);
