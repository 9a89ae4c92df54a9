#pragma once
// ORV_SystemState: the system's settings and run-time state, and the few of
// its operations that the solver, the distribution methods and the solution
// files call. The system (system/ORV_System.h) derives from it and implements
// the operations; the layers below the system reach it only through this
// class, and through Orv_GetSystemState for the ORV_System handles they hold.
//
// Settings are public members, read and written directly by the panels,
// presets, scene file and script commands.

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_NameTable.h"
#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"
#include "platform/ORV_CriticalSection.h"
#include "platform/ORV_WindowHandle.h"

class ORV_Environment;
class ORV_IOWorker;
class ORV_Module;
class ORV_ObjectRef;
class ORV_Patch;
class ORV_RayAccel;
class ORV_SpecularRay;
class ORV_System;
class ORV_ThreadPool;

class ORV_SystemState {
 public:
  ORV_SystemState() = default;
  ORV_SystemState(const ORV_SystemState&) = delete;
  ORV_SystemState& operator=(const ORV_SystemState&) = delete;

  // The owned environment; never null.
  virtual ORV_Environment* GetEnvironment() const = 0;
  // The object references the host gathered for the current frame; null
  // without a host.
  virtual const ORV_Table<ORV_ObjectRef*>* GetFrameObjectRefs() const = 0;
  // The pool of m_ThreadCount threads, made on first use and again after the
  // setting changed. Holders keep an earlier pool alive while they use it.
  virtual std::shared_ptr<ORV_ThreadPool> GetThreadPool() = 0;

  // Forgets the solution and the render-cycle state and deletes the
  // environment's contents.
  virtual void Reset() = 0;
  // Repaints every registered dialog window (the argument is not used).
  virtual void UpdateDialogs(ORV_WindowHandle window = nullptr) = 0;
  // Rebuilds m_LogText, the plain-text summary of the current solution.
  virtual void UpdateSystemLog() = 0;
  // Follows a specular path from ray (the system's ray tracer).
  virtual void SpecularRaytrace(ORV_SpecularRay& ray) = 0;
  virtual void SetEnableRadiosity(bool enable) = 0;
  virtual void SetContinueCalculations(bool on) = 0;

  void SetRunning(bool running) { m_Running = running; }
  bool IsRunning() const { return m_Running; }

  // Forwarded to the host.
  virtual ORV_WindowHandle GetRootWindow() = 0;
  virtual int32_t GetTicksPerFrame() = 0;
  virtual uint8_t ValidateEnvironment(int32_t time) = 0;
  virtual void AddStandardLights() = 0;
  virtual bool DispatchMessages() = 0;

  // Locks.
  ORV_CriticalSection m_SolveLock;
  ORV_CriticalSection m_RenderLock;
  ORV_CriticalSection m_TraceLock;
  ORV_CriticalSection m_EnvironmentLock;

  // Master switches.
  bool m_EnableOrvane = false;
  bool m_EnableRadiosity = true;
  bool m_ContinueCalculations = false;

  // Calculation settings.
  int32_t m_MaxSteps = 1000;
  float m_StopConvergence = 0.1f;
  bool m_UseConvergence = true;
  bool m_UseAmbience = false;
  bool m_UseGamma = true;
  float m_Gamma = 2.2f;
  bool m_NormalizeOutput = false;
  bool m_ExcludeParticles = true;
  bool m_PreviewUpdate = true;
  int32_t m_UpdateSteps = 3;
  bool m_AutoVertexColors = false;
  bool m_StandardLights = true;
  bool m_ValidateGeometry = true;
  bool m_ReservedSceneFlag = false;

  // Meshing settings.
  bool m_DoMeshing = false;
  // Subdivisions of the elements along contact lines (another object's face
  // touching or cutting a surface) in the initial meshing; 0 leaves the
  // meshing to its passes. A setting of the program's run, not stored.
  int32_t m_ContactLevels = 0;
  // Whether each shot also keeps, per element, how far the light it took
  // exceeds its corners' blend, for the renderer to show (ORV_Element::
  // m_MeanExcess). Solution files hold the corners only: a stored solution
  // renders without it. A setting of the program's run, not stored.
  bool m_ElementLight = false;
  bool m_UseMinSubs = false;
  int32_t m_MinSubdivisions = 1;
  bool m_UseMaxArea = false;
  float m_MaxSurfaceArea = 1000.0f;
  bool m_DoAdaptiveMeshing = true;
  float m_AdaptiveTolerance = 0.1f;
  float m_MinSurfaceArea = 10.0f;
  bool m_AdaptiveDirectOnly = true;

  // Distribution settings. m_Distribution: bit 1 shoots direct energy, bit 2
  // indirect (reflected) energy.
  uint8_t m_Distribution = 3;
  bool m_UsePriorityList = true;
  bool m_UseOnlyPriority = false;
  ORV_NameTable m_PriorityList;
  ORV_NameTable m_GlobalExclude;  // exclude mode

  // Specular settings. m_SpecularDecay: 0 none, 1 inverse, 2 inverse square.
  bool m_DoSpecular = false;
  int32_t m_SpecularLimit = 5;
  int32_t m_SpecularSamples = 1;
  int32_t m_SpecularDecay = 0;
  bool m_SpecularDirectOnly = true;

  // Threads the calculation and the renderer use; 0: every core of the
  // machine. Results do not depend on it.
  int32_t m_ThreadCount = 0;

  // Import and export of solutions during rendering.
  bool m_ImportSolution = false;
  ORV_String m_ImportFile;
  bool m_ExportSolution = false;
  ORV_String m_ExportFile;
  // The importer and exporter of the current render cycle (owned by the
  // system, ended with DeleteThis; the solver reads and writes frames
  // through them).
  ORV_IOWorker* m_Importer = nullptr;
  ORV_IOWorker* m_Exporter = nullptr;

  // Preview options. m_FrontShading is a 1-based index into the front-shading
  // methods, m_BackShading a 0-based one into the back-shading methods.
  bool m_ShowSourcePatch = true;
  bool m_OverlayWireframe = false;
  uint8_t m_FrontShading = 2;
  uint8_t m_BackShading = 0;
  bool m_ShowSolution = true;

  // Preview view state, filled from the host's active viewport.
  ORV_Matrix4 m_ViewProjection{true};
  ORV_Matrix4 m_ViewMatrix{true};
  ORV_Matrix4 m_ViewNormalMatrix{true};
  float m_ViewFov = 42.0f / 57.2952f;  // radians
  float m_ViewFovDegrees = 42.0f;
  float m_ViewAspect = 1.0f;     // width / height
  float m_ViewInvAspect = 1.0f;  // height / width
  float m_ViewNear = 1.0f;
  float m_ViewFar = 1000.0f;
  bool m_ViewPerspective = true;
  float m_ViewFocalDistance = 1.0f;

  // Run-time state.
  // The three members other threads read while the render thread writes them
  // are atomic.
  std::atomic<int32_t> m_CurrentTime{-1};  // host time of the frame being rendered; -1 when none
  std::atomic<int32_t> m_RenderActive{0};  // 1 between a successful RenderBegin and RenderEnd
  std::atomic<bool> m_Running{false};      // a calculation is running
  int32_t m_SolutionFrame = -1;
  int32_t m_SolutionTime = 0;
  bool m_SolutionReady = false;
  int32_t m_CalculationTime = 0;  // clock ticks, accumulated over continued calculations
  int32_t m_StepsDone = 0;
  // The step limit and stop value a loaded solution was calculated with, as
  // its file stores them; -1 while the solution is the system's own
  // calculation, whose figures are the settings. The log shows these.
  int32_t m_SolutionMaxSteps = -1;
  float m_SolutionStopConvergence = -1.0f;
  float m_Convergence = 0.0f;  // remaining unsent fraction of the initial energy
  float m_TotalUnsent = 0.0f;
  ORV_Patch* m_Shooter = nullptr;
  ORV_Color3 m_SourceEnergy;
  int32_t m_StartClock = 0;
  bool m_IlluminationReset = false;
  ORV_String m_LogText;
  ORV_String m_ErrorText;
  bool m_HostFlag = false;

  // Module selection: the selected modules (not owned) and the ray tracer
  // worker of the selected ray accelerator (owned, ended with DeleteThis).
  ORV_Module* m_DistributionModule = nullptr;
  ORV_Module* m_RayAccelModule = nullptr;
  ORV_RayAccel* m_RayTracer = nullptr;

 protected:
  ~ORV_SystemState() = default;
};

// The state of a system the layers below it hold as a handle (defined by the
// system).
ORV_SystemState* Orv_GetSystemState(ORV_System* system);
