#pragma once
// ORV_ProgressiveRadiosity: the built-in solver module ("Progressive
// Radiosity", kind 7). It computes the diffuse light of the system's
// environment by progressive refinement: every emitting patch gets its
// emission as unshot energy (per unit area), then the patch with the most
// unsent power is shot again and again through the selected distribution
// method until the step limit, the convergence limit or the user stops it.
// Optional meshing passes refine the mesh before the first shot; adaptive
// refinement subdivides elements whose illumination changes too steeply and
// shoots the same energy again onto the finer mesh.
//
// Contract: one static object of the library serves the shared system; tests
// may make their own for a system of theirs. A calculation runs inside Solve
// on the calling thread (the system holds its solve lock), reporting to and
// polled by the system's progress dialog; it is open from Prepare to
// CloseEnvironment, and the distribution worker exists exactly while it is
// open. Mesh changes happen under the system's environment lock. Random
// draws (the shooter choice of the priority scheme, the distribution's turned
// frames) come from Orv_Rand, which the system seeds at every render start,
// so a render repeats exactly.

#include <cstdint>

#include "modules/ORV_Solver.h"

class ORV_DistributionMethod;
class ORV_Instance;
class ORV_Patch;
class ORV_System;
class ORV_SystemState;

// Bit of ORV_Surface::m_Flags: the surface's own emission is added to its
// vertex values when the emission is set up, so an emitter shows its light.
inline constexpr uint32_t ORV_SURFACE_SHOWEMISSION = 32;

class ORV_ProgressiveRadiosity : public ORV_Solver {
 public:
  // A solver of the system (null: the shared system).
  explicit ORV_ProgressiveRadiosity(ORV_System* system = nullptr);
  // Closes an open calculation environment.
  ~ORV_ProgressiveRadiosity();
  ORV_ProgressiveRadiosity(const ORV_ProgressiveRadiosity&) = delete;
  ORV_ProgressiveRadiosity& operator=(const ORV_ProgressiveRadiosity&) = delete;

  uint32_t GetClassID() const override { return ORV_PROGRESSIVERADIOSITY_CLASSID; }
  bool IsClassID(uint32_t classID) const override {
    return classID == ORV_PROGRESSIVERADIOSITY_CLASSID || ORV_Solver::IsClassID(classID);
  }
  const char* GetName() const override { return "Progressive Radiosity"; }
  const char* GetTypeName() const override { return "Progressive Radiosity"; }
  void DeleteThis() override {}

  bool IsActive() override;
  void SetActive(bool active) override;
  void RenderBegin(int32_t time) override;
  void RenderEnd(int32_t time) override;
  // Marks the solution readable for the frame when the environment still
  // matches the scene at the time.
  void FrameBegin(int32_t time) override;
  // The smooth vertex light of the patch made from the queried face; black
  // before the frame's solution is ready or when the query names no patch.
  ORV_Color3 GetRadiance(const ORV_SolverContext& context) override;
  // The solver's block of the system log: progress, counts, and the area and
  // gradient figures per object and for the whole environment.
  ORV_String GetLogText() override;
  bool IsSolved(int32_t time) override;
  // The whole calculation for the time: prepare, run, close.
  void Solve(int32_t time) override;

  // The stages of a calculation, in the order Solve runs them. They are
  // public so that a caller holding an environment of its own (a test, a
  // benchmark) can drive them directly.

  // Opens the calculation environment: builds or updates the environment,
  // meshes it, sets up the energy and initialises the distributor. False
  // when the calculation cannot run (a message says why where one is due).
  bool Prepare(int32_t time);
  // Replaces the distributor by a new worker of the selected distribution
  // module and opens the calculation; false (with its message) without one.
  bool CreateDistributor();
  // Initialises the distributor for the system; false (with its message)
  // when it cannot.
  bool InitDistributor();
  // Every patch's unshot energy becomes the emission at its centre.
  void InitEmission();
  // The minimum-subdivision and maximum-area passes, then the repair of the
  // mesh when either changed it. False when the user cancelled (the system
  // is reset then).
  bool InitialMeshing();
  // The shooting loop: step, report, pause, preview, until finished or
  // stopped.
  void Run();
  // One shot of the current shooter with adaptive repetition. True when the
  // calculation is finished.
  bool Step();
  // Chooses the next shooter, moves its energy into the system's
  // SourceEnergy and updates TotalUnsent and Convergence.
  void ChooseShooter();
  // The instance the priority scheme draws this step, or null.
  ORV_Instance* PickInstance();
  // Closes the distributor and the calculation environment, when open.
  void CloseEnvironment();

  bool IsOpen() const { return m_Open; }
  bool IsFrameReady() const { return m_FrameReady; }
  ORV_DistributionMethod* GetDistributor() const { return m_Distributor; }
  int32_t GetPrepareTime() const { return m_PrepareTime; }

 private:
  // The full path of Prepare: parse, mesh, emission, lights, statistics.
  bool PrepareFull(int32_t time);
  // The update path: refresh the environment; new emission after a reset of
  // the illumination.
  bool PrepareUpdate(int32_t time);
  // The standard-light pass with its status line.
  void AddStandardLights();
  bool MinimumSubdivisionPass(bool& changed);
  bool MaximumAreaPass(bool& changed);
  // UpdateStats of the dialog; on a cancel resets the system and fails.
  bool MeshingStats();
  // Waits while the dialog is paused; true when the user cancelled.
  bool WaitWhilePaused();
  bool Cancelled();
  // Whether adaptive refinement applies to the current shot.
  bool RefinementApplies();
  void Status(const char* text);

  ORV_System* m_System;      // the handle handed on to the dialogs and parsers
  ORV_SystemState* m_State;  // the same system's settings and operations
  bool m_FrameReady = false;
  ORV_DistributionMethod* m_Distributor = nullptr;
  int32_t m_PrepareTime = 0;
  bool m_Open = false;
};

// The library's solver module.
ORV_ProgressiveRadiosity* Orv_GetProgressiveRadiosity();
