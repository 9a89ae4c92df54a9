#pragma once
// ORV_AppSession: one run of an orvane command over the shared system and
// the host. For its lifetime it installs the terminal views of the progress
// dialogs (quiet with --quiet) and the command line's message responder; it
// loads the OrvTools plug-in and the scene (a file, or the built-in Cornell
// box), divides large faces, applies the calculation settings,
// and runs the calculation through the system's render cycle. With --window
// the progress dialogs are windows instead (ORV_AppWindows). It switches
// the system on only when a command needs the global illumination light.
//
// Every operation returns false with a one-line reason in error; messages
// the system showed meanwhile are in the responder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/orvane/ORV_AppInputFiles.h"
#include "apps/orvane/ORV_AppOptions.h"
#include "apps/orvane/ORV_AppResponder.h"

class INode;
class ORV_System;
class ORV_TerminalProgressViewFactory;
class ORV_AppWindows;

class ORV_AppSession {
 public:
  explicit ORV_AppSession(const ORV_AppCommonOptions& common);
  ~ORV_AppSession();
  ORV_AppSession(const ORV_AppSession&) = delete;
  ORV_AppSession& operator=(const ORV_AppSession&) = delete;

  ORV_System& System() { return *m_System; }
  ORV_AppResponder& Responder() { return m_Responder; }
  bool Quiet() const { return m_Quiet; }
  // The time everything happens at: the host's current time.
  int32_t Time() const;

  // Loads the OrvTools plug-in first (once per process): its class
  // descriptors and its material converter, which turns the scene's
  // emitting, mirror-like and transparent materials into radiosity
  // materials. An empty path builds the Cornell box. The scene's camera, if any, is kept
  // as FirstCamera. Then the faces are divided down to patchArea (unset:
  // Orv_AppDefaultPatchArea; 0: not at all).
  // Every file the import read (the scene file among them) joins Inputs().
  bool LoadScene(const std::string& path, std::string& error, std::optional<float> patchArea = std::nullopt);
  // An .orvscene file is the host's own scene: its nodes and objects come
  // back as saved, and with them the system's settings (through the global
  // illumination light) and the renderer's. The command line keeps its own
  // ways: no preview, linear light, and solution files only through --load
  // and --save (a scene's import and export settings are switched off).
  //
  // LoadScene for a command that writes outputs (--save and --save-scene among them when
  // given): refused, before the scene is read and again before any long
  // work, when an output would replace the scene, a file its import read or
  // the --load solution.
  bool LoadSceneWriting(const ORV_SceneOptions& scene, std::vector<std::string> outputs, std::string& error);
  // Adds the objects of a scene file (not an .orvscene) to the scene and
  // divides their faces as LoadScene does; on failure the scene is as it was.
  bool MergeScene(const std::string& path, std::string& error);
  INode* FirstCamera() const { return m_FirstCamera; }
  const std::string& SceneName() const { return m_SceneName; }
  // The files this command reads, which no output of it may replace.
  ORV_AppInputFiles& Inputs() { return m_Inputs; }

  // The program's own defaults, which differ from the system's (the
  // ambient term among them when ambientByDefault, for the commands whose
  // output is light): before the scene is loaded, so that the settings an
  // .orvscene stores go over them and those it lacks keep them.
  void ApplyProgramDefaults(bool ambientByDefault);
  // The settings after the scene's, each over the one before: the preset
  // options.preset, then the options the user gave. options.savePreset then
  // stores the result. False with the reason when the preset is missing or
  // could not be stored.
  bool ApplySettings(const ORV_CalcOptions& options, std::string& error);
  // Stores the scene as an .orvscene file: the global illumination light
  // carries the system's settings (a light is added for the save when the
  // scene has none) and the production renderer its own.
  bool SaveScene(const std::string& path, std::string& error);

  // The whole calculation for Time(): a render cycle with one radiance query.
  // False when no solution came of it.
  bool Solve(std::string& error);
  // Reads a stored solution; false unless it holds a solution that matches
  // the loaded scene.
  bool LoadSolution(const std::string& path, std::string& error);
  // An existing file is replaced without a question, once the new one is
  // whole.
  bool SaveSolution(const std::string& path, std::string& error);
  // Adds the direct light of the scene's lights (with StandardLights on)
  // to the solution's vertices, for vertex colours that show all the light:
  // the calculation keeps it out of them, as the renderer lights directly.
  // Afterwards the solution no longer suits the renderer or a file.
  bool AddDirectLightAtVertices(std::string& error);
  // False, with the cause in error, when no surface of the solution received
  // light: nothing emitted any (no emitter, no light object that gave light),
  // the calculation stopped before its first shot, or the light reached no
  // surface facing it.
  bool SolutionHasLight(std::string& error) const;

  // Forgets an earlier interrupt (a closed progress dialog) before the
  // next long step of a session that goes on after it.
  static void ClearInterrupt();

  // A line on standard error unless quiet.
  void Status(const std::string& line) const;

 private:
  bool m_Quiet;
  bool m_Desktop;
  ORV_System* m_System;
  ORV_AppResponder m_Responder;
  std::unique_ptr<ORV_TerminalProgressViewFactory> m_Views;
  std::unique_ptr<ORV_AppWindows> m_Windows;  // --window only
  INode* m_FirstCamera = nullptr;
  std::string m_SceneName;
  float m_PatchArea = 0.0f;  // the faces' limit LoadScene divided them to (0: kept)
  ORV_AppInputFiles m_Inputs;
  int m_LightObjects = 0;                      // light objects the scene file brought
  void (*m_PreviousInterrupt)(int) = nullptr;  // SIGINT's handler before the session

  bool ImportSceneFile(const std::string& path, std::string& error);
  bool LoadStoredScene(const std::string& path, std::string& error);
  // What the command line needs whatever a scene or a preset holds.
  void KeepCommandLineSettings();
  void ApplyGivenOptions(const ORV_CalcOptions& options);
};

// True for a path that names the host's own scene file (.orvscene).
bool Orv_AppIsStoredScene(const std::string& path);
// Checks a --save-scene path before any long work. False with the reason.
bool Orv_AppCheckScenePath(const std::string& path, std::string& error);
// The presets file: the host's plug-in configuration folder, which is the
// folder of the presets the program ships (ORV_AppInstallPlaces.h) unless an
// installation is named (ORVANE_HOME or the registered host path,
// host/HostInstallation.h).
std::string Orv_AppPresetsFile();

// Loads the OrvTools plug-in: from a named installation's plug-in folders
// (with the host's other plug-ins there), else from the first of
// Orv_AppShellPlaces() that holds it. False with the reason.
bool Orv_AppLoadShell(std::string& error);

// Checks before any long work that path names a file the command can write:
// its extension is one of the command's (checked by the caller), it leads
// (through any links) to a missing or regular file, and that file's folder
// exists and may be written to. False with the reason.
bool Orv_AppCheckOutputPath(const std::string& path, std::string& error);
// The same for a solution file: one the importer (or, with save, the
// exporter) knows by its extension, and for loading a file that exists.
bool Orv_AppCheckSolutionPath(const std::string& path, bool save, std::string& error);
