/*
 * Exposes scene loading, calculation, rendering and baking to Python as plain functions that share
 * one static state: the current session, the settings collected so far and the queued file dialog
 * answers. The functions that produce files check their arguments and output names first, then put
 * the settings on the system, and only then calculate or write. A session is either made and owned
 * here or lent by the caller, and ending it leaves the collected settings in place for the next
 * one. Errors leave as C++ exceptions, which pybind11 turns into Python ones.
 */
#include "python/ORV_PyBindings.h"

#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/orvane/ORV_AppCommands.h"
#include "apps/orvane/ORV_AppFrames.h"
#include "apps/orvane/ORV_AppNumberChecks.h"
#include "apps/orvane/ORV_AppSession.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "host/SceneExport.h"
#include "host/ScriptPrimitive.h"
#include "platform/Orv_FileDialog.h"
#include "python/ORV_PySettings.h"
#include "system/ORV_System.h"

namespace py = pybind11;

namespace {

// The session the functions act on, and what they were told to use.
struct PySession {
  // Set only for a session made by load_scene. A lent session leaves this null and sets current
  // alone, and LoadScene tells the two cases apart by that.
  std::unique_ptr<ORV_AppSession> owned;
  ORV_AppSession* current = nullptr;
  ORV_CalcOptions calc;
  std::string preset;  // applied before calc at every calculation and output
  // Answers for the commands' file dialogs, installed with the session.
  ORV_ScriptedFileDialogs files;
  std::unique_ptr<ORV_ScopedFileDialogResponder> chooser;
};

// Built on first use and kept for the whole process, so the address of its files member, which the
// chooser is given, stays valid from one session to the next.
PySession& State() {
  static PySession state;
  return state;
}

// pybind11 translates std::runtime_error to RuntimeError and py::value_error to ValueError, so the
// choice between these two helpers decides what a Python caller can catch.
[[noreturn]] void Fail(const std::string& error) { throw std::runtime_error(error); }
[[noreturn]] void Refuse(const std::string& error) { throw py::value_error(error); }

ORV_AppSession& Session() {
  if (!State().current) Fail("no scene loaded: call load_scene first");
  return *State().current;
}

void Require(bool ok, const std::string& error) {
  if (!ok) Fail(error);
}

// Brings a caller's text into a message as one line, with 200 as the length given to OneLine.
std::string Quoted(const std::string& text) { return "'" + ORV_AppResponder::OneLine(text, 200) + "'"; }

// The preset, then the settings given with set(), on the system. The outputs
// of the module are light: the ambient term is on unless set off.
void ApplySettings() {
  // The defaults go on first, since they would otherwise replace what the preset and the settings
  // put there. The preset's name is written into a copy of the calculation options, so the stored
  // options hold only what set() or the lender gave. Session() throws when there is no session,
  // before anything is touched.
  ORV_AppSession& session = Session();
  ORV_CalcOptions calc = State().calc;
  calc.preset = State().preset;
  session.ApplyProgramDefaults(true);
  std::string error;
  if (!session.ApplySettings(calc, error)) Fail(error);
}

// A solution calculated or loaded, and not reset since (the script
// commands may have reset it).
bool HasSolution(const ORV_System& system) {
  // All three conditions must hold: the ready flag, at least one instance in the environment and a
  // step count other than zero. Solve, Render, RenderFrames and Bake use the answer to decide
  // between resetting, calculating and reusing.
  return system.m_SolutionReady && system.GetEnvironment()->NumInstances() > 0 && system.m_StepsDone != 0;
}

// Checks made before any work refuse the call's arguments.
void Check(bool ok, const std::string& error) {
  if (!ok) Refuse(error);
}

void CheckOutputs(const std::vector<std::string>& outputs) {
  std::string error;
  Check(Session().Inputs().CheckOutputs(outputs, error), error);
}

ORV_PySettingValue ValueOf(const py::handle& value) {
  ORV_PySettingValue v;
  // The test for bool comes first because Python's bool is a subclass of int: True would otherwise
  // pass as a number and become the text "True". Numbers travel as text, so 99 becomes "99" and is
  // parsed like a command line value.
  if (py::isinstance<py::bool_>(value)) {
    v.kind = ORV_PySettingValue::Kind::Switch;
    v.on = value.cast<bool>();
  } else if (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value) || py::isinstance<py::str>(value)) {
    v.text = py::str(value).cast<std::string>();
  } else {
    Refuse("a setting takes a number, a text, True or False");
  }
  return v;
}

void StartSession(std::unique_ptr<ORV_AppSession> session) {
  // Ending the previous session also empties the dialog answers, so this has to come before the
  // new session and its chooser are stored.
  Orv_PyEndSession();
  PySession& state = State();
  state.owned = std::move(session);
  state.current = state.owned.get();
  state.chooser = std::make_unique<ORV_ScopedFileDialogResponder>(&state.files);
}

std::string LoadScene(const std::optional<std::string>& path, std::optional<float> patchArea, bool quiet, bool yes) {
  // A current session without an owned one is a lent one, which a script must not replace.
  if (State().current && !State().owned)
    Fail("the program's session holds the scene of --scene; load_scene is for Python programs");
  std::string error;
  // A bad patch area is refused while the earlier session is still in place. Once the next step
  // has ended that session, a scene that fails to load leaves no session at all.
  if (patchArea && !Orv_PyCheckNumber("--patch-area", *patchArea, Orv_Number(0.0, false), error)) Refuse(error);
  ORV_AppCommonOptions common;
  common.quiet = quiet;
  common.yes = yes;
  // The session before it is any use: only one exists at a time.
  Orv_PyEndSession();
  auto session = std::make_unique<ORV_AppSession>(common);
  const std::string scene = path.value_or("");
  session->Inputs().Add(scene);
  if (!session->LoadScene(scene, error, patchArea)) Fail(error);
  // The session becomes current only after its scene has loaded; a failed load destroys it with
  // the local pointer. ApplySettings follows because it works on the current session.
  StartSession(std::move(session));
  ApplySettings();
  return State().current->SceneName();
}

void Set(const std::string& name, const py::handle& value) {
  std::string error;
  // Works before load_scene too: the value waits in the shared options and LoadScene applies it.
  // With a session present, everything is applied again from the defaults up, so the preset cannot
  // end up over the new value.
  if (!Orv_PySetCalcOption(State().calc, name, ValueOf(value), error)) Refuse(error);
  if (State().current) ApplySettings();
}

void LoadPreset(const std::string& name) {
  ORV_System& system = Session().System();
  // The name is remembered only after the system has accepted it, since ApplySettings hands the
  // remembered preset over on each later call.
  if (!system.LoadPresets(name.c_str())) Refuse("no preset named " + Quoted(name) + " in the presets file");
  State().preset = name;
  ApplySettings();
}

std::vector<std::string> PresetNames() {
  ORV_NameTable names;
  Session().System().GetPresetNames(names);
  std::vector<std::string> out;
  // A name of length zero goes out as an empty string without GetText being read, so the list
  // keeps one entry for each table entry.
  for (const ORV_String& name : names) out.push_back(name.Length() > 0 ? name.GetText() : "");
  return out;
}

void SavePreset(const std::string& name) {
  if (name.empty()) Refuse("a preset needs a name");
  Require(Session().System().SavePresets(name.c_str()), "the preset " + Quoted(name) + " was not written");
}

void Solve(const std::optional<std::string>& save) {
  ORV_AppSession& session = Session();
  std::string error;
  // The file name is checked before the calculation, so an unusable one is refused at once and not
  // after a long run. The flag passed to Orv_AppCheckSolutionPath is true where the file will be
  // written and false in LoadSolution, where it is read.
  if (save) {
    Check(Orv_AppCheckSolutionPath(*save, true, error), error);
    CheckOutputs({*save});
  }
  ApplySettings();
  // A new calculation: the system takes a solution it holds for the frame as done.
  if (HasSolution(session.System())) session.System().Reset();
  Require(session.Solve(error), error);
  if (save) Require(session.SaveSolution(*save, error), error);
}

void SaveSolution(const std::string& path) {
  std::string error;
  Check(Orv_AppCheckSolutionPath(path, true, error), error);
  CheckOutputs({path});
  Require(Session().SaveSolution(path, error), error);
}

void LoadSolution(const std::string& path) {
  std::string error;
  Check(Orv_AppCheckSolutionPath(path, false, error), error);
  // The settings go on before the stored solution is read, so that applying them does not act on
  // the solution just loaded.
  ApplySettings();
  Require(Session().LoadSolution(path, error), error);
  // Recorded only after a successful load. CheckOutputs asks the same Inputs object, which thus
  // knows this file when later outputs are checked.
  Session().Inputs().Add(path);
}

// frames=(A, B) or (A, B, STEP): the range as the command line's --frames.
ORV_FrameRange FramesOf(const py::handle& value) {
  std::vector<int> numbers;
  try {
    numbers = value.cast<std::vector<int>>();
  } catch (const py::cast_error&) {
    Refuse("frames must be (first, last) or (first, last, step) in whole numbers");
  }
  if (numbers.size() != 2 && numbers.size() != 3) Refuse("frames must be (first, last) or (first, last, step)");
  // Builds the command line's own notation so that one parser judges both: (0, 10) becomes "0-10"
  // and (0, 10, 2) becomes "0-10:2".
  std::string text = std::to_string(numbers[0]) + "-" + std::to_string(numbers[1]);
  if (numbers.size() == 3) text += ":" + std::to_string(numbers[2]);
  ORV_FrameRange range;
  std::string error;
  Check(Orv_AppParseFrames(text, range, error), error);
  return range;
}

// render(path, frames=...): path is the pattern with a run of #.
void RenderFrames(const std::string& pattern, const std::optional<std::string>& save, const ORV_FrameRange& range,
                  const ORV_ImageOptions& image) {
  std::string error;
  std::vector<std::string> outputs;
  // Expands the pattern into the list of image files. The solution file joins that list before
  // CheckOutputs, so the whole set is judged in one call and before any frame is rendered.
  Check(Orv_AppFrameOutputs(range, pattern, outputs, error), error);
  if (save) Check(Orv_AppCheckSolutionPath(*save, true, error), error);
  if (save) outputs.push_back(*save);
  CheckOutputs(outputs);
  ORV_AppSession& session = Session();
  INode* camera = nullptr;
  Check(Orv_AppCheckAnimationRange(range, "frames", error), error);
  Check(Orv_AppRenderCamera(session, image.camera, camera, error), error);
  ApplySettings();
  ORV_SceneOptions files;
  files.output = pattern;
  files.save = save.value_or("");
  Require(Orv_AppPrepareRenderer(session, image, "", error), error);
  // The negated HasSolution asks for a calculation only when no solution is held. It is read here,
  // after the settings and the renderer preparation, and so reflects the state the frames start
  // from.
  Require(Orv_AppRenderFrameRange(session, camera, image, range, files, !HasSolution(session.System()), error), error);
}

void Render(const std::string& path, const std::optional<std::string>& save, const py::kwargs& settings) {
  ORV_ImageOptions image;
  std::optional<ORV_FrameRange> frames;
  std::string error;
  // Two keywords are taken out here, frames and resume; the others go to the image option parser,
  // which refuses an unknown name. All of them are read before anything is decided, so the order
  // in which the caller writes them does not matter.
  for (const auto& [key, value] : settings) {
    const std::string name = key.cast<std::string>();
    if (name == "frames")
      frames = FramesOf(value);
    else if (name == "resume")
      image.resume = value.cast<bool>();
    else if (!Orv_PySetImageOption(image, name, ValueOf(value), error))
      Refuse(error);
  }
  if (frames) return RenderFrames(path, save, *frames, image);
  // Reached only for a single image, because a call with frames has already returned through
  // RenderFrames.
  if (image.resume) Refuse("resume needs frames");
  Check(Orv_AppCheckImagePath(path, error), error);
  if (save) Check(Orv_AppCheckSolutionPath(*save, true, error), error);
  std::vector<std::string> outputs{path};
  if (save) outputs.push_back(*save);
  CheckOutputs(outputs);
  ORV_AppSession& session = Session();
  INode* camera = nullptr;
  Check(Orv_AppRenderCamera(session, image.camera, camera, error), error);
  ApplySettings();
  // A solution calculated or loaded before is rendered as it is.
  const bool calculate = !HasSolution(session.System());
  Require(Orv_AppRenderImage(session, camera, image, calculate, save.value_or(""), path, error), error);
}

void Bake(const std::string& path, float exposure) {
  std::string error;
  if (!Orv_PyCheckNumber("--exposure", exposure, Orv_Number(1e-6, false, 1e6), error)) Refuse(error);
  Check(Orv_AppCheckBakePath(path, error), error);
  // The check covers the full list that SceneExportFiles gives for the path, not just the path
  // itself.
  CheckOutputs(SceneExportFiles(path));
  ORV_AppSession& session = Session();
  ApplySettings();
  // A solution already held is baked as it is. Unlike Solve, nothing is reset here, so changed
  // settings alone do not cause a new calculation.
  if (!HasSolution(session.System())) Require(session.Solve(error), error);
  Require(Orv_AppBakeScene(session, path, exposure, error), error);
}

std::string Log() {
  ORV_System& system = Session().System();
  // The log text is brought up to date before it is read. Carriage returns are then dropped, so
  // "a\r\nb" reaches Python as "a\nb".
  system.UpdateSystemLog();
  std::string text = system.m_LogText.Length() > 0 ? system.m_LogText.GetText() : "";
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// The light at every vertex of the solution, object by object.
std::vector<std::tuple<float, float, float>> VertexExitance() {
  std::vector<std::tuple<float, float, float>> out;
  const ORV_Environment& env = *Session().System().GetEnvironment();
  for (const ORV_Instance* instance : env.m_Instances) {
    // Null instances, surfaces and vertices are skipped without a placeholder, so a position in
    // the result matches the order of the vertices present, not an index into m_Vertices.
    if (!instance) continue;
    for (const ORV_Surface* surface : instance->m_Surfaces) {
      if (!surface) continue;
      for (const ORV_Vertex* v : surface->m_Vertices)
        if (v) out.emplace_back(v->m_Exitance.r, v->m_Exitance.g, v->m_Exitance.b);
    }
  }
  return out;
}

void ChooseFiles(const std::vector<std::string>& paths) {
  // Called only for its exception: without a session there is no chooser installed to use the
  // answers.
  Session();
  for (const std::string& path : paths) {
    // A path of exactly ORV_MAX_CHOSEN_PATH characters is still accepted.
    if (path.size() > ORV_MAX_CHOSEN_PATH) Refuse("a file name longer than " + std::to_string(ORV_MAX_CHOSEN_PATH));
    State().files.Add(path);
  }
}

// The host's script primitives as module functions: a call passes on how
// many arguments it got, positional and by keyword.
void DefineCommands(py::module_& m) {
  for (const Primitive* primitive : ScriptPrimitives()) {
    const std::string name = primitive->Name();
    // The lambda keeps its own copy of the name, since it outlives the loop, and looks the
    // primitive up again at each call instead of holding a pointer. A call such as f(1, x=2)
    // passes on a count of 2.
    m.def(
        name.c_str(),
        [name](const py::args& args, const py::kwargs& kwargs) {
          const Primitive* p = FindScriptPrimitive(name);
          if (!p) Fail("the script command " + name + " is gone");
          return p->Call(int(args.size() + kwargs.size()));
        },
        ("The host's script command " + name + " (no arguments; returns 0.0).").c_str());
  }
}

}  // namespace

// Ending the current session first destroys an owned one and clears old dialog answers. The
// options and the preset are then replaced, so settings from an earlier session do not reach the
// lent one. With a null session current stays null and no chooser is installed.
void Orv_PyLendSession(ORV_AppSession* session, const ORV_CalcOptions* calc) {
  Orv_PyEndSession();
  PySession& state = State();
  state.current = session;
  state.calc = calc ? *calc : ORV_CalcOptions();
  state.preset.clear();
  if (session) state.chooser = std::make_unique<ORV_ScopedFileDialogResponder>(&state.files);
}

// The order matters: the chooser goes first because it was given a pointer to files, and current
// is cleared before the owned session it may point to is destroyed. The options and the preset are
// left alone, which is how settings survive into the next load_scene. Calling it again, or with no
// session, does no harm.
void Orv_PyEndSession() {
  PySession& state = State();
  state.chooser.reset();
  state.files = ORV_ScriptedFileDialogs();
  state.current = nullptr;
  state.owned.reset();
}

void Orv_DefinePythonBindings(py::module_& m) {
  m.doc() = "Orvane global illumination: progressive radiosity, caustics and rendering";
  // Registered with TypeError as its base, so a caller can catch either the module's own class or
  // TypeError.
  py::register_exception<ArgCountError>(m, "ArgCountError", PyExc_TypeError);
  DefineCommands(m);
  m.def("load_scene", &LoadScene, py::arg("path") = py::none(), py::kw_only(), py::arg("patch_area") = py::none(),
        py::arg("quiet") = true, py::arg("yes") = false,
        "Loads a scene file (.obj, .gltf, .glb, .3ds, .fbx, .dae, .ply), or the built-in Cornell box without one, "
        "in a new session; returns the scene's name. The settings given with set() and load_preset stay.");
  m.def("set", &Set, py::arg("name"), py::arg("value"),
        "Sets a calculation setting by the name of the command line's option: set('completion', 99), "
        "set('steps', 200), set('meshing', True).");
  m.def("load_preset", &LoadPreset, py::arg("name"),
        "Uses a preset of the presets file; settings given with set() apply over it.");
  m.def("save_preset", &SavePreset, py::arg("name"), "Stores the current settings as a preset.");
  m.def("preset_names", &PresetNames, "The names of the presets file's presets.");
  m.def("solve", &Solve, py::arg("save") = py::none(),
        "Calculates the solution anew; stores it in save (.orv) if given.");
  m.def("save_solution", &SaveSolution, py::arg("path"), "Stores the solution (.orv).");
  m.def("load_solution", &LoadSolution, py::arg("path"), "Uses a stored solution (.orv) of the loaded scene.");
  // Only path and save are named here. Other keywords arrive in the kwargs of Render, so a new
  // image option needs no change to this definition.
  m.def("render", &Render, py::arg("path"), py::kw_only(), py::arg("save") = py::none(),
        "Renders the solution to an image (.png, .exr, .hdr), calculating it first when there is none; "
        "keywords: the command line's image options (width, height, antialias, depth, camera, gamma, "
        "reflect_environment); frames=(first, last[, step]) renders those frames of the animation to path, "
        "whose run of # becomes the frame number, and resume=True skips the frames already there.");
  m.def("bake", &Bake, py::arg("path"), py::arg("exposure") = 1.0f,
        "Writes the scene with the solution as vertex colours (.glb, .gltf, .ply). Afterwards the solution "
        "holds the direct light too and no longer suits render or save_solution.");
  m.def("log", &Log, "The system log of the solution.");
  m.def("vertex_exitance", &VertexExitance, "The light (r, g, b) at every vertex of the solution.");
  m.def("choose_files", &ChooseFiles, py::arg("paths"),
        "Answers the file dialogs of orvaneLoadSolution and orvaneSaveSolution in order; once they are used "
        "up a dialog is cancelled.");
  // Reads through Session(), so like log it raises when no scene is loaded.
  m.def(
      "messages", [] { return Session().Responder().Messages(); }, "The messages the system showed.");
  m.def("close", &Orv_PyEndSession, "Ends the session the module made.");
}
