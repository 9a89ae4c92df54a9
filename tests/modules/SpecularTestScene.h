#pragma once
// Scenes for the specular tracing tests: host triangle nodes with radiosity
// materials parsed into the system's environment, the uniform grid as the
// ray tracer behind a wrapper that records every query, and helpers that
// read the light left at the vertices.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_TraceContext.h"
#include "environment/ORV_Vertex.h"
#include "foundation/ORV_Ray.h"
#include "modules/ORV_RayAccel.h"
#include "modules/ORV_SpecularRay.h"
#include "modules/ORV_UniformGridModule.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_ParserTestScenes.h"
#include "tests/support/ORV_SceneHost.h"
#include "tests/support/ORV_SceneTestHelpers.h"
#include "tests/support/ORV_SurfaceTestMaterials.h"

namespace orv_specular_test {

// A ray tracer in front of another that records the rays asked and can act
// before each query is answered.
class RecordingTracer : public ORV_RayAccel {
 public:
  explicit RecordingTracer(ORV_RayAccel* inner) : m_Inner(inner) {}
  ~RecordingTracer() override { m_Inner->DeleteThis(); }
  bool Setup(int32_t time, ORV_NameTable* exclusions) override { return m_Inner->Setup(time, exclusions); }
  void Close() override { m_Inner->Close(); }
  bool IsValid(int32_t time) override { return m_Inner->IsValid(time); }
  bool Intersect(const ORV_Ray& ray, ORV_TraceContext& from, ORV_TraceContext& hit,
                 ORV_NameTable* exclusions) override {
    m_Rays.push_back(ray);
    if (m_BeforeQuery) m_BeforeQuery();
    return m_Inner->Intersect(ray, from, hit, exclusions);
  }
  ORV_String GetLogText() override { return m_Inner->GetLogText(); }
  int32_t GetRaysEvaluated() override { return m_Inner->GetRaysEvaluated(); }
  int32_t GetIntersectionTests() override { return m_Inner->GetIntersectionTests(); }
  int32_t GetRayIntersections() override { return m_Inner->GetRayIntersections(); }
  float GetEfficiency() override { return m_Inner->GetEfficiency(); }

  std::vector<ORV_Ray> m_Rays;
  std::function<void()> m_BeforeQuery;

 private:
  ORV_RayAccel* m_Inner;
};

// A radiosity material that also gives the surface its index of refraction.
class GlassMtl : public ORV_TestRadiosityMtl {
 public:
  void UpdateSurface(ORV_Surface* s, TimeValue t) override {
    ORV_TestRadiosityMtl::UpdateSurface(s, t);
    s->m_IOR = m_IOR;
  }
};

// A material of the given surface flags, specular reflectance and
// transmission and index of refraction (host takes ownership with SetMtl).
inline GlassMtl* Material(uint32_t flags, const Color& reflect = Color(1, 1, 1), const Color& transmit = Color(1, 1, 1),
                          float ior = 1.0f) {
  auto* m = new GlassMtl;
  m->m_SurfaceFlags = flags;
  m->m_SpecReflect = reflect;
  m->m_SpecTransmit = transmit;
  m->m_IOR = ior;
  m->m_DiffuseColor = Color(1, 1, 1);
  m->m_Emission = Color(0, 0, 0);
  return m;
}

// The square [x0, x1] x [y0, y1] at height z as two triangles facing up or down.
inline std::vector<Point3> Square(float x0, float x1, float y0, float y1, float z, bool up) {
  const Point3 a(x0, y0, z), b(x1, y0, z), c(x1, y1, z), d(x0, y1, z);
  if (up) return {a, b, c, a, c, d};
  return {a, c, b, a, d, c};
}

class SpecularFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_Host = new ORV_SceneHost;  // converts system lengths by 2
    m_System.SetHostInterface(m_Host);
    m_System.RegisterModule(&m_GridModule);  // selects it and makes the ray tracer
    m_Tracer = new RecordingTracer(m_System.m_RayTracer);
    m_System.m_RayTracer = m_Tracer;
    m_System.m_SolutionTime = 0;
    m_System.m_DoSpecular = true;
  }
  void TearDown() override {
    m_System.GetEnvironment()->DeleteEnvironment();
    m_Refs.reset();
    GetCOREInterface()->Reset();
  }

  // A node of triangles (three corners each) with material mtl (may be null).
  INode* Node(const char* name, const std::vector<Point3>& corners, Mtl* mtl) {
    INode* node = Orv_TestTriangleNode(name, corners);
    if (mtl) node->SetMtl(mtl);
    return node;
  }

  void Parse() {
    m_Refs = std::make_unique<ORV_TestReferences>(0);
    ASSERT_TRUE(ORV_EnvironmentParser(&m_System, &m_Refs->m_Refs).ParseEnvironment(0));
  }

  ORV_Instance* Instance(const char* name) { return m_System.GetEnvironment()->GetInstanceByName(name); }

  // Sum of the exitance of every vertex of the instance.
  ORV_Color3 Light(const char* name) {
    ORV_Color3 sum(0, 0, 0);
    for (ORV_Surface* s : Instance(name)->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) sum += v->m_Exitance;
    return sum;
  }

  // Follows a ray of the given energy and depth.
  void Trace(const ORV_Vector3& origin, const ORV_Vector3& direction, const ORV_Color3& energy, int depth = 0,
             ORV_Patch* from = nullptr) {
    ORV_SpecularRay ray(origin, direction.Normalized());
    ray.m_Energy = energy;
    ray.m_Depth = depth;
    ray.m_Patch = from;
    m_System.SpecularRaytrace(ray);
  }

  ORV_System m_System;
  ORV_SceneHost* m_Host = nullptr;  // owned by m_System
  ORV_UniformGridModule m_GridModule{&m_System};
  RecordingTracer* m_Tracer = nullptr;  // owned by m_System
  std::unique_ptr<ORV_TestReferences> m_Refs;
};

}  // namespace orv_specular_test
