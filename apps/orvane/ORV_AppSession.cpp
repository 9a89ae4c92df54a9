#include "apps/orvane/ORV_AppSession.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "MAXSystem/ORV_MAXInterface.h"
#include "apps/orvane/ORV_AppTessellate.h"
#include "apps/orvane/ORV_AppWindows.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "files/ORV_IOManager.h"
#include "modules/ORV_ObjectTypes.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/PluginManager.h"
#include "host/Interface.h"
#include "host/SceneImport.h"
#include "interface/ORV_ProgressDlg.h"
#include "interface/ORV_TerminalProgressView.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_IOWorker.h"
#include "platform/Orv_WriteTarget.h"
#include "system/ORV_SolverContext.h"
#include "system/ORV_System.h"

namespace {

// Set by Ctrl-C; the host's message pump turns it into a stop request.
std::atomic<bool> g_Interrupted{false};

extern "C" void OnInterrupt(int) { g_Interrupted.store(true); }

std::string Quoted(const std::string& path) { return "'" + ORV_AppResponder::OneLine(path, 200) + "'"; }

// Why path is not a file a command can read.
std::string NotAFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return "it is a folder";
  if (std::filesystem::exists(path, ec)) return "it is not a regular file";
  return "no such file";
}

// The importer's reason without the file name it starts with, which the
// command's own message already gives.
std::string ImportReason(const std::string& why) {
  const std::string prefix = "cannot read \"";
  const size_t end = why.rfind(prefix, 0) == 0 ? why.find("\": ", prefix.size()) : std::string::npos;
  return ORV_AppResponder::OneLine(end == std::string::npos ? why : why.substr(end + 3));
}

// True when a vertex of the solution carries light: light it received, or
// the emission its surface shows.
bool AnySurfaceLit(const ORV_Environment& env) {
  for (const ORV_Instance* instance : env.m_Instances) {
    if (!instance) continue;
    for (const ORV_Surface* surface : instance->m_Surfaces) {
      if (!surface) continue;
      for (const ORV_Vertex* v : surface->m_Vertices)
        if (v && (v->m_Exitance.r > 0.0f || v->m_Exitance.g > 0.0f || v->m_Exitance.b > 0.0f)) return true;
    }
  }
  return false;
}

// The reason of a failed step: the latest message the system showed since
// `before` messages were kept, or the fallback.
std::string Reason(const ORV_AppResponder& responder, size_t before, const std::string& fallback) {
  if (responder.Messages().size() > before) return fallback + ": " + responder.Latest();
  return fallback;
}

}  // namespace

ORV_AppSession::ORV_AppSession(const ORV_AppCommonOptions& common)
    : m_Quiet(common.quiet), m_System(Orv_GetSharedSystem()), m_Responder(common.yes) {
  Orv_SetMessageResponder(&m_Responder);
  m_Views = ORV_TerminalProgressViewFactory::ForStandardError(common.quiet);
  Orv_SetProgressViewFactory(m_Views.get());
  g_Interrupted.store(false);
  m_PreviousInterrupt = std::signal(SIGINT, OnInterrupt);
  GetCOREInterface()->SetMessagePump([] { return !g_Interrupted.load(); });
  if (common.window)
    m_Windows = std::make_unique<ORV_AppWindows>(
        m_Responder, common.yes, [] { return g_Interrupted.load(); }, [] { g_Interrupted.store(true); });
  // A window draws the preview as the solution develops.
  m_System->m_PreviewUpdate = m_Windows != nullptr;
  // Light leaves the engine linear; image and scene writers encode it for
  // their formats.
  m_System->m_UseGamma = false;
  // On, without the light: commands that render add it to the scene.
  m_System->SetEnableOrvane(true, false);
}

ORV_AppSession::~ORV_AppSession() {
  m_Windows.reset();
  m_System->RenderEnd(Time());
  m_System->Reset();
  m_System->SetEnableOrvane(false, false);
  GetCOREInterface()->SetMessagePump({});
  GetCOREInterface()->Reset();
  // The handler of the program around the session (Python keeps one of its own).
  std::signal(SIGINT, m_PreviousInterrupt == SIG_ERR ? SIG_DFL : m_PreviousInterrupt);
  Orv_SetProgressViewFactory(nullptr);
  Orv_SetMessageResponder(nullptr);
}

int32_t ORV_AppSession::Time() const { return GetCOREInterface()->GetTime(); }

void ORV_AppSession::Status(const std::string& line) const {
  if (!m_Quiet) std::fprintf(stderr, "%s\n", line.c_str());
}

bool ORV_AppSession::LoadScene(const std::string& path, std::string& error, std::optional<float> patchArea) {
  if (!Orv_AppLoadShell(error)) return false;
  Interface* ip = GetCOREInterface();
  if (path.empty()) {
    Status("Building the Cornell box...");
    const CornellBoxNodes box = BuildCornellBox(ip);
    m_FirstCamera = box.camera;
    m_SceneName = "Cornell box";
  } else {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      error = "cannot read scene " + Quoted(path) + ": " + NotAFile(path);
      return false;
    }
    if (!IsSceneFileSupported(path)) {
      error = "cannot read scene " + Quoted(path) + ": unknown scene format";
      return false;
    }
    ORV_ProgressDlg progress(m_System);
    progress.StartProgress("Loading scene...", path.c_str(), 0);
    SceneImportResult result;
    std::string why;
    const bool ok = ImportScene(path, ip, result, why);
    progress.EndProgress();
    if (!ok) {
      error = "cannot read scene " + Quoted(path) + ": " + ImportReason(why);
      return false;
    }
    if (result.meshes == 0) {
      error = "cannot use scene " + Quoted(path) + ": it holds no geometry";
      return false;
    }
    m_Inputs.Add(result.files);
    // The engine takes a face of no area for a point that neither emits
    // nor receives light.
    if (!Orv_AppSceneHasArea(ip)) {
      error = "cannot use scene " + Quoted(path) + ": it holds no geometry (every face has zero area)";
      return false;
    }
    ip->SetCurFilePath(path);
    m_FirstCamera = result.firstCamera;
    m_LightObjects = result.lights;
    m_SceneName = std::filesystem::path(path).filename().string();
  }
  const float area = patchArea ? *patchArea : Orv_AppDefaultPatchArea(ip);
  m_PatchArea = area;
  if (area > 0.0f) Orv_AppTessellateScene(ip, area);
  return true;
}

bool ORV_AppSession::LoadSceneWriting(const ORV_SceneOptions& scene, std::vector<std::string> outputs,
                                      std::string& error) {
  if (!scene.save.empty()) outputs.push_back(scene.save);
  m_Inputs.Add(scene.scene);
  m_Inputs.Add(scene.load);
  return m_Inputs.CheckOutputs(outputs, error) && LoadScene(scene.scene, error, scene.patchArea) &&
         m_Inputs.CheckOutputs(outputs, error);
}

void ORV_AppSession::ApplyCalcOptions(const ORV_CalcOptions& o, bool ambientByDefault) {
  ORV_System& s = *m_System;
  s.SetMaxSteps(o.steps.value_or(ORV_APP_DEFAULT_STEPS));
  // The program stops at 99% of the light sent unless told otherwise: with
  // the ambient term standing in for the rest, the picture looks converged.
  s.SetUseConvergence(true);
  s.SetStopConvergence(1.0f - o.completion.value_or(ORV_APP_DEFAULT_COMPLETION) / 100.0f);
  const bool meshing = o.meshing.value_or(ORV_APP_DEFAULT_MESHING);
  s.SetDoMeshing(meshing);
  if (o.minSubdivisions) {
    s.SetUseMinSubs(true);
    s.SetMinSubdivisions(*o.minSubdivisions);
  }
  // Meshing divides the patches into smaller elements unless told a size.
  const float patchElements = m_PatchArea / ORV_APP_DEFAULT_ELEMENTS_PER_PATCH;
  if (o.maxArea || (meshing && patchElements > 0.0f)) {
    s.SetUseMaxArea(true);
    s.SetMaxSurfaceArea(o.maxArea.value_or(patchElements));
  }
  s.SetDoAdaptiveMeshing(o.adaptive.value_or(ORV_APP_DEFAULT_ADAPTIVE));
  if (o.tolerance) s.SetAdaptiveTolerance(*o.tolerance);
  if (o.minArea) s.SetMinSurfaceArea(*o.minArea);
  if (o.specular) s.SetDoSpecular(*o.specular);
  if (o.specularLimit) s.SetSpecularLimit(*o.specularLimit);
  if (o.standardLights) s.SetStandardLights(*o.standardLights);
  if (o.threads) s.SetThreadCount(*o.threads);
  if (o.embree) s.SetRayAccelModule(*o.embree ? ORV_EMBREEACCEL_CLASSID : ORV_UNIFORMGRID_CLASSID, ORV_TYPE_RAYACCEL);
  if (o.ambient || ambientByDefault) s.SetUseAmbience(o.ambient.value_or(true));
  Orv_GetHemicubeModule()->SetResolution(o.hemicubeResolution.value_or(ORV_APP_DEFAULT_HEMICUBE_RESOLUTION));
}

bool ORV_AppSession::Solve(std::string& error) {
  const int32_t t = Time();
  const size_t before = m_Responder.Messages().size();
  m_System->m_SolutionReady = false;
  m_System->RenderBegin(t, 0);
  if (!m_System->IsSystemActive()) {
    error = Reason(m_Responder, before, "the calculation could not start");
    return false;
  }
  m_System->FrameBegin(t, nullptr, nullptr);
  // The first radiance query of the frame runs the calculation.
  ORV_SolverContext query;
  query.m_Time = t;
  m_System->FindRadiance(query);
  const bool cancelled = g_Interrupted.load();
  m_System->RenderEnd(t);
  if (cancelled) {
    error = "interrupted";
    return false;
  }
  if (!m_System->m_SolutionReady || m_System->GetEnvironment()->m_Instances.Count() == 0) {
    error = Reason(m_Responder, before, "the calculation failed");
    return false;
  }
  return SolutionHasLight(error);
}

bool ORV_AppSession::AddDirectLightAtVertices(std::string& error) {
  auto* host = dynamic_cast<ORV_MAXInterface*>(m_System->GetHostInterface());
  if (!m_System->m_StandardLights || !host) return true;
  const int32_t t = Time();
  const size_t before = m_Responder.Messages().size();
  m_System->RenderBegin(t, 0);
  if (!m_System->IsSystemActive()) {
    error = Reason(m_Responder, before, "the scene's lights could not be evaluated");
    return false;
  }
  m_System->FrameBegin(t, nullptr, nullptr);
  // The environment takes this frame's object references, which the
  // lights are evaluated on.
  ORV_EnvironmentParser(m_System).UpdateEnvironment(t);
  host->AddStandardLightsAtVertices();
  m_System->RenderEnd(t);
  return true;
}

bool ORV_AppSession::SolutionHasLight(std::string& error) const {
  const ORV_Environment& env = *m_System->GetEnvironment();
  if (AnySurfaceLit(env)) return true;
  // The power of the emitters and of the light objects' direct light, as
  // the calculation began.
  if (!(env.m_TotalUnshot > 0.0f)) {
    error = "the calculation found no light: nothing in the scene emits light and ";
    if (m_LightObjects == 0)
      error += "it has no light object";
    else if (!m_System->m_StandardLights)
      error += "its light objects are off (--no-standard-lights)";
    else
      error += m_LightObjects == 1 ? "its light object gives none"
                                   : "its " + std::to_string(m_LightObjects) + " light objects give none";
    return false;
  }
  // Every step but the last shoots; with only one allowed none does.
  if (m_System->m_StepsDone <= 1) {
    error = "the calculation sent no light: it stopped before its first shot";
    if (m_System->m_MaxSteps <= 1) error += " (--steps must be 2 or more)";
    return false;
  }
  // Light objects lit surfaces directly: there was more to send than the
  // emitters' own light. A scene of emitters alone (a glowing object) shows
  // its own light.
  if (env.m_TotalUnshot > env.m_EmittedPower * 1.0001f) return true;
  if (env.m_EmitterArea >= env.m_TotalArea * 0.9999f) return true;
  error = "the light reached no surface: no face is turned towards the emitters or lights (faces turned the wrong way?)";
  return false;
}

bool ORV_AppSession::LoadSolution(const std::string& path, std::string& error) {
  if (!Orv_AppCheckSolutionPath(path, false, error)) return false;
  const size_t before = m_Responder.Messages().size();
  const int32_t t = Time();
  const bool ok = m_System->LoadSolution(ORV_String(path.c_str()), m_System->GetCurrentFrame());
  if (!ok || m_Responder.Messages().size() > before) {
    error = Reason(m_Responder, before, "cannot read solution " + Quoted(path));
    return false;
  }
  if (m_System->ValidateEnvironment(t) != 0) {
    error = "the solution in " + Quoted(path) + " does not match the scene";
    return false;
  }
  m_System->m_SolutionReady = true;
  return true;
}

bool ORV_AppSession::SaveSolution(const std::string& path, std::string& error) {
  const size_t before = m_Responder.Messages().size();
  // The user named the file on the command line: that is the answer to the
  // question whether to replace it.
  if (!m_System->SaveSolution(ORV_String(path.c_str()), m_System->GetCurrentFrame(), false)) {
    error = Reason(m_Responder, before, "cannot write solution " + Quoted(path));
    return false;
  }
  return true;
}

bool Orv_AppCheckOutputPath(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const Orv_WriteTarget target = Orv_ResolveWriteTarget(path);
  if (!target.Writable()) {
    error = "cannot write " + Quoted(path) + ": " + target.refusal;
    return false;
  }
  // The folder the file finally goes to (a link may lead elsewhere).
  fs::path folder = fs::path(target.path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) {
    error = "cannot write " + Quoted(path) + ": no folder " + Quoted(folder.string());
    return false;
  }
  if (::access(folder.c_str(), W_OK) != 0) {
    error = "cannot write " + Quoted(path) + ": the folder may not be written to";
    return false;
  }
  return true;
}

bool Orv_AppCheckSolutionPath(const std::string& path, bool save, std::string& error) {
  ORV_IOManager* io = Orv_GetSharedSystem()->GetIOManager();
  ORV_IOWorker* probe = save ? io->CreateExport(path.c_str()) : io->CreateImport(path.c_str());
  const std::string what = std::string(save ? "cannot write" : "cannot read") + " solution " + Quoted(path);
  if (!probe) {
    error = what + ": unknown solution format (use .orv)";
    return false;
  }
  probe->DeleteThis();
  if (save) return Orv_AppCheckOutputPath(path, error);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = what + ": " + NotAFile(path);
    return false;
  }
  return true;
}

bool Orv_AppLoadShell(std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  std::vector<fs::path> places;
  if (!ec) places = {program.parent_path() / "OrvTools.so", program.parent_path() / "plugins" / "OrvTools.so"};
  places.push_back(ORV_SHELL_BUILD_PATH);
  for (const fs::path& place : places) {
    if (!fs::is_regular_file(place, ec)) continue;
    std::string why;
    if (PluginManager::Instance().LoadPlugin(place.string(), why)) return true;
    error = "cannot load the OrvTools plug-in: " + ORV_AppResponder::OneLine(why);
    return false;
  }
  error = "cannot find the OrvTools plug-in (OrvTools.so beside the program)";
  return false;
}
