#pragma once
// Scenes for the solver tests and benchmark: a system of its own with a
// hemicube module that counts its shots, environments built directly (closed
// boxes, parallel plates), emission set on patches, and sums of unsent power.

#include <functional>
#include <memory>
#include <vector>

#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "host/INode.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_PriorityTable.h"
#include "modules/ORV_ProgressiveRadiosity.h"
#include "system/ORV_SolverContext.h"
#include "system/ORV_System.h"
#include "tests/MAXSystem/ORV_SurfaceTestMaterials.h"
#include "tests/modules/HemicubeRoom.h"

namespace orv_solver_test {

// A hemicube worker that counts its shots and calls a hook before each.
class CountingHemicube : public ORV_HemicubeDistribution {
 public:
  CountingHemicube(int* shots, std::function<void(ORV_Patch*)>* hook) : m_Shots(shots), m_Hook(hook) {}
  void Distribute(ORV_Patch* shooter) override {
    ++*m_Shots;
    if (*m_Hook) (*m_Hook)(shooter);
    ORV_HemicubeDistribution::Distribute(shooter);
  }

 private:
  int* m_Shots;
  std::function<void(ORV_Patch*)>* m_Hook;
};

// The hemicube module making counting workers.
class CountingHemicubeModule : public ORV_HemicubeModule {
 public:
  ORV_Object* CreateWorker() override {
    if (m_OnCreate) m_OnCreate();
    auto* worker = new CountingHemicube(&m_Shots, &m_BeforeShot);
    worker->SetResolution(m_Resolution);
    return worker;
  }
  int m_Shots = 0;
  std::function<void(ORV_Patch*)> m_BeforeShot;
  std::function<void()> m_OnCreate;
};

// A system, its solver and a counting hemicube, no host and no dialog view.
struct SolverScene {
  explicit SolverScene(int resolution = ORV_HEMICUBE_DEFAULTRESOLUTION) {
    hemicube.m_Resolution = resolution;
    system.m_DistributionModule = &hemicube;
    system.m_DoMeshing = false;
    system.m_PreviewUpdate = false;
  }
  ~SolverScene() { solver.CloseEnvironment(); }

  ORV_Environment& Env() { return *system.GetEnvironment(); }

  // Statistics of the energy set on the patches, then the distributor:
  // what Prepare does after the environment is built.
  bool Open() {
    system.m_Convergence = 1.0f;
    system.m_TotalUnsent = 0.0f;
    system.m_Shooter = nullptr;
    Env().GetEnvironmentStats();
    Env().m_ValidState = ORV_ENV_VALID;
    return solver.CreateDistributor() && solver.InitDistributor();
  }

  ORV_System system;
  CountingHemicubeModule hemicube;
  ORV_ProgressiveRadiosity solver{&system};
};

// Gives every patch of the instance emission e (per unit area) as its own
// unshot energy.
inline void Emit(ORV_Instance* instance, const ORV_Color3& e) {
  for (ORV_Patch* p : instance->m_Patches) {
    p->m_Unshot = e;
    p->m_State |= ORV_PATCH_DIRECTSOURCE;
  }
}

inline double TotalUnsentPower(const ORV_Environment& env) {
  double sum = 0.0;
  for (const ORV_Instance* instance : env.m_Instances)
    for (const ORV_Patch* p : instance->m_Patches) sum += Orv_UnsentPower(p);
  return sum;
}

// A closed 2 x 2 x 2 box of six inward-facing walls, wall i made of
// cells[i] x cells[i] squares (two patches each), reflectance rho.
inline std::vector<ORV_Instance*> BuildBox(ORV_Environment& env, const int cells[6], float rho) {
  using orv_hemi_test::AddWall;
  const ORV_Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  return {AddWall(env, "Ceiling", cells[0], ORV_Vector3(0, 0, 2), x, y, -z, rho),
          AddWall(env, "WallXMinus", cells[1], ORV_Vector3(-1, 0, 1), y, z, x, rho),
          AddWall(env, "WallXPlus", cells[2], ORV_Vector3(1, 0, 1), y, z, -x, rho),
          AddWall(env, "WallYMinus", cells[3], ORV_Vector3(0, -1, 1), x, z, y, rho),
          AddWall(env, "WallYPlus", cells[4], ORV_Vector3(0, 1, 1), x, z, -y, rho),
          AddWall(env, "Floor", cells[5], ORV_Vector3(0, 0, 0), x, y, z, rho)};
}

// A square plate of side side centred at (0, 0, height), cells x cells
// squares, facing up (+z) or down.
inline ORV_Instance* AddPlate(ORV_Environment& env, const char* name, float side, float height, int cells, bool up,
                              float rho) {
  const float h = side * 0.5f;
  const ORV_Vector3 u(h, 0, 0), v(0, up ? h : -h, 0);
  return orv_hemi_test::AddWall(env, name, cells, ORV_Vector3(0, 0, height), u, v,
                                ORV_Vector3(0, 0, up ? 1.0f : -1.0f), rho);
}

// A closed sphere of radius r facing inwards, `bands` rings of latitude by
// `sectors` of longitude (triangles of very uneven size: slivers at the
// poles, wide ones at the equator). Seen from any point of a sphere an
// element's form factor is its area over the sphere's, so a uniformly
// emitting sphere has the same exitance everywhere.
inline ORV_Instance* AddSphere(ORV_Environment& env, float r, int bands, int sectors, float rho) {
  orv_test::MeshDesc desc;
  desc.name = "Sphere";
  desc.positions.push_back(ORV_Vector3(0, 0, r));
  for (int i = 1; i < bands; ++i) {
    const double theta = M_PI * i / bands;
    for (int k = 0; k < sectors; ++k) {
      const double phi = 2.0 * M_PI * k / sectors;
      desc.positions.push_back(ORV_Vector3(static_cast<float>(r * std::sin(theta) * std::cos(phi)),
                                           static_cast<float>(r * std::sin(theta) * std::sin(phi)),
                                           static_cast<float>(r * std::cos(theta))));
    }
  }
  desc.positions.push_back(ORV_Vector3(0, 0, -r));
  const int south = static_cast<int>(desc.positions.size()) - 1;
  auto ring = [sectors](int i, int k) { return 1 + (i - 1) * sectors + (k % sectors); };
  for (int k = 0; k < sectors; ++k) {
    desc.faces.push_back({{0, ring(1, k + 1), ring(1, k)}, 0});
    desc.faces.push_back({{south, ring(bands - 1, k), ring(bands - 1, k + 1)}, 0});
    for (int i = 1; i < bands - 1; ++i) {
      desc.faces.push_back({{ring(i, k), ring(i, k + 1), ring(i + 1, k + 1)}, 0});
      desc.faces.push_back({{ring(i, k), ring(i + 1, k + 1), ring(i + 1, k)}, 0});
    }
  }
  ORV_Instance* instance = orv_test::AddInstance(env, desc);
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) {
    v->m_Normal = -v->m_Position.Normalized();
    v->m_Color = ORV_Color3(rho, rho, rho);
  }
  return instance;
}

// The reflectance the diffuse shot applies: the mean of three vertex
// colours weighted 0.333 each.
inline float EffectiveReflectance(const ORV_Instance* instance) {
  const ORV_Vertex* v = instance->m_Surfaces[0]->m_Vertices[0];
  return Orv_UnpackColor(v->m_Color).r * 0.999f;
}

// The engine takes emission from the shell's radiosity material: gives the
// Cornell box's lamp node one that emits the colour its own lamp material
// glows with.
inline void MakeCornellLampEmit(INode* light) {
  auto* lamp = new ORV_TestRadiosityMtl;
  lamp->m_Emission = Color(17.0f, 12.0f, 4.0f);
  lamp->m_DiffuseColor = Color(0.78f, 0.78f, 0.78f);
  lamp->m_SurfaceFlags = ORV_SURFACE_DIFFUSE | ORV_SURFACE_SYSTEMMESHING;
  light->SetMtl(lamp);
}

// A radiance query of frame 0 at a point of face 0 of the named object.
inline ORV_SolverContext FrameZeroQuery(const char* objectName) {
  ORV_SolverContext query;
  query.m_Time = 0;
  query.m_ObjectName = objectName;
  query.m_Face = 0;
  query.m_Barycentric = ORV_Vector3(0.3f, 0.3f, 0.4f);
  return query;
}

// A render of frame 0 whose first query (FrameZeroQuery) solves; returns
// that query's answer.
inline ORV_Color3 RenderFrameZero(ORV_System& system, const char* objectName) {
  system.RenderEnd(0);
  system.RenderBegin(0, 0);
  system.FrameBegin(0, nullptr, nullptr);
  ORV_SolverContext query = FrameZeroQuery(objectName);
  system.FindRadiance(query);
  return query.m_Radiance;
}

}  // namespace orv_solver_test
