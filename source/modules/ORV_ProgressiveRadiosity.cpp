/*
 * Solves global illumination by repeated shooting: a step sends the energy of one chosen patch
 * through a distribution worker, and what is left unsent measures the convergence. Solve drives a
 * calculation: it tries a stored solution, then Prepare builds or updates the environment, Run
 * alternates ChooseShooter and Step, and CloseEnvironment releases the worker. ChooseShooter hands
 * its choice to Step through m_Shooter and m_SourceEnergy in the system state, so it must run
 * before each Step. m_FrameReady gates GetRadiance, which reads the light back per face.
 */
#include "modules/ORV_ProgressiveRadiosity.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <thread>
#include <vector>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_LightInfo.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_SurfaceSampler.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_FileUtils.h"
#include "foundation/Orv_Triangle.h"
#include "modules/ORV_BuiltinModules.h"
#include "modules/ORV_DistributionMethod.h"
#include "modules/ORV_IOWorker.h"
#include "modules/ORV_PriorityTable.h"
#include "modules/ORV_SceneEnvironment.h"
#include "modules/ORV_SolveProgress.h"
#include "modules/ORV_SolverContext.h"
#include "modules/ORV_SystemState.h"
#include "modules/Orv_SharedSystem.h"
#include "platform/Orv_Clock.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_Rand.h"

ORV_ProgressiveRadiosity orv_ProgressiveRadiosity;
// Defined after the solver because objects of one source file are initialised in the order of
// their definitions; the entry thus receives the address of a constructed solver.
const ORV_BuiltinModule orv_ProgressiveRadiosityEntry(ORV_BUILTIN_SOLVER, &orv_ProgressiveRadiosity);

ORV_ProgressiveRadiosity* Orv_GetProgressiveRadiosity() { return &orv_ProgressiveRadiosity; }

namespace {

constexpr const char* kToolsCaption = "Orvane Global Illumination Tools";
constexpr const char* kErrorCaption = "ORVANE ERROR";

// The areas and gradients the log reports for a set of elements.
struct AreaFigures {
  float total = 0.0f;
  // Starts far above ordinary areas so that the first element replaces it. An object without
  // elements keeps 1e10, and merging that into the totals leaves their minimum alone.
  float minimum = 1e10f;
  float maximum = 0.0f;
  float gradient = 0.0f;

  void Add(const ORV_Element* e) {
    total += e->m_Area;
    if (e->m_Area < minimum) minimum = e->m_Area;
    if (e->m_Area > maximum) maximum = e->m_Area;
    const float g = e->GetGradient();
    if (g > gradient) gradient = g;
  }
  void Add(const AreaFigures& other) {
    total += other.total;
    if (other.minimum < minimum) minimum = other.minimum;
    if (other.maximum > maximum) maximum = other.maximum;
    if (other.gradient > gradient) gradient = other.gradient;
  }
};

// Appends one formatted line (bounded) to text.
void AppendLine(ORV_String& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(ORV_String& text, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  // Writes at most 511 characters and the terminator; longer text is cut rather than written past
  // the buffer.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  text += ORV_String(line);
}

constexpr const char* kEqualsLine = "=======================================================\r\n";

}  // namespace

// A null system selects the shared one. m_State is looked up from m_System, so m_System has to
// stay declared before m_State in the class.
ORV_ProgressiveRadiosity::ORV_ProgressiveRadiosity(ORV_System* system)
    : m_System(system ? system : Orv_GetSharedSystem()), m_State(Orv_GetSystemState(m_System)) {}

// Does nothing unless a calculation is still open, as CloseEnvironment returns at once when m_Open
// is false.
ORV_ProgressiveRadiosity::~ORV_ProgressiveRadiosity() { CloseEnvironment(); }

// ------------------------------------------------------------ module slots

bool ORV_ProgressiveRadiosity::IsActive() { return m_State->m_EnableRadiosity; }

void ORV_ProgressiveRadiosity::SetActive(bool active) { m_State->SetEnableRadiosity(active); }

void ORV_ProgressiveRadiosity::RenderBegin(int32_t) { m_FrameReady = false; }

void ORV_ProgressiveRadiosity::RenderEnd(int32_t) { m_FrameReady = false; }

// Light may be read for the frame when the environment is still valid at this time; otherwise
// GetRadiance answers black until Solve has finished.
void ORV_ProgressiveRadiosity::FrameBegin(int32_t time) {
  m_FrameReady = m_State->ValidateEnvironment(time) == ORV_ENV_VALID;
}

// With radiosity switched off there is nothing to wait for, so the answer is true. An invalid
// environment also drops a pending request to continue, since there is no usable solution to
// continue from. A valid one counts as unsolved just while continuing is requested.
bool ORV_ProgressiveRadiosity::IsSolved(int32_t) {
  if (!m_State->m_EnableRadiosity) return true;
  if (m_State->GetEnvironment()->m_ValidState != ORV_ENV_VALID) {
    m_State->m_ContinueCalculations = false;
    return false;
  }
  return !m_State->m_ContinueCalculations;
}

ORV_Color3 ORV_ProgressiveRadiosity::GetRadiance(const ORV_SolverContext& context) {
  ORV_Color3 black(0.0f, 0.0f, 0.0f);
  if (!m_FrameReady) return black;
  const ORV_Instance* instance = m_State->GetEnvironment()->GetInstanceByName(context.m_ObjectName.GetText());
  // The face number indexes the instance's patch table directly, so the table must keep one slot
  // per face, null slots included.
  if (!instance || context.m_Face < 0 || context.m_Face >= instance->m_Patches.Count()) return black;
  const ORV_Patch* patch = instance->m_Patches[context.m_Face];
  if (!patch || !patch->m_Surface || patch->m_Surface->m_Instance != instance) return black;
  return patch->GetSmoothRadiance(context.m_Barycentric);
}

ORV_String ORV_ProgressiveRadiosity::GetLogText() {
  const ORV_SystemState& s = *m_State;
  const ORV_Environment& env = *s.GetEnvironment();
  ORV_String text("        Progressive Radiosity Solver\r\n");
  text += ORV_String(kEqualsLine);
  // A negative figure means the solution carries none of its own, and the current setting is shown
  // instead. Prepare stores -1 in both for a new calculation; 0 still counts as a figure of the
  // solution.
  const int32_t maxSteps = s.m_SolutionMaxSteps >= 0 ? s.m_SolutionMaxSteps : s.m_MaxSteps;
  const float stop = s.m_SolutionStopConvergence >= 0.0f ? s.m_SolutionStopConvergence : s.m_StopConvergence;
  AppendLine(text, "Steps:\t\t\t%d (Out Of %d)\r\n", s.m_StepsDone, maxSteps);
  AppendLine(text, "Convergence:\t\t%g (Stop At: %g)\r\n", s.m_Convergence, stop);
  // Convergence is the unsent fraction, so 0.25 is reported as 75%.
  AppendLine(text, "Percent Complete:\t\t%.4g%%\r\n", (1.0f - s.m_Convergence) * 100.0f);
  // A negative time would become a huge number in the unsigned conversion, so it is shown as 0.
  const uint32_t time = s.m_CalculationTime > 0 ? static_cast<uint32_t>(s.m_CalculationTime) : 0u;
  AppendLine(text, "Total Calculations Time:\t%s\r\n", Orv_GetTimeString(time));
  AppendLine(text, "Objects:\t\t\t%d\r\n", env.m_Instances.Count());
  AppendLine(text, "Surfaces:\t\t\t%d\r\n", env.NumSurfaces());
  AppendLine(text, "Patches:\t\t\t%d\r\n", env.NumPatches());
  AppendLine(text, "Elements:\t\t\t%d\r\n", env.NumElements());
  AppendLine(text, "Vertices:\t\t\t%d\r\n", env.NumVertices());
  AppendLine(text, "Edges:\t\t\t%d\r\n", env.NumEdges());
  text += ORV_String(kEqualsLine);

  AreaFigures totals;
  for (const ORV_Instance* instance : env.m_Instances) {
    if (!instance) continue;
    AreaFigures own;
    for (const ORV_Patch* patch : instance->m_Patches)
      if (patch)
        for (const ORV_Element* e : patch->m_Elements)
          if (e) own.Add(e);
    int vertices = 0, edges = 0;
    for (const ORV_Surface* surface : instance->m_Surfaces)
      if (surface) {
        vertices += surface->m_Vertices.Count();
        edges += surface->m_Edges.Count();
      }
    // The totals are merged from each object's own figures, so the elements are walked once.
    totals.Add(own);
    AppendLine(text, "\tOBJECT:\t\t\t%s\r\n", instance->m_Name.GetText() ? instance->m_Name.GetText() : "");
    AppendLine(text, "\tSurfaces:\t\t\t%d\r\n", instance->m_Surfaces.Count());
    AppendLine(text, "\tPatches:\t\t\t%d\r\n", instance->m_Patches.Count());
    AppendLine(text, "\tElements:\t\t\t%d\r\n", instance->m_NumElements);
    AppendLine(text, "\tVertices:\t\t\t%d\r\n", vertices);
    AppendLine(text, "\tEdges:\t\t\t%d\r\n\r\n", edges);
    AppendLine(text, "\tSurface Area:\t\t%g\r\n", own.total);
    AppendLine(text, "\tMin Element Area:\t\t%g\r\n", own.minimum);
    AppendLine(text, "\tMax Element Area:\t\t%g\r\n", own.maximum);
    AppendLine(text, "\tMax Illumination Gradient:\t%g\r\n", own.gradient);
    text += ORV_String(kEqualsLine);
  }
  text += ORV_String("ENVIRONMENT TOTALS\r\n**********************************\r\n");
  AppendLine(text, "Total Surface Area:\t\t%g\r\n", totals.total);
  AppendLine(text, "Min Element Surface Area:\t%g\r\n", totals.minimum);
  AppendLine(text, "Max Element Surface Area:\t%g\r\n", totals.maximum);
  AppendLine(text, "Max Illumination Gradient:\t%g\r\n", totals.gradient);
  return text;
}

// -------------------------------------------------------------- the solve

void ORV_ProgressiveRadiosity::Solve(int32_t time) {
  // Stays false until the solution is complete, so GetRadiance gives black during the solve and
  // after a failed preparation.
  m_FrameReady = false;
  // The scene reaches the solver as the object references the host
  // interface gathered for the frame; without any there is nothing to solve.
  const ORV_Table<ORV_ObjectRef*>* refs = m_State->GetFrameObjectRefs();
  if (!refs || refs->Count() == 0) return;
  ORV_Environment* env = m_State->GetEnvironment();
  ORV_SolveProgress* dialog = Orv_GetSolveProgress(m_System);

  m_State->SetRunning(true);
  const int32_t ticks = m_State->GetTicksPerFrame();
  // With 160 ticks per frame, time 4800 is frame 30. A tick count of 0 would divide by zero, so
  // the time itself then serves as the frame number.
  m_State->m_SolutionFrame = ticks != 0 ? time / ticks : time;
  m_State->m_SolutionTime = time;

  // A stored solution of the frame takes the place of a calculation, unless
  // the user asked to continue it.
  ORV_IOWorker* importer = m_State->m_Importer;
  if (importer && importer->IsOpen()) {
    bool imported;
    {
      ORV_Lock lock(m_State->m_EnvironmentLock);
      imported = importer->TransferFrame(m_State->m_SolutionFrame, env);
    }
    // An imported frame ends the solve here without creating a worker. When continuing was
    // requested, control falls through instead and Prepare takes the imported environment as its
    // starting point.
    if (imported && !m_State->m_ContinueCalculations) {
      m_State->SetRunning(false);
      m_State->m_SolutionReady = true;
      m_State->UpdateDialogs();
      m_FrameReady = true;
      return;
    }
    if (!imported) m_State->Reset();
  }

  dialog->StartProgress(m_System);
  dialog->EnablePause(false);
  if (!Prepare(m_State->m_SolutionTime)) {
    // Nothing to shoot with: release the worker now rather than at the next
    // calculation.
    CloseEnvironment();
    dialog->EndProgress();
    // Marked valid although nothing was shot: IsSolved then goes by m_ContinueCalculations alone
    // and does not report the environment as invalid.
    env->m_ValidState = ORV_ENV_VALID;
    m_State->SetRunning(false);
    return;
  }

  Run();

  // Counts from m_StartClock, which Prepare sets, so parsing and meshing are included. A continued
  // calculation adds to the earlier time: 9000 before and 2000 now make 11000. This must be read
  // before SetContinueCalculations(false) below, or the earlier time would be replaced.
  const int32_t elapsed = static_cast<int32_t>(Orv_Clock() - m_State->m_StartClock);
  if (m_State->m_ContinueCalculations)
    m_State->m_CalculationTime += elapsed;
  else
    m_State->m_CalculationTime = elapsed;

  CloseEnvironment();
  m_State->m_SolutionReady = true;
  m_State->SetContinueCalculations(false);
  env->m_ValidState = ORV_ENV_VALID;

  ORV_IOWorker* exporter = m_State->m_Exporter;
  // Exports after the shooting has ended and the environment is marked valid, so the stored frame
  // holds the result of the whole run.
  if (exporter && exporter->IsOpen()) exporter->TransferFrame(m_State->m_SolutionFrame, env);

  m_State->UpdateDialogs();
  m_State->UpdateSystemLog();
  dialog->EndProgress();
  m_State->SetRunning(false);
  m_FrameReady = true;
}

bool ORV_ProgressiveRadiosity::CreateDistributor() {
  // Set before anything can fail, so that CloseEnvironment does its work even when no worker could
  // be created.
  m_Open = true;
  if (m_Distributor) {
    m_Distributor->DeleteThis();
    m_Distributor = nullptr;
  }
  ORV_Module* module = m_State->m_DistributionModule;
  ORV_Object* worker = module ? module->CreateWorker() : nullptr;
  // The kind test must come before the static_cast, which checks nothing itself. A worker of
  // another kind is destroyed, but a module that returns itself is neither used nor destroyed, as
  // the module is not this solver's to end.
  if (worker && worker->IsType(ORV_TYPE_DISTRIBUTION) && worker != module)
    m_Distributor = static_cast<ORV_DistributionMethod*>(worker);
  else if (worker && worker != module)
    worker->DeleteThis();
  if (!m_Distributor) {
    Orv_MessageBox(m_State->GetRootWindow(), "Couldn't create Distribution Method component.", kToolsCaption,
                   ORV_MB_OK);
    return false;
  }
  return true;
}

// Runs after the environment has been built or updated, in contrast to CreateDistributor, which
// comes first so that a missing method is reported before the long work starts.
bool ORV_ProgressiveRadiosity::InitDistributor() {
  if (m_Distributor && m_Distributor->Init(m_System)) return true;
  Orv_MessageBox(m_State->GetRootWindow(),
                 "ERROR: Distribution Method Failed To Initialize.\nPossible Problem: Insufficient Memory.",
                 kErrorCaption, ORV_MB_OK | ORV_MB_ICONERROR);
  return false;
}

// Readies the worker, mesh and emission for Run. False means the solve must not start, whether
// through failure or cancelling; the caller then closes the environment, so the early returns here
// leave the worker in place.
bool ORV_ProgressiveRadiosity::Prepare(int32_t time) {
  ORV_Environment* env = m_State->GetEnvironment();
  m_PrepareTime = time;
  m_State->m_StartClock = static_cast<int32_t>(Orv_Clock());
  if (!CreateDistributor()) return false;

  // An environment that is no longer valid cannot be updated. It is deleted, and clearing
  // m_ContinueCalculations sends the choice below to PrepareFull and makes Solve restart the
  // calculation time.
  if (env->m_ValidState != ORV_ENV_VALID) {
    {
      ORV_Lock lock(m_State->m_EnvironmentLock);
      env->DeleteEnvironment();
    }
    m_State->m_ContinueCalculations = false;
  }

  Status("Preparing Environment...");
  // From here the solution is this calculation's, with the settings' figures.
  m_State->m_SolutionMaxSteps = -1;
  m_State->m_SolutionStopConvergence = -1.0f;
  bool update = m_State->m_ContinueCalculations;
  // 1 means that nothing has been sent yet; ChooseShooter replaces it with the measured fraction.
  m_State->m_Convergence = 1.0f;
  m_State->m_TotalUnsent = 0.0f;
  {
    ORV_Lock lock(m_State->m_EnvironmentLock);
    // The old shooter may belong to a mesh that is about to be rebuilt. It is cleared under the
    // lock because the preview reads it.
    m_State->m_Shooter = nullptr;
    env->ResetAmbient();
  }
  // Continuing needs instances to work on; without them the full preparation is the one way to get
  // any.
  if (env->m_Instances.Count() == 0) {
    m_State->m_ContinueCalculations = false;
    update = false;
  }
  if (!(update ? PrepareUpdate(time) : PrepareFull(time))) return false;
  // Cleared after either path: PrepareFull sets up the emission in any case, and PrepareUpdate
  // does so when this flag is set, so it must not be cleared earlier.
  m_State->m_IlluminationReset = false;

  if (!InitDistributor()) return false;
  if (Cancelled()) return false;
  {
    ORV_Lock lock(m_State->m_EnvironmentLock);
    env->FindMaxIntensity();
  }
  Status("Finished Preparing Environment.");
  return !Cancelled();
}

bool ORV_ProgressiveRadiosity::PrepareFull(int32_t time) {
  ORV_Environment* env = m_State->GetEnvironment();
  // Reset here and not in PrepareUpdate, so a continued calculation goes on counting and
  // m_MaxSteps limits the steps of all its runs together.
  m_State->m_StepsDone = 0;
  if (!Orv_ParseEnvironment(m_System, time)) {
    // A parse that fails without an error text ends without a message box.
    if (m_State->m_ErrorText.Length() > 0) {
      ORV_String message("ERROR: ");
      message += m_State->m_ErrorText;
      Orv_MessageBox(m_State->GetRootWindow(), message.GetText(), kErrorCaption, ORV_MB_OK | ORV_MB_ICONERROR);
    }
    m_State->Reset();
    return false;
  }
  Status("Performing Initial Meshing...");
  // Meshing comes before InitEmission, because the emission shown at a vertex is divided by the
  // number of elements around it, and splitting changes that number.
  if (m_State->m_DoMeshing && !InitialMeshing()) return false;
  if (Cancelled()) return false;
  InitEmission();
  if (m_State->m_StandardLights) AddStandardLights();
  env->GetEnvironmentStats();
  return true;
}

bool ORV_ProgressiveRadiosity::PrepareUpdate(int32_t time) {
  ORV_Environment* env = m_State->GetEnvironment();
  Orv_UpdateEnvironment(m_System, time);
  if (Cancelled()) return false;
  // Unless the illumination was reset, the emission is not set up again here, so InitEmission does
  // not overwrite the unshot energy left by the earlier steps. After a reset the emission starts
  // afresh on the existing mesh.
  if (m_State->m_IlluminationReset) {
    InitEmission();
    if (Cancelled()) return false;
    if (m_State->m_StandardLights) AddStandardLights();
    if (Cancelled()) return false;
    env->GetEnvironmentStats();
    if (Cancelled()) return false;
  }
  return true;
}

void ORV_ProgressiveRadiosity::AddStandardLights() {
  Status("Adding Standard Light Contributions...");
  m_State->AddStandardLights();
}

// ---------------------------------------------------------------- emission

void ORV_ProgressiveRadiosity::InitEmission() {
  ORV_Environment* env = m_State->GetEnvironment();
  ORV_SurfaceSampler* sampler = Orv_GetSurfaceSampler();
  // The vertex exitance, like the two environment figures below, is built up by addition, so a
  // second call without these resets would count the emission twice.
  env->ResetVertexExitance();
  env->m_EmittedPower = 0.0f;
  env->m_EmitterArea = 0.0f;
  for (ORV_Instance* instance : env->m_Instances) {
    if (!instance) continue;
    for (int k = 0; k < instance->m_Patches.Count(); ++k) {
      ORV_Patch* patch = instance->m_Patches[k];
      if (!patch) continue;
      m_State->DispatchMessages();
      // Unshot energy is energy per unit area: the emission at the patch,
      // however finely the emitter is tessellated.
      if (!sampler || !sampler->SampleEmission(instance, k, ORV_CENTERBC, patch->m_Unshot)) patch->m_Unshot.Black();
      const ORV_Color3& u = patch->m_Unshot;
      if (u.r + u.g + u.b != 0.0f) {
        patch->m_State |= ORV_PATCH_DIRECTSOURCE;
        // Power is the summed component magnitudes times the area: an emission of (2, 1, 1) on a
        // patch of area 3 adds 12.
        env->m_EmittedPower += (std::fabs(u.r) + std::fabs(u.g) + std::fabs(u.b)) * patch->m_Area;
        env->m_EmitterArea += patch->m_Area;
      } else {
        // A patch that does not emit must lose the bit, which may remain from an earlier emission;
        // Orv_PassesDistribution would otherwise file its reflected energy as direct.
        patch->m_State &= static_cast<uint8_t>(~ORV_PATCH_DIRECTSOURCE);
      }
      if (!patch->m_Surface || !(patch->m_Surface->m_Flags & ORV_SURFACE_SHOWEMISSION)) continue;
      for (ORV_Element* e : patch->m_Elements) {
        if (!e) continue;
        for (ORV_Vertex* v : e->m_Vertex) {
          if (!v) continue;
          const int around = v->GetNumElements();
          // Each element adds its share, so where four elements of the same emitter meet, four
          // times u / 4 gives u. Next to dark elements the vertex gets less, which blends the
          // edge. A count of 0 is taken as 1 to avoid dividing by zero.
          v->m_Exitance += u * (1.0f / static_cast<float>(around > 0 ? around : 1));
        }
      }
    }
  }
}

// ----------------------------------------------------------------- meshing

bool ORV_ProgressiveRadiosity::InitialMeshing() {
  ORV_Environment* env = m_State->GetEnvironment();
  // Held over all the passes, so that code taking the same lock does not meet a half-split mesh.
  ORV_Lock lock(m_State->m_EnvironmentLock);
  bool changed = false;
  // The fixed number of rounds comes first, and the area pass then splits just what is still too
  // large. A pass returns false when the user stops it; it has already reset the state by then, so
  // no mesh repair follows.
  if ((env->m_Flags & ORV_CRITERIA_MINSUBDIVISIONS) && !MinimumSubdivisionPass(changed)) return false;
  if ((env->m_Flags & ORV_CRITERIA_MAXAREA) && !MaximumAreaPass(changed)) return false;
  // The light stops where another object stands on a surface: the mesh
  // follows those lines more closely.
  if (m_State->m_ContactLevels > 0 && env->RefineContacts(m_State->m_ContactLevels)) changed = true;
  if (changed) env->FixMeshing();
  return true;
}

bool ORV_ProgressiveRadiosity::MeshingStats() {
  // UpdateStats returns true to ask for a stop, the reverse of this method's result. The reset is
  // done here so that the passes can simply return false.
  if (!Orv_GetSolveProgress(m_System)->UpdateStats()) return true;
  m_State->Reset();
  return false;
}

bool ORV_ProgressiveRadiosity::MinimumSubdivisionPass(bool& changed) {
  ORV_Environment* env = m_State->GetEnvironment();
  Status("Meshing: Minimum Element Subdivisions");
  std::vector<ORV_Element*> round;
  for (int i = 0; i < env->m_Instances.Count(); ++i) {
    ORV_Instance* instance = env->m_Instances[i];
    if (!instance || !(instance->m_Flags & ORV_CRITERIA_MINSUBDIVISIONS)) continue;
    for (int j = 0; j < instance->m_Patches.Count(); ++j) {
      ORV_Patch* patch = instance->m_Patches[j];
      ORV_Surface* surface = patch ? patch->m_Surface : nullptr;
      if (!surface) continue;
      const int32_t n = surface->GetMinSubdivisions();
      if (Cancelled()) {
        m_State->Reset();
        return false;
      }
      if (!surface->UseMinSubdivisions()) continue;
      for (int32_t k = 0; k < n; ++k) {
        // Each round works on a copy, because SubdivideElement changes the patch's element table
        // during the walk. New elements wait for the next round: if a split makes four, two rounds
        // turn one element into 16.
        round.assign(patch->m_Elements.begin(), patch->m_Elements.end());
        for (ORV_Element* e : round) {
          env->SubdivideElement(j, e);
          changed = true;
        }
      }
      // Refreshes the figures at patches 0, 50, 100 and so on, as doing it for each patch would
      // slow the pass.
      if (j % 50 == 0 && !MeshingStats()) return false;
    }
    if (!MeshingStats()) return false;
  }
  return true;
}

bool ORV_ProgressiveRadiosity::MaximumAreaPass(bool& changed) {
  ORV_Environment* env = m_State->GetEnvironment();
  Status("Meshing: Maximum Element Surface Areas");
  long visited = 0;
  for (int i = 0; i < env->m_Instances.Count(); ++i) {
    ORV_Instance* instance = env->m_Instances[i];
    if (!instance || !(instance->m_Flags & ORV_CRITERIA_MAXAREA)) continue;
    for (int j = 0; j < instance->m_Patches.Count(); ++j) {
      ORV_Patch* patch = instance->m_Patches[j];
      ORV_Surface* surface = patch ? patch->m_Surface : nullptr;
      if (!surface || !surface->UseMaxArea()) continue;
      const float maxArea = surface->GetMaxArea();
      int k = 0;
      while (k < patch->m_Elements.Count()) {
        ORV_Element* e = patch->m_Elements[k];
        ++visited;
        // The margin keeps rounding from causing a split: with a maximum of 1, an area of 1.000005
        // is left alone.
        if (e && e->m_Area - maxArea > 1e-5f) {
          const int before = patch->m_Elements.Count();
          env->SubdivideElement(j, e);
          // An element that could not be split (no memory) is passed over,
          // or the walk would meet it again for ever.
          if (patch->m_Elements.Count() == before && patch->m_Elements[k] == e) {
            ++k;
            continue;
          }
          changed = true;
          // A split rearranges the element table, so positions already passed may hold new
          // elements; the walk starts again and ends when a full pass finds nothing too large.
          k = 0;
          continue;
        }
        ++k;
      }
      if (visited % 100 == 0 && !MeshingStats()) return false;
    }
    if (!MeshingStats()) return false;
  }
  return true;
}

// ---------------------------------------------------------------- shooting

void ORV_ProgressiveRadiosity::Run() {
  // Shoots until Step reports the end or the user cancels. Pausing is allowed just for this phase,
  // since the preparation has no point at which it waits.
  ORV_SolveProgress* dialog = Orv_GetSolveProgress(m_System);
  ORV_Environment* env = m_State->GetEnvironment();
  dialog->EnablePause(true);
  // The first shooter has to be chosen before the loop, because Step takes a null shooter as the
  // end of the solve.
  ChooseShooter();
  dialog->UpdateProgress();
  while (!Step()) {
    {
      ORV_Lock lock(m_State->m_EnvironmentLock);
      env->FindMaxIntensity();
    }
    if (WaitWhilePaused()) break;
    ChooseShooter();
    dialog->UpdateProgress();
    const int32_t every = m_State->m_UpdateSteps;
    // The test for a positive interval also guards the modulo against zero. An interval of 10
    // renders after steps 10, 20 and 30.
    if (m_State->m_PreviewUpdate && m_State->m_StepsDone > 0 && every > 0 && m_State->m_StepsDone % every == 0) {
      Status("Rendering Preview...");
      dialog->RenderPreview();
    }
  }
  {
    // Reached after a normal end and after a cancel alike, so a solution that was stopped early
    // gets the same final treatment.
    ORV_Lock lock(m_State->m_EnvironmentLock);
    env->LeaveOutHiddenElements();
  }
  dialog->EnablePause(false);
}

bool ORV_ProgressiveRadiosity::WaitWhilePaused() {
  // Sleeps a millisecond between polls so that the wait does not occupy a processor. Cancelling
  // ends the pause too, and the result tells the caller whether to stop.
  ORV_SolveProgress* dialog = Orv_GetSolveProgress(m_System);
  while (dialog->CheckPause() && !dialog->CheckCancel()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return dialog->IsCancelled();
}

bool ORV_ProgressiveRadiosity::Cancelled() { return Orv_GetSolveProgress(m_System)->CheckCancel(); }

void ORV_ProgressiveRadiosity::Status(const char* text) { Orv_GetSolveProgress(m_System)->SetStatusText(text); }

bool ORV_ProgressiveRadiosity::RefinementApplies() {
  // Step asks this before the shot and again after it, as the dialog's meshing choice can change
  // in between. With m_AdaptiveDirectOnly set, the answer depends on the shooter's direct-source
  // bit, so that bit must stay untouched until the step is over.
  const ORV_Patch* shooter = m_State->m_Shooter;
  return (m_State->GetEnvironment()->m_Flags & ORV_CRITERIA_MAXGRADIENT) &&
         Orv_GetSolveProgress(m_System)->UseMeshing() &&
         (!m_State->m_AdaptiveDirectOnly || (shooter && (shooter->m_State & ORV_PATCH_DIRECTSOURCE)));
}

namespace {

// The light of the environment saved before a shot that refinement may undo,
// and the elements marked for subdivision, numbered across the environment.
struct RefinementBuffers {
  ORV_Color3* patchLight = nullptr;
  ORV_Color3* vertexLight = nullptr;
  std::vector<ORV_Color3> elementExcess;
  uint8_t* marks = nullptr;
  int patches = 0, vertices = 0, elements = 0;

  ~RefinementBuffers() {
    FreeLight();
    delete[] marks;
  }
  // Sizes the buffers for the mesh as it is now; they are of no use once it has been split. At
  // least one entry is allocated, so a null pointer can only mean lack of memory. After a partial
  // failure the destructor frees what was obtained.
  bool Allocate(const ORV_Environment& env) {
    patches = env.NumPatches();
    vertices = env.NumVertices();
    elements = env.NumElements();
    patchLight = new (std::nothrow) ORV_Color3[patches > 0 ? patches : 1]();
    vertexLight = new (std::nothrow) ORV_Color3[vertices > 0 ? vertices : 1]();
    marks = new (std::nothrow) uint8_t[elements > 0 ? elements : 1]();
    try {
      elementExcess.reserve(static_cast<size_t>(elements > 0 ? elements : 1));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return patchLight && vertexLight && marks;
  }
  // Lets Step give the light copies back before splitting needs memory, while the marks stay. The
  // pointers are nulled because the destructor calls this again.
  void FreeLight() {
    delete[] patchLight;
    delete[] vertexLight;
    patchLight = vertexLight = nullptr;
    elementExcess = {};
  }
};

// Marks every element whose gradient is too steep and that is still large
// enough to split; returns how many were marked.
int MarkSteepElements(const ORV_Environment& env, RefinementBuffers& buffers) {
  // n numbers the element slots across the environment, null slots included. SubdivideMarked must
  // count in exactly the same order, or the marks would fall on other elements.
  int marked = 0, n = 0;
  for (const ORV_Instance* instance : env.m_Instances) {
    if (!instance) continue;
    const bool criteria = (instance->m_Flags & ORV_CRITERIA_MAXGRADIENT) != 0;
    for (const ORV_Patch* patch : instance->m_Patches) {
      if (!patch) continue;
      const ORV_Surface* surface = patch->m_Surface;
      if (!criteria || !surface || !surface->UseMaxGradient()) {
        // Patches outside the criteria are not examined, but their elements still take up numbers.
        n += patch->m_Elements.Count();
        continue;
      }
      const float maxGradient = surface->GetMaxGradient();
      const float minArea = surface->GetMinArea();
      for (const ORV_Element* e : patch->m_Elements) {
        // The area test ends the repeated refinement: an element at or below the minimum area is
        // not marked, however steep its gradient.
        if (n < buffers.elements && e && e->GetGradient() > maxGradient && e->m_Area > minArea) {
          buffers.marks[n] = 1;
          ++marked;
        }
        ++n;
      }
    }
  }
  return marked;
}

// Subdivides the marked elements. They are gathered per patch first, as
// each subdivision changes the patch's element table; one that an earlier
// subdivision already merged away is no longer in the table and is skipped.
void SubdivideMarked(ORV_Environment& env, const RefinementBuffers& buffers) {
  std::vector<ORV_Element*> marked;
  int n = 0;
  for (ORV_Instance* instance : env.m_Instances) {
    if (!instance) continue;
    for (int j = 0; j < instance->m_Patches.Count(); ++j) {
      ORV_Patch* patch = instance->m_Patches[j];
      if (!patch) continue;
      marked.clear();
      // The whole table is numbered before the first split of this patch, so the new elements do
      // not shift n.
      for (ORV_Element* e : patch->m_Elements) {
        if (n < buffers.elements && buffers.marks[n]) marked.push_back(e);
        ++n;
      }
      for (ORV_Element* e : marked)
        if (patch->m_Elements.Find(e) >= 0) env.SubdivideElement(j, e);
    }
  }
}

}  // namespace

// Returns true when the solve is over and false when another step may follow. The shot is repeated
// on a finer mesh, with the same shooter and energy, until no element is too steep.
bool ORV_ProgressiveRadiosity::Step() {
  ORV_SystemState* system = m_State;
  ORV_Environment* env = system->GetEnvironment();
  // Counted before the limit is tested: with m_MaxSteps 10, the tenth call returns without
  // shooting.
  system->m_StepsDone += 1;
  if (system->m_StepsDone >= system->m_MaxSteps) return true;
  ORV_Patch* shooter = system->m_Shooter;
  if (!shooter) return true;
  Status("Calculating Global Illumination Step...");
  // The convergence was measured by the last ChooseShooter; with a stop value of 0.1, an unsent
  // fraction of 0.08 ends the solve.
  if (system->m_UseConvergence && system->m_Convergence < system->m_StopConvergence) return true;
  if (Cancelled()) return true;

  for (;;) {
    const bool refine = RefinementApplies();
    // Created anew in each round, because the split of the previous round changed the number of
    // vertices and elements.
    RefinementBuffers buffers;
    if (refine) {
      if (!buffers.Allocate(*env)) {
        // No shot this step: the energy goes back to the shooter, so it is
        // shot later rather than lost.
        ORV_Lock lock(system->m_EnvironmentLock);
        shooter->m_Unshot += system->m_SourceEnergy;
        return false;
      }
      Orv_SaveLightInfo(env, buffers.patchLight, buffers.vertexLight, buffers.patches, buffers.vertices);
      Orv_SaveElementExcess(env, buffers.elementExcess);
    }

    if (m_Distributor) {
      // The preview reads the light under the same lock.
      ORV_Lock lock(system->m_EnvironmentLock);
      m_Distributor->Distribute(shooter);
    }

    // Cancelling here keeps the shot that was just made and skips the refinement.
    if (WaitWhilePaused()) break;
    // Without the light saved before the shot there is nothing to undo.
    if (!refine || !RefinementApplies()) break;

    Status("Adaptive Meshing...");
    if (MarkSteepElements(*env, buffers) == 0) break;
    {
      ORV_Lock lock(system->m_EnvironmentLock);
      // The undo must come before the split: the saved arrays are ordered by the old mesh and no
      // longer fit the new one. Without it the next round would add the same shot a second time.
      Orv_RestoreLightInfo(env, buffers.patchLight, buffers.vertexLight, buffers.patches, buffers.vertices);
      Orv_RestoreElementExcess(env, buffers.elementExcess);
      buffers.FreeLight();
      SubdivideMarked(*env, buffers);
      Status("Fixing Mesh...");
      env->FixMeshing();
    }
    Status("Adaptive Meshing...");
    Orv_GetSolveProgress(m_System)->UpdateStats();
  }

  // The patch's own emission has now been sent. Whatever it holds or receives from here on is
  // reflected light, which Orv_PassesDistribution admits under bit 2.
  shooter->m_State &= static_cast<uint8_t>(~ORV_PATCH_DIRECTSOURCE);
  return false;
}

// Selects the patch for the next Step and measures the convergence in the same walk. A null
// shooter is left when nothing qualifies, and that makes Step end the solve.
void ORV_ProgressiveRadiosity::ChooseShooter() {
  ORV_SystemState* system = m_State;
  ORV_Environment* env = system->GetEnvironment();
  // The shooter and the unsent energies are the preview's to read under it.
  ORV_Lock lock(system->m_EnvironmentLock);
  system->m_Shooter = nullptr;
  const bool priority = system->m_UsePriorityList;
  ORV_Instance* picked = nullptr;
  if (priority) {
    picked = PickInstance();
    if (!picked) return;
  }

  float total = 0.0f, best = 0.0f;
  ORV_Patch* shooter = nullptr;
  for (ORV_Instance* instance : env->m_Instances) {
    // PickInstance has just filled these sums, so in priority mode objects with no energy under
    // the filter are skipped, and their patches do not count towards the total.
    if (!instance || (priority && instance->m_UnsentSum == 0.0f)) continue;
    for (ORV_Patch* patch : instance->m_Patches) {
      if (!patch) continue;
      system->DispatchMessages();
      const float u = Orv_UnsentPower(patch);
      total += u;
      // best starts at 0, so a patch without energy is not chosen; of equal patches the first one
      // wins. The total above also includes patches that fail this test, because their energy is
      // still unsent.
      if (u > best && (!priority || instance == picked) && Orv_PassesDistribution(system->m_Distribution, patch)) {
        shooter = patch;
        best = u;
      }
    }
  }

  system->m_Shooter = shooter;
  if (shooter) {
    // The energy moves from the patch to m_SourceEnergy, so light that reaches the patch during
    // its own shot starts from zero and is not mixed with what is being sent.
    system->m_SourceEnergy = shooter->m_Unshot;
    shooter->m_Unshot.Black();
  } else {
    system->m_SourceEnergy.Black();
  }
  // Keeps the fraction at or below 1. An unsent total of 30 out of 120 gives a convergence of
  // 0.25; when there is practically no energy at all, 1 is used instead of dividing by nearly
  // zero.
  if (total > env->m_TotalUnshot) total = env->m_TotalUnshot;
  system->m_TotalUnsent = total;
  system->m_Convergence = env->m_TotalUnshot < 1e-10f ? 1.0f : total / env->m_TotalUnshot;
}

// Draws the object that may shoot next. Objects named in the priority list go to table a and the
// others to b, each sorted by energy; a random number then picks the table and the place in it.
ORV_Instance* ORV_ProgressiveRadiosity::PickInstance() {
  ORV_SystemState* system = m_State;
  ORV_Environment* env = system->GetEnvironment();
  ORV_Table<ORV_Instance*> rest;
  for (ORV_Instance* instance : env->m_Instances)
    if (instance) {
      Orv_SumPriorityEnergy(instance, system->m_Distribution);
      rest.Append(instance);
    }

  ORV_Table<ORV_Instance*> a, b;
  for (const ORV_String& name : system->m_PriorityList) {
    for (int i = 0; i < rest.Count(); ++i) {
      if (!(rest[i]->m_Name == name)) continue;
      ORV_Instance* instance = rest[i];
      // Removing the object keeps it out of table b. The loop must stop afterwards since the
      // positions have shifted; each list entry therefore takes one object, and a repeated name
      // takes the next object so named.
      rest.Delete(i, 1);
      Orv_InsertByEnergy(a, instance);
      break;
    }
  }
  // With only priority objects wanted, b stays empty as long as a holds something. Once the listed
  // objects have no energy left, the others get their turn.
  if (!(system->m_UseOnlyPriority && a.Count() > 0))
    for (ORV_Instance* instance : rest) Orv_InsertByEnergy(b, instance);
  if (a.Count() == 0 && b.Count() == 0) return nullptr;

  const float r = static_cast<float>(Orv_Rand()) * (1.0f / static_cast<float>(ORV_RAND_MAX));
  if (a.Count() > 0 && system->m_UsePriorityList) {
    if (system->m_UseOnlyPriority) return a[Orv_SkewedIndex(a.Count(), r)];
    // Table a gets 70% of the draws, and each part is stretched back to 0..1 before the skew. With
    // ten entries in a, r = 0.56 becomes 0.8, skews to 0.475 and picks index 4; for b, r = 0.94
    // likewise becomes 0.8.
    if (r < 0.7f) return a.Count() == 1 ? a[0] : a[Orv_SkewedIndex(a.Count(), r / 0.7f)];
    if (b.Count() == 0) return nullptr;
    if (b.Count() == 1) return b[0];
    return b[Orv_SkewedIndex(b.Count(), (r - 0.7f) / 0.3f)];
  }
  if (b.Count() == 0) return nullptr;
  return b[Orv_SkewedIndex(b.Count(), r)];
}

void ORV_ProgressiveRadiosity::CloseEnvironment() {
  // Makes repeated calls harmless: Solve closes on both of its paths, and the destructor calls
  // this once more.
  if (!m_Open) return;
  Status("Closing Environment...");
  // Close comes before DeleteThis, which ends the worker. Prepare can fail between creating the
  // worker and initialising it, so Close has to cope with a worker whose Init has not run.
  if (m_Distributor) m_Distributor->Close();
  Status("Finished Closing Environment.");
  if (m_Distributor) m_Distributor->DeleteThis();
  m_Distributor = nullptr;
  m_Open = false;
}
