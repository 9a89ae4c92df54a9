/*
 * Runs the render cycle and holds the state its parts share: environment, ray tracer, solvers,
 * solution files and host interface. A render goes through RenderBegin, FrameBegin for each new
 * time, FindRadiance for the shading queries and RenderEnd; m_RenderActive and m_CurrentTime
 * decide which calls take effect. Solving is lazy: the first query of a frame starts it, and the
 * solver's rays come back through RayIntersect, which prepares the tracer when needed. Separate
 * locks cover the render cycle, solving, tracer set-up, the environment and the dialog list. Calls
 * to the host fall back to a neutral result when no host interface is installed.
 */
#include "system/ORV_System.h"

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_TraceContext.h"
#include "environment/ORV_Vertex.h"
#include "foundation/ORV_Ray.h"
#include "foundation/Orv_Triangle.h"
#include "modules/ORV_BuiltinModules.h"
#include "modules/ORV_IOWorker.h"
#include "modules/ORV_Module.h"
#include "modules/ORV_RayAccel.h"
#include "modules/ORV_SceneEnvironment.h"
#include "modules/ORV_Solver.h"
#include "modules/ORV_SolverContext.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_Rand.h"
#include "platform/Orv_WindowRepaint.h"
#include "system/ORV_ProgressDlgFactory.h"
#include "system/ORV_RenderSeed.h"

ORV_System orv_SharedSystem;

ORV_System* Orv_GetSharedSystem() { return &orv_SharedSystem; }

// The pointer converts to its base class here, so callers that know just ORV_SystemState need not
// see the full system class.
ORV_SystemState* Orv_GetSystemState(ORV_System* system) { return system; }

const ORV_Table<ORV_ObjectRef*>* ORV_System::GetFrameObjectRefs() const {
  return m_HostInterface ? m_HostInterface->GetFrameObjectRefs() : nullptr;
}

namespace {

// Modules of kind 7 derive from ORV_Solver.
ORV_Solver* SolverAt(ORV_ModuleManager& manager, int i) { return static_cast<ORV_Solver*>(manager.m_Solvers[i]); }

}  // namespace

// The environment must exist before Reset, which empties it. The values set after Reset override
// some of its own: m_Convergence, for example, starts at 0 here, while a later Reset leaves it at
// 1.
ORV_System::ORV_System() : m_Environment(new ORV_Environment(this)), m_ProgressDlg(Orv_CreateProgressDlg(this)) {
  m_GlobalExclude.m_Include = false;
  Reset();
  m_DistributionModule = nullptr;
  m_RayAccelModule = nullptr;
  m_RayTracer = nullptr;
  m_StepsDone = 0;
  m_Convergence = 0.0f;
  m_TotalUnsent = 0.0f;
  m_Shooter = nullptr;
  m_StartClock = 0;
  m_SourceEnergy.Black();
  m_HostInterface = Orv_CreateHostInterface(this);
  // The built-in modules attach to the shared system alone; another ORV_System instance must not
  // take them over. The destructor makes the same test before detaching them.
  if (this == &orv_SharedSystem) ORV_BuiltinModuleList::Shared().Attach(this);
}

// Takes down the workers, the host interface, the tracer and the progress dialog before the
// environment, which goes last.
ORV_System::~ORV_System() {
  EndSolutionWorker(m_Importer);
  EndSolutionWorker(m_Exporter);
  if (this == &orv_SharedSystem) ORV_BuiltinModuleList::Shared().Attach(nullptr);
  delete m_HostInterface;
  m_HostInterface = nullptr;
  if (m_RayTracer) m_RayTracer->DeleteThis();
  m_RayTracer = nullptr;
  Orv_DeleteProgressDlg(m_ProgressDlg);
  delete m_Environment;
}

// Takes ownership of host and deletes the previous implementation. The early return matters:
// installing the same pointer again would otherwise delete the object and keep a dangling pointer.
// Null is accepted and leaves the system without a host.
void ORV_System::SetHostInterface(ORV_HostInterface* host) {
  if (host == m_HostInterface) return;
  delete m_HostInterface;
  m_HostInterface = host;
}

// ---------------------------------------------------------------- switches

void ORV_System::SetEnableOrvane(bool enable, bool updateLight) {
  m_EnableOrvane = enable;
  UpdateDialogs();
  // With updateLight false the switch and the dialogs change but the scene's light is left alone.
  if (!updateLight) return;
  if (enable)
    SetupGlobalIllumLight();
  else
    RemoveGlobalIllumLight();
}

void ORV_System::SetEnableRadiosity(bool enable) {
  m_EnableRadiosity = enable;
  UpdateDialogs();
}

// Integer division drops the started part of a frame: at 160 ticks per frame, time 1000 gives
// frame 6. The zero test guards the division.
int32_t ORV_System::GetCurrentFrame() {
  const int32_t ticks = GetTicksPerFrame();
  if (ticks == 0) return 0;
  return GetSystemTime() / ticks;
}

// ----------------------------------------------------------------- dialogs

void ORV_System::UpdateDialogs(ORV_WindowHandle) {
  // Repaint outside the lock: a repaint may add or remove dialogs.
  const ORV_Table<ORV_WindowHandle> dialogs = GetDialogs();
  for (ORV_WindowHandle window : dialogs) Orv_RepaintWindow(window);
}

void ORV_System::AddDialog(ORV_WindowHandle window) {
  if (!window) return;
  ORV_Lock lock(m_DialogLock);
  // A window is listed once however often it is added, so a single RemoveDialog is enough to take
  // it out.
  if (m_Dialogs.Find(window) < 0) m_Dialogs.Append(window);
}

void ORV_System::RemoveDialog(ORV_WindowHandle window) {
  ORV_Lock lock(m_DialogLock);
  const int index = m_Dialogs.Find(window);
  if (index >= 0) m_Dialogs.Delete(index, 1);
}

// Returns a copy made under the lock, so the caller can walk it while other code adds or removes
// dialogs.
ORV_Table<ORV_WindowHandle> ORV_System::GetDialogs() {
  ORV_Lock lock(m_DialogLock);
  return m_Dialogs;
}

// ------------------------------------------------------------------ resets

void ORV_System::Reset() {
  // A full reset: the environment is deleted and the solution's frame, time and limits return to
  // their unset marks of -1. ResetIllumination is the lighter variant, which keeps the geometry.
  m_ContinueCalculations = false;
  m_SolutionFrame = -1;
  m_CurrentTime = -1;
  m_RenderActive = 0;
  m_IlluminationReset = false;
  m_StepsDone = 0;
  m_SolutionMaxSteps = -1;
  m_SolutionStopConvergence = -1.0f;
  m_Convergence = 1.0f;
  {
    // The inner block releases the lock before UpdateDialogs, so no repaint runs while the
    // environment is locked.
    ORV_Lock lock(m_EnvironmentLock);
    m_Environment->DeleteEnvironment();
  }
  UpdateDialogs();
}

// Clears the light but keeps instances, patches and elements, so a calculation can start again on
// the same mesh. Unlike Reset it sets m_ContinueCalculations and leaves m_SolutionFrame and
// m_CurrentTime as they are.
void ORV_System::ResetIllumination() {
  m_ContinueCalculations = true;
  m_RenderActive = 0;
  m_StepsDone = 0;
  m_Convergence = 1.0f;
  {
    ORV_Lock lock(m_EnvironmentLock);
    m_Environment->ResetVertexExitance();
    // Light still waiting to be sent lives in the patches, apart from the vertex exitance, so it
    // has to be cleared separately or the old energy would enter the new calculation.
    for (ORV_Instance* instance : m_Environment->m_Instances)
      for (ORV_Patch* patch : instance->m_Patches) patch->m_Unshot.Black();
  }
  m_IlluminationReset = true;
  UpdateDialogs();
}

// ------------------------------------------------------------ render cycle

void ORV_System::RenderBegin(int32_t time, uint32_t) {
  ORV_Lock lock(m_RenderLock);
  // A second begin during a running render does nothing; in particular it does not restart the
  // random sequence.
  if (m_RenderActive == 1) return;
  // Seeded ahead of the host's preparation, so random numbers drawn there repeat from render to
  // render as well.
  Orv_SRand(ORV_RENDER_SEED);
  // A refusal leaves m_RenderActive at 0, and FrameBegin and RenderEnd then return at once, so no
  // worker is opened and no solver is called.
  if (!m_HostInterface || !m_HostInterface->RenderBegin(time)) return;
  m_RenderActive = 1;
  // Forgets the last render's time; otherwise a new render of the same frame would be taken for a
  // repeated FrameBegin and skipped.
  m_CurrentTime = -1;
  m_HostInterface->ValidateEnvironment(time);

  if (m_ImportSolution && m_ExportSolution && m_ImportFile == m_ExportFile) {
    Orv_MessageBox(GetRootWindow(), "Import file is the same as the Export file.\nNot using export.",
                   "Orvane System Message", ORV_MB_OK);
    // This clears the setting itself, so export stays off for later renders until it is switched
    // on again.
    m_ExportSolution = false;
  }

  // Ends a worker that the previous RenderEnd left because it was not open, before the pointer is
  // reused. The importer gets the same treatment below.
  EndSolutionWorker(m_Exporter);
  if (m_ExportSolution && m_ExportFile.Length() > 0) {
    m_Exporter = m_IOManager.CreateExport(m_ExportFile.GetText());
    if (m_Exporter) m_Exporter->Open(RenderExportParams());
  }
  EndSolutionWorker(m_Importer);
  if (m_ImportSolution && m_ImportFile.Length() > 0) {
    m_Importer = m_IOManager.CreateImport(m_ImportFile.GetText());
    if (m_Importer) {
      m_ImportParams.m_FileName = m_ImportFile;
      // An importer that fails to open is dropped and its pointer nulled, and the render goes on
      // without an imported solution.
      if (!m_Importer->Open(m_ImportParams)) EndSolutionWorker(m_Importer);
    }
  }

  // Solvers begin last, when the environment's state and the import and export workers are
  // settled.
  for (int i = 0; i < m_ModuleManager.m_Solvers.Count(); ++i) SolverAt(m_ModuleManager, i)->RenderBegin(time);
}

void ORV_System::FrameBegin(int32_t time, const RendContext* rc, RenderGlobalContext* rgc) {
  ORV_Lock lock(m_RenderLock);
  // Outside a render cycle (none begun, or the host refused it) a frame would
  // start a calculation the host did not agree to.
  if (m_RenderActive == 0) return;
  // Repeated calls for the same time do the frame's work once.
  if (m_CurrentTime == time) return;
  m_CurrentTime = time;
  // An environment that still matches the scene only needs the new frame's
  // material data; any other state is left to the solver.
  if (m_HostInterface->ValidateEnvironment(time) == ORV_ENV_VALID) Orv_UpdateEnvironment(this, time);
  // The host prepares the frame ahead of the solvers, with the environment already checked for
  // this time.
  m_HostInterface->FrameBegin(time, rc, rgc);
  for (int i = 0; i < m_ModuleManager.m_Solvers.Count(); ++i) SolverAt(m_ModuleManager, i)->FrameBegin(time);
}

// Adds up the radiance of the active solvers, first solving the frame if that has not happened
// yet. Returns false, with black radiance, when the context's time is not the current frame's.
bool ORV_System::FindRadiance(ORV_SolverContext& context) {
  context.m_Radiance.Black();
  // While read-only queries are counted, no lock is taken and no solve is started; the query sums
  // what the solvers already hold.
  if (m_ReadOnlyQueries.load(std::memory_order_acquire) > 0) {
    if (context.m_Time != m_CurrentTime) return false;
  } else {
    // Of several threads asking at once, the first solves while the others wait here; they then
    // find IsSolved true and go straight to the sum.
    ORV_Lock lock(m_SolveLock);
    if (context.m_Time != m_CurrentTime) return false;
    for (int i = 0; i < m_ModuleManager.m_Solvers.Count(); ++i) {
      ORV_Solver* solver = SolverAt(m_ModuleManager, i);
      if (solver->IsActive() && !solver->IsSolved(context.m_Time)) solver->Solve(context.m_Time);
    }
  }
  for (int i = 0; i < m_ModuleManager.m_Solvers.Count(); ++i) {
    ORV_Solver* solver = SolverAt(m_ModuleManager, i);
    // Contributions add per channel: red values of 0.2 and 0.1 from two active solvers give 0.3.
    if (solver->IsActive()) context.m_Radiance += solver->GetRadiance(context);
  }
  return true;
}

// Makes the same test as FindRadiance without starting the solve. It takes the same lock, so a
// call from another thread waits until a running solve has finished.
bool ORV_System::IsSolvePending(int32_t time) {
  ORV_Lock lock(m_SolveLock);
  if (time != m_CurrentTime) return false;
  for (int i = 0; i < m_ModuleManager.m_Solvers.Count(); ++i) {
    ORV_Solver* solver = SolverAt(m_ModuleManager, i);
    if (solver->IsActive() && !solver->IsSolved(time)) return true;
  }
  return false;
}

void ORV_System::RenderEnd(int32_t time) {
  ORV_Lock lock(m_RenderLock);
  // An end without an accepted begin does nothing, which also covers a render the host refused.
  if (m_RenderActive == 0) return;
  m_RenderActive = 0;
  // Workers that are not open stay until the next render begins.
  if (m_Exporter && m_Exporter->IsOpen()) {
    // A failed close leaves any earlier file in place; say so, since the
    // solution of this render is not stored.
    if (!m_Exporter->Close())
      Orv_MessageBox(GetRootWindow(), "Saving Radiosity Solution Failed", "Orvane Exporter", ORV_MB_OK);
    EndSolutionWorker(m_Exporter);
  }
  if (m_Importer && m_Importer->IsOpen()) {
    m_Importer->Close();
    EndSolutionWorker(m_Importer);
  }
  // The log reports the ray tracer's statistics, so it is built before the
  // tracer is closed.
  UpdateSystemLog();
  // Closes the tracer but keeps the object, so the selected accelerator can be set up again for
  // the next render.
  CloseRayTracer();
  if (m_AutoVertexColors) UpdateVertexColors(time, false);
  // The reverse of RenderBegin: solvers end first and the host last, so the host's clean-up comes
  // after the solvers have finished with the frame.
  for (int i = 0; i < m_ModuleManager.m_Solvers.Count(); ++i) SolverAt(m_ModuleManager, i)->RenderEnd(time);
  if (m_HostInterface) m_HostInterface->RenderEnd(time);
}

// ---------------------------------------------------------------- solutions

void ORV_System::EndSolutionWorker(ORV_IOWorker*& worker) {
  // The pointer is taken by reference so that the caller's variable becomes null together with the
  // worker; a null worker is accepted, which makes repeated calls harmless.
  if (worker) worker->DeleteThis();
  worker = nullptr;
}

bool ORV_System::LoadSolution(const ORV_String& file, int32_t frame) {
  if (file.Length() == 0) return false;
  // The question appears just when there are instances to lose; an empty environment is loaded
  // into without asking.
  if (m_Environment->NumInstances() > 0 &&
      Orv_MessageBox(GetRootWindow(),
                     "This will reset the current radiosity solution.\nAre you sure you want to continue?",
                     "Orvane Global Illumination Tools", ORV_MB_YESNO) != ORV_IDYES)
    return false;
  ORV_IOWorker* importer = m_IOManager.CreateImport(file.GetText());
  if (!importer) {
    Orv_MessageBox(GetRootWindow(), "Loading Radiosity Solution Failed: Unknown File Extension", "Orvane Importer",
                   ORV_MB_OK);
    return false;
  }
  m_StepsDone = -1;  // the file did not provide a step count
  ORV_IOParams params(this);
  params.m_FileName = file;
  if (!importer->Open(params)) {
    importer->Close();
    EndSolutionWorker(importer);
    Orv_MessageBox(GetRootWindow(), "Loading Radiosity Solution Failed", "Orvane Importer", ORV_MB_OK);
    return false;
  }
  bool read;
  {
    // The lock covers the transfer alone, so the message boxes that may follow do not hold up
    // other users of the environment.
    ORV_Lock lock(m_EnvironmentLock);
    read = importer->TransferFrame(frame, m_Environment);
  }
  if (read)
    m_SolutionFrame = frame;
  else
    Orv_MessageBox(GetRootWindow(), "The loaded file doesn't have a valid radiosity solution for this frame",
                   "Orvane Importer", ORV_MB_OK);
  importer->Close();
  importer->DeleteThis();
  if (m_AutoVertexColors) UpdateVertexColors(GetSystemTime(), true);
  // Still -1 means the transfer set no step count; the statistics are then computed from the
  // loaded environment and the count becomes 0.
  if (m_StepsDone == -1) {
    ORV_Lock lock(m_EnvironmentLock);
    m_Environment->GetEnvironmentStats();
    m_StepsDone = 0;
  }
  UpdateSystemLog();
  return m_Environment->NumInstances() > 0;
}

bool ORV_System::SaveSolution(const ORV_String& file, int32_t frame, bool ask) {
  // With no file name or an empty environment there is nothing to write, and the caller gets false
  // without a message.
  if (file.Length() == 0 || m_Environment->NumInstances() == 0) return false;
  ORV_IOWorker* exporter = m_IOManager.CreateExport(file.GetText());
  if (!exporter) {
    Orv_MessageBox(GetRootWindow(), "Saving Radiosity Solution Failed", "Orvane Exporter", ORV_MB_OK);
    return false;
  }
  ORV_IOParams params(this);
  params.m_FileName = file;
  // Whether to ask before replacing an existing file is left to the exporter, which receives the
  // choice with its parameters.
  params.m_AskBeforeReplacing = ask;
  if (!exporter->Open(params)) {
    exporter->Close();
    EndSolutionWorker(exporter);
    Orv_MessageBox(GetRootWindow(), "Saving Radiosity Solution Failed", "Orvane Exporter", ORV_MB_OK);
    return false;
  }
  // Success needs both the transfer and the close. Close stands first in the combined test below
  // so that it runs even after a failed transfer.
  bool written;
  {
    ORV_Lock lock(m_EnvironmentLock);
    written = exporter->TransferFrame(frame, m_Environment);
  }
  // The file replaces an earlier one only when it closes complete.
  written = exporter->Close() && written;
  exporter->DeleteThis();
  if (!written) Orv_MessageBox(GetRootWindow(), "Saving Radiosity Solution Failed", "Orvane Exporter", ORV_MB_OK);
  return written;
}

void ORV_System::CloseRayTracer() {
  ORV_Lock lock(m_TraceLock);
  if (m_RayTracer) m_RayTracer->Close();
}

// Answers a ray query for a time, setting up the tracer on first use. False means no hit, no
// tracer or a failed set-up.
bool ORV_System::RayIntersect(const ORV_Ray& ray, ORV_TraceContext& from, ORV_TraceContext& hit, int32_t time,
                              ORV_NameTable* exclusions) {
  ORV_RayAccel* tracer;
  if (m_ReadOnlyQueries.load(std::memory_order_acquire) > 0) {
    tracer = m_RayTracer;
    // The path without a lock needs a tracer already valid for the time; otherwise the read-only
    // query falls through to the locked set-up as well.
    if (tracer && tracer->IsValid(time)) return tracer->Intersect(ray, from, hit, exclusions);
  }
  {
    ORV_Lock lock(m_TraceLock);
    tracer = m_RayTracer;
    if (!tracer) return false;
    // Validity is tested under the lock, so a thread that waited while another one did the set-up
    // does not repeat it.
    if (!tracer->IsValid(time) && !tracer->Setup(time, exclusions)) return false;
  }
  return tracer->Intersect(ray, from, hit, exclusions);
}

// Puts the environment's terms around the query above: the source patch becomes an object name and
// face index, and the hit's name and index are turned back into an element. Normal and barycentric
// coordinates in hit are rewritten to match that element's patch.
bool ORV_System::RayIntersect(const ORV_Ray& ray, ORV_Patch* from, ORV_Element*& hitElement, ORV_TraceContext& hit) {
  ORV_TraceContext source;
  if (from) {
    ORV_Instance* instance = from->GetInstance();
    if (instance) {
      source.m_ObjectName = instance->m_Name;
      // A patch's position in its instance's table serves as its face index; the hit is looked up
      // below by the same numbering.
      source.m_FaceIndex = instance->m_Patches.Find(from);
    }
  }
  if (!RayIntersect(ray, source, hit, m_SolutionTime, &m_GlobalExclude)) return false;
  if (hit.m_FaceIndex < 0) return false;

  ORV_Instance* instance = m_Environment->GetInstanceByName(hit.m_ObjectName.GetText());
  // An object or face the environment does not hold counts as a miss, which keeps the index below
  // within the table.
  if (!instance || hit.m_FaceIndex >= instance->m_Patches.Count()) return false;
  ORV_Patch* patch = instance->m_Patches[hit.m_FaceIndex];
  if (!patch) return false;
  // A refined patch consists of several elements, so the hit point decides which one receives the
  // result.
  ORV_Element* element = patch->GetPatchElement(hit.m_HitPoint);
  if (!element || !element->m_Vertex[0] || !element->m_Vertex[1] || !element->m_Vertex[2]) return false;
  for (const ORV_Vertex* corner : patch->m_Vertex)
    if (!corner) return false;
  // Assigned after every check has passed, so a false return leaves the caller's element
  // untouched.
  hitElement = element;

  // At this point the coordinates still refer to the whole patch, so the normal must be blended
  // before they are replaced. Coordinates (0.5, 0.5, 0) give the mean of the first two corner
  // normals; if those are perpendicular unit vectors, the result is about 0.71 long, as nothing
  // normalizes it here.
  const ORV_Vector3& bc = hit.m_BaryCoords;
  hit.m_Normal =
      patch->m_Vertex[0]->m_Normal * bc.x + patch->m_Vertex[1]->m_Normal * bc.y + patch->m_Vertex[2]->m_Normal * bc.z;
  hit.m_BaryCoords = Orv_BaryCoords(element->m_Vertex[0]->m_Position, element->m_Vertex[1]->m_Position,
                                    element->m_Vertex[2]->m_Position, hit.m_HitPoint);
  return true;
}

// ----------------------------------------------------------------- modules

bool ORV_System::RegisterModule(ORV_Module* module) {
  if (!m_ModuleManager.RegisterModule(module)) return false;
  const uint32_t type = module->GetType();
  // The count is read after registration, so 1 means this is the first module of its kind and it
  // becomes the selection. Later modules leave the selection as it is.
  if (type == ORV_TYPE_DISTRIBUTION && m_ModuleManager.m_DistributionMethods.Count() == 1) SetDistributionModule(0);
  if (type == ORV_TYPE_RAYACCEL && m_ModuleManager.m_RayAccelerators.Count() == 1) SetRayAccelModule(0);
  return true;
}

void ORV_System::RemoveAllModules() { m_ModuleManager.RemoveAllModules(); }

// An index outside the table, such as -1, selects the built-in distribution module.
void ORV_System::SetDistributionModule(int index) {
  const ORV_Table<ORV_Module*>& methods = m_ModuleManager.m_DistributionMethods;
  if (index >= 0 && index < methods.Count())
    m_DistributionModule = methods[index];
  else
    m_DistributionModule = ORV_BuiltinModuleList::Shared().Get(ORV_BUILTIN_DISTRIBUTION);
}

void ORV_System::SetDistributionModule(uint32_t classID, uint32_t type) {
  const ORV_Table<ORV_Module*>& methods = m_ModuleManager.m_DistributionMethods;
  for (ORV_Module* module : methods) {
    if (module->GetClassID() == classID && module->GetType() == type) {
      m_DistributionModule = module;
      return;
    }
  }
  // Without a match the first registered method is taken; with an empty table the present
  // selection stays.
  if (methods.Count() > 0) m_DistributionModule = methods[0];
}

// Follows the index rule of SetDistributionModule but goes through SelectRayAccel, because the
// worker must change together with the module.
void ORV_System::SetRayAccelModule(int index) {
  const ORV_Table<ORV_Module*>& accelerators = m_ModuleManager.m_RayAccelerators;
  if (index >= 0 && index < accelerators.Count())
    SelectRayAccel(accelerators[index]);
  else
    SelectRayAccel(ORV_BuiltinModuleList::Shared().Get(ORV_BUILTIN_RAYACCEL));
}

void ORV_System::SetRayAccelModule(uint32_t classID, uint32_t type) {
  const ORV_Table<ORV_Module*>& accelerators = m_ModuleManager.m_RayAccelerators;
  for (ORV_Module* module : accelerators) {
    if (module->GetClassID() == classID && module->GetType() == type) {
      SelectRayAccel(module);
      return;
    }
  }
  if (accelerators.Count() > 0) SelectRayAccel(accelerators[0]);
}

void ORV_System::SelectRayAccel(ORV_Module* module) {
  // Selecting the current module again keeps its worker, and with it any set-up already done.
  if (module == m_RayAccelModule) return;
  m_RayAccelModule = module;
  // Shares the lock with tracer set-up, so the worker is not exchanged while RayIntersect is
  // setting it up.
  ORV_Lock lock(m_TraceLock);
  if (m_RayTracer) m_RayTracer->DeleteThis();
  m_RayTracer = nullptr;
  if (!module) return;
  ORV_Object* worker = module->CreateWorker();
  // The cast gives null for a worker of another type; that worker is deleted just below and the
  // system is left without a tracer.
  m_RayTracer = dynamic_cast<ORV_RayAccel*>(worker);
  // A worker that is no ray accelerator cannot serve ray queries.
  if (worker && !m_RayTracer) worker->DeleteThis();
}

// -------------------------------------------------------------- forwarding

ORV_WindowHandle ORV_System::GetRootWindow() { return m_HostInterface ? m_HostInterface->GetRootWindow() : nullptr; }

void ORV_System::SystemRegisterDialog(ORV_WindowHandle window) {
  if (m_HostInterface) m_HostInterface->SystemRegisterDialog(window);
}

void ORV_System::SystemUnRegisterDialog(ORV_WindowHandle window) {
  if (m_HostInterface) m_HostInterface->SystemUnRegisterDialog(window);
}

void ORV_System::DisableKeyboardShortcuts() {
  if (m_HostInterface) m_HostInterface->DisableKeyboardShortcuts();
}

void ORV_System::EnableKeyboardShortcuts() {
  if (m_HostInterface) m_HostInterface->EnableKeyboardShortcuts();
}

int32_t ORV_System::GetSystemTime() { return m_HostInterface ? m_HostInterface->GetSystemTime() : 0; }

// The fallback is 1 rather than 0 because callers divide by it; with the fallback time of 0,
// GetCurrentFrame gives frame 0.
int32_t ORV_System::GetTicksPerFrame() { return m_HostInterface ? m_HostInterface->GetTicksPerFrame() : 1; }

// Without a host nothing can confirm that the environment matches a scene, so the answer is the
// state that asks for a rebuild.
uint8_t ORV_System::ValidateEnvironment(int32_t time) {
  return m_HostInterface ? m_HostInterface->ValidateEnvironment(time) : ORV_ENV_REBUILD;
}

void ORV_System::AddStandardLights() {
  if (m_HostInterface) m_HostInterface->AddStandardLights();
}

void ORV_System::UpdateSystemView(int32_t width, int32_t height) {
  if (m_HostInterface) m_HostInterface->UpdateSystemView(width, height);
}

// False covers both a missing host and a host that reports failure.
bool ORV_System::UpdateVertexColors(int32_t time, bool requested) {
  return m_HostInterface && m_HostInterface->UpdateVertexColors(time, requested);
}

void ORV_System::RemoveAllVertexColors() {
  if (m_HostInterface) m_HostInterface->RemoveAllVertexColors();
}

bool ORV_System::DispatchMessages() { return m_HostInterface && m_HostInterface->DispatchMessages(); }

void ORV_System::SetupGlobalIllumLight() {
  if (m_HostInterface) m_HostInterface->SetupGlobalIllumLight();
}

void ORV_System::RemoveGlobalIllumLight() {
  if (m_HostInterface) m_HostInterface->RemoveGlobalIllumLight();
}

// Without a host the length passes through unchanged, as if both units were the same.
float ORV_System::ConvertSystemMetric(float value) {
  return m_HostInterface ? m_HostInterface->ConvertSystemMetric(value) : value;
}
