#pragma once
// ORV_GuiMainWindow: the desktop application's main window. Its menus
// (File, Edit, Render, Help) call the desktop's commands; the scene list on
// the left selects nodes (the global illumination light shows the system's
// rollups in the command panel on the right, and they leave when it is no
// longer selected); the viewport in the middle shows the scene shaded. The
// rendered frame opens in a frame window of its own.
//
// Contract: the window is the host's command panel and main window for its
// life. While a calculation or render runs the commands are greyed out; the
// host's keyboard shortcuts are off while a library control takes typing.
// Without a viewport (withViewport false, for Qt platforms without OpenGL)
// everything else works alike. Qt's user-interface thread only.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class ORV_AppDesktop;
class ORV_GuiFrameWindow;
class ORV_GuiViewport;
class ORV_QtCommandPanel;
class INode;

class ORV_GuiMainWindow : public QMainWindow {
 public:
  ORV_GuiMainWindow(ORV_AppDesktop& desktop, bool withViewport = true);
  ~ORV_GuiMainWindow() override;

  // What the menus do once they have their file; errors show in a message
  // box unless quietly is set. True on success.
  bool OpenScene(const QString& path, bool quietly = false);
  bool ImportScene(const QString& path, bool quietly = false);
  bool SaveScene(const QString& path, bool quietly = false);
  bool ExportBaked(const QString& path, bool quietly = false);
  bool Calculate(bool quietly = false);
  bool Render(bool quietly = false);
  bool SelectLight(bool quietly = false);

  QAction* UndoAction() const { return m_Undo; }
  QAction* RedoAction() const { return m_Redo; }
  QListWidget* SceneList() const { return m_SceneList; }
  ORV_GuiViewport* Viewport() const { return m_Viewport; }
  ORV_GuiFrameWindow* FrameWindow() const { return m_Frame; }
  ORV_QtCommandPanel& CommandPanel() const { return *m_Panel; }
  // Re-reads the scene: the list, the viewport, the title.
  void SceneChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void UpdateEditMenu();
  void UpdateSelection(INode* selected);
  // Runs a command of the desktop with the commands greyed out meanwhile.
  bool Run(const char* what, bool quietly, const std::function<bool(std::string&)>& command);
  QString AskFile(bool save, const QString& caption, const QString& filter);

  ORV_AppDesktop& m_Desktop;
  std::unique_ptr<ORV_QtCommandPanel> m_Panel;
  ORV_GuiViewport* m_Viewport = nullptr;
  QListWidget* m_SceneList = nullptr;
  ORV_GuiFrameWindow* m_Frame = nullptr;
  QAction* m_Undo = nullptr;
  QAction* m_Redo = nullptr;
  std::vector<QAction*> m_Commands;  // greyed out while one runs
  bool m_Refreshing = false;
};
