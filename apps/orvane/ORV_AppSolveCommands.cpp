// solve, bake and log: the commands that need the calculation or a stored
// solution but not the renderer.

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "apps/orvane/ORV_AppCommands.h"
#include "apps/orvane/ORV_AppSession.h"
#include "apps/orvane/ORV_AppWindows.h"
#include "host/Interface.h"
#include "host/SceneExport.h"
#include "system/ORV_System.h"

namespace {

// Lowercased so that "Room.GLB" matches ".glb"; a name without a dot gives an empty string, which
// matches no format.
std::string Extension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The cast is needed because tolower is undefined for negative values, which a plain char holds
  // for non-ASCII bytes on many platforms.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Refreshes the log before reading it, so callers get the state after the last load or
// calculation. The result is a copy that later updates leave alone.
std::string LogText(ORV_System& system) {
  system.UpdateSystemLog();
  return system.m_LogText.Length() > 0 ? system.m_LogText.GetText() : "";
}

// The system log on standard output, with plain line ends.
void PrintLog(ORV_System& system) {
  const std::string text = LogText(system);
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r') out += c;
  // Written by length, not as a format string, so a percent sign in the log comes out as it is.
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Callers print the responder's notes to stderr next; flushing first keeps the log ahead of them
  // when both streams share a terminal.
  std::fflush(stdout);
}

// The scene, the settings (then --save-preset and --save-scene) and the
// solution: the stored one with --load, else a calculation; then --save. None
// of outputs may be a file the command reads.
// lightOut: the command writes light (the ambient term is on unless the user
// turned it off).
bool Prepare(ORV_AppSession& session, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
             const std::vector<std::string>& outputs, bool lightOut, std::string& error) {
  // The path checks come first because they are cheap: a wrong extension or folder is reported
  // before a scene is read or a long calculation starts.
  if (!scene.save.empty() && !Orv_AppCheckSolutionPath(scene.save, true, error)) return false;
  if (!scene.load.empty() && !Orv_AppCheckSolutionPath(scene.load, false, error)) return false;
  if (!scene.saveScene.empty() && !Orv_AppCheckScenePath(scene.saveScene, error)) return false;
  session.ApplyProgramDefaults(lightOut);
  // The order matters: program defaults, then what the scene stores, then the preset and the
  // user's options, each over the one before. The short circuit keeps settings from being applied
  // when the load failed.
  if (!session.LoadSceneWriting(scene, outputs, error) || !session.ApplySettings(calc, error)) return false;
  // Saved before the solution step, so the scene file exists with its final settings even if the
  // calculation then fails.
  if (!scene.saveScene.empty() && !session.SaveScene(scene.saveScene, error)) return false;
  // A stored solution replaces the calculation; the two never both run.
  if (!scene.load.empty()) {
    if (!session.LoadSolution(scene.load, error)) return false;
  } else if (!session.Solve(error)) {
    return false;
  }
  // With both --load and --save, this writes the loaded solution to the new path. It has to happen
  // here, before a bake adds direct light to the vertices.
  if (!scene.save.empty() && !session.SaveSolution(scene.save, error)) return false;
  return true;
}

}  // namespace

bool Orv_AppCheckBakePath(const std::string& path, std::string& error) {
  const std::string ext = Extension(path);
  if (ext != ".glb" && ext != ".gltf" && ext != ".ply") {
    error = "cannot write '" + ORV_AppResponder::OneLine(path, 200) +
            "': unknown format for vertex colours (use .glb, .gltf or .ply)";
    return false;
  }
  return Orv_AppCheckOutputPath(path, error);
}

bool Orv_AppSolve(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                  std::string& error) {
  // Asked before the session exists, as the session creates the windows.
  if (common.window && !ORV_AppWindows::CanShow(error)) return false;
  ORV_AppSession session(common);
  // No outputs of its own to name: the log goes to stdout, and LoadSceneWriting adds --save and
  // --save-scene itself.
  if (!Prepare(session, scene, calc, {}, false, error)) return false;
  PrintLog(session.System());
  session.Responder().PrintNotes(stderr);
  return true;
}

bool Orv_AppBake(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, const ORV_CalcOptions& calc,
                 std::string& error) {
  if (!Orv_AppCheckBakePath(scene.output, error)) return false;
  ORV_AppSession session(common);
  // Takes the list from SceneExportFiles, not just the path, so each file named there is checked
  // against the files the command reads.
  if (!Prepare(session, scene, calc, SceneExportFiles(scene.output), true, error)) return false;
  if (!Orv_AppBakeScene(session, scene.output, scene.exposure, error)) return false;
  session.Responder().PrintNotes(stderr);
  return true;
}

// Needs a session that already holds a solution for its scene. It alters that solution and leaves
// gamma off, so anything that saves or renders the solution must run earlier.
bool Orv_AppBakeScene(ORV_AppSession& session, const std::string& output, float exposure, std::string& error) {
  ORV_System& system = session.System();
  // glTF vertex colours are linear.
  system.m_UseGamma = false;
  session.Status("Applying vertex colours...");
  // Has to precede UpdateVertexColors, which would otherwise apply colours lacking the direct
  // light.
  if (!session.AddDirectLightAtVertices(error)) return false;
  if (!system.UpdateVertexColors(session.Time(), true)) {
    error = "cannot apply the solution as vertex colours: it does not match the scene";
    return false;
  }
  session.Status("Writing " + output + "...");
  SceneExportResult written;
  std::string why;
  SceneExportOptions options;
  options.exposure = exposure;
  // Names the files read so far, which the export must not replace.
  options.keep = session.Inputs().Files();
  if (!ExportScene(output, GetCOREInterface(), session.Time(), written, why, options)) {
    error = "cannot write '" + ORV_AppResponder::OneLine(output, 200) + "': " + ORV_AppResponder::OneLine(why);
    return false;
  }
  session.Status("Wrote " + std::to_string(written.meshes) + " meshes, " + std::to_string(written.faces) +
                 " faces to " + output);
  return true;
}

bool Orv_AppLog(const ORV_AppCommonOptions& common, const ORV_SceneOptions& scene, std::string& error) {
  if (!Orv_AppCheckSolutionPath(scene.load, false, error)) return false;
  if (!scene.output.empty() && !Orv_AppCheckOutputPath(scene.output, error)) return false;
  ORV_AppSession session(common);
  std::vector<std::string> outputs;
  if (!scene.output.empty()) outputs.push_back(scene.output);
  // The scene is loaded even though only the log is wanted, because LoadSolution accepts only a
  // solution that matches it.
  if (!session.LoadSceneWriting(scene, outputs, error)) return false;
  if (!session.LoadSolution(scene.load, error)) return false;
  if (scene.output.empty()) {
    PrintLog(session.System());
  } else {
    // The text as the log window saves it, its line ends included.
    session.System().UpdateSystemLog();
    std::string why;
    if (!Orv_SaveLogText(scene.output.c_str(), session.System().m_LogText, &why)) {
      error = "the log file '" + ORV_AppResponder::OneLine(scene.output, 200) +
              "' can't be written to: " + ORV_AppResponder::OneLine(why);
      return false;
    }
    session.Status("Wrote the system log to " + scene.output);
  }
  session.Responder().PrintNotes(stderr);
  return true;
}

bool Orv_AppPresets(const ORV_AppCommonOptions& common, std::string& error) {
  ORV_AppSession session(common);
  const std::string file = Orv_AppPresetsFile();
  std::error_code ec;
  // The error_code overload turns a file system failure into false instead of an exception, so it
  // ends in the same message.
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no presets file '" + ORV_AppResponder::OneLine(file, 200) + "'";
    return false;
  }
  ORV_NameTable names;
  session.System().GetPresetNames(names);
  // Names alone go to stdout, one per line; the count goes to stderr through Status, so the list
  // can be piped.
  for (const ORV_String& name : names) std::printf("%s\n", name.GetText());
  std::fflush(stdout);
  session.Status(std::to_string(names.Count()) + " presets in " + file);
  return true;
}
