#pragma once
// ORV_QtDialog: a dialog template built into real Qt widgets, every control
// reachable by its numeric id, and the messages of the dialog handed to one
// handler function.
//
// Contract: Create builds a modeless dialog (shown with Show); RunModal runs
// one to its end and returns the code given to EndDialog. The handler gets
// Init once the controls exist, then Command (control id and notification)
// for clicks, toggles, selection and edit changes and spinner buttons; Paint
// after the dialog painted (also when Orv_RepaintWindow asks for it); KeyUp
// (Qt key code), MouseDown, MouseUp and MouseMove (dialog coordinates,
// button), Timer (timer id); Close for the close box; Destroy when the
// dialog goes. A handler returns true when it handled the message; it may
// destroy the dialog. Unhandled, a modal dialog ends with the id of a
// Command of control 1 or 2, with 2 on Close and on the Escape key; a
// modeless dialog ignores them and stays until its owner destroys it. A
// combo box's template text lists its items, one a line; a spinner takes its
// range and step from the template. Accessors for a missing id, or a control
// of another class, do nothing and answer empty, false or -1. Qt's
// user-interface thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ORV_WindowHandle.h"
#include "platform/Orv_DialogMessage.h"
#include "platform/Orv_DialogPage.h"
#include "platform/Orv_DialogTemplate.h"

class QWidget;
class ORV_QtDialogWidget;

class ORV_QtDialog;
using ORV_DialogHandler = std::function<bool(ORV_QtDialog& dialog, const ORV_DialogMessage& message)>;

class ORV_QtDialog : public ORV_DialogPage {
 public:
  // A modeless dialog owned by owner (may be null), not yet shown; null with
  // the reason in error when the template is faulty or no Qt application runs.
  static std::unique_ptr<ORV_QtDialog> Create(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner,
                                              ORV_DialogHandler handler, std::string* error = nullptr);
  // Runs the dialog modally; the EndDialog code, or -1 when it could not be made.
  static int RunModal(const ORV_DialogTemplate& dialog, ORV_WindowHandle owner, ORV_DialogHandler handler,
                      std::string* error = nullptr);

  ~ORV_QtDialog() override;
  ORV_QtDialog(const ORV_QtDialog&) = delete;
  ORV_QtDialog& operator=(const ORV_QtDialog&) = delete;

  const ORV_DialogTemplate& Template() const override { return m_Template; }
  ORV_WindowHandle Handle() const override;
  QWidget* Widget() const;
  // The control with id, null when there is none.
  QWidget* Item(int id) const;
  ORV_WindowHandle ItemHandle(int id) const;
  // Repaints the dialog at once: the handler gets Paint (also while hidden).
  void Invalidate() override;
  std::string GetItemToolTip(int id) const override;
  bool SetItemImage(int id, const unsigned char* png, size_t size) override;
  bool IsCustButtonCheckType(int id) const override;
  // Ids of the controls that take the focus, in tab order.
  std::vector<int> TabOrder() const;

  void Show(bool show = true);
  // Ends a modal dialog with code; hides a modeless one.
  void EndDialog(int code) override;
  void SetCaption(const std::string& caption) override;
  std::string GetCaption() const override;
  // Gives a message to the handler (what the widgets do; tests use it too).
  bool Send(const ORV_DialogMessage& message) override;

  bool SetItemText(int id, const std::string& text) override;
  std::string GetItemText(int id) const override;
  void EnableItem(int id, bool enable) override;
  bool IsItemEnabled(int id) const override;
  void ShowItem(int id, bool show);
  bool IsItemVisible(int id) const;
  // Check boxes and radio buttons: ticked; buttons and custom buttons: pressed.
  void CheckItem(int id, bool checked) override;
  bool IsItemChecked(int id) const override;

  // List boxes and combo boxes. AddString returns the new item's index.
  int AddString(int id, const std::string& text) override;
  void ResetContent(int id) override;
  int GetCount(int id) const override;
  std::string GetString(int id, int index) const override;
  void SetSelection(int id, int index) override;  // -1: none
  int GetSelection(int id) const override;        // the current item, -1 when none
  void SetItemSelected(int id, int index, bool selected) override;
  std::vector<int> GetSelectedItems(int id) const override;

  // List views.
  void AddColumn(int id, const std::string& title, int widthPixels) override;
  int AddRow(int id, const std::vector<std::string>& cells) override;
  void SetCell(int id, int row, int column, const std::string& text) override;
  std::string GetCell(int id, int row, int column) const override;

  // Progress bars.
  void SetProgressRange(int id, int low, int high);
  void SetProgressPos(int id, int pos);
  int GetProgressPos(int id) const;

  // Spinners: limits, value, step.
  void SetSpinner(int id, double low, double high, double value, double step = 1.0) override;
  double GetSpinnerValue(int id) const override;
  void SetSpinnerValue(int id, double value) override;

  // Custom buttons: check type and images (indices of the image list, -1 none).
  void SetupCustButton(int id, bool checkType, int upImage = -1, int downImage = -1) override;

  // Timer messages every milliseconds until KillTimer.
  void SetTimer(int timerId, int milliseconds);
  void KillTimer(int timerId);

  // Pixels of a length in dialog units across and down.
  int UnitsToPixelsX(int units) const;
  int UnitsToPixelsY(int units) const;

 private:
  friend class ORV_QtDialogWidget;
  ORV_QtDialog(const ORV_DialogTemplate& dialog, ORV_DialogHandler handler);
  void Build(QWidget* owner);
  QWidget* MakeControl(const ORV_DialogControl& control);
  void Connect(const ORV_DialogControl& control, QWidget* widget);
  void Default(const ORV_DialogMessage& message);

  ORV_DialogTemplate m_Template;
  ORV_DialogHandler m_Handler;
  ORV_QtDialogWidget* m_Widget = nullptr;  // owned; deleted in the destructor
  bool m_Modal = false;
  bool m_Destroying = false;
  int m_InHandler = 0;                                           // depth of handler calls under way
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);  // false once destroyed
};

// The Qt widget of a platform window handle and back.
QWidget* Orv_QtWidget(ORV_WindowHandle window);
ORV_WindowHandle Orv_QtHandle(QWidget* widget);
