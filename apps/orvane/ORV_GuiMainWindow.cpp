/*
 * Builds the main window around one desktop object and keeps the scene list, viewport, menus and
 * status bar in step with it. Commands such as Open, Calculate and Render go through Run, which
 * locks the window, calls the desktop and reports the outcome. Changes come back through hooks and
 * node notifications that lead to SceneChanged, UpdateSelection or UpdateEditMenu. Those callbacks
 * hold a pointer to this window, so they must be taken back before it goes away.
 */
#include "apps/orvane/ORV_GuiMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "apps/orvane/ORV_AppDesktop.h"
#include "apps/orvane/ORV_GuiFrameWindow.h"
#include "apps/orvane/ORV_GuiViewport.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Notify.h"
#include "interface/ORV_SystemPanels.h"
#include "platform/Orv_QtCommandPanel.h"
#include "platform/Orv_QtDialog.h"

namespace {

constexpr const char* kSceneFilter = "Scenes (*.orvscene *.obj *.gltf *.glb *.3ds *.fbx *.dae *.ply);;All files (*)";
constexpr const char* kImportFilter = "Scenes (*.obj *.gltf *.glb *.3ds *.fbx *.dae *.ply);;All files (*)";

// Nodes come and go (the panels add and remove the light): the list
// follows once the change is over.
void OnNodesChanged(void* param, NotifyInfo*) {
  auto* window = static_cast<ORV_GuiMainWindow*>(param);
  // The delete notice comes while the node is still in the scene, so a rebuild at once would list
  // it again. The window is also the timer's context object: Qt drops the call if the window is
  // destroyed first.
  QTimer::singleShot(0, window, [window] { window->SceneChanged(); });
}

// Lists the nodes below parent depth first, each one ahead of its children, with two spaces of
// indent per level; the parent passed in first is not listed itself.
void AddNodes(QListWidget* list, INode* parent, int depth) {
  for (int i = 0; i < parent->NumberOfChildren(); ++i) {
    INode* node = parent->GetChildNode(i);
    auto* item = new QListWidgetItem(QString(qsizetype(depth) * 2, ' ') + QString::fromUtf8(node->GetName()), list);
    // The item keeps a bare pointer that it does not own, so the list has to be rebuilt when nodes
    // are deleted.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(node)));
    AddNodes(list, node, depth + 1);
  }
}

}  // namespace

ORV_GuiMainWindow::ORV_GuiMainWindow(ORV_AppDesktop& desktop, bool withViewport)
    : m_Desktop(desktop), m_Panel(std::make_unique<ORV_QtCommandPanel>()) {
  auto* splitter = new QSplitter(this);
  m_SceneList = new QListWidget(splitter);
  m_SceneList->setMinimumWidth(150);
  if (withViewport) m_Viewport = new ORV_GuiViewport(splitter);
  QWidget* panel = m_Panel->Widget();
  panel->setParent(splitter);
  panel->setMinimumWidth(240);
  splitter->addWidget(m_SceneList);
  if (m_Viewport) splitter->addWidget(m_Viewport);
  splitter->addWidget(panel);
  // The viewport sits at index 1 and takes the spare width; without one, the scene list at index 0
  // takes it.
  splitter->setStretchFactor(m_Viewport ? 1 : 0, 1);
  if (m_Viewport) splitter->setSizes({180, 840, 260});
  setCentralWidget(splitter);
  m_Frame = new ORV_GuiFrameWindow(desktop, this);
  BuildMenus();
  statusBar()->showMessage("Ready");

  Interface* ip = GetCOREInterface();
  // The host gets a bare pointer while m_Panel keeps ownership; the destructor sets it back to
  // null before the member is destroyed.
  ip->SetCommandPanel(m_Panel.get());
  // Dialogs and message boxes of the system belong to this window.
  ip->SetMAXHWnd(Orv_QtHandle(this));
  ip->SetSelectionHook([this](INode* node) { UpdateSelection(node); });
  theHold.SetChangeHook([this] { UpdateEditMenu(); });
  m_Desktop.SetChangeHook([this] { SceneChanged(); });
  RegisterNotification(OnNodesChanged, this, NOTIFY_SCENE_ADDED_NODE);
  RegisterNotification(OnNodesChanged, this, NOTIFY_SCENE_PRE_DELETED_NODE);
  qApp->installEventFilter(this);
  connect(m_SceneList, &QListWidget::itemSelectionChanged, this, [this] {
    // Changes made by the window itself while it refills or re-marks the list must not be sent to
    // the host as a user's choice.
    if (m_Refreshing) return;
    const QList<QListWidgetItem*> items = m_SceneList->selectedItems();
    INode* node = items.isEmpty() ? nullptr : static_cast<INode*>(items.first()->data(Qt::UserRole).value<void*>());
    GetCOREInterface()->SelectNode(node);
  });
  resize(1280, 860);
  // This first call fills the list and also installs the redraw hook, which nothing above has set.
  SceneChanged();
  UpdateEditMenu();
}

ORV_GuiMainWindow::~ORV_GuiMainWindow() {
  qApp->removeEventFilter(this);
  UnRegisterNotification(OnNodesChanged, this, NOTIFY_SCENE_ADDED_NODE);
  UnRegisterNotification(OnNodesChanged, this, NOTIFY_SCENE_PRE_DELETED_NODE);
  Interface* ip = GetCOREInterface();
  // The rollups go with the panel.
  ip->ClearSelection();
  // These hooks capture this window; one left in place would call into a destroyed object at the
  // next selection, redraw or edit.
  ip->SetSelectionHook({});
  ip->SetRedrawHook({});
  ip->SetCommandPanel(nullptr);
  ip->SetMAXHWnd(nullptr);
  theHold.SetChangeHook({});
  m_Desktop.SetChangeHook({});
}

void ORV_GuiMainWindow::BuildMenus() {
  // Each action made here is also kept in m_Commands, the list Run disables, so a new command
  // added this way is locked during a calculation without further work.
  const auto add = [this](QMenu* menu, const char* text, const QKeySequence& keys, std::function<void()> act) {
    QAction* action = menu->addAction(text);
    if (!keys.isEmpty()) action->setShortcut(keys);
    connect(action, &QAction::triggered, this, std::move(act));
    m_Commands.push_back(action);
    return action;
  };
  QMenu* file = menuBar()->addMenu("&File");
  add(file, "&Open...", QKeySequence::Open, [this] {
    const QString path = AskFile(false, "Open Scene", kSceneFilter);
    if (!path.isEmpty()) OpenScene(path);
  });
  add(file, "&Import...", QKeySequence(), [this] {
    const QString path = AskFile(false, "Import Scene", kImportFilter);
    if (!path.isEmpty()) ImportScene(path);
  });
  add(file, "&Save Scene...", QKeySequence::Save, [this] {
    const QString path = AskFile(true, "Save Scene", "Orvane scenes (*.orvscene)");
    if (!path.isEmpty()) SaveScene(path);
  });
  add(file, "&Export Baked...", QKeySequence(), [this] {
    const QString path = AskFile(true, "Export Baked Scene", "Baked scenes (*.glb *.gltf *.ply)");
    if (!path.isEmpty()) ExportBaked(path);
  });
  file->addSeparator();
  add(file, "&Quit", QKeySequence::Quit, [this] { close(); });

  QMenu* edit = menuBar()->addMenu("&Edit");
  m_Undo = add(edit, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_Desktop.Undo(); });
  m_Redo = add(edit, "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { m_Desktop.Redo(); });

  QMenu* render = menuBar()->addMenu("&Render");
  QAction* light = add(render, "Select &Global Illum Light", QKeySequence(Qt::Key_F8), [this] { SelectLight(); });
  QAction* calculate = add(render, "&Calculate", QKeySequence(Qt::Key_F7), [this] { Calculate(); });
  QAction* frame = add(render, "&Render", QKeySequence(Qt::Key_F9), [this] { Render(); });

  QMenu* help = menuBar()->addMenu("&Help");
  add(help, "System &Log...", QKeySequence(), [this] { m_Desktop.ShowLog(); });
  add(help, "&About Orvane...", QKeySequence(), [this] { m_Desktop.ShowAbout(); });

  QToolBar* tools = addToolBar("Commands");
  tools->setObjectName("commands");
  // The toolbar shares the menu's QAction objects, so disabling one greys out both its menu entry
  // and its button.
  tools->addAction(light);
  tools->addAction(calculate);
  tools->addAction(frame);
}

QString ORV_GuiMainWindow::AskFile(bool save, const QString& caption, const QString& filter) {
  return save ? QFileDialog::getSaveFileName(this, caption, QString(), filter)
              : QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

// Runs one desktop command with the window locked, unlocks it again and returns the command's
// result. A failure puts the error text in the status bar in either mode; quietly only leaves out
// the message box.
bool ORV_GuiMainWindow::Run(const char* what, bool quietly, const std::function<bool(std::string&)>& command) {
  // Disabled actions ignore their shortcuts too, so F7 or F9 cannot start a second command while
  // the first one is handling events.
  for (QAction* action : m_Commands) action->setEnabled(false);
  statusBar()->showMessage(QString(what) + "...");
  // The command below holds up the event loop, so the message is painted now instead of waiting
  // for a later paint event.
  statusBar()->repaint();
  // While it works the window stands still and takes no input: the
  // progress dialog shows the calculation and has its controls; a rollup's
  // button must not reset the system under the solver; and every repaint
  // of a window that holds an OpenGL view costs a full composition of it.
  centralWidget()->setUpdatesEnabled(false);
  centralWidget()->setEnabled(false);
  // The floating System Controls panel, when it is open, rests too: its
  // buttons reach the same system.
  const ORV_DialogPage* page = Orv_GetSystemPanels().GetSystemControls().GetPage();
  // QPointer turns null if the panel is destroyed while the command runs, which is why it is
  // tested again before being enabled.
  const QPointer<QWidget> floating = page ? Orv_QtWidget(page->Handle()) : nullptr;
  if (floating) floating->setEnabled(false);
  std::string error;
  const bool ok = command(error);
  if (floating) floating->setEnabled(true);
  centralWidget()->setEnabled(true);
  centralWidget()->setUpdatesEnabled(true);
  for (QAction* action : m_Commands) action->setEnabled(true);
  // The loop above has enabled Undo and Redo along with the rest, so this must follow it to switch
  // them off again when there is nothing to undo or redo.
  UpdateEditMenu();
  statusBar()->showMessage(ok ? QString(what) + ": done" : QString::fromStdString(error));
  if (!ok && !quietly) QMessageBox::warning(this, QString("Orvane - ") + what, QString::fromStdString(error));
  return ok;
}

bool ORV_GuiMainWindow::OpenScene(const QString& path, bool quietly) {
  const bool ok = Run("Open", quietly, [&](std::string& e) { return m_Desktop.Open(path.toStdString(), e); });
  // The viewport is framed only after a successful open; a failed one, or an import, leaves this
  // call out.
  if (ok && m_Viewport) m_Viewport->Frame();
  return ok;
}

bool ORV_GuiMainWindow::ImportScene(const QString& path, bool quietly) {
  return Run("Import", quietly, [&](std::string& e) { return m_Desktop.Import(path.toStdString(), e); });
}

bool ORV_GuiMainWindow::SaveScene(const QString& path, bool quietly) {
  return Run("Save", quietly, [&](std::string& e) { return m_Desktop.Save(path.toStdString(), e); });
}

bool ORV_GuiMainWindow::ExportBaked(const QString& path, bool quietly) {
  return Run("Export baked", quietly, [&](std::string& e) { return m_Desktop.ExportBaked(path.toStdString(), e); });
}

bool ORV_GuiMainWindow::Calculate(bool quietly) {
  return Run("Calculate", quietly, [&](std::string& e) { return m_Desktop.Calculate(e); });
}

bool ORV_GuiMainWindow::Render(bool quietly) {
  const bool ok = Run("Render", quietly, [&](std::string& e) { return m_Desktop.Render(e); });
  // The frame window reads the desktop's image, so it is refreshed only after success; a failed
  // render leaves the earlier picture in place.
  if (ok) m_Frame->ShowImage();
  return ok;
}

bool ORV_GuiMainWindow::SelectLight(bool quietly) {
  return Run("Select light", quietly, [&](std::string& e) { return m_Desktop.SelectLight(e); });
}

void ORV_GuiMainWindow::UpdateEditMenu() {
  const bool busy = m_Desktop.Busy();
  const std::string undo = ORV_AppDesktop::UndoText(), redo = ORV_AppDesktop::RedoText();
  // An empty text means there is nothing to undo, and the plain label is shown disabled. The '&'
  // makes the first letter the menu's access key: "Undo Move" would become "&Undo Move".
  m_Undo->setText(undo.empty() ? "&Undo" : QString::fromStdString("&" + undo));
  m_Redo->setText(redo.empty() ? "&Redo" : QString::fromStdString("&" + redo));
  m_Undo->setEnabled(!busy && !undo.empty());
  m_Redo->setEnabled(!busy && !redo.empty());
}

// Brings the whole window in line with the current scene. The host's selection is the reference:
// the list is emptied and refilled, then marked again from GetSelNode.
void ORV_GuiMainWindow::SceneChanged() {
  Interface* ip = GetCOREInterface();
  // A new scene's host lost the hook with its reset.
  ip->SetRedrawHook([this](TimeValue) {
    if (m_Viewport) m_Viewport->Rebuild();
  });
  // Clearing a list with a selected item signals a selection change; without the flag the handler
  // would clear the host's selection before it is read back below.
  m_Refreshing = true;
  m_SceneList->clear();
  AddNodes(m_SceneList, ip->GetRootNode(), 0);
  m_Refreshing = false;
  UpdateSelection(ip->GetSelNode());
  if (m_Viewport) m_Viewport->Rebuild();
  setWindowTitle(QString::fromStdString("Orvane - " + m_Desktop.SceneName()));
  UpdateEditMenu();
}

// Marks the item whose stored pointer equals selected. Null matches no item, so it removes the
// mark and leaves the status text alone.
void ORV_GuiMainWindow::UpdateSelection(INode* selected) {
  // The change came from the host, so the flag keeps the list from sending it straight back
  // through SelectNode.
  m_Refreshing = true;
  for (int i = 0; i < m_SceneList->count(); ++i) {
    QListWidgetItem* item = m_SceneList->item(i);
    item->setSelected(item->data(Qt::UserRole).value<void*>() == selected);
  }
  m_Refreshing = false;
  if (selected) statusBar()->showMessage(QString("Selected ") + QString::fromUtf8(selected->GetName()));
}

void ORV_GuiMainWindow::closeEvent(QCloseEvent* event) {
  // Closing is refused while the desktop works, since the running command still uses this window
  // when it returns to Run.
  if (m_Desktop.Busy()) {
    statusBar()->showMessage("Stop the calculation or the render before quitting");
    event->ignore();
    return;
  }
  // The rendered frame has a top-level window of its own, so it is closed explicitly.
  m_Frame->close();
  event->accept();
}

// Installed on the application, so it sees the events of every widget, not just this window's.
bool ORV_GuiMainWindow::eventFilter(QObject* watched, QEvent* event) {
  // While a library control takes typing (a preset name) the host's
  // shortcuts are off: the keys go to the control.
  if (event->type() == QEvent::ShortcutOverride && !GetCOREInterface()->AcceleratorsEnabled()) {
    // Accepting a ShortcutOverride tells Qt not to treat the key as a shortcut; it then arrives as
    // an ordinary key press. Returning true ends the handling of this event here.
    event->accept();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
