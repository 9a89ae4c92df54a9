/*
 * Carries out the commands of the desktop window on one ORV_AppSession, which m_Session owns and
 * StartSession replaces as a whole. Import, Calculate, ExportBaked and Render first open the
 * built-in scene when there is no session, then work under a BusyScope and end in Changed, which
 * redraws the views and calls the hook. The order matters: Open and Calculate refuse while m_Busy
 * is set, so a command that needs them calls them before it makes its own BusyScope. Render leaves
 * its picture in m_Image, from which SaveImage writes later.
 */
#include "apps/orvane/ORV_AppDesktop.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "MAXSystem/Orv_SceneEnumeration.h"
#include "apps/orvane/ORV_AppCommands.h"
#include "apps/orvane/ORV_AppRenderCycle.h"
#include "apps/orvane/ORV_AppSession.h"
#include "environment/ORV_Environment.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/SceneExport.h"
#include "platform/Orv_SameFile.h"
#include "system/ORV_AboutDlg.h"
#include "system/ORV_System.h"

namespace {

std::string Quoted(const std::string& path) { return "'" + ORV_AppResponder::OneLine(path, 200) + "'"; }

// Marks the desktop busy for one long command.
class BusyScope {
 public:
  // The destructor clears the flag instead of putting back its earlier value, so scopes must not
  // nest: an inner one would end the busy state of the outer command.
  explicit BusyScope(bool& busy) : m_Busy(busy) { m_Busy = true; }
  ~BusyScope() { m_Busy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& m_Busy;
};

// Returns true when the command must stop, the reverse of the commands' own result, and sets error
// only then.
bool RefuseBusy(bool busy, std::string& error) {
  if (busy) error = "a calculation or a render is running (Stop it first)";
  return busy;
}

// The scene as it is, kept in a temporary .orvscene (in a folder of its
// own, made with an unpredictable name) while another is opened, so that a
// scene that cannot be read leaves the old one in place.
class SceneKeeper {
 public:
  // mkdtemp replaces the XXXXXX in the string's own buffer, so folder holds the real name
  // afterwards. m_Folder is set only once the folder exists, and m_Path only once the scene is
  // stored in it; an empty Path() therefore tells Open that there is no copy to go back to.
  explicit SceneKeeper(ORV_AppSession* session) {
    if (!session) return;
    std::error_code ec;
    std::string folder = (std::filesystem::temp_directory_path(ec) / "orvane-open-XXXXXX").string();
    if (ec || !::mkdtemp(folder.data())) return;
    m_Folder = folder;
    const std::string path = (std::filesystem::path(folder) / "kept.orvscene").string();
    std::string why;
    if (session->SaveScene(path, why)) m_Path = path;
  }
  ~SceneKeeper() {
    std::error_code ec;
    if (!m_Folder.empty()) std::filesystem::remove_all(m_Folder, ec);
  }
  SceneKeeper(const SceneKeeper&) = delete;
  SceneKeeper& operator=(const SceneKeeper&) = delete;
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Folder;
  std::string m_Path;
};

}  // namespace

// Sets these three switches in its own copy whatever the caller passed; the others go on unchanged
// to every session StartSession makes.
ORV_AppDesktop::ORV_AppDesktop(ORV_AppCommonOptions common) : m_Common(common) {
  m_Common.window = true;
  m_Common.desktop = true;
  m_Common.quiet = true;
}

// The hook goes first, so that nothing the session's teardown does to theHold can reach it.
ORV_AppDesktop::~ORV_AppDesktop() {
  theHold.SetChangeHook({});
  m_Session.reset();
}

void ORV_AppDesktop::Changed() {
  GetCOREInterface()->RedrawViews(GetCOREInterface()->GetTime());
  if (m_ChangeHook) m_ChangeHook();
}

// The old session is destroyed before the new one is constructed, so the two never exist together.
// A caller that may need the old scene again has to store it beforehand, as Open does with
// SceneKeeper.
bool ORV_AppDesktop::StartSession(const std::string& path, std::string& error) {
  m_Session.reset();
  m_Session = std::make_unique<ORV_AppSession>(m_Common);
  m_Session->ApplyProgramDefaults(true);
  if (!m_Session->LoadScene(path, error) || !m_Session->ApplySettings(ORV_CalcOptions(), error)) {
    m_Session.reset();
    return false;
  }
  // The light the panels belong to, there to be selected.
  m_Session->System().SetEnableOrvane(true, true);
  // Comes last, so that loading, applying the settings and adding the light do not remain as steps
  // the user could undo.
  theHold.Reset();
  return true;
}

bool ORV_AppDesktop::Open(const std::string& path, std::string& error) {
  if (RefuseBusy(m_Busy, error)) return false;
  std::error_code ec;
  // Tested before anything is torn down, so a mistyped path costs neither the session nor its
  // solution.
  if (!path.empty() && !std::filesystem::is_regular_file(path, ec)) {
    error = "cannot read scene " + Quoted(path) + ": " +
            (std::filesystem::exists(path, ec) ? "it is not a regular file" : "no such file");
    return false;
  }
  BusyScope busy(m_Busy);
  // The stored copy and the list of inputs must both be taken before StartSession destroys the
  // session they come from. kept has to live to the end of the function, because its destructor
  // deletes the file the fallback loads.
  const SceneKeeper kept(m_Session.get());
  const bool hadScene = m_Session != nullptr;
  // The files the scene there was came from stay out of reach of outputs
  // when it comes back.
  const std::vector<std::string> inputs = hadScene ? m_Session->Inputs().Files() : std::vector<std::string>();
  if (StartSession(path, error)) {
    // Only a scene that loaded changes the document and drops the old picture, so after a fallback
    // both still belong to the scene that came back.
    m_Document = path;
    m_Image = Bitmap();
    Changed();
    return true;
  }
  // The scene there was comes back (its solution does not).
  std::string why;
  // why is separate from error, so the reason the new scene failed survives this second load. The
  // session then comes from the temporary copy, which is why the current file path is set back to
  // m_Document.
  if (hadScene && !kept.Path().empty() && StartSession(kept.Path(), why)) {
    GetCOREInterface()->SetCurFilePath(m_Document);
    m_Session->Inputs().Add(inputs);
  } else if (hadScene) {
    error += " (the scene before it could not be kept: " + why + ")";
  }
  Changed();
  return false;
}

bool ORV_AppDesktop::Import(const std::string& path, std::string& error) {
  if (RefuseBusy(m_Busy, error)) return false;
  if (!m_Session && !Open("", error)) return false;
  BusyScope busy(m_Busy);
  const bool merged = m_Session->MergeScene(path, error);
  Changed();
  return merged;
}

// Needs a session. It filters into a second list instead of changing the session's own, so the
// exception for the open document holds for this call alone.
bool ORV_AppDesktop::CheckOutputs(const std::vector<std::string>& outputs, bool allowDocument, std::string& error) {
  ORV_AppInputFiles inputs;
  for (const std::string& file : m_Session->Inputs().Files())
    if (!allowDocument || m_Document.empty() || !Orv_SameFile(file, m_Document)) inputs.Add(file);
  return inputs.CheckOutputs(outputs, error);
}

bool ORV_AppDesktop::Save(const std::string& path, std::string& error) {
  if (RefuseBusy(m_Busy, error)) return false;
  if (!m_Session && !Open("", error)) return false;
  // After opening a scene of another format this is false, and the source file stays among those
  // Save may not replace.
  const bool document = Orv_AppIsStoredScene(m_Document);
  if (!Orv_AppCheckScenePath(path, error) || !CheckOutputs({path}, document, error)) return false;
  if (!m_Session->SaveScene(path, error)) return false;
  m_Document = path;
  // The saved file joins the inputs, so a later export or image cannot replace it; Save still can,
  // as it is now the document.
  m_Session->Inputs().Add(path);
  GetCOREInterface()->SetCurFilePath(path);
  if (m_ChangeHook) m_ChangeHook();
  return true;
}

// Needs a session. More than a query: when the environment validates for the current time it sets
// m_SolutionReady, and later calls answer from the flag. An environment without instances counts
// as no solution whatever the flag says.
bool ORV_AppDesktop::HasSolution() {
  ORV_System& system = m_Session->System();
  if (system.GetEnvironment()->m_Instances.Count() == 0) return false;
  if (system.m_SolutionReady) return true;
  // A solution loaded from the panels, or a calculation stopped before its
  // end, counts while it matches the scene.
  system.m_SolutionReady = system.ValidateEnvironment(m_Session->Time()) == 0;
  return system.m_SolutionReady;
}

void ORV_AppDesktop::StartOver() {
  ORV_System& system = m_Session->System();
  if (!system.m_ContinueCalculations) system.Reset();
}

bool ORV_AppDesktop::Calculate(std::string& error) {
  if (RefuseBusy(m_Busy, error)) return false;
  if (!m_Session && !Open("", error)) return false;
  BusyScope busy(m_Busy);
  ORV_AppSession::ClearInterrupt();
  StartOver();
  const bool solved = m_Session->Solve(error);
  Changed();
  return solved;
}

bool ORV_AppDesktop::ExportBaked(const std::string& path, std::string& error) {
  if (RefuseBusy(m_Busy, error)) return false;
  if (!m_Session && !Open("", error)) return false;
  // Checked before the calculation, so a bad path is reported at once and not after a long run.
  if (!Orv_AppCheckBakePath(path, error) || !CheckOutputs(SceneExportFiles(path), false, error)) return false;
  if (!HasSolution() && !Calculate(error)) return false;
  BusyScope busy(m_Busy);
  const bool baked = Orv_AppBakeScene(*m_Session, path, 1.0f, error);
  // The vertices now hold the direct light too, which the renderer adds
  // itself: the next render calculates again (the colours stay applied).
  m_Session->System().Reset();
  // Done after a failed bake too, since the direct light may already have been added by then.
  m_Session->System().m_SolutionReady = false;
  Changed();
  return baked;
}

bool ORV_AppDesktop::Render(std::string& error) {
  if (RefuseBusy(m_Busy, error)) return false;
  if (!m_Session && !Open("", error)) return false;
  BusyScope busy(m_Busy);
  ORV_AppSession::ClearInterrupt();
  const bool calculate = !HasSolution();
  // Only when a calculation is due; otherwise the reset would throw away the solution HasSolution
  // has just found.
  if (calculate) StartOver();
  // A local bitmap takes the render, so a failed or stopped one leaves the earlier picture in
  // m_Image.
  Bitmap image;
  const bool rendered =
      Orv_AppRenderBitmap(*m_Session, m_Session->FirstCamera(), m_ImageOptions, calculate, image, error);
  if (rendered) m_Image = std::move(image);
  Changed();
  return rendered;
}

bool ORV_AppDesktop::SaveImage(const std::string& path, std::string& error) {
  if (m_Image.Empty()) {
    error = "there is no image yet (Render first)";
    return false;
  }
  if (!Orv_AppCheckImagePath(path, error)) return false;
  // A picture can be there without a session, after an Open whose fallback failed as well; then
  // there are no inputs to compare with.
  if (m_Session && !CheckOutputs({path}, false, error)) return false;
  return Orv_AppWriteImage(m_Image, m_ImageOptions, path, error);
}

bool ORV_AppDesktop::Undo() {
  // Refused while busy, so that no setting changes under a running calculation.
  if (m_Busy || !theHold.Undo()) return false;
  Changed();
  return true;
}

bool ORV_AppDesktop::Redo() {
  if (m_Busy || !theHold.Redo()) return false;
  Changed();
  return true;
}

std::string ORV_AppDesktop::UndoText() {
  return theHold.NumUndoSteps() > 0 ? "Undo " + theHold.UndoName() : std::string();
}

std::string ORV_AppDesktop::RedoText() {
  return theHold.NumRedoSteps() > 0 ? "Redo " + theHold.RedoName() : std::string();
}

// Searches the scene on each call instead of keeping a pointer that a new scene could leave
// dangling. With several lights the first one found is taken.
INode* ORV_AppDesktop::Light() const {
  Interface* ip = GetCOREInterface();
  ORV_Table<INode*> lights;
  Orv_EnumerateGlobalIllumLights(ip->GetTime(), ip->GetRootNode(), lights);
  return lights.Count() > 0 ? lights[0] : nullptr;
}

bool ORV_AppDesktop::SelectLight(std::string& error) {
  if (!m_Session && !Open("", error)) return false;
  // The call's result is judged by looking for the light again, which is why Light() runs twice.
  if (!Light()) m_Session->System().SetEnableOrvane(true, true);
  INode* light = Light();
  if (!light) {
    error = "the global illumination light could not be made (is the OrvTools plug-in loaded?)";
    return false;
  }
  GetCOREInterface()->SelectNode(light);
  return true;
}

void ORV_AppDesktop::ShowLog() {
  if (m_Session) m_Session->System().DisplayLog();
}

// Uses the shared system and not m_Session, so it needs no open scene.
void ORV_AppDesktop::ShowAbout() { Orv_GetSharedSystem()->GetAboutDlg()->Show(); }

std::string ORV_AppDesktop::SceneName() const {
  if (m_Document.empty()) return "Cornell box";
  return std::filesystem::path(m_Document).filename().string();
}
