// One hemicube shot on one thread and on several: the factors, the coverage
// and every patch's and vertex's light come out the same bit for bit,
// whether the elements are drawn as one chunk or several and whatever thread
// takes a part.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "environment/ORV_Environment.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "system/ORV_System.h"
#include "tests/support/HemicubeRoom.h"

namespace {

// Everything one shot leaves behind, as raw floats.
struct ShotResult {
  std::vector<float> factors, coverage, light;
  double lowerSeen = 0.0, twinSeen = 0.0;
  // Ceiling elements: all, those the shot covers, those it covers but sees
  // nothing of (behind the plates).
  int ceiling = 0, ceilingCovered = 0, ceilingShadowed = 0;
};

// The room of about 12,000 elements with plates between the lamp and the
// ceiling, the upper one partly hidden by the lower, and a twin of the lower
// plate in the same place: later elements hide earlier ones and the other
// way round, the twins tie at every pixel, and the nearest element of a
// pixel comes from different chunks. At a coarse resolution most ceiling
// elements cover no pixel centre and are judged by the pixel under them.
ShotResult ShootOnce(int threads, int resolution = 150) {
  ORV_System system;
  system.m_ThreadCount = threads;
  ORV_Environment& env = *system.GetEnvironment();
  const ORV_Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // The twins lie at either end of the element numbering: in the first and
  // the last chunk.
  orv_hemi_test::AddWall(env, "Lower", 12, ORV_Vector3(0.3f, 0.2f, 0.8f), x * 0.4f, y * 0.4f, -z);
  const int cells[5] = {40, 30, 30, 30, 30};
  ORV_Patch* shooter = orv_hemi_test::BuildRoom(env, cells, 0);
  orv_hemi_test::AddWall(env, "Upper", 12, ORV_Vector3(-0.2f, 0.0f, 1.4f), x * 0.6f, y * 0.5f, -z);
  orv_hemi_test::AddWall(env, "LowerTwin", 12, ORV_Vector3(0.3f, 0.2f, 0.8f), x * 0.4f, y * 0.4f, -z);
  system.m_SourceEnergy = ORV_Color3(1.0f, 0.5f, 0.25f);

  ORV_HemicubeDistribution worker;
  worker.SetResolution(resolution);
  EXPECT_TRUE(worker.Init(&system));
  Orv_SRand(ORV_RENDER_SEED);
  worker.Distribute(shooter);

  ShotResult result;
  result.factors.assign(worker.GetFactors(), worker.GetFactors() + worker.GetFactorCount());
  int32_t number = 0;
  for (ORV_Instance* instance : env.m_Instances)
    for (ORV_Patch* p : instance->m_Patches)
      for (int32_t k = 0; k < p->m_Elements.Count(); ++k, ++number) {
        const float factor = result.factors[static_cast<size_t>(number)];
        const float coverage = worker.GetCoverage()[number];
        if (instance->m_Name.Compare("Lower")) result.lowerSeen += factor;
        if (instance->m_Name.Compare("LowerTwin")) result.twinSeen += factor;
        if (instance->m_Name.Compare("Ceiling")) {
          ++result.ceiling;
          result.ceilingCovered += coverage > 0.0f;
          result.ceilingShadowed += coverage > 0.0f && factor == 0.0f;
        }
      }
  result.coverage.assign(worker.GetCoverage(), worker.GetCoverage() + worker.GetFactorCount());
  for (ORV_Instance* instance : env.m_Instances) {
    for (ORV_Patch* p : instance->m_Patches)
      result.light.insert(result.light.end(), {p->m_Unshot.r, p->m_Unshot.g, p->m_Unshot.b});
    for (ORV_Surface* s : instance->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) {
        result.light.insert(result.light.end(), {v->m_Exitance.r, v->m_Exitance.g, v->m_Exitance.b});
        EXPECT_EQ(v->m_ShotSlot, -1);  // the shot's scratch numbers are gone
      }
  }
  return result;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(HemicubeThreads, OneShotGivesTheSameBitsOnAnyThreadCount) {
  const ShotResult one = ShootOnce(1);
  // The shot sees something, and the plates hide part of the ceiling.
  double seen = 0.0, covered = 0.0;
  for (size_t n = 0; n < one.factors.size(); ++n) {
    seen += one.factors[n];
    covered += one.coverage[n];
  }
  EXPECT_GT(seen, 0.5);
  EXPECT_GT(covered, seen * 1.05);
  // At equal depth the element drawn first keeps the pixel.
  EXPECT_GT(one.lowerSeen, 0.01);
  EXPECT_EQ(one.twinSeen, 0.0);
  for (int threads : {2, 5, 16}) {
    SCOPED_TRACE(threads);
    const ShotResult many = ShootOnce(threads);
    EXPECT_TRUE(SameBits(one.factors, many.factors));
    EXPECT_TRUE(SameBits(one.coverage, many.coverage));
    EXPECT_TRUE(SameBits(one.light, many.light));
    EXPECT_EQ(many.twinSeen, 0.0);
  }
}

// The lamp's hemicube at its coarsest: a ceiling element is a fraction of a
// pixel. Every one still gets its share of coverage, those behind the plates
// none of their light, and the point samples, judged against the nearest
// element of every chunk, give the same bits on any thread count.
TEST(HemicubeThreads, ElementsSmallerThanAPixelGiveTheSameBitsOnAnyThreadCount) {
  const ShotResult one = ShootOnce(1, 50);
  EXPECT_EQ(one.ceilingCovered, one.ceiling);
  // The lower plate hides most of the ceiling, not all of it.
  EXPECT_GT(one.ceilingShadowed, one.ceiling / 2);
  EXPECT_LT(one.ceilingShadowed, one.ceiling - one.ceiling / 10);
  for (int threads : {5, 16}) {
    SCOPED_TRACE(threads);
    const ShotResult many = ShootOnce(threads, 50);
    EXPECT_TRUE(SameBits(one.factors, many.factors));
    EXPECT_TRUE(SameBits(one.coverage, many.coverage));
    EXPECT_TRUE(SameBits(one.light, many.light));
  }
}

}  // namespace
