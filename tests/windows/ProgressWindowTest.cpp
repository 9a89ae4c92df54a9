// The progress dialogs as Qt windows: every library dialog builds with its
// ids, texts and tab order; the radiosity dialog's controls reach the system
// and the preview; the small progress box shows its titles and bar; during a
// real calculation of the Cornell box Stop, Pause and the close box reach
// the solver through the host's message dispatch, and the window shows the
// calculation half-way through.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "apps/orvane/ORV_AppSession.h"
#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_ProgressDlg.h"
#include "interface/ORV_RadProgressDlg.h"
#include "interface/ORV_RenderWindow.h"
#include "interface/qt/ORV_QtProgressView.h"
#include "platform/Orv_QtControls.h"
#include "platform/Orv_QtDialog.h"
#include "platform/Orv_QtPreviewWidget.h"
#include "system/ORV_System.h"
#include "tests/support/ProgressTestDoubles.h"

namespace {

// Tells which control classes belong in the tab order. A class not listed here counts as taking
// focus, so a new passive class must be added or the tab order test expects it.
bool TakesFocus(ORV_ControlClass type) {
  switch (type) {
    case ORV_ControlClass::Static:
    case ORV_ControlClass::GroupBox:
    case ORV_ControlClass::ProgressBar:
    case ORV_ControlClass::Frame:
    case ORV_ControlClass::Picture: return false;
    default: return true;
  }
}

TEST(ProgressWindow, EveryLibraryDialogBuildsWithItsIdsTextsAndTabOrder) {
  for (int dialogId : Orv_DialogTemplateIds()) {
    const ORV_DialogTemplate& dialog = *Orv_FindDialogTemplate(dialogId);
    std::string error;
    auto built = ORV_QtDialog::Create(dialog, nullptr, {}, &error);
    ASSERT_TRUE(built) << dialogId << ": " << error;
    EXPECT_EQ(built->Widget()->windowTitle().toStdString(), dialog.caption);
    std::vector<int> focusOrder;
    for (const ORV_DialogControl& control : dialog) {
      // Controls with this id are left out of the lookup and of the expected tab order alike.
      if (control.id == ORV_IDC_STATIC) continue;
      ASSERT_NE(built->Item(control.id), nullptr) << dialogId << ": " << control.id;
      const bool hasText = control.type == ORV_ControlClass::Static || control.type == ORV_ControlClass::Button ||
                           control.type == ORV_ControlClass::CheckBox || control.type == ORV_ControlClass::DefButton ||
                           control.type == ORV_ControlClass::RadioButton;
      if (hasText) {
        EXPECT_EQ(built->GetItemText(control.id), control.text) << control.id;
      }
      if (TakesFocus(control.type)) focusOrder.push_back(control.id);
      // A template control with a real range must have become a spinner with the same limits and
      // step. Equal limits, such as 0 and 0, mean there is no range to check.
      if (control.high > control.low) {
        auto* spinner = qobject_cast<ORV_QtSpinner*>(built->Item(control.id));
        ASSERT_NE(spinner, nullptr) << control.id;
        EXPECT_DOUBLE_EQ(spinner->minimum(), control.low) << control.id;
        EXPECT_DOUBLE_EQ(spinner->maximum(), control.high) << control.id;
        EXPECT_DOUBLE_EQ(spinner->singleStep(), control.step) << control.id;
      }
    }
    // The expected order is simply the template's own order with the passive controls left out.
    EXPECT_EQ(built->TabOrder(), focusOrder) << dialogId;
  }
}

// Passes on the views of another factory and keeps the latest, so that a
// test reaches the dialog its progress object holds.
class WatchingFactory : public ORV_ProgressViewFactory {
 public:
  // Both arguments are kept by reference and must outlive this object. The caller's pointer is
  // overwritten at each CreateView and owns nothing: the view belongs to whoever asked for it, and
  // the pointer is stale once that owner drops it.
  WatchingFactory(ORV_ProgressViewFactory& inner, ORV_ProgressView*& last) : m_Inner(inner), m_Last(last) {}
  std::unique_ptr<ORV_ProgressView> CreateView(int dialogId) override {
    auto view = m_Inner.CreateView(dialogId);
    m_Last = view.get();
    return view;
  }

 private:
  ORV_ProgressViewFactory& m_Inner;
  ORV_ProgressView*& m_Last;
};

// Sets up a radiosity dialog with a recording host and a counter for the close callback. The order
// of the fields matters: the watching factory refers to m_Views and m_LastView, the scope points
// at the watching factory and the dialog at the system, so each is declared after what it uses and
// destroyed before it.
class RadProgressWindowTest : public ::testing::Test {
 protected:
  RadProgressWindowTest()
      : m_Views([this] { ++m_Closes; }), m_Watching(m_Views, m_LastView), m_Scope(&m_Watching), m_Dlg(&m_System) {
    m_Host = new ORV_TestHost;
    m_System.SetHostInterface(m_Host);
  }
  // Ends the progress while all the fields are still alive, also when an assertion left the test
  // early. A test may have ended it already, so EndProgress has to bear a second call.
  ~RadProgressWindowTest() override { m_Dlg.EndProgress(); }

  // Starts the progress and returns the Qt dialog behind it. The reference holds only as long as
  // that view does.
  ORV_QtDialog& Open() {
    m_Dlg.StartProgress(&m_System);
    EXPECT_TRUE(m_Dlg.IsOpen());
    QWidget* window = Orv_QtWidget(m_Dlg.GetWindow());
    EXPECT_NE(window, nullptr);
    return *FindDialog();
  }
  // Goes from the latest view the factory saw to its dialog; null when there is no view yet or it
  // is not a Qt view. Ask again after each StartProgress, which may have made a new view.
  ORV_QtDialog* FindDialog() {
    auto* view = dynamic_cast<ORV_QtProgressView*>(m_LastView);
    return view ? view->Dialog() : nullptr;
  }
  // Presses a button of m_Dialog, which the test must have set, through click(), so that the check
  // state and the signals change as for a user.
  void Click(int id) { qobject_cast<QAbstractButton*>(m_Dialog->Item(id))->click(); }

  int m_Closes = 0;
  ORV_ProgressView* m_LastView = nullptr;
  ORV_QtProgressViewFactory m_Views;
  WatchingFactory m_Watching;
  ORV_ScopedProgressViewFactory m_Scope;
  ORV_System m_System;
  ORV_TestHost* m_Host;  // owned by the system
  ORV_RadProgressDlg m_Dlg;
  ORV_QtDialog* m_Dialog = nullptr;
};

TEST_F(RadProgressWindowTest, ControlsReachTheSystemAndThePreview) {
  m_System.m_OverlayWireframe = false;
  m_System.m_ShowSolution = true;
  m_System.m_FrontShading = 2;
  m_System.m_DoMeshing = true;
  m_Dialog = &Open();

  // Opening: the settings in their controls, the window registered, the
  // preview in frame 1286.
  EXPECT_FALSE(m_Dialog->IsItemChecked(ORV_IDC_RAD_OVERLAYWIRE));
  // The box shows the opposite of m_ShowSolution: true leaves it unchecked, and the click further
  // down sets the field to false.
  EXPECT_FALSE(m_Dialog->IsItemChecked(ORV_IDC_RAD_UNSENTENERGY));
  EXPECT_TRUE(m_Dialog->IsItemChecked(ORV_IDC_RAD_MESHING));
  // The list counts from 0 and the setting from 1, so shading 2 is entry 1, and choosing entry 0
  // below stores 1.
  EXPECT_EQ(m_Dialog->GetSelection(ORV_IDC_RAD_SHADING), 1);
  EXPECT_EQ(m_Dialog->GetItemText(ORV_IDC_CANCEL), "Stop");
  EXPECT_EQ(m_Host->m_Registered, std::vector<ORV_WindowHandle>{m_Dlg.GetWindow()});
  // The preview window sits in frame 1286, shown by a widget of the frame.
  ORV_RenderWindow& preview = m_Dlg.GetPreview();
  ASSERT_NE(preview.GetHandle(), nullptr) << "no preview: is Mesa's EGL there?";
  QWidget* frame = m_Dialog->Item(ORV_IDC_RAD_PREVIEWFRAME);
  auto shown = frame->findChildren<ORV_PreviewWidget*>();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0]->GetWindow(), preview.GetHandle());
  EXPECT_GT(shown[0]->width(), 100);
  EXPECT_GT(shown[0]->height(), 50);
  // A QPointer turns null when its widget is destroyed, which is how the end of the test sees that
  // the widget is gone.
  QPointer<ORV_PreviewWidget> widget = shown[0];

  Click(ORV_IDC_RAD_OVERLAYWIRE);
  EXPECT_TRUE(m_System.m_OverlayWireframe);
  Click(ORV_IDC_RAD_UNSENTENERGY);
  EXPECT_FALSE(m_System.m_ShowSolution);
  auto* combo = qobject_cast<QComboBox*>(m_Dialog->Item(ORV_IDC_RAD_SHADING));
  combo->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it by hand.
  emit combo->activated(0);
  EXPECT_EQ(m_System.m_FrontShading, 1);
  Click(ORV_IDC_RAD_MESHING);
  // The dialog's own answer follows the box at once; the system's m_DoMeshing is checked only
  // after EndProgress.
  EXPECT_FALSE(m_Dlg.UseMeshing());

  // Mode buttons: one at a time; the active one again turns navigation off.
  Click(ORV_IDC_RAD_ROTATE);
  Click(ORV_IDC_RAD_PAN);
  EXPECT_FALSE(m_Dialog->IsItemChecked(ORV_IDC_RAD_ROTATE));
  EXPECT_TRUE(m_Dialog->IsItemChecked(ORV_IDC_RAD_PAN));
  // The second click on the same mode must uncheck it and leave no navigation mode, which a plain
  // exclusive button group would not allow.
  Click(ORV_IDC_RAD_PAN);
  EXPECT_FALSE(m_Dialog->IsItemChecked(ORV_IDC_RAD_PAN));
  EXPECT_EQ(preview.GetNavigationMode(), ORV_NAV_NONE);
  Click(ORV_IDC_RAD_TILT);
  EXPECT_EQ(preview.GetNavigationMode(), ORV_NAV_TILT);
  Click(ORV_IDC_RAD_REFRESH);
  Click(ORV_IDC_RAD_RESETVIEW);
  m_Dlg.RenderPreview();
  preview.WaitForDrawings();

  Click(ORV_IDC_RAD_PAUSE);
  EXPECT_TRUE(m_Dlg.IsPaused());
  Click(ORV_IDC_RAD_PAUSE);
  EXPECT_FALSE(m_Dlg.IsPaused());
  Click(ORV_IDC_CANCEL);
  EXPECT_TRUE(m_Dlg.IsCancelled());
  EXPECT_EQ(m_Dialog->GetItemText(ORV_IDC_CANCEL), "Stopping");
  // The button stays pressed with its new text, so the request remains visible until the solver
  // reaches its next check.
  EXPECT_TRUE(m_Dialog->IsItemChecked(ORV_IDC_CANCEL));
  EXPECT_EQ(m_Closes, 0) << "Stop ends the calculation, not the command";

  m_Dlg.EndProgress();
  EXPECT_TRUE(widget.isNull()) << "the widget lets go of the preview before the dialog goes";
  EXPECT_EQ(preview.GetHandle(), nullptr);
  EXPECT_FALSE(m_System.m_DoMeshing) << "the Meshing box is written back";
  EXPECT_TRUE(m_Host->m_Registered.empty());
}

TEST_F(RadProgressWindowTest, EscapeAndTheCloseBoxStop) {
  m_Dialog = &Open();
  // The dialog acts on the release of the key, so the release alone is enough here. Escape counts
  // as Stop: it cancels but does not run the close callback.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(m_Dialog->Widget(), &release);
  EXPECT_TRUE(m_Dlg.IsCancelled());
  EXPECT_EQ(m_Closes, 0);

  // Starts again without an EndProgress in between: the new run must begin with the cancel state
  // cleared, and the dialog is looked up afresh because the earlier pointer may be stale.
  m_Dlg.StartProgress(&m_System);
  m_Dialog = FindDialog();
  ASSERT_TRUE(m_Dialog);
  EXPECT_FALSE(m_Dlg.IsCancelled());
  m_Dialog->Widget()->close();
  EXPECT_TRUE(m_Dlg.IsCancelled());
  // The close box does both: it cancels the calculation and runs the callback handed to the view
  // factory, once.
  EXPECT_EQ(m_Closes, 1);
  EXPECT_TRUE(m_Dlg.IsOpen()) << "the dialog stays until the calculation ends it";
}

TEST(SmallProgressWindow, ShowsTitlesAndBarAndCancels) {
  ORV_QtProgressViewFactory views;
  ORV_ProgressView* last = nullptr;
  WatchingFactory watching(views, last);
  ORV_ScopedProgressViewFactory scope(&watching);
  ORV_System system;
  system.SetHostInterface(new ORV_TestHost);
  ORV_ProgressDlg box(&system);
  // Without titles the first line stays empty and the second falls back to the default text.
  box.StartProgress(nullptr, nullptr, 1);
  ORV_QtDialog* dialog = dynamic_cast<ORV_QtProgressView*>(last)->Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->GetItemText(ORV_IDC_PROGRESS_TITLE1), "");
  EXPECT_EQ(dialog->GetItemText(ORV_IDC_PROGRESS_TITLE2), "Orvane Progress...");
  // Values above the range are held at the end of the bar: 150 shows as 100. The 37 that follows
  // shows that the bar may also go back.
  box.SetPercent(150);
  EXPECT_EQ(dialog->GetProgressPos(ORV_IDC_PROGRESS_BAR), 100);
  box.SetPercent(37);
  EXPECT_EQ(dialog->GetProgressPos(ORV_IDC_PROGRESS_BAR), 37);
  EXPECT_EQ(box.CheckCancel(), 0);
  qobject_cast<QAbstractButton*>(dialog->Item(ORV_IDC_CANCEL))->click();
  EXPECT_EQ(box.CheckCancel(), 1);
  box.EndProgress();
  EXPECT_FALSE(box.IsOpen());
}

// A real calculation of the Cornell box in --window mode; act runs on every
// tick of a timer the host's message dispatch fires, with the open dialog.
struct Calculation {
  // What Solve returned; it stays false when loading the scene or applying the settings failed,
  // and error then holds the reason.
  bool solved = false;
  std::string error;
  int steps = 0;
};

// Finds the dialog by its title among the visible top-level windows, since the session keeps it to
// itself. Null before the dialog opens and after it closes.
QWidget* ProgressWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == "Orvane Radiosity Solver Progress...") return widget;
  return nullptr;
}

// Finds a button by the control id stored in its orvControlId property. A button without that
// property reads as 0.
QAbstractButton* Button(QWidget* window, int id) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->property("orvControlId").toInt() == id) return button;
  return nullptr;
}

// Solve blocks until the calculation ends, so the timer can fire only while the solver lets events
// be dispatched, and act runs between pieces of solver work on the same thread. Ticks without a
// visible dialog are skipped. The 400 steps are a limit that the stopping tests must stay below.
Calculation Calculate(const std::function<void(QWidget* window, ORV_System& system)>& act, int steps = 400) {
  ORV_AppCommonOptions common;
  common.quiet = true;
  common.yes = true;
  common.window = true;
  ORV_AppSession session(common);
  Calculation result;
  if (!session.LoadScene("", result.error)) return result;
  ORV_CalcOptions calc;
  calc.steps = steps;
  // Full completion is asked for so that the step count, or the test's own action, ends the run.
  calc.completion = 100.0f;
  // The defaults go in first, so that the settings given in calc are laid over them and not
  // replaced.
  session.ApplyProgramDefaults(false);
  if (!session.ApplySettings(calc, result.error)) return result;
  ORV_System& system = session.System();
  QTimer timer;
  // An interval of 0 fires whenever events are processed, so act misses few steps.
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (QWidget* window = ProgressWindow()) act(window, system);
  });
  timer.start();
  result.solved = session.Solve(result.error);
  result.steps = system.m_StepsDone;
  return result;
}

TEST(ProgressWindowCalculation, StopEndsTheCalculationMidway) {
  int stoppedAt = -1;
  const Calculation c = Calculate([&](QWidget* window, ORV_System& system) {
    if (stoppedAt < 0 && system.m_StepsDone >= 3) {
      // Records the step before the click; a value of 0 or more also keeps later ticks from
      // clicking again.
      stoppedAt = system.m_StepsDone;
      Button(window, ORV_IDC_CANCEL)->click();
    }
  });
  ASSERT_GE(stoppedAt, 3) << c.error;
  // A step under way may still finish: stopped at 3, the run may count 4 but no more.
  EXPECT_LE(c.steps, stoppedAt + 1);
  EXPECT_LT(c.steps, 400);
  EXPECT_TRUE(c.solved) << "the light sent so far is the solution: " << c.error;
}

TEST(ProgressWindowCalculation, PauseHoldsTheSolverUntilReleased) {
  // The callback passes through three phases: wait for step 2 and pause, count ticks while paused,
  // then after the release wait for further steps and stop.
  int pausedAt = -1, ticksPaused = 0, stepsWhilePaused = -1;
  bool released = false;
  const Calculation c = Calculate([&](QWidget* window, ORV_System& system) {
    QAbstractButton* pause = Button(window, ORV_IDC_RAD_PAUSE);
    if (pausedAt < 0 && system.m_StepsDone >= 2) {
      pausedAt = system.m_StepsDone;
      pause->click();
    } else if (pausedAt >= 0 && !released) {
      // The dialog keeps answering while the solver waits.
      if (++ticksPaused == 200) {
        // Reached on the 200th tick since the pause, time enough for a solver that ignored the
        // button to move on. The count is read before the release.
        stepsWhilePaused = system.m_StepsDone;
        pause->click();
        released = true;
      }
    } else if (released && system.m_StepsDone >= stepsWhilePaused + 3) {
      // Stops only after three further steps: with 2 steps at the release, the click comes at step
      // 5 or later.
      Button(window, ORV_IDC_CANCEL)->click();
    }
  });
  ASSERT_TRUE(released) << c.error;
  EXPECT_LE(stepsWhilePaused, pausedAt + 1) << "no step ran while paused";
  EXPECT_GE(c.steps, stepsWhilePaused + 3) << "the calculation went on after the release";
  EXPECT_LT(c.steps, 400);
}

TEST(ProgressWindowCalculation, ClosingTheDialogInterruptsTheCommand) {
  bool closed = false;
  const Calculation c = Calculate([&](QWidget* window, ORV_System& system) {
    if (!closed && system.m_StepsDone >= 2) {
      // Set before close(), so that ticks arriving while the solver winds down do not close the
      // window again.
      closed = true;
      window->close();
    }
  });
  ASSERT_TRUE(closed) << c.error;
  // Unlike Stop, which keeps the light sent so far as a result, closing makes Solve fail with its
  // own error text.
  EXPECT_FALSE(c.solved);
  EXPECT_EQ(c.error, "interrupted");
  EXPECT_LT(c.steps, 400);
}

// Half-way through a calculation the window shows it running: the picture
// is the window's size and drawn, the step field reads the step. With
// ORV_SCREENSHOT set (tools/progress-screenshot.sh, under xvfb-run) the
// picture is written there.
TEST(ProgressWindowCalculation, HalfWayPictureShowsTheRunningCalculation) {
  constexpr int kSteps = 40;
  QImage picture;
  std::string stepText;
  const Calculation c = Calculate(
      [&](QWidget* window, ORV_System& system) {
        // Takes the first tick at step 20 or later and ignores the rest, because a picture already
        // taken is not null.
        if (!picture.isNull() || system.m_StepsDone < kSteps / 2) return;
        for (QLabel* label : window->findChildren<QLabel*>())
          if (label->property("orvControlId").toInt() == ORV_IDC_RAD_STEPS) stepText = label->text().toStdString();
        // The label was read in the same tick, so the text and the picture show the same moment.
        picture = window->grab().toImage();
      },
      kSteps);
  ASSERT_FALSE(picture.isNull()) << c.error;
  EXPECT_TRUE(c.solved) << c.error;
  EXPECT_EQ(c.steps, kSteps);
  // The field shows the latest step report, made just before the step count
  // went up.
  const std::string outOf = "  [Out Of " + std::to_string(kSteps) + "]";
  ASSERT_GT(stepText.size(), outOf.size()) << stepText;
  // Only the end of the text is compared, since the number before it depends on the tick, as in
  // "19  [Out Of 40]".
  EXPECT_EQ(stepText.substr(stepText.size() - outOf.size()), outOf);
  // atoi stops at the first character that is not a digit, so the same text gives 19.
  const int shown = std::atoi(stepText.c_str());
  // With 40 steps the field may read 19 or 20.
  EXPECT_GE(shown, kSteps / 2 - 1) << stepText;
  EXPECT_LE(shown, kSteps / 2) << stepText;
  EXPECT_GT(picture.width(), 455);
  EXPECT_GT(picture.height(), 210);
  // Text, frames and buttons: far more than a blank window's few colours.
  std::set<QRgb> colours;
  // Every second pixel in both directions is enough to count colours and keeps the loop short.
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 8u);
  if (const char* path = std::getenv("ORV_SCREENSHOT")) {
    EXPECT_TRUE(picture.save(QString::fromUtf8(path), "PNG")) << path;
  }
}

}  // namespace
