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
#include "modules/ORV_SolverContext.h"
#include "system/ORV_System.h"
#include "tests/support/HemicubeRoom.h"
#include "tests/support/ORV_SurfaceTestMaterials.h"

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
void Emit(ORV_Instance* instance, const ORV_Color3& e);

double TotalUnsentPower(const ORV_Environment& env);

// A closed 2 x 2 x 2 box of six inward-facing walls, wall i made of
// cells[i] x cells[i] squares (two patches each), reflectance rho.
std::vector<ORV_Instance*> BuildBox(ORV_Environment& env, const int cells[6], float rho);

// A square plate of side side centred at (0, 0, height), cells x cells
// squares, facing up (+z) or down.
ORV_Instance* AddPlate(ORV_Environment& env, const char* name, float side, float height, int cells, bool up, float rho);

// A closed sphere of radius r facing inwards, `bands` rings of latitude by
// `sectors` of longitude (triangles of very uneven size: slivers at the
// poles, wide ones at the equator). Seen from any point of a sphere an
// element's form factor is its area over the sphere's, so a uniformly
// emitting sphere has the same exitance everywhere.
ORV_Instance* AddSphere(ORV_Environment& env, float r, int bands, int sectors, float rho);

// The reflectance the diffuse shot applies: the mean of three vertex
// colours weighted 0.333 each.
float EffectiveReflectance(const ORV_Instance* instance);

// The engine takes emission from the shell's radiosity material: gives the
// Cornell box's lamp node one that emits the colour its own lamp material
// glows with.
void MakeCornellLampEmit(INode* light);

// A radiance query of frame 0 at a point of face 0 of the named object.
ORV_SolverContext FrameZeroQuery(const char* objectName);

// A render of frame 0 whose first query (FrameZeroQuery) solves; returns
// that query's answer.
ORV_Color3 RenderFrameZero(ORV_System& system, const char* objectName);

}  // namespace orv_solver_test
