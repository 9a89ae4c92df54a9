// ORV_QtDialog: templates built into widgets reachable by id, with their
// texts, classes and tab order; the messages the widgets send; the item
// accessors; modal ends; window handles.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <iterator>
#include <vector>

#include "platform/Orv_QtControls.h"
#include "platform/Orv_QtDialog.h"
#include "platform/Orv_WindowRepaint.h"

namespace {

using C = ORV_ControlClass;

// Knows only id 500, the tooltip id of control 11; any other id gives null.
const char* TestStrings(int id) { return id == 500 ? "A tooltip from the table" : nullptr; }

// One control of each class the dialogs use.
constexpr ORV_DialogControl kControls[] = {
    {1, C::DefButton, "OK", {10, 180, 40, 14}},
    {2, C::Button, "Cancel", {60, 180, 40, 14}},
    {ORV_IDC_STATIC, C::Static, "Label", {5, 5, 60, 10}},
    {10, C::Static, "Value", {70, 5, 60, 10}},
    {11, C::CheckBox, "Tick", {5, 20, 60, 10}, 0, 500},
    {12, C::Edit, "text", {70, 20, 60, 12}},
    {13, C::ListBox, nullptr, {5, 40, 60, 50}, ORV_CTL_MULTISELECT},
    {14, C::ComboBox, "One\nTwo\nThree", {70, 40, 60, 13}},
    {15, C::ProgressBar, nullptr, {70, 60, 60, 10}},
    {16, C::ListView, nullptr, {5, 95, 120, 40}},
    {17, C::CustButton, nullptr, {5, 140, 14, 14}, ORV_CTL_CHECKTYPE, 0, 26, "Move"},
    {18, C::IntSpinner, nullptr, {25, 140, 40, 12}},
    {19, C::FloatSpinner, nullptr, {70, 140, 40, 12}},
    {20, C::Frame, nullptr, {140, 5, 50, 50}},
    {21, C::RadioButton, "Hidden", {140, 60, 50, 10}, ORV_CTL_HIDDEN | ORV_CTL_DISABLED},
};

// Sizes and positions are in dialog units, not pixels. The template is constant and shared, so
// each test builds its own dialog from it and can change the controls freely.
const ORV_DialogTemplate kDialog{900, "Test Dialog", 200, 200, kControls, std::size(kControls), TestStrings};

// Records every message; handles all but those it is told to leave.
struct Recorder {
  // Kept in order of arrival, so back() is the latest message. A reference into it lasts only
  // until the next message is appended.
  std::vector<ORV_DialogMessage> messages;
  // The handler's answer for every message: true claims it, which keeps the dialog's own default
  // action out.
  bool handles = true;
  // The handler holds a pointer to this recorder, and the dialog still sends Destroy while it is
  // being destroyed. The recorder must therefore outlive the dialog, which the tests ensure by
  // declaring it first.
  ORV_DialogHandler Handler() {
    return [this](ORV_QtDialog&, const ORV_DialogMessage& m) {
      messages.push_back(m);
      return handles;
    };
  }
  // Counts the messages that match all the filters given. An id of -1000 or a negative
  // notification matches anything, so Count(Command, 18) takes every command of control 18,
  // whatever its notification.
  int Count(ORV_DialogMessageType type, int id = -1000, int notification = -1) const {
    int n = 0;
    for (const ORV_DialogMessage& m : messages)
      n += m.type == type && (id == -1000 || m.id == id) && (notification < 0 || m.notification == notification);
    return n;
  }
};

TEST(QtDialog, EveryControlIsReachableByIdWithItsClassTextAndTooltip) {
  Recorder recorder;
  std::string error;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler(), &error);
  ASSERT_TRUE(dialog) << error;
  // Init is sent inside Create, so it is already recorded when the dialog is returned.
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Init), 1);
  EXPECT_EQ(dialog->Widget()->windowTitle().toStdString(), "Test Dialog");
  EXPECT_TRUE(qobject_cast<QPushButton*>(dialog->Item(1)));
  EXPECT_TRUE(qobject_cast<QPushButton*>(dialog->Item(1))->isDefault());
  EXPECT_TRUE(qobject_cast<QLabel*>(dialog->Item(10)));
  EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog->Item(11)));
  EXPECT_TRUE(qobject_cast<QListWidget*>(dialog->Item(13)));
  EXPECT_TRUE(qobject_cast<QProgressBar*>(dialog->Item(15)));
  EXPECT_TRUE(qobject_cast<ORV_QtCustButton*>(dialog->Item(17)));
  EXPECT_TRUE(qobject_cast<ORV_QtSpinner*>(dialog->Item(18))->IsInteger());
  EXPECT_FALSE(qobject_cast<ORV_QtSpinner*>(dialog->Item(19))->IsInteger());
  // Labels with the static id cannot be looked up; control 10 is a label too, but has an id of its
  // own and is found.
  EXPECT_EQ(dialog->Item(ORV_IDC_STATIC), nullptr);
  EXPECT_EQ(dialog->Item(999), nullptr);
  EXPECT_EQ(dialog->GetItemText(2), "Cancel");
  EXPECT_EQ(dialog->GetItemText(12), "text");
  // The combo box's template text is split at its line breaks: "One\nTwo\nThree" gives three
  // entries, and index 2 is the last.
  EXPECT_EQ(dialog->GetCount(14), 3);
  EXPECT_EQ(dialog->GetString(14, 2), "Three");
  // The check box gives tooltip id 500, resolved through TestStrings, while the custom button
  // below has id 0 and carries its text "Move" directly.
  EXPECT_EQ(dialog->Item(11)->toolTip().toStdString(), "A tooltip from the table");
  EXPECT_EQ(dialog->Item(17)->toolTip().toStdString(), "Move");
  EXPECT_FALSE(dialog->IsItemVisible(21));
  EXPECT_FALSE(dialog->IsItemEnabled(21));
  // Dialog units: the dialog is as wide as 200 units of its font.
  EXPECT_EQ(dialog->Widget()->width(), dialog->UnitsToPixelsX(200));
  EXPECT_GT(dialog->UnitsToPixelsX(200), 200);
  const QRect frame = dialog->Item(20)->geometry();
  // Each axis has its own conversion: the template's x of 140 goes through the horizontal one and
  // its height of 50 through the vertical one.
  EXPECT_EQ(frame.x(), dialog->UnitsToPixelsX(140));
  EXPECT_EQ(frame.height(), dialog->UnitsToPixelsY(50));
}

TEST(QtDialog, TabOrderFollowsTheTemplateAndSkipsLabels) {
  Recorder recorder;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler());
  ASSERT_TRUE(dialog);
  const std::vector<int> order = dialog->TabOrder();
  // The hidden, disabled radio button and the labels, the frame and the
  // progress bar take no focus.
  const std::vector<int> expected = {1, 2, 11, 12, 13, 14, 16, 17, 18, 19};
  // Controls that are disabled or hidden are dropped before comparing, so the test does not depend
  // on whether TabOrder itself lists control 21.
  std::vector<int> focusable;
  for (int id : order)
    if (dialog->Item(id)->isEnabled() && !dialog->Item(id)->isHidden()) focusable.push_back(id);
  EXPECT_EQ(focusable, expected);
}

TEST(QtDialog, WidgetsSendCommandsWithIdAndNotification) {
  Recorder recorder;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler());
  ASSERT_TRUE(dialog);
  qobject_cast<QAbstractButton*>(dialog->Item(2))->click();
  qobject_cast<QAbstractButton*>(dialog->Item(11))->click();
  EXPECT_TRUE(dialog->IsItemChecked(11));
  auto* combo = qobject_cast<QComboBox*>(dialog->Item(14));
  // Qt sends activated only for a user's choice, so the test emits it; setCurrentIndex would not
  // send it.
  emit combo->activated(1);
  auto* spinner = qobject_cast<ORV_QtSpinner*>(dialog->Item(18));
  // Sets the range 0 to 100 and the value 5 without sending a command. The single step up then
  // gives 6 and the one change counted below.
  dialog->SetSpinner(18, 0, 100, 5);
  spinner->stepUp();
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 2, ORV_NOTIFY_CLICKED), 1);
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 11, ORV_NOTIFY_CLICKED), 1);
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 14, ORV_NOTIFY_SELCHANGE), 1);
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 18, ORV_NOTIFY_CHANGE), 1);
  EXPECT_EQ(dialog->GetSpinnerValue(18), 6.0);
  // A value the program sets sends nothing.
  dialog->SetSpinnerValue(18, 50);
  dialog->CheckItem(11, false);
  // Without a notification filter the count is still 1, so the program's change sent no command of
  // any kind.
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 18), 1);
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 11), 1);
}

TEST(QtDialog, KeyReleaseCloseBoxMouseAndPaintBecomeMessages) {
  Recorder recorder;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler());
  ASSERT_TRUE(dialog);
  dialog->Show();
  QCoreApplication::processEvents();  // the window is exposed
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog->Widget(), &press);
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::KeyUp), 0) << "keys act on release";
  QCoreApplication::sendEvent(dialog->Widget(), &release);
  // The message carries the Qt key code in its id field.
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::KeyUp, Qt::Key_Escape), 1);
  EXPECT_TRUE(dialog->Widget()->isVisible()) << "Escape does not close a modeless dialog by itself";

  dialog->Widget()->close();
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Close), 1);
  EXPECT_TRUE(dialog->Widget()->isVisible()) << "the owner decides when a modeless dialog goes";

  QMouseEvent down(QEvent::MouseButtonPress, QPointF(30, 40), QPointF(30, 40), Qt::RightButton, Qt::RightButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(dialog->Widget(), &down);
  // An assertion that stops the test, because back() below is the mouse message only if one
  // arrived.
  ASSERT_EQ(recorder.Count(ORV_DialogMessageType::MouseDown), 1);
  // The reference is read before grab(), whose paint messages may make the vector move its
  // elements.
  const ORV_DialogMessage& mouse = recorder.messages.back();
  EXPECT_EQ(mouse.x, 30);
  EXPECT_EQ(mouse.y, 40);
  EXPECT_EQ(mouse.button, 2);

  // Rendering into a picture paints the widget at once, so the Paint message is recorded before
  // grab() returns.
  dialog->Widget()->grab();
  const int paints = recorder.Count(ORV_DialogMessageType::Paint);
  EXPECT_GE(paints, 1);
  const ORV_WindowHandle handle = dialog->Handle();
  // True means that the handle belongs to a living window; the new Paint message is expected
  // without running the event loop.
  EXPECT_TRUE(Orv_RepaintWindow(handle));
  EXPECT_GT(recorder.Count(ORV_DialogMessageType::Paint), paints) << "the system's repaint reaches the dialog";
  // The handle outlives its dialog here, and the repaint below must answer false instead of
  // reaching a deleted widget.
  dialog.reset();
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Destroy), 1);
  EXPECT_FALSE(Orv_RepaintWindow(handle));
}

TEST(QtDialog, TimersSendTheirIdUntilKilled) {
  Recorder recorder;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler());
  ASSERT_TRUE(dialog);
  // Timer 7 fires every 5 ms. The loop below leaves after two ticks, or after five seconds so that
  // a timer that never fires fails the test instead of hanging it.
  dialog->SetTimer(7, 5);
  QElapsedTimer clock;
  clock.start();
  while (recorder.Count(ORV_DialogMessageType::Timer, 7) < 2 && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GE(recorder.Count(ORV_DialogMessageType::Timer, 7), 2);
  dialog->KillTimer(7);
  const int seen = recorder.Count(ORV_DialogMessageType::Timer, 7);
  // Waits 50 ms, ten periods of the killed timer, so a timer still running would show up as extra
  // messages.
  clock.restart();
  while (clock.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Timer, 7), seen);
}

TEST(QtDialog, ListsListViewsAndProgressBarsKeepWhatIsSet) {
  Recorder recorder;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler());
  ASSERT_TRUE(dialog);
  for (const char* name : {"Box", "Floor", "Lamp"}) dialog->AddString(13, name);
  // The template gives this list ORV_CTL_MULTISELECT, so selecting entry 2 leaves entry 0
  // selected.
  dialog->SetItemSelected(13, 0, true);
  dialog->SetItemSelected(13, 2, true);
  EXPECT_EQ(dialog->GetSelectedItems(13), (std::vector<int>{0, 2}));
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 13), 0) << "the program's changes send nothing";
  dialog->ResetContent(13);
  EXPECT_EQ(dialog->GetCount(13), 0);

  dialog->AddColumn(16, "Name", 60);
  dialog->AddColumn(16, "Faces", 40);
  EXPECT_EQ(dialog->AddRow(16, {"Box", "12"}), 0);
  // There are two columns, so the third text is dropped. AddRow returns the index of the new row,
  // here 1.
  EXPECT_EQ(dialog->AddRow(16, {"Floor", "2", "ignored"}), 1);
  EXPECT_EQ(dialog->GetCell(16, 1, 0), "Floor");
  EXPECT_EQ(dialog->GetCell(16, 0, 1), "12");
  // Cells are addressed by row, then column. Column 2 and, below, row 5 do not exist, and both
  // read as empty text.
  EXPECT_EQ(dialog->GetCell(16, 0, 2), "");
  EXPECT_EQ(dialog->GetCell(16, 5, 0), "");

  dialog->SetProgressRange(15, 0, 100);
  // The position is clamped to the range, so 140 becomes 100.
  dialog->SetProgressPos(15, 140);
  EXPECT_EQ(dialog->GetProgressPos(15), 100);
  dialog->SetProgressPos(15, 40);
  EXPECT_EQ(dialog->GetProgressPos(15), 40);

  dialog->SetSelection(14, 2);
  EXPECT_EQ(dialog->GetSelection(14), 2);
  // The entries are 0 to 2. An index outside them clears the selection instead of keeping the
  // earlier 2.
  dialog->SetSelection(14, 9);
  EXPECT_EQ(dialog->GetSelection(14), -1);
}

TEST(QtDialog, AccessorsOfMissingOrOtherControlsDoNothing) {
  Recorder recorder;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler());
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->SetItemText(999, "x"));
  EXPECT_FALSE(dialog->SetItemText(13, "x")) << "a list box has no text";
  EXPECT_EQ(dialog->GetItemText(999), "");
  EXPECT_FALSE(dialog->IsItemChecked(999));
  // Control 10 is a label, so list calls on it give -1. GetCount does the same, which tells a
  // control without entries from an empty list, whose count is 0.
  EXPECT_EQ(dialog->AddString(10, "x"), -1);
  EXPECT_EQ(dialog->GetCount(10), -1);
  EXPECT_EQ(dialog->GetSelection(999), -1);
  EXPECT_EQ(dialog->GetProgressPos(13), -1);
  EXPECT_EQ(dialog->AddRow(13, {"x"}), -1);
  // This call and the next have no result to check; they only have to return without harm.
  dialog->EnableItem(999, false);
  dialog->SetSpinner(10, 0, 1, 0);
  EXPECT_EQ(dialog->GetSpinnerValue(10), 0.0);
}

TEST(QtDialog, CustomButtonsOfCheckTypeStayPressedAndShowTheirImages) {
  Recorder recorder;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler());
  ASSERT_TRUE(dialog);
  auto* button = qobject_cast<ORV_QtCustButton*>(dialog->Item(17));
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->icon().isNull());
  // The cache key changes with the icon's content, so comparing keys shows a change of image
  // without comparing pixels.
  const qint64 up = button->icon().cacheKey();
  button->click();
  EXPECT_TRUE(dialog->IsItemChecked(17));
  EXPECT_NE(button->icon().cacheKey(), up) << "the pressed look";
  button->click();
  EXPECT_FALSE(dialog->IsItemChecked(17));
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 17, ORV_NOTIFY_CLICKED), 2);
  // Set by the program: pressed without a command.
  dialog->CheckItem(17, true);
  EXPECT_TRUE(dialog->IsItemChecked(17));
  EXPECT_EQ(recorder.Count(ORV_DialogMessageType::Command, 17), 2);
  // Push type: a click springs back; the program may hold it pressed.
  dialog->SetupCustButton(17, false, 22, 23);
  // The button was left pressed by the call to CheckItem above, yet after the switch to push type
  // a click ends with it unpressed.
  button->click();
  EXPECT_FALSE(dialog->IsItemChecked(17));
  dialog->CheckItem(17, true);
  EXPECT_TRUE(dialog->IsItemChecked(17));
}

TEST(QtDialog, ModalDialogEndsWithTheButtonOrCancelOnEscapeAndClose) {
  // One way to end a modal dialog and the code RunModal must return for it. A button ends it with
  // its own id, 1 or 2; the close box and Escape give Cancel's 2; EndDialog passes its argument
  // through, here 42.
  struct Case {
    const char* what;
    std::function<void(ORV_QtDialog&)> act;
    int code;
  };
  const Case cases[] = {
      {"OK", [](ORV_QtDialog& d) { qobject_cast<QAbstractButton*>(d.Item(1))->click(); }, 1},
      {"Cancel", [](ORV_QtDialog& d) { qobject_cast<QAbstractButton*>(d.Item(2))->click(); }, 2},
      {"close box", [](ORV_QtDialog& d) { d.Widget()->close(); }, 2},
      {"Escape",
       [](ORV_QtDialog& d) {
         // Only the release is sent, since the dialog acts on Escape when the key comes up.
         QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(d.Widget(), &release);
       },
       2},
      {"EndDialog", [](ORV_QtDialog& d) { d.EndDialog(42); }, 42},
  };
  for (const Case& c : cases) {
    bool acted = false;
    // The handler leaves the defaults to the dialog and acts once it runs.
    const ORV_DialogHandler handler = [&](ORV_QtDialog& d, const ORV_DialogMessage& m) {
      // Init arrives before the modal loop runs, so the action is put off with a zero timer until
      // the loop picks it up. The captured references stay valid because RunModal returns only
      // after the dialog has ended.
      if (m.type == ORV_DialogMessageType::Init)
        QTimer::singleShot(0, d.Widget(), [&c, &d, &acted] {
          acted = true;
          c.act(d);
        });
      return false;
    };
    EXPECT_EQ(ORV_QtDialog::RunModal(kDialog, nullptr, handler), c.code) << c.what;
    // Shows that the code came from the action and not from a dialog that ended before it.
    EXPECT_TRUE(acted) << c.what;
  }
}

TEST(QtDialog, FaultyTemplateIsRefusedWithItsReason) {
  // Two buttons share id 5, which would make a lookup by id ambiguous.
  constexpr ORV_DialogControl twice[] = {{5, C::Button, "A", {0, 0, 10, 10}}, {5, C::Button, "B", {10, 0, 10, 10}}};
  const ORV_DialogTemplate faulty{901, "Faulty", 50, 50, twice, 2};
  std::string error;
  // The refusal is a null dialog plus a text naming the dialog and the control. RunModal takes no
  // error text here and reports the same fault as -1, which none of the cases above returns.
  EXPECT_EQ(ORV_QtDialog::Create(faulty, nullptr, {}, &error), nullptr);
  EXPECT_EQ(error, "dialog 901, control 5 appears twice");
  EXPECT_EQ(ORV_QtDialog::RunModal(faulty, nullptr, {}), -1);
}

TEST(QtDialog, WindowHandlesMapBackOnlyWhileTheWidgetLives) {
  Recorder recorder;
  auto dialog = ORV_QtDialog::Create(kDialog, nullptr, recorder.Handler());
  ASSERT_TRUE(dialog);
  // Both handles are taken while the widgets live, then looked up again after the dialog is gone.
  // The frame's handle has to expire along with its parent's.
  const ORV_WindowHandle handle = dialog->Handle();
  const ORV_WindowHandle frame = dialog->ItemHandle(20);
  EXPECT_EQ(Orv_QtWidget(handle), dialog->Widget());
  EXPECT_EQ(Orv_QtWidget(frame), dialog->Item(20));
  int local = 0;
  // The address of a plain int stands for a foreign handle: the lookup must give null without
  // using it as a widget.
  EXPECT_EQ(Orv_QtWidget(reinterpret_cast<ORV_WindowHandle>(&local)), nullptr) << "not a window of ours";
  dialog.reset();
  EXPECT_EQ(Orv_QtWidget(handle), nullptr);
  EXPECT_EQ(Orv_QtWidget(frame), nullptr);
}

TEST(QtDialog, DialogDestroyedFromItsOwnButtonGoesSafely) {
  // Declared before Create is called, so that the handler can capture it by reference and destroy
  // the dialog through it.
  std::unique_ptr<ORV_QtDialog> dialog;
  dialog = ORV_QtDialog::Create(kDialog, nullptr, [&dialog](ORV_QtDialog&, const ORV_DialogMessage& m) {
    // Runs inside the button's click, so the dialog and this handler are destroyed while their
    // calls are still on the stack. Nothing captured may be used after the reset; the return uses
    // only a constant.
    if (m.type == ORV_DialogMessageType::Command && m.id == 2) dialog.reset();
    return true;
  });
  ASSERT_TRUE(dialog);
  // QPointer turns null when the widget is deleted, so it can be checked after the dialog object
  // is gone.
  QPointer<QWidget> widget = dialog->Widget();
  qobject_cast<QAbstractButton*>(dialog->Item(2))->click();
  EXPECT_EQ(dialog, nullptr);
  // No event loop runs here, so a deletion postponed with deleteLater has to be delivered by hand
  // before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(widget.isNull());
}

}  // namespace
