#pragma once
// ORV_AppDesktop: the commands of the desktop application (orvane gui), as
// plain calls that its menus make and tests drive: open a scene, import
// one into it, save it as .orvscene, export it baked, calculate, render into
// an image and save that, undo and redo a setting, select the global
// illumination light. One ORV_AppSession with windows holds the scene: the
// progress dialogs, messages and file questions are Qt windows, and the
// calculation keeps the windows answering while it runs.
//
// Contract: every command returns false with a one-line reason in error
// and leaves the scene, the settings and every file as they were. Open
// keeps the old scene when the new one cannot be read. No output replaces a
// file the scene was read from, except that Save may replace the open
// .orvscene itself; the image never replaces the scene it shows. Commands
// refuse while a calculation or a render runs (Busy). Needs a Qt
// application; Qt's user-interface thread only.

#include <functional>
#include <memory>
#include <string>

#include "apps/orvane/ORV_AppOptions.h"
#include "host/Bitmap.h"

class INode;
class ORV_AppSession;

class ORV_AppDesktop {
 public:
  // The session's switches (yes: answer questions with Yes); the desktop
  // always shows windows.
  explicit ORV_AppDesktop(ORV_AppCommonOptions common);
  ~ORV_AppDesktop();
  ORV_AppDesktop(const ORV_AppDesktop&) = delete;
  ORV_AppDesktop& operator=(const ORV_AppDesktop&) = delete;

  // Any scene format the program reads; empty: the built-in Cornell box.
  // The scene gets its global illumination light.
  bool Open(const std::string& path, std::string& error);
  // Adds the objects of a scene file (not an .orvscene) to the scene.
  bool Import(const std::string& path, std::string& error);
  // The scene with the system's and the renderer's settings (.orvscene);
  // it becomes the open document.
  bool Save(const std::string& path, std::string& error);
  // The solution as vertex colours (.glb, .gltf, .ply); calculates first
  // when there is no solution. The colours stay applied in the scene.
  bool ExportBaked(const std::string& path, std::string& error);
  // A new calculation, or with Continue Calculations ticked the one there
  // is taken further.
  bool Calculate(std::string& error);
  // Renders through the scene's first camera (else a view framing the
  // scene) with the image options; calculates first when there is no
  // solution.
  bool Render(std::string& error);
  const Bitmap& Image() const { return m_Image; }
  // The image (.png, .exr, .hdr by extension).
  bool SaveImage(const std::string& path, std::string& error);

  bool Undo();
  bool Redo();
  // "Undo Parameter Change" and the like; empty with nothing to undo.
  static std::string UndoText();
  static std::string RedoText();

  // Selects the global illumination light, adding it (and switching the
  // system on) when the scene has none.
  bool SelectLight(std::string& error);
  INode* Light() const;
  void ShowLog();
  void ShowAbout();

  bool Busy() const { return m_Busy; }
  // The open document: the path the scene came from or was saved to;
  // empty for the built-in Cornell box.
  const std::string& Document() const { return m_Document; }
  std::string SceneName() const;
  ORV_ImageOptions& ImageOptions() { return m_ImageOptions; }
  ORV_AppSession& Session() { return *m_Session; }
  // Told after every command that changed the scene or its solution.
  void SetChangeHook(std::function<void()> hook) { m_ChangeHook = std::move(hook); }

 private:
  // Ends the old session and starts a new one loading path; false (and no
  // session) when the scene cannot be used.
  bool StartSession(const std::string& path, std::string& error);
  // A solution that matches the scene (a calculated or a loaded one).
  bool HasSolution();
  // Before a calculation: the system starts over unless it is to continue.
  void StartOver();
  // Files that no output may replace; with allowDocument the open document
  // is left out of them.
  bool CheckOutputs(const std::vector<std::string>& outputs, bool allowDocument, std::string& error);
  void Changed();

  ORV_AppCommonOptions m_Common;
  std::unique_ptr<ORV_AppSession> m_Session;
  std::string m_Document;
  ORV_ImageOptions m_ImageOptions;
  Bitmap m_Image;
  bool m_Busy = false;
  std::function<void()> m_ChangeHook;
};
