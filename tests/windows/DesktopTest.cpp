// The desktop application without a person: its commands (the ones its
// menus call) open, set up, calculate, render and save; the light's
// rollups come and go with its selection; a setting changed in the panels
// is undone and redone from the Edit menu and travels in the scene file;
// bad input and refused outputs keep the scene and the files. On Qt's
// offscreen platform the main window has no viewport.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/orvane/ORV_AppDesktop.h"
#include "apps/orvane/ORV_AppSession.h"
#include "apps/orvane/ORV_GuiFrameWindow.h"
#include "apps/orvane/ORV_GuiMainWindow.h"
#include "apps/orvane/ORV_GuiSceneMesh.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_SystemPanels.h"
#include "platform/Orv_QtCommandPanel.h"
#include "platform/Orv_QtDialog.h"
#include "system/ORV_System.h"
#include "tests/support/ScratchDir.h"

namespace {

// Drives the desktop application through its command object and, where a test needs menus or
// panels, through a main window built on first use. A fresh scene is opened for each test, and
// results are read from the system, the widgets or the bytes of written files. ReadAll supplies
// those bytes and gives an empty string for a file that cannot be opened. Tests that must act
// during a calculation do so from a Qt timer, whose callback runs inside the Calculate call.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts the nodes below the given one at every depth, leaving out the node itself. The tests
// compare counts before and after a command to see whether the scene was kept.
int CountNodes(INode* node) {
  int n = 0;
  for (int i = 0; i < node->NumberOfChildren(); ++i) n += 1 + CountNodes(node->GetChildNode(i));
  return n;
}

// Owns the application and, if asked for, its window. The order of teardown matters, because the
// window is built on a reference to the desktop.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORV_AppCommonOptions common;
    common.yes = true;
    m_Desktop = std::make_unique<ORV_AppDesktop>(common);
    std::string error;
    // The empty path names no file but still gives a scene with its light. Opening comes before
    // the step limit is set, because it replaces that limit: the settings test sees its 123
    // disappear this way.
    ASSERT_TRUE(m_Desktop->Open("", error)) << error;
    // Short calculations and small frames keep the suite quick.
    System().SetMaxSteps(60);
    m_Desktop->ImageOptions().width = 96;
    m_Desktop->ImageOptions().height = 96;
  }
  void TearDown() override {
    // The window goes first, while the desktop it refers to is still alive.
    m_Window.reset();
    m_Desktop.reset();
  }
  ORV_System& System() { return m_Desktop->Session().System(); }
  // Built on the first call and then reused, so tests of the bare commands run without any window.
  ORV_GuiMainWindow& Window() {
    if (!m_Window) m_Window = std::make_unique<ORV_GuiMainWindow>(*m_Desktop, false);
    return *m_Window;
  }
  // A control of the system's rollups, as the command panel shows it.
  template <class T>
  T* Control(ORV_DialogPage* page, int id) {
    // Gives null for a missing page and for a control of another class, so callers assert on the
    // result. The page cast itself is unchecked: page must really be an ORV_QtDialog.
    return page ? qobject_cast<T*>(static_cast<ORV_QtDialog*>(page)->Item(id)) : nullptr;
  }

  // Declared first and so destroyed last, after the application and window that may use files in
  // it.
  orv_test::ScratchDir m_Dir{"orv_desktop_"};
  std::unique_ptr<ORV_AppDesktop> m_Desktop;
  std::unique_ptr<ORV_GuiMainWindow> m_Window;
};

TEST_F(DesktopTest, TheLightsRollupsShowWhileItIsSelectedAndLeaveWhenItIsNot) {
  ORV_GuiMainWindow& window = Window();
  ASSERT_NE(m_Desktop->Light(), nullptr) << "an opened scene has its light";
  EXPECT_EQ(window.CommandPanel().GetNumPages(), 0);
  ASSERT_TRUE(window.SelectLight(true));
  EXPECT_EQ(GetCOREInterface()->GetSelNode(), m_Desktop->Light());
  ASSERT_GE(window.CommandPanel().GetNumPages(), 4);
  EXPECT_EQ(window.CommandPanel().GetPageTitle(0), "System Controls");
  EXPECT_NE(Orv_GetSystemPanels().GetComponentsPage(), nullptr);
  // The scene list shows the selection; choosing another node there ends
  // the light's editing.
  QList<QListWidgetItem*> selected = window.SceneList()->selectedItems();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.first()->text().trimmed().toStdString(), "Global Illum");
  // Selects the first node that is not the light and stops there. If the list held the light
  // alone, nothing would change and the checks after the loop would fail.
  for (int i = 0; i < window.SceneList()->count(); ++i)
    if (window.SceneList()->item(i)->text().trimmed() != "Global Illum") {
      window.SceneList()->item(i)->setSelected(true);
      break;
    }
  EXPECT_NE(GetCOREInterface()->GetSelNode(), m_Desktop->Light());
  EXPECT_EQ(window.CommandPanel().GetNumPages(), 0);
  EXPECT_EQ(Orv_GetSystemPanels().GetControlsPage(), nullptr);
}

// "Enable Orvane" switched off in its own rollup takes the light, and with
// it the rollups, away; the step is undone like any other, and selecting
// the light makes it again.
TEST_F(DesktopTest, SwitchingTheSystemOffFromItsRollupTakesTheLightAndItsRollupsAway) {
  ORV_GuiMainWindow& window = Window();
  ASSERT_TRUE(window.SelectLight(true));
  auto* enable = Control<QCheckBox>(Orv_GetSystemPanels().GetControlsPage(), ORV_IDC_SYS_ENABLE);
  ASSERT_NE(enable, nullptr);
  ASSERT_TRUE(enable->isChecked());
  enable->click();
  // The test runs no event loop of its own, and processEvents alone may leave objects queued with
  // deleteLater alive. Sending the deferred deletes explicitly lets the rollups go before they are
  // counted; enable must not be used from here on.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_FALSE(System().GetEnableOrvane());
  EXPECT_EQ(m_Desktop->Light(), nullptr);
  EXPECT_EQ(window.CommandPanel().GetNumPages(), 0);
  EXPECT_EQ(GetCOREInterface()->GetSelNode(), nullptr);
  for (int i = 0; i < window.SceneList()->count(); ++i)
    EXPECT_NE(window.SceneList()->item(i)->text().trimmed(), "Global Illum");
  ASSERT_TRUE(window.UndoAction()->isEnabled());
  window.UndoAction()->trigger();
  EXPECT_TRUE(System().GetEnableOrvane());
  EXPECT_NE(m_Desktop->Light(), nullptr);
  // Undo brings the light back; the test then selects it again before expecting its rollups.
  ASSERT_TRUE(window.SelectLight(true));
  EXPECT_GE(window.CommandPanel().GetNumPages(), 4);
}

TEST_F(DesktopTest, UndoFromTheEditMenuGivesBackAChangedSetting) {
  ORV_GuiMainWindow& window = Window();
  QAction* undo = window.UndoAction();
  QAction* redo = window.RedoAction();
  EXPECT_FALSE(undo->isEnabled()) << "nothing to undo yet";
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
  ASSERT_TRUE(window.SelectLight(true));
  auto* ambient = Control<QCheckBox>(Orv_GetSystemPanels().GetSettingsPage(), ORV_IDC_SET_AMBIENT);
  ASSERT_NE(ambient, nullptr);
  // The starting value is read rather than assumed, so the test holds whichever default the
  // setting has.
  const bool before = System().m_UseAmbience;
  ambient->click();
  ASSERT_EQ(System().m_UseAmbience, !before);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text().toStdString(), "&Undo Parameter Change");
  undo->trigger();
  EXPECT_EQ(System().m_UseAmbience, before);
  EXPECT_EQ(ambient->isChecked(), before) << "the box shows the setting given back";
  // One click made exactly one step: a single undo leaves nothing more to take back, so selecting
  // the light has not left a step of its own.
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(redo->text().toStdString(), "&Redo Parameter Change");
  redo->trigger();
  EXPECT_EQ(System().m_UseAmbience, !before);
}

TEST_F(DesktopTest, ShortcutsAreOffWhileALibraryControlTakesTyping) {
  ORV_GuiMainWindow& window = Window();
  const auto overridden = [&window] {
    // Qt sends ShortcutOverride before it matches shortcuts; a widget that accepts it receives the
    // key as ordinary typing instead.
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    // A new event starts out accepted, so without this the lambda would report true even when
    // nobody handled it.
    key.ignore();
    QApplication::sendEvent(window.SceneList(), &key);
    return key.isAccepted();
  };
  EXPECT_FALSE(overridden());
  GetCOREInterface()->DisableAccelerators();
  EXPECT_TRUE(overridden()) << "the key goes to the control, not to Edit > Undo";
  // The switch sits on the core interface rather than on the window, so each disable needs its
  // matching enable.
  GetCOREInterface()->EnableAccelerators();
  EXPECT_FALSE(overridden());
}

TEST_F(DesktopTest, OpensCalculatesRendersAndSavesFromItsCommands) {
  std::string error;
  ASSERT_TRUE(m_Desktop->Calculate(error)) << error;
  EXPECT_TRUE(System().m_SolutionReady);
  EXPECT_GT(System().m_StepsDone, 1);
  ASSERT_TRUE(m_Desktop->Render(error)) << error;
  const Bitmap& image = m_Desktop->Image();
  ASSERT_EQ(image.Width(), 96);
  ASSERT_EQ(image.Height(), 96);
  // Sums the red channel; divided by the 96 x 96 pixels it gives the mean, which a black or nearly
  // black frame cannot bring above 0.05.
  double light = 0.0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) light += image.GetPixel(x, y).r;
  EXPECT_GT(light / (96.0 * 96.0), 0.05) << "the box is lit";
  const std::string png = m_Dir.File("frame.png");
  ASSERT_TRUE(m_Desktop->SaveImage(png, error)) << error;
  // A PNG file starts with one non-text byte followed by these three letters, hence the offset of
  // 1. The save is asserted first because substr(1) throws on an empty string.
  EXPECT_EQ(ReadAll(png).substr(1, 3), "PNG");
  // The frame window shows the picture at its size.
  ORV_GuiFrameWindow& frame = *Window().FrameWindow();
  frame.ShowImage();
  EXPECT_EQ(frame.Picture()->pixmap().size(), QSize(96, 96));
  EXPECT_TRUE(frame.SaveTo(QString::fromStdString(m_Dir.File("frame.exr")), true));
  EXPECT_TRUE(std::filesystem::exists(m_Dir.File("frame.exr")));
}

// A solution loaded from the panels' Load Solution... is what a render
// shows: it does not calculate again.
TEST_F(DesktopTest, ARenderUsesALoadedSolution) {
  std::string error;
  ASSERT_TRUE(m_Desktop->Calculate(error)) << error;
  // Kept as the mark of this solution, to be recognised after the scene has been opened afresh and
  // the solution loaded from its file.
  const int steps = System().m_StepsDone;
  const std::string stored = m_Dir.File("box.orv");
  ASSERT_TRUE(m_Desktop->Session().SaveSolution(stored, error)) << error;
  ASSERT_TRUE(m_Desktop->Open("", error)) << error;
  ASSERT_TRUE(System().LoadSolution(ORV_String(stored.c_str()), System().GetCurrentFrame()));
  // Makes a new calculation show itself: it would stop at 5 steps at the latest instead of keeping
  // the stored count.
  System().SetMaxSteps(5);
  ASSERT_TRUE(m_Desktop->Render(error)) << error;
  EXPECT_EQ(System().m_StepsDone, steps) << "the stored solution, not a new calculation of 5 steps";
}

TEST_F(DesktopTest, ExportBakedWritesTheSolutionAndTheViewportShowsItsColours) {
  // Nothing is baked yet, so colours found after the export must come from it.
  EXPECT_EQ(Orv_GuiBuildSceneMesh(GetCOREInterface(), 0).vertexColoured, 0);
  std::string error;
  const std::string baked = m_Dir.File("baked.glb");
  ASSERT_TRUE(m_Desktop->ExportBaked(baked, error)) << error;
  EXPECT_EQ(ReadAll(baked).substr(0, 4), "glTF");
  const ORV_GuiSceneMesh mesh = Orv_GuiBuildSceneMesh(GetCOREInterface(), 0);
  EXPECT_GT(mesh.vertexColoured, 0);
  EXPECT_FALSE(mesh.empty);
  // The solution held the direct light too: a render calculates again, and
  // so does every Calculate.
  EXPECT_FALSE(System().m_SolutionReady);
  ASSERT_TRUE(m_Desktop->Render(error)) << error;
  EXPECT_GT(System().m_StepsDone, 1);
  ASSERT_TRUE(m_Desktop->Calculate(error)) << error;
  // The second call starts with a solution already there and must still succeed.
  ASSERT_TRUE(m_Desktop->Calculate(error)) << error;
  EXPECT_TRUE(System().m_SolutionReady);
}

TEST_F(DesktopTest, SettingsChangedInThePanelsTravelInTheSceneFile) {
  ORV_GuiMainWindow& window = Window();
  ASSERT_TRUE(window.SelectLight(true));
  auto* ambient = Control<QCheckBox>(Orv_GetSystemPanels().GetSettingsPage(), ORV_IDC_SET_AMBIENT);
  ASSERT_NE(ambient, nullptr);
  const bool changed = !System().m_UseAmbience;
  ambient->click();
  System().SetMaxSteps(123);
  const std::string scene = m_Dir.File("box.orvscene");
  ASSERT_TRUE(window.SaveScene(QString::fromStdString(scene), true));
  EXPECT_EQ(m_Desktop->Document(), scene);
  // Opening the plain scene in between clears the changed limit, so the values found afterwards
  // come from the file and not from memory.
  ASSERT_TRUE(window.OpenScene("", true));
  EXPECT_NE(System().m_MaxSteps, 123);
  ASSERT_TRUE(window.OpenScene(QString::fromStdString(scene), true));
  EXPECT_EQ(System().m_UseAmbience, changed);
  EXPECT_EQ(System().m_MaxSteps, 123);
  EXPECT_TRUE(System().m_PreviewUpdate) << "the desktop keeps its preview";
  EXPECT_EQ(window.windowTitle().toStdString(), "Orvane - box.orvscene");
  // The open document may be saved again; the image never goes over it,
  // not even through a link.
  EXPECT_TRUE(window.SaveScene(QString::fromStdString(scene), true));
  const std::string saved = ReadAll(scene);
  std::string error;
  ASSERT_TRUE(m_Desktop->Render(error)) << error;
  const std::string link = m_Dir.File("shot.png");
  // The link has an image's name, so its extension gives no ground for refusal; only following it
  // to the open scene does. That is why the error must name box.orvscene.
  std::filesystem::create_symlink(scene, link);
  EXPECT_FALSE(m_Desktop->SaveImage(link, error));
  EXPECT_NE(error.find("box.orvscene"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(scene), saved);
}

TEST_F(DesktopTest, ABadSceneGivesItsReasonAndKeepsTheSceneThereWas) {
  std::string error;
  ASSERT_TRUE(m_Desktop->Import(std::string(ORV_TEST_DATA_DIR) + "/dark_floor.obj", error)) << error;
  // Taken after the import, so a failed Open that fell back to the starting scene would show as a
  // lower count.
  const int nodes = CountNodes(GetCOREInterface()->GetRootNode());
  const std::string broken = m_Dir.File("broken.orvscene");
  { std::ofstream(broken) << "not a scene"; }
  EXPECT_FALSE(m_Desktop->Open(broken, error));
  EXPECT_NE(error.find("broken.orvscene"), std::string::npos) << error;
  EXPECT_EQ(CountNodes(GetCOREInterface()->GetRootNode()), nodes);
  // Neither the import nor the failed Open gives the scene a document name.
  EXPECT_EQ(m_Desktop->Document(), "");
  // The scene that came back still keeps its files from every output.
  const std::string floor = m_Dir.File("floor.ply");
  // A copy is imported, so an export that wrongly went through the link would damage the scratch
  // file and not the shared test data.
  std::filesystem::copy_file(std::string(ORV_TEST_DATA_DIR) + "/dark_floor.obj", m_Dir.File("floor.obj"));
  ASSERT_TRUE(m_Desktop->Import(m_Dir.File("floor.obj"), error)) << error;
  std::filesystem::create_symlink(m_Dir.File("floor.obj"), floor);
  EXPECT_FALSE(m_Desktop->Open(broken, error));
  EXPECT_FALSE(m_Desktop->ExportBaked(floor, error)) << "the imported file, through a link";
  EXPECT_EQ(ReadAll(m_Dir.File("floor.obj")), ReadAll(std::string(ORV_TEST_DATA_DIR) + "/dark_floor.obj"));
  const int withFloor = CountNodes(GetCOREInterface()->GetRootNode());
  EXPECT_FALSE(m_Desktop->Open(m_Dir.File("missing.obj"), error));
  EXPECT_NE(error.find("no such file"), std::string::npos) << error;
  EXPECT_FALSE(m_Desktop->Import(broken, error)) << "an .orvscene is opened, not imported";
  EXPECT_FALSE(m_Desktop->Save(m_Dir.File("box.obj"), error));
  EXPECT_FALSE(m_Desktop->SaveImage(m_Dir.File("image.png"), error)) << "no image yet";
  // One count covers the whole run of refused commands above: none of them may have added or
  // removed a node.
  EXPECT_EQ(CountNodes(GetCOREInterface()->GetRootNode()), withFloor);
  EXPECT_EQ(ReadAll(broken), "not a scene");
}

// Finds the progress dialog by its title among the visible top-level windows. Null means it is not
// on screen, which the timer below meets until a calculation has opened it.
QWidget* ProgressWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == "Orvane Radiosity Solver Progress...") return widget;
  return nullptr;
}

// Stop ends a calculation with the light sent so far; closing the dialog
// interrupts it, and the next calculation runs in full all the same.
TEST_F(DesktopTest, StopAndTheCloseBoxEndACalculationAndTheNextOneRuns) {
  System().SetMaxSteps(400);
  // With convergence off, only the step limit or the user ends the run, so fewer than 400 steps
  // proves that Stop worked.
  System().SetUseConvergence(false);
  enum { kStop, kClose } how = kStop;
  bool acted = false;
  QTimer timer;
  // An interval of 0 fires whenever events are processed, which the running calculation does, so
  // the callback gets its turn between steps.
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* window = ProgressWindow();
    // Acts once per run, and not before three steps are done, so that Stop leaves a solution with
    // some light in it.
    if (acted || !window || System().m_StepsDone < 3) return;
    acted = true;
    if (how == kClose) {
      window->close();
      return;
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (button->property("orvControlId").toInt() == ORV_IDC_CANCEL) button->click();
  });
  timer.start();
  std::string error;
  EXPECT_TRUE(m_Desktop->Calculate(error)) << error;
  ASSERT_TRUE(acted);
  EXPECT_LT(System().m_StepsDone, 400);
  // The callback captures how and acted by reference, so changing them here arms the same timer
  // for the close box.
  how = kClose;
  acted = false;
  EXPECT_FALSE(m_Desktop->Calculate(error));
  EXPECT_EQ(error, "interrupted");
  ASSERT_TRUE(acted);
  timer.stop();
  System().SetMaxSteps(30);
  ASSERT_TRUE(m_Desktop->Calculate(error)) << error;
  // Convergence is still off, so a full run takes exactly its limit; fewer steps would mean that
  // the earlier interruption was still in force.
  EXPECT_EQ(System().m_StepsDone, 30);
}

TEST_F(DesktopTest, CommandsWaitWhileACalculationRuns) {
  ORV_GuiMainWindow& window = Window();
  ASSERT_TRUE(window.SelectLight(true));
  // The floating System Controls panel reaches the same system.
  ORV_SystemControls& controls = Orv_GetSystemPanels().GetSystemControls();
  controls.Setup();
  controls.Show(1);
  ASSERT_NE(controls.GetPage(), nullptr);
  QWidget* floating = Orv_QtWidget(controls.GetPage()->Handle());
  ASSERT_NE(floating, nullptr);
  std::string during;
  // The flags start at the values that fail the test, so a callback that never ran cannot pass for
  // a locked interface.
  bool tried = false, panelsTakeInput = true, menusTakeInput = true, floatingTakesInput = true;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (tried || !System().IsRunning()) return;
    // Set before the commands are tried, so the callback does not repeat them should they process
    // events themselves.
    tried = true;
    std::string error;
    // Open is tried only once Render has refused, and the message is kept only if both did. If
    // either goes through, during stays empty and the search for "running" fails.
    if (!m_Desktop->Render(error) && !m_Desktop->Open("", error)) during = error;
    panelsTakeInput = window.CommandPanel().Widget()->isEnabled();
    menusTakeInput = window.RedoAction()->isEnabled() || window.SceneList()->isEnabled();
    floatingTakesInput = floating->isEnabled();
  });
  timer.start();
  ASSERT_TRUE(window.Calculate(true));
  ASSERT_TRUE(tried);
  EXPECT_NE(during.find("running"), std::string::npos) << during;
  EXPECT_FALSE(panelsTakeInput) << "a rollup's Reset All must wait for the calculation";
  EXPECT_FALSE(menusTakeInput);
  EXPECT_FALSE(floatingTakesInput) << "the floating panel's Reset All must wait too";
  // The lock has to end with the calculation: the docked and the floating panel must both take
  // input again.
  EXPECT_FALSE(m_Desktop->Busy());
  EXPECT_TRUE(window.CommandPanel().Widget()->isEnabled());
  EXPECT_TRUE(floating->isEnabled());
  // The floating panel belongs to the shared system panels, not to this fixture, so the test
  // closes it itself.
  controls.Finish();
}

}  // namespace
