#pragma once
// A system whose host gathers the core interface's scene, a grid module bound
// to it, and the brute-force answer that every grid query must match.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "MAXSystem/ORV_ObjectRef.h"
#include "environment/ORV_TraceContext.h"
#include "foundation/ORV_Ray.h"
#include "foundation/Orv_HostValues.h"
#include "foundation/Orv_Triangle.h"
#include "modules/ORV_UniformGrid.h"
#include "modules/ORV_UniformGridModule.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_SceneHost.h"
#include "tests/support/ORV_SceneTestHelpers.h"

class GridTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_Host = new ORV_SceneHost;
    m_System.SetHostInterface(m_Host);
  }
  void TearDown() override {
    m_Grid.reset();
    GetCOREInterface()->Reset();
  }

  ORV_UniformGrid& Grid() {
    if (!m_Grid) m_Grid.reset(static_cast<ORV_UniformGrid*>(m_Module.CreateWorker()));
    return *m_Grid;
  }
  void SetResolution(int x, int y, int z) {
    m_Module.m_XResolution = x;
    m_Module.m_YResolution = y;
    m_Module.m_ZResolution = z;
  }

  // The nearest front-facing face of every face the grid holds, skipping the
  // face of from (by object name and face index).
  struct Nearest {
    int object = -1;
    int face = -1;
    float distance = 1e10f;
  };
  Nearest BruteForce(const ORV_Ray& ray, const ORV_TraceContext& from = ORV_TraceContext()) {
    Nearest best;
    const ORV_Table<ORV_ObjectRef*>& refs = Grid().GetObjectRefs();
    for (int o = 0; o < refs.Count(); ++o) {
      const ORV_ObjectRef* ref = refs[o];
      if (!ref->GetNode()) continue;
      const bool source = from.m_ObjectName == ORV_String(ref->GetNode()->GetName());
      for (int f = 0; f < ref->GetNumFaces(); ++f) {
        if (source && f == from.m_FaceIndex) continue;
        ORV_Vector3 n, hit, bc;
        float t = 0.0f;
        if (Orv_RayIntersectTri(ray, Orv_MAXPoint3ToVector3(ref->GetFaceVertex(f, 0)),
                                Orv_MAXPoint3ToVector3(ref->GetFaceVertex(f, 1)),
                                Orv_MAXPoint3ToVector3(ref->GetFaceVertex(f, 2)), n, hit, t, bc) &&
            t < best.distance) {
          best = {o, f, t};
        }
      }
    }
    return best;
  }

  // One ray through accel against testing every face: a hit exactly when the
  // brute force finds a face, then the same face (or another at the same
  // distance: a shared edge), at the point on the ray at the hit distance,
  // with barycentric coordinates that sum to 1. Counts the hits in hits.
  void ExpectSameHitAsBruteForce(ORV_RayAccel& accel, const ORV_Ray& ray, int i, int& hits) {
    ORV_TraceContext from, hit;
    const bool found = accel.Intersect(ray, from, hit, nullptr);
    const Nearest expected = BruteForce(ray);
    ASSERT_EQ(found, expected.face >= 0) << "ray " << i;
    if (!found) return;
    ++hits;
    const ORV_ObjectRef* ref = Grid().GetObjectRefs()[expected.object];
    if (hit.m_FaceIndex != expected.face || !(hit.m_ObjectName == ORV_String(ref->GetNode()->GetName()))) {
      ASSERT_NEAR(hit.m_Distance, expected.distance, 1e-4f * expected.distance) << "ray " << i;
    }
    EXPECT_NEAR(hit.m_Distance, expected.distance, 1e-3f * std::max(1.0f, expected.distance));
    EXPECT_NEAR((hit.m_HitPoint - ray.PointAt(hit.m_Distance)).Magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(hit.m_BaryCoords.x + hit.m_BaryCoords.y + hit.m_BaryCoords.z, 1.0f, 1e-3f);
  }

  ORV_System m_System;
  ORV_SceneHost* m_Host = nullptr;  // owned by m_System
  ORV_UniformGridModule m_Module{&m_System};
  struct Ender {
    void operator()(ORV_UniformGrid* grid) const { grid->DeleteThis(); }
  };
  std::unique_ptr<ORV_UniformGrid, Ender> m_Grid;
};
