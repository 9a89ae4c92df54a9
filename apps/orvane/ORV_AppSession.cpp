/*
 * Takes a command from scene to solution over the shared system. The constructor installs
 * process-wide hooks (responder, progress views, SIGINT handler, message pump) and the destructor
 * takes them down. Settings are layered by call order: program defaults go in before the load,
 * then a stored scene, a preset and the given options may each replace them. ApplySettings needs
 * the patch area that LoadScene settles on, so it comes after the load. Steps that can fail return
 * false with a one-line reason, often completed by the latest message kept since the step began.
 */
#include "apps/orvane/ORV_AppSession.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "apps/orvane/ORV_AppInstallPlaces.h"
#include "apps/orvane/ORV_AppTessellate.h"
#include "apps/orvane/ORV_AppWindows.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "files/ORV_IOManager.h"
#include "host/BitmapTex.h"
#include "host/CornellBox.h"
#include "host/HostInstallation.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mtl.h"
#include "host/PluginManager.h"
#include "host/SceneFile.h"
#include "host/SceneImport.h"
#include "interface/ORV_ProgressDlg.h"
#include "interface/ORV_TerminalProgressView.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_IOWorker.h"
#include "modules/ORV_ObjectTypes.h"
#include "modules/ORV_SolverContext.h"
#include "platform/Orv_WriteTarget.h"
#include "system/ORV_System.h"

namespace {

// Set by Ctrl-C; the host's message pump turns it into a stop request.
std::atomic<bool> g_Interrupted{false};

// Runs as a signal handler, where little more than setting a flag is permitted; the message pump
// and Solve read the flag later.
extern "C" void OnInterrupt(int) { g_Interrupted.store(true); }

std::string Quoted(const std::string& path) { return "'" + ORV_AppResponder::OneLine(path, 200) + "'"; }

// Why path is not a file a command can read.
std::string NotAFile(const std::string& path) {
  std::error_code ec;
  // A folder also exists, so it has to be tested before the general case. The error-code overloads
  // keep these queries from throwing while an error text is being built.
  if (std::filesystem::is_directory(path, ec)) return "it is a folder";
  if (std::filesystem::exists(path, ec)) return "it is not a regular file";
  return "no such file";
}

// The importer's reason without the file name it starts with, which the
// command's own message already gives.
std::string ImportReason(const std::string& why) {
  const std::string prefix = "cannot read \"";
  // rfind at position 0 is a starts-with test. For a reason such as: cannot read "a.obj": bad
  // face, the search finds the closing quote and the 3 skips quote, colon and space, leaving "bad
  // face". A text of another shape is passed on whole.
  const size_t end = why.rfind(prefix, 0) == 0 ? why.find("\": ", prefix.size()) : std::string::npos;
  return ORV_AppResponder::OneLine(end == std::string::npos ? why : why.substr(end + 3));
}

// The host's reason for a failed load without the file name it begins with.
std::string HostReason(const std::string& why, const std::string& path) {
  const std::string prefix = "\"" + path + "\" ";
  // The host's text starts with the quoted path; replacing that with "it" turns "a.orvscene" is
  // damaged into: it is damaged, which follows on from the command's own message.
  return ORV_AppResponder::OneLine(why.rfind(prefix, 0) == 0 ? "it " + why.substr(prefix.size()) : why);
}

// The texture-map files of a material and its sub-materials.
void CollectMapFiles(MtlBase* mtl, std::vector<std::string>& files, int depth = 0) {
  // The depth limit ends the walk when materials or maps refer back to one another. A map reached
  // by two ways is listed twice.
  if (!mtl || depth > 32) return;
  if (auto* bitmap = dynamic_cast<BitmapTex*>(mtl)) files.push_back(bitmap->GetMapName());
  for (int i = 0; i < mtl->NumSubTexmaps(); ++i) CollectMapFiles(mtl->GetSubTexmap(i), files, depth + 1);
  if (auto* material = dynamic_cast<Mtl*>(mtl))
    for (int i = 0; i < material->NumSubMtls(); ++i) CollectMapFiles(material->GetSubMtl(i), files, depth + 1);
}

void CollectMapFiles(INode* node, std::vector<std::string>& files) {
  // The walk starts at the children, so the material of the node passed in at the top is not read.
  // The null test sits in the loop condition, which makes a null root an empty scene.
  for (int i = 0; node && i < node->NumberOfChildren(); ++i) {
    INode* child = node->GetChildNode(i);
    CollectMapFiles(child->GetMtl(), files);
    CollectMapFiles(child, files);
  }
}

int CountNodes(bool (*walk)(TimeValue, INode*, ORV_Table<INode*>&), INode** first = nullptr) {
  ORV_Table<INode*> nodes;
  walk(GetCOREInterface()->GetTime(), GetCOREInterface()->GetRootNode(), nodes);
  // Written even when nothing is found, so that a camera remembered from an earlier scene gives
  // way to null.
  if (first) *first = nodes.Count() ? nodes[0] : nullptr;
  return nodes.Count();
}

// True when a vertex of the solution carries light: light it received, or
// the emission its surface shows.
bool AnySurfaceLit(const ORV_Environment& env) {
  // The first lit vertex settles the question, so the whole solution is walked only when it is
  // dark. Empty slots in the tables are skipped.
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
  // Messages are compared by count, not by text: with 2 kept before the step and 3 now, the third
  // is taken as its reason. The caller must therefore take the count before the step starts.
  if (responder.Messages().size() > before) return fallback + ": " + responder.Latest();
  return fallback;
}

}  // namespace

ORV_AppSession::ORV_AppSession(const ORV_AppCommonOptions& common)
    : m_Quiet(common.quiet), m_Desktop(common.desktop), m_System(Orv_GetSharedSystem()), m_Responder(common.yes) {
  Orv_SetMessageResponder(&m_Responder);
  m_Views = ORV_TerminalProgressViewFactory::ForStandardError(common.quiet);
  Orv_SetProgressViewFactory(m_Views.get());
  // Cleared before the handler goes in, so that a Ctrl-C left over from an earlier session does
  // not stop this one. The pump below returns false once the flag is set, which the progress
  // callback of a render takes as a request to abort.
  g_Interrupted.store(false);
  m_PreviousInterrupt = std::signal(SIGINT, OnInterrupt);
  GetCOREInterface()->SetMessagePump([] { return !g_Interrupted.load(); });
  // The presets file is the one the program ships (ORV_AppInstallPlaces.h)
  // unless an installation is named (with its own plug-in configuration
  // folder).
  if (Orv_HostInstallFolder().empty()) GetCOREInterface()->SetDirOverride(APP_PLUGCFG_DIR, Orv_AppPresetsFolder());
  // The two functions read and raise the same flag as Ctrl-C, so a stop asked for in a window
  // takes the same path through the pump as one from the terminal.
  if (common.window)
    m_Windows = std::make_unique<ORV_AppWindows>(
        m_Responder, common.yes, [] { return g_Interrupted.load(); }, [] { g_Interrupted.store(true); });
  // A window draws the preview as the solution develops; a terminal has none.
  m_System->m_PreviewUpdate = m_Windows != nullptr;
  // Light leaves the engine linear; image and scene writers encode it for
  // their formats.
  m_System->m_UseGamma = false;
  // On, without the light: commands that render add it to the scene.
  m_System->SetEnableOrvane(true, false);
}

ORV_AppSession::~ORV_AppSession() {
  // The windows go first, while the responder they were given and the message pump are still in
  // place. RenderEnd precedes Reset because a step that returned early, as Solve does when the
  // system is not active, may have left a render cycle begun.
  m_Windows.reset();
  m_System->RenderEnd(Time());
  m_System->Reset();
  m_System->SetEnableOrvane(false, false);
  GetCOREInterface()->SetMessagePump({});
  GetCOREInterface()->Reset();
  GetCOREInterface()->SetDirOverride(APP_PLUGCFG_DIR, std::string());
  // The handler of the program around the session (Python keeps one of its own).
  std::signal(SIGINT, m_PreviousInterrupt == SIG_ERR ? SIG_DFL : m_PreviousInterrupt);
  // The responder and the view factory are members of this session, so the global pointers to them
  // must be gone before the members are destroyed. They are cleared last so that messages sent
  // during the resets above still have a receiver.
  Orv_SetProgressViewFactory(nullptr);
  Orv_SetMessageResponder(nullptr);
}

// The flag stays set once raised. A session that goes on after a stopped command must clear it, or
// the pump keeps reporting a stop and the next calculation is taken as interrupted.
void ORV_AppSession::ClearInterrupt() { g_Interrupted.store(false); }

int32_t ORV_AppSession::Time() const { return GetCOREInterface()->GetTime(); }

void ORV_AppSession::Status(const std::string& line) const {
  if (!m_Quiet) std::fprintf(stderr, "%s\n", line.c_str());
}

bool ORV_AppSession::LoadScene(const std::string& path, std::string& error, std::optional<float> patchArea) {
  // The plug-in comes first because it brings the class of the global illumination light, which
  // SaveScene puts into the stored scenes it writes.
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
    if (Orv_AppIsStoredScene(path)) {
      if (!LoadStoredScene(path, error)) return false;
    } else if (!IsSceneFileSupported(path)) {
      error = "cannot read scene " + Quoted(path) + ": unknown scene format";
      return false;
    } else if (!ImportSceneFile(path, error)) {
      return false;
    }
  }
  // An area that was given wins even when it is 0, which turns tessellation off; only a missing
  // one takes the default. The value is kept because MergeScene divides later geometry by it and
  // ApplySettings derives the element size from it.
  const float area = patchArea ? *patchArea : Orv_AppDefaultPatchArea(ip);
  m_PatchArea = area;
  if (area > 0.0f) Orv_AppTessellateScene(ip, area);
  return true;
}

bool ORV_AppSession::MergeScene(const std::string& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "cannot read scene " + Quoted(path) + ": " + NotAFile(path);
    return false;
  }
  // A stored scene is turned away even though LoadScene can read it: merging goes through the
  // importer alone, and the settings in such a file have no part in it.
  if (Orv_AppIsStoredScene(path) || !IsSceneFileSupported(path)) {
    error = "cannot import " + Quoted(path) + ": unknown scene format (.obj, .gltf, .glb, .3ds, .fbx, .dae, .ply)";
    return false;
  }
  Interface* ip = GetCOREInterface();
  SceneImportResult result;
  std::string why;
  if (!ImportScene(path, ip, result, why)) {
    error = "cannot read scene " + Quoted(path) + ": " + ImportReason(why);
    return false;
  }
  m_Inputs.Add(result.files);
  // Merging adds to what is there, where ImportSceneFile replaces: a scene with 2 lights that
  // takes in a file with 3 counts 5. The first camera found stays the default view, so a merged
  // file supplies one only when there was none.
  m_LightObjects += result.lights;
  if (!m_FirstCamera) m_FirstCamera = result.firstCamera;
  if (m_PatchArea > 0.0f) Orv_AppTessellateScene(ip, m_PatchArea);
  return true;
}

bool ORV_AppSession::ImportSceneFile(const std::string& path, std::string& error) {
  Interface* ip = GetCOREInterface();
  SceneImportResult result;
  std::string why;
  ORV_ProgressDlg progress(m_System);
  progress.StartProgress("Loading scene...", path.c_str(), 0);
  const bool ok = ImportScene(path, ip, result, why);
  // Ended before the result is looked at, so the progress line is closed on failure as well as on
  // success.
  progress.EndProgress();
  if (!ok) {
    error = "cannot read scene " + Quoted(path) + ": " + ImportReason(why);
    return false;
  }
  if (result.meshes == 0) {
    error = "cannot use scene " + Quoted(path) + ": it holds no geometry";
    return false;
  }
  // The import names the files it read, which may be more than the scene itself. The second output
  // check in LoadSceneWriting needs them to refuse an output that would replace one of them.
  m_Inputs.Add(result.files);
  // The engine takes a face of no area for a point that neither emits nor
  // receives light.
  if (!Orv_AppSceneHasArea(ip)) {
    error = "cannot use scene " + Quoted(path) + ": it holds no geometry (every face has zero area)";
    return false;
  }
  // The session takes on the path, camera, light count and name only after the scene has passed
  // its checks.
  ip->SetCurFilePath(path);
  m_FirstCamera = result.firstCamera;
  m_LightObjects = result.lights;
  m_SceneName = std::filesystem::path(path).filename().string();
  return true;
}

bool ORV_AppSession::LoadStoredScene(const std::string& path, std::string& error) {
  Interface* ip = GetCOREInterface();
  std::string why;
  bool ok;
  {
    ORV_ProgressDlg progress(m_System);
    progress.StartProgress("Loading scene...", path.c_str(), 0);
    ok = LoadSceneFile(path, ip, why);
    progress.EndProgress();
  }
  if (!ok) {
    error = "cannot read scene " + Quoted(path) + ": " + HostReason(why, path);
    return false;
  }
  if (!Orv_AppSceneHasArea(ip)) {
    error = "cannot use scene " + Quoted(path) + ": it holds no geometry";
    return false;
  }
  m_Inputs.Add(path);
  // Loading a stored scene gives back no list of files, lights or cameras as an import does, so
  // all three are gathered from the loaded nodes. The maps join the inputs to keep outputs from
  // replacing them.
  std::vector<std::string> maps;
  CollectMapFiles(ip->GetRootNode(), maps);
  m_Inputs.Add(maps);
  m_LightObjects = CountNodes(Orv_EnumerateLights);
  CountNodes(Orv_EnumerateCameras, &m_FirstCamera);
  m_SceneName = std::filesystem::path(path).filename().string();
  auto* host = dynamic_cast<ORV_MAXInterface*>(m_System->GetHostInterface());
  if (host && host->SkippedChunks() > 0)
    Status("The scene's " + std::to_string(host->SkippedChunks()) +
           " damaged settings were skipped; they keep the program's values");
  // The file brought its own settings with it, so those the command line must control are put back
  // after the load, not before.
  KeepCommandLineSettings();
  return true;
}

void ORV_AppSession::KeepCommandLineSettings() {
  // A desktop session keeps the settings a scene or preset brought. The system itself must be on
  // in either case, since nothing can be calculated without it; the false leaves the light out of
  // the scene.
  if (m_Desktop) {
    if (!m_System->GetEnableOrvane()) m_System->SetEnableOrvane(true, false);
    return;
  }
  m_System->m_PreviewUpdate = false;
  m_System->m_UseGamma = false;
  // Settings from a file could make the system read or write a solution of their own choosing; on
  // the command line --load and --save decide that.
  m_System->SetImportSolution(false);
  m_System->SetExportSolution(false);
  if (!m_System->GetEnableOrvane()) m_System->SetEnableOrvane(true, false);
}

bool ORV_AppSession::LoadSceneWriting(const ORV_SceneOptions& scene, std::vector<std::string> outputs,
                                      std::string& error) {
  if (!scene.save.empty()) outputs.push_back(scene.save);
  if (!scene.saveScene.empty()) outputs.push_back(scene.saveScene);
  m_Inputs.Add(scene.scene);
  m_Inputs.Add(scene.load);
  // The outputs are checked twice. The first check sees only the paths named on the command line
  // and fails before a long load; the second also knows the files the scene drew in, such as its
  // texture maps. The order of the && terms matters, as LoadScene is what adds those files.
  return m_Inputs.CheckOutputs(outputs, error) && LoadScene(scene.scene, error, scene.patchArea) &&
         m_Inputs.CheckOutputs(outputs, error);
}

bool ORV_AppSession::ApplySettings(const ORV_CalcOptions& options, std::string& error) {
  const size_t before = m_Responder.Messages().size();
  if (!options.preset.empty()) {
    ORV_NameTable names;
    m_System->GetPresetNames(names);
    // The system's own message would only say that the preset cannot be loaded.
    if (!m_System->LoadPresets(options.preset.c_str())) {
      // The two endings tell a mistyped name from a presets file without any presets, where a list
      // would be of no help.
      error = "no preset " + Quoted(options.preset) + " in " + Quoted(Orv_AppPresetsFile()) +
              (names.Count() ? " ('orvane presets' lists them)" : " (the file holds no presets)");
      return false;
    }
    KeepCommandLineSettings();
  }
  // Given options follow the preset so that they win: a preset of 50 steps with --steps 200 runs
  // with a limit of 200.
  ApplyGivenOptions(options);
  // Meshing divides the patches into smaller elements unless a size was
  // given or the scene or preset set one.
  const float patchElements = m_PatchArea / ORV_APP_DEFAULT_ELEMENTS_PER_PATCH;
  // Tested after the preset and the options, when the meshing switches have their final values.
  // With a patch area of 8 and 4 elements per patch the limit would be 2; a patch area of 0 leaves
  // the size alone.
  if (!options.maxArea && !m_System->m_UseMaxArea && m_System->m_DoMeshing && patchElements > 0.0f) {
    m_System->SetUseMaxArea(true);
    m_System->SetMaxSurfaceArea(patchElements);
  }
  if (!options.savePreset.empty()) {
    // Stored last, so the preset holds the combined result, including an element size derived just
    // above.
    if (!m_System->SavePresets(options.savePreset.c_str())) {
      error = Reason(m_Responder, before, "the preset " + Quoted(options.savePreset) + " was not stored");
      return false;
    }
    Status("Stored the preset " + options.savePreset + " in " + Orv_AppPresetsFile());
  }
  return true;
}

void ORV_AppSession::ApplyProgramDefaults(bool ambientByDefault) {
  // The program's measured defaults: meshing on, a stop short of all the
  // light sent with the ambient term standing in for the rest, so that the
  // picture looks converged at the least cost.
  m_System->SetMaxSteps(ORV_APP_DEFAULT_STEPS);
  m_System->SetUseConvergence(true);
  // The system takes the share of light still unsent, not the share sent: a completion of 90
  // percent becomes 1 - 90 / 100 = 0.1.
  m_System->SetStopConvergence(1.0f - ORV_APP_DEFAULT_COMPLETION / 100.0f);
  m_System->SetDoMeshing(ORV_APP_DEFAULT_MESHING);
  m_System->SetDoAdaptiveMeshing(ORV_APP_DEFAULT_ADAPTIVE);
  m_System->m_ContactLevels = ORV_APP_DEFAULT_CONTACT_LEVELS;
  m_System->m_ElementLight = false;
  // False leaves the ambient term as it is; it does not turn it off.
  if (ambientByDefault) m_System->SetUseAmbience(true);
  Orv_GetHemicubeModule()->SetResolution(ORV_APP_DEFAULT_HEMICUBE_RESOLUTION);
}

void ORV_AppSession::ApplyGivenOptions(const ORV_CalcOptions& o) {
  ORV_System& s = *m_System;
  // Each option is an optional value, and one that was not given leaves the setting of the
  // defaults, scene or preset untouched. Zero and false are therefore real answers. Where a value
  // has a separate switch, as with the completion, subdivisions and largest area, giving the value
  // also turns the switch on.
  if (o.steps) s.SetMaxSteps(*o.steps);
  if (o.completion) {
    s.SetUseConvergence(true);
    s.SetStopConvergence(1.0f - *o.completion / 100.0f);
  }
  if (o.meshing) s.SetDoMeshing(*o.meshing);
  if (o.minSubdivisions) {
    s.SetUseMinSubs(true);
    s.SetMinSubdivisions(*o.minSubdivisions);
  }
  if (o.maxArea) {
    s.SetUseMaxArea(true);
    s.SetMaxSurfaceArea(*o.maxArea);
  }
  if (o.adaptive) s.SetDoAdaptiveMeshing(*o.adaptive);
  if (o.contactLevels) s.m_ContactLevels = *o.contactLevels;
  if (o.elementLight) s.m_ElementLight = *o.elementLight;
  if (o.tolerance) s.SetAdaptiveTolerance(*o.tolerance);
  if (o.minArea) s.SetMinSurfaceArea(*o.minArea);
  if (o.specular) s.SetDoSpecular(*o.specular);
  if (o.specularLimit) s.SetSpecularLimit(*o.specularLimit);
  if (o.standardLights) s.SetStandardLights(*o.standardLights);
  if (o.threads) s.SetThreadCount(*o.threads);
  if (o.embree) s.SetRayAccelModule(*o.embree ? ORV_EMBREEACCEL_CLASSID : ORV_UNIFORMGRID_CLASSID, ORV_TYPE_RAYACCEL);
  if (o.ambient) s.SetUseAmbience(*o.ambient);
  if (o.hemicubeResolution) Orv_GetHemicubeModule()->SetResolution(*o.hemicubeResolution);
}

bool ORV_AppSession::SaveScene(const std::string& path, std::string& error) {
  // The light is put in for the time of the save, so that the file contains it, and taken out
  // again before the result is tested, so a failed save leaves the scene as it was too. A light
  // that was already there is kept.
  const bool hadLight = CountNodes(Orv_EnumerateGlobalIllumLights) > 0;
  if (!hadLight) m_System->SetupGlobalIllumLight();
  std::string why;
  const bool saved = SaveSceneFile(path, GetCOREInterface(), why);
  if (!hadLight) m_System->RemoveGlobalIllumLight();
  if (!saved) {
    error = "cannot write " + Quoted(path) + ": " + HostReason(why, path);
    return false;
  }
  Status("Wrote scene " + path);
  return true;
}

bool ORV_AppSession::Solve(std::string& error) {
  const int32_t t = Time();
  const size_t before = m_Responder.Messages().size();
  // A solution still marked ready would be used as it stands, so the mark is cleared to force a
  // calculation.
  m_System->m_SolutionReady = false;
  m_System->RenderBegin(t, 0);
  if (!m_System->IsSystemActive()) {
    error = Reason(m_Responder, before, "the calculation could not start");
    return false;
  }
  m_System->FrameBegin(t, nullptr, nullptr);
  // The first radiance query of the frame runs the calculation.
  ORV_SolverContext query;
  // The query exists for its side effect: only its time is filled in, and its answer is not used.
  query.m_Time = t;
  m_System->FindRadiance(query);
  // RenderEnd comes before every return from here on, so the cycle is closed however the
  // calculation went. The stop is then tested ahead of m_SolutionReady, to be reported as an
  // interruption and not as a failed calculation.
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
  // With standard lights off, or a host that cannot evaluate them, there is nothing to add, and
  // that counts as success.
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
  // Must run between FrameBegin and RenderEnd and after the environment update. No radiance query
  // is made in this cycle, so this function does not ask for a calculation.
  host->AddStandardLightsAtVertices();
  m_System->RenderEnd(t);
  return true;
}

bool ORV_AppSession::SolutionHasLight(std::string& error) const {
  const ORV_Environment& env = *m_System->GetEnvironment();
  // One lit vertex is enough. The tests after this one work out why all is dark, from the earliest
  // cause to the latest: no light to send, no shot made, nothing hit. Their order matters, as each
  // message takes the earlier causes as ruled out.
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
    // The hint is added only when the step limit itself was the cause; a calculation that ended
    // early for another reason gets the plain message.
    if (m_System->m_MaxSteps <= 1) error += " (--steps must be 2 or more)";
    return false;
  }
  // Light objects lit surfaces directly: there was more to send than the
  // emitters' own light. A scene of emitters alone (a glowing object) shows
  // its own light.
  if (env.m_TotalUnshot > env.m_EmittedPower * 1.0001f) return true;
  // When practically all the area emits, no other surface is left to be lit, so darkness elsewhere
  // is no error. The factor allows for rounding: 9999.5 of 10000 still counts as all.
  if (env.m_EmitterArea >= env.m_TotalArea * 0.9999f) return true;
  error =
      "the light reached no surface: no face is turned towards the emitters or lights (faces turned the wrong way?)";
  return false;
}

bool ORV_AppSession::LoadSolution(const std::string& path, std::string& error) {
  if (!Orv_AppCheckSolutionPath(path, false, error)) return false;
  const size_t before = m_Responder.Messages().size();
  const int32_t t = Time();
  const bool ok = m_System->LoadSolution(ORV_String(path.c_str()), m_System->GetCurrentFrame());
  // A message kept during the load counts as a failure even when the call itself reports success.
  if (!ok || m_Responder.Messages().size() > before) {
    error = Reason(m_Responder, before, "cannot read solution " + Quoted(path));
    return false;
  }
  // A file can be read without trouble and still belong to other geometry, so the solution is
  // compared with the scene before it is accepted.
  if (m_System->ValidateEnvironment(t) != 0) {
    error = "the solution in " + Quoted(path) + " does not match the scene";
    return false;
  }
  // This mark lets the stored solution stand in for the calculation: a render told not to
  // calculate leaves it set.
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
  // The checks below run on the resolved target, while the messages name the path the user typed.
  const Orv_WriteTarget target = Orv_ResolveWriteTarget(path);
  if (!target.Writable()) {
    error = "cannot write " + Quoted(path) + ": " + target.refusal;
    return false;
  }
  // The folder the file finally goes to (a link may lead elsewhere).
  fs::path folder = fs::path(target.path).parent_path();
  // A bare name such as out.png has an empty parent path, which stands for the current folder but
  // would fail the folder test.
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) {
    error = "cannot write " + Quoted(path) + ": no folder " + Quoted(folder.string());
    return false;
  }
  // Asked ahead of the work, so that a folder without write permission is found before a long
  // calculation and not after it.
  if (::access(folder.c_str(), W_OK) != 0) {
    error = "cannot write " + Quoted(path) + ": the folder may not be written to";
    return false;
  }
  return true;
}

bool Orv_AppCheckSolutionPath(const std::string& path, bool save, std::string& error) {
  ORV_IOManager* io = Orv_GetSharedSystem()->GetIOManager();
  // Whether a format is known is asked by having the manager make a worker for the path; null
  // means that none handles it. The worker is not used further and is given back through
  // DeleteThis.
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

namespace {

// The host's start-up over a named installation: its plug-in folder and the
// folders and files of its plugin.ini. True when the shell was among them.
bool LoadInstalledShell() {
  if (Orv_HostInstallFolder().empty()) return false;
  // Success is judged by whether OrvTools.so is among the loaded plug-ins, not by this list, so
  // another plug-in that fails to load does not count against it.
  std::vector<std::string> errors;
  PluginManager& plugins = PluginManager::Instance();
  plugins.LoadAll(errors);
  for (int i = 0; i < plugins.NumPlugins(); ++i)
    if (std::filesystem::path(plugins.PluginPath(i)).filename() == "OrvTools.so") return true;
  return false;
}

}  // namespace

bool Orv_AppLoadShell(std::string& error) {
  namespace fs = std::filesystem;
  if (LoadInstalledShell()) return true;
  std::error_code ec;
  for (const std::string& place : Orv_AppShellPlaces()) {
    // Places without the file are passed over, but the first one that has it decides: if that file
    // does not load, its reason is reported and no later place is tried.
    if (!fs::is_regular_file(place, ec)) continue;
    std::string why;
    if (PluginManager::Instance().LoadPlugin(place, why)) return true;
    error = "cannot load the OrvTools plug-in: " + ORV_AppResponder::OneLine(why);
    return false;
  }
  error = "cannot find the OrvTools plug-in (OrvTools.so beside the program)";
  return false;
}

bool Orv_AppIsStoredScene(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
  // char. Box.ORVSCENE is thus recognised like box.orvscene.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".orvscene";
}

bool Orv_AppCheckScenePath(const std::string& path, std::string& error) {
  if (!Orv_AppIsStoredScene(path)) {
    error = "cannot write " + Quoted(path) + ": a scene with its settings is an .orvscene file";
    return false;
  }
  return Orv_AppCheckOutputPath(path, error);
}

std::string Orv_AppPresetsFile() {
  ORV_HostInterface* host = Orv_GetSharedSystem()->GetHostInterface();
  // Empty when there is no host or it names no file.
  const ORV_String file = host ? host->GetConfigureFileName() : ORV_String();
  return file.Length() ? file.GetText() : "";
}
