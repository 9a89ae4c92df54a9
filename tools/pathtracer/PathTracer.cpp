#include "tools/pathtracer/PathTracer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "host/HostPi.h"
#include "tools/pathtracer/PathCamera.h"
#include "tools/pathtracer/PathSampler.h"
#include "tools/pathtracer/PathScene.h"

namespace {

constexpr float kInfinity = 1e30f;

float MaxOf(const Color& c) { return std::max({c.r, c.g, c.b}); }

// Power heuristic weight of a strategy with density a against one with b.
float PowerWeight(float a, float b) {
  const float a2 = a * a, b2 = b * b;
  return a2 + b2 > 0.0f ? a2 / (a2 + b2) : 0.0f;
}

// A direction about unit n with density cos / pi.
Point3 CosineDirection(const Point3& n, float u1, float u2) {
  // An orthonormal basis about n without a branch on the axis.
  const float sign = std::copysign(1.0f, n.z);
  const float a = -1.0f / (sign + n.z), b = n.x * n.y * a;
  const Point3 t(1.0f + sign * n.x * n.x * a, sign * b, -sign * n.x);
  const Point3 s(b, sign + n.y * n.y * a, -n.y);
  const float r = std::sqrt(u1), phi = 2.0f * HOST_PI * u2;
  return t * (r * std::cos(phi)) + s * (r * std::sin(phi)) + n * std::sqrt(std::max(0.0f, 1.0f - u1));
}

// Density, per unit solid angle seen from a point at distance dist, of light
// sampling choosing a point of emitter tri whose normal makes cosine cosLight
// with the direction back to that point.
float LightDensity(const PathScene& scene, int tri, float dist, float cosLight) {
  return scene.PickProbability(tri) / scene.Triangle(tri).area * dist * dist / cosLight;
}

class Integrator {
 public:
  Integrator(const PathScene& scene, const PathTraceOptions& options)
      : m_Scene(scene), m_Options(options), m_Eps(scene.Epsilon()) {}

  // One sample of the light arriving along the ray; seesEmitter tells
  // whether the ray's first hit is an emitter's front.
  Color Sample(Point3 org, Point3 dir, PathSampler& sampler, bool& seesEmitter) const {
    Color light(0.0f, 0.0f, 0.0f), beta(1.0f, 1.0f, 1.0f);
    float bounceDensity = 0.0f;  // of the direction just taken (not for camera rays)
    seesEmitter = false;
    for (int depth = 0;; ++depth) {
      float t = 0.0f;
      int tri = -1;
      if (!m_Scene.Intersect(org, dir, depth == 0 ? 0.0f : m_Eps, kInfinity, t, tri)) break;
      const PathTriangle& hit = m_Scene.Triangle(tri);
      const PathSurface& surface = m_Scene.SurfaceOf(tri);
      const Point3 p = org + dir * t;
      if (surface.Emits()) {
        if (depth == 0) {
          seesEmitter = true;
          light += surface.emission;
        } else {
          const float lightDensity = LightDensity(m_Scene, tri, t, -DotProd(dir, hit.normal));
          light += beta * surface.emission * PowerWeight(bounceDensity, lightDensity);
        }
      }
      if (!(MaxOf(surface.diffuse) > 0.0f)) break;
      light += beta * surface.diffuse * DirectLight(p, hit.normal, sampler);

      float u1 = 0.0f, u2 = 0.0f;
      sampler.Get2D(u1, u2);
      dir = CosineDirection(hit.normal, u1, u2);
      bounceDensity = DotProd(dir, hit.normal) / HOST_PI;
      if (!(bounceDensity > 0.0f)) break;
      org = p;
      beta *= surface.diffuse;
      if (depth + 1 >= m_Options.rouletteDepth) {
        const float survive = std::min(MaxOf(beta), 0.95f);
        if (sampler.Get1D() >= survive) break;
        beta = beta / survive;
      }
    }
    return light;
  }

 private:
  // The emission reaching p (normal n) from one sampled emitter point,
  // weighted against reaching it by a cosine bounce; per unit reflectance.
  Color DirectLight(const Point3& p, const Point3& n, PathSampler& sampler) const {
    const Color none(0.0f, 0.0f, 0.0f);
    const float pickU = sampler.Get1D();
    float u1 = 0.0f, u2 = 0.0f;
    sampler.Get2D(u1, u2);
    if (!m_Scene.HasEmitters()) return none;
    float pick = 0.0f;
    const int tri = m_Scene.PickEmitter(pickU, pick);
    const PathTriangle& light = m_Scene.Triangle(tri);
    const float su = std::sqrt(u1);
    const Point3 q = light.PointAt(1.0f - su, u2 * su);
    Point3 w = q - p;
    const float dist = Length(w);
    if (!(dist > 2.0f * m_Eps)) return none;
    w = w / dist;
    const float cosSurface = DotProd(w, n), cosLight = -DotProd(w, light.normal);
    if (!(cosSurface > 0.0f && cosLight > 0.0f)) return none;
    if (m_Scene.Occluded(p, w, m_Eps, dist - m_Eps)) return none;
    const float lightDensity = LightDensity(m_Scene, tri, dist, cosLight);
    const float bounceDensity = cosSurface / HOST_PI;
    // (rho / pi) (E / pi) cos / density, in units of pi times radiance.
    return m_Scene.SurfaceOf(tri).emission *
           (cosSurface / (HOST_PI * lightDensity) * PowerWeight(lightDensity, bounceDensity));
  }

  const PathScene& m_Scene;
  const PathTraceOptions& m_Options;
  float m_Eps;
};

}  // namespace

PathImage PathTrace(const PathScene& scene, const PathCamera& camera, const PathTraceOptions& options) {
  PathImage image;
  image.width = camera.Width();
  image.height = camera.Height();
  const size_t count = size_t(image.width) * size_t(image.height);
  image.pixels.assign(count, Color(0.0f, 0.0f, 0.0f));
  image.firstHalf.assign(count, Color(0.0f, 0.0f, 0.0f));
  image.emitterCoverage.assign(count, 0.0f);
  const int samples = std::max(options.samplesPerPixel, 1);
  const int half = std::max(samples / 2, 1);
  const Integrator integrator(scene, options);

  std::atomic<int> nextRow{0};
  auto work = [&] {
    for (int y; (y = nextRow.fetch_add(1)) < image.height;) {
      for (int x = 0; x < image.width; ++x) {
        const size_t i = size_t(y) * size_t(image.width) + size_t(x);
        PathSampler sampler(options.seed, i, samples);
        Color sum(0.0f, 0.0f, 0.0f), firstSum(0.0f, 0.0f, 0.0f);
        int emitterRays = 0;
        for (int s = 0; s < samples; ++s) {
          sampler.StartSample(s);
          float jx = 0.0f, jy = 0.0f;
          sampler.Get2D(jx, jy);
          const float sx = float(x) + jx, sy = float(y) + jy;
          Point3 org, dir;
          camera.Ray(sx, sy, org, dir);
          bool seesEmitter = false;
          sum += integrator.Sample(org, dir, sampler, seesEmitter);
          if (seesEmitter) ++emitterRays;
          if (s + 1 == half) firstSum = sum;
        }
        image.pixels[i] = sum / float(samples);
        image.firstHalf[i] = firstSum / float(half);
        image.emitterCoverage[i] = float(emitterRays) / float(samples);
      }
    }
  };
  const unsigned hardware = std::max(std::thread::hardware_concurrency(), 1u);
  const int threads = std::clamp(options.threads > 0 ? options.threads : int(hardware), 1, std::max(image.height, 1));
  image.threads = threads;
  std::vector<std::thread> pool;
  for (int k = 1; k < threads; ++k) pool.emplace_back(work);
  work();
  for (std::thread& th : pool) th.join();
  return image;
}
