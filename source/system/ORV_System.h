#pragma once
// ORV_System: the one object that owns everything a calculation needs: every
// user setting, the run-time state of the render cycle and of the solution,
// the registered modules and the current selection among them, the ray tracer
// worker, the list of dialog windows to repaint and the host interface
// implementation. Exactly one instance serves the library, orv_SharedSystem
// (reached through Orv_GetSharedSystem); tests may build their own.
//
// Settings and run-time state are the public members of its base,
// ORV_SystemState, read and written directly by the panels, presets, scene
// file and script commands. The system reaches the host only
// through its ORV_HostInterface, installed with SetHostInterface.
//
// Locks: the solve lock guards the on-demand solve of FindRadiance, the render
// lock the render-cycle state, the trace lock the ray tracer during queries,
// the environment lock the structure of the environment. When two are held
// they are taken render before environment, and solve before environment or
// trace. All four are re-entrant for the owning thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "files/ORV_IOManager.h"
#include "files/ORV_IOParams.h"
#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_NameTable.h"
#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"
#include "modules/ORV_ModuleManager.h"
#include "modules/ORV_ModuleRegistry.h"
#include "modules/ORV_SystemState.h"
#include "modules/Orv_SharedSystem.h"
#include "platform/ORV_CriticalSection.h"
#include "platform/ORV_WindowHandle.h"
#include "system/ORV_AboutDlg.h"
#include "system/ORV_HostInterface.h"
#include "system/ORV_InfoWindow.h"

class ORV_Element;
class ORV_Environment;
class ORV_IOWorker;
class ORV_Module;
class ORV_Patch;
class ORV_Ray;
class ORV_TraceContext;
class ORV_RadProgressDlg;
class ORV_RayAccel;
class ORV_SolverContext;
class ORV_SpecularRay;
class ORV_ThreadPool;
class RendContext;
class RenderGlobalContext;

class ORV_System final : public ORV_SystemState, public ORV_ModuleRegistry {
 public:
  ORV_System();
  ~ORV_System();
  ORV_System(const ORV_System&) = delete;
  ORV_System& operator=(const ORV_System&) = delete;

  // Installs the host interface implementation. The system takes ownership:
  // it deletes the previous implementation at once and the last one in its
  // destructor. Null leaves the system without a host; then the forwarding
  // operations do nothing and answer 0, false or null (GetTicksPerFrame 1),
  // and a render cycle cannot begin.
  void SetHostInterface(ORV_HostInterface* host);
  ORV_HostInterface* GetHostInterface() const { return m_HostInterface; }

  // The owned environment; never null.
  ORV_Environment* GetEnvironment() const override { return m_Environment; }
  const ORV_Table<ORV_ObjectRef*>* GetFrameObjectRefs() const override;
  std::shared_ptr<ORV_ThreadPool> GetThreadPool() override;
  // The owned radiosity progress dialog; never null.
  ORV_RadProgressDlg* GetProgressDlg() const { return m_ProgressDlg; }
  ORV_ModuleManager* GetModuleManager() { return &m_ModuleManager; }

  // Master switches.
  bool GetEnableOrvane() const { return m_EnableOrvane; }
  // Stores the switch and repaints the dialogs; with updateLight also adds the
  // global illumination light to the scene (enable) or removes it.
  void SetEnableOrvane(bool enable, bool updateLight);
  bool GetEnableRadiosity() const { return m_EnableRadiosity; }
  void SetEnableRadiosity(bool enable) override;

  bool IsSystemActive() const { return m_RenderActive != 0; }
  // The host's current time divided by its ticks per frame (toward zero).
  int32_t GetCurrentFrame();

  // Repaints every registered dialog window (the argument is not used).
  void UpdateDialogs(ORV_WindowHandle window = nullptr) override;
  // Adds a window to, or removes it from, the windows UpdateDialogs repaints.
  void AddDialog(ORV_WindowHandle window);
  void RemoveDialog(ORV_WindowHandle window);
  // The windows UpdateDialogs repaints, in registration order.
  ORV_Table<ORV_WindowHandle> GetDialogs();

  // Forgets the solution and the render-cycle state and deletes the
  // environment's contents.
  void Reset() override;
  // Keeps the meshes and clears the light energy: every vertex's exitance and
  // every patch's unsent energy; the next calculation re-initialises the
  // energy on the existing meshes.
  void ResetIllumination();

  // The render cycle: RenderBegin, then per frame FrameBegin and any number of
  // FindRadiance queries, then RenderEnd. flags is not used. RenderBegin inside
  // a cycle and RenderEnd outside one are ignored; so is FrameBegin outside a
  // cycle (also when the host refused RenderBegin) and for the current time.
  void RenderBegin(int32_t time, uint32_t flags);
  void FrameBegin(int32_t time, const RendContext* rc, RenderGlobalContext* rgc);
  void RenderEnd(int32_t time);
  // Answers one radiance query into context.m_Radiance (black first). False,
  // with black, when the query's time is not the current frame. The first
  // query of a frame solves every active solver that is not up to date, on the
  // querying thread, while other querying threads wait.
  bool FindRadiance(ORV_SolverContext& context);
  // True when the next radiance query of the time would run a calculation
  // first (an active solver is not up to date for the current frame).
  bool IsSolvePending(int32_t time);
  // Between Begin and End (nested calls count), the caller vouches that the
  // solution is current and nothing changes the settings, the environment
  // or the ray tracer: radiance queries then skip the solve check and ray
  // queries of a tracer that holds for their time skip the trace lock, so
  // many threads query without waiting for each other. The renderer's rows
  // run so.
  void BeginReadOnlyQueries() { m_ReadOnlyQueries.fetch_add(1, std::memory_order_acq_rel); }
  void EndReadOnlyQueries() { m_ReadOnlyQueries.fetch_sub(1, std::memory_order_acq_rel); }
  // True between those calls: no radiance query runs the calculation then.
  bool InReadOnlyQueries() const { return m_ReadOnlyQueries.load(std::memory_order_acquire) > 0; }

  // Rebuilds m_LogText, the plain-text summary of the current solution: the
  // scene, the solution frame, the environment's validity interval in frames,
  // the block of every active solver (only while Orvane is enabled) and the
  // ray tracer's statistics. Lines end with "\r\n".
  void UpdateSystemLog() override;
  // Opens the log window (GetInfoWindow) with the last log built.
  void DisplayLog() { m_InfoWindow.Open(); }
  ORV_InfoWindow* GetInfoWindow() { return &m_InfoWindow; }
  ORV_AboutDlg* GetAboutDlg() { return &m_AboutDlg; }
  // Writes a log text to file in one step, with "\n" line ends. An empty
  // name (a cancelled file dialog) writes nothing and shows nothing; a file
  // that cannot be written is reported and left as it was. True when written.
  bool SaveLogFile(const char* file, const ORV_String& text);

  // Reads the solution of the frame from a solution file into the
  // environment, after asking whether to replace a non-empty environment.
  // Reports every failure except an empty name. True when the environment
  // holds an instance afterwards.
  bool LoadSolution(const ORV_String& file, int32_t frame);
  // Writes the environment as the solution of the frame. False without a
  // message for an empty name or environment; other failures are reported.
  // A failed save leaves an earlier file of that name as it was. With ask
  // clear, an existing file is replaced without the exporter's question.
  bool SaveSolution(const ORV_String& file, int32_t frame, bool ask = true);
  ORV_IOManager* GetIOManager() { return &m_IOManager; }

  // Closes the ray tracer, when there is one.
  void CloseRayTracer();
  // Nearest front-facing hit of the ray at the time, skipping the face from
  // names and the objects exclusions (may be null) excludes. False without a
  // ray tracer or when it cannot be built for the time; builds it under the
  // trace lock when it does not hold for the time.
  bool RayIntersect(const ORV_Ray& ray, ORV_TraceContext& from, ORV_TraceContext& hit, int32_t time,
                    ORV_NameTable* exclusions);
  // The same at the solution time with the global exclusion list, leaving the
  // face of the patch from (may be null). On a hit maps the answer to the
  // environment: hitElement receives the element of the hit patch that holds
  // the hit point, hit's normal the blend of the patch's corner normals at the
  // hit (not normalised) and its barycentric coordinates those of the point in
  // the element. True only when such an element exists.
  bool RayIntersect(const ORV_Ray& ray, ORV_Patch* from, ORV_Element*& hitElement, ORV_TraceContext& hit);
  // Follows a specular path from ray (whose m_Element receives the element
  // it hits): stops at the SpecularLimit depth, on a cancel in the progress
  // dialog or below 1e-10 of energy; otherwise decays the energy over the
  // segment (SpecularDecay), leaves it at the hit element's corners when the
  // path was reflected or refracted before and the surface is diffuse, and
  // goes on along the mirror direction and the refracted direction where the
  // surface reflects or transmits specularly.
  void SpecularRaytrace(ORV_SpecularRay& ray) override;

  // Module registration and selection.
  bool RegisterModule(ORV_Module* module) override;
  void RemoveAllModules();
  void SetDistributionModule(int index);
  void SetDistributionModule(uint32_t classID, uint32_t type);
  void SetRayAccelModule(int index);
  void SetRayAccelModule(uint32_t classID, uint32_t type);

  // Presets: named sections of the presets file (the host's
  // GetConfigureFileName) holding the calculation settings, the registered
  // distribution and ray-acceleration modules with their parameters, and the
  // selected ones. Names compare as the file's sections do (ASCII case and
  // surrounding blanks ignored).
  // The preset names of the file, in file order.
  void GetPresetNames(ORV_NameTable& names);
  // Writes the current settings under name, in one replacement of the file;
  // asks first when the name exists. False when cancelled or not written.
  bool SavePresets(const char* name);
  // Reads the preset into the settings and module parameters and selects its
  // modules. Keys the preset lacks leave their settings unchanged; values a
  // setter ignores are ignored. False when the name is not in the file.
  bool LoadPresets(const char* name);

  // Setters of the settings: each stores the value and repaints every
  // registered dialog. Values a setter ignores leave the setting unchanged
  // (and repaint nothing).
  void SetContinueCalculations(bool on) override;
  void SetMaxSteps(int32_t steps);
  void SetStopConvergence(float fraction);
  void SetUseConvergence(bool on);
  void SetUseAmbience(bool on);
  void SetUseGamma(bool on);
  void SetGamma(float gamma);
  void SetNormalizeOutput(bool on);
  void SetExcludeParticles(bool on);
  void SetPreviewUpdate(bool on);
  void SetUpdateSteps(int32_t steps);  // values below 1 are ignored (it is a divisor)
  void SetAutoVertexColors(bool on);
  void SetStandardLights(bool on);
  void SetValidateGeometry(bool on);
  void SetDoMeshing(bool on);
  void SetUseMinSubs(bool on);
  void SetMinSubdivisions(int32_t rounds);  // negative values are ignored
  void SetUseMaxArea(bool on);
  void SetMaxSurfaceArea(float area);  // negative values are ignored
  void SetDoAdaptiveMeshing(bool on);
  void SetAdaptiveTolerance(float tolerance);  // values below 1e-10 are ignored
  void SetMinSurfaceArea(float area);          // negative values are ignored
  void SetAdaptiveDirectOnly(bool on);
  void SetDistribution(uint8_t bits);
  void SetUsePriorityList(bool on);
  void SetUseOnlyPriority(bool on);
  void SetDoSpecular(bool on);
  void SetSpecularLimit(int32_t limit);
  void SetSpecularSamples(int32_t samples);
  void SetSpecularDecay(int32_t decay);
  void SetSpecularDirectOnly(bool on);
  void SetThreadCount(int32_t threads);  // negative values are ignored
  void SetImportSolution(bool on);
  // Also switches the import off when the name becomes empty, and on when a
  // name is given where there was none.
  void SetImportFile(const char* file);
  void SetExportSolution(bool on);
  // The same for the export.
  void SetExportFile(const char* file);
  void SetShowSourcePatch(bool on);
  void SetOverlayWireframe(bool on);
  void SetFrontShading(uint8_t method);  // 0 is stored as 1
  void SetBackShading(uint8_t method);
  void SetShowSolution(bool on);

  // Forwarding operations to the host interface implementation.
  ORV_WindowHandle GetRootWindow() override;
  void SystemRegisterDialog(ORV_WindowHandle window);
  void SystemUnRegisterDialog(ORV_WindowHandle window);
  void DisableKeyboardShortcuts();
  void EnableKeyboardShortcuts();
  int32_t GetSystemTime();
  int32_t GetTicksPerFrame() override;
  uint8_t ValidateEnvironment(int32_t time) override;
  void AddStandardLights() override;
  void UpdateSystemView(int32_t width, int32_t height);
  bool UpdateVertexColors(int32_t time, bool requested);
  void RemoveAllVertexColors();
  bool DispatchMessages() override;
  void SetupGlobalIllumLight();
  void RemoveGlobalIllumLight();
  float ConvertSystemMetric(float value);

  // The solution-file machinery: the IO manager and the request of
  // render-time imports.
  ORV_IOManager m_IOManager{&m_ModuleManager};
  ORV_IOParams m_ImportParams{this};

 private:
  template <class T>
  void Store(T& setting, T value) {
    setting = value;
    UpdateDialogs();
  }
  // Stores file as the file name of a solution import or export, switching
  // the matching flag as SetImportFile describes.
  void StoreSolutionFile(ORV_String& file, bool& flag, const char* name);

  // Ends a solution-file worker, when there is one, and clears the reference.
  static void EndSolutionWorker(ORV_IOWorker*& worker);
  // The export request of a render: the export file and the frame range of
  // the host's render time-range setting (defined by the host bridge,
  // MAXSystem/ORV_HostSettings.cpp).
  ORV_IOParams RenderExportParams();

  // Makes module the selected ray accelerator; on a change replaces the ray
  // tracer by a new worker of the module.
  void SelectRayAccel(ORV_Module* module);

  ORV_Environment* m_Environment;     // owned
  ORV_RadProgressDlg* m_ProgressDlg;  // owned
  ORV_InfoWindow m_InfoWindow;
  ORV_AboutDlg m_AboutDlg;
  ORV_CriticalSection m_DialogLock;  // guards m_Dialogs
  ORV_Table<ORV_WindowHandle> m_Dialogs;
  ORV_ModuleManager m_ModuleManager;
  ORV_HostInterface* m_HostInterface = nullptr;
  std::atomic<int32_t> m_ReadOnlyQueries{0};
  std::mutex m_ThreadPoolLock;  // guards m_ThreadPool
  std::shared_ptr<ORV_ThreadPool> m_ThreadPool;
};

// The library's one system.
extern ORV_System orv_SharedSystem;
