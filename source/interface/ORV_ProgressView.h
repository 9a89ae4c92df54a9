#pragma once
// The window side of the two progress dialogs (ORV_RadProgressDlg, dialog
// 1246, and ORV_ProgressDlg, dialog 105).
//
// A dialog object keeps all of its state and decides what is shown; a view
// only shows it: the texts of the dialog's controls by control id, the
// progress bar, the enabled and pressed (checked) states of buttons and check
// boxes and the selection of a combo box. A view reports what the user does
// to the dialog's listener as commands by control id: a button click or a
// check box toggle sends that control's id, the Escape key and the window's
// close box send ORV_IDC_CANCEL (2), a combo box sends its id on a change of
// selection. After a command the dialog reads the control's new state back
// through IsItemChecked or GetComboSelection.
//
// Views: a terminal line (ORV_TerminalProgressView), the Qt dialogs of the
// desktop app, and scripted views in tests. Every call comes from the host's
// user-interface thread.

#include <memory>

#include "platform/ORV_WindowHandle.h"
#include "platform/Orv_Window.h"

// Dialog templates.
enum : int {
  ORV_IDD_PROGRESS = 105,     // "Orvane Progress..."
  ORV_IDD_RADPROGRESS = 1246  // "Orvane Radiosity Solver Progress..."
};

// Controls of both templates.
enum : int {
  ORV_IDC_CANCEL = 2,  // Cancel (dialog 105) or Stop (dialog 1246)

  // Dialog 105.
  ORV_IDC_PROGRESS_BAR = 1105,
  ORV_IDC_PROGRESS_TITLE2 = 1107,
  ORV_IDC_PROGRESS_TITLE1 = 1109,

  // Dialog 1246: fields.
  ORV_IDC_RAD_STATUS = 1276,
  ORV_IDC_RAD_STEPS = 1308,
  ORV_IDC_RAD_COMPLETION = 1281,
  ORV_IDC_RAD_ELAPSED = 1312,
  ORV_IDC_RAD_AVERAGESTEP = 1322,
  ORV_IDC_RAD_SOURCEOBJECT = 1122,
  ORV_IDC_RAD_SOURCEPATCH = 1123,
  ORV_IDC_RAD_SOURCEENERGY = 2121,
  ORV_IDC_RAD_RAYSCAST = 2122,
  ORV_IDC_RAD_EFFICIENCY = 2124,
  ORV_IDC_RAD_FRAME = 1100,
  ORV_IDC_RAD_OBJECTS = 1287,
  ORV_IDC_RAD_SURFACES = 1289,
  ORV_IDC_RAD_PATCHES = 1282,
  ORV_IDC_RAD_ELEMENTS = 1285,
  ORV_IDC_RAD_VERTICES = 1283,
  ORV_IDC_RAD_PREVIEWFRAME = 1286,

  // Dialog 1246: settings changed while the calculation runs.
  ORV_IDC_RAD_OVERLAYWIRE = 1298,
  ORV_IDC_RAD_UNSENTENERGY = 1299,
  ORV_IDC_RAD_SHADING = 1300,
  ORV_IDC_RAD_GAMMA = 1329,
  ORV_IDC_RAD_AMBIENT = 1330,
  ORV_IDC_RAD_NORMALIZE = 1331,
  ORV_IDC_RAD_MESHING = 1328,
  ORV_IDC_RAD_SPECULAR = 1332,

  // Dialog 1246: the preview's navigation buttons and Pause.
  ORV_IDC_RAD_MOVE = 1355,
  ORV_IDC_RAD_PAUSE = 1356,
  ORV_IDC_RAD_PAN = 1357,
  ORV_IDC_RAD_ROTATE = 1358,
  ORV_IDC_RAD_TILT = 1359,
  ORV_IDC_RAD_FOV = 1360,
  ORV_IDC_RAD_RESETVIEW = 1361,
  ORV_IDC_RAD_REFRESH = 1363
};

// Receives the user's commands from a view (see above).
class ORV_ProgressViewListener {
 public:
  virtual void OnViewCommand(int controlId) = 0;

 protected:
  ~ORV_ProgressViewListener() = default;
};

// One dialog window. Between Open and Close the view shows the template's
// controls with their initial texts and applies what the dialog sets.
class ORV_ProgressView {
 public:
  virtual ~ORV_ProgressView() = default;

  // Creates the window of template dialogId with the caption, modeless and
  // owned by owner (may be null); the listener gets the user's commands until
  // Close. False when no window could be made (the dialog then stays closed).
  virtual bool Open(int dialogId, const char* caption, ORV_WindowHandle owner, ORV_ProgressViewListener* listener) = 0;
  // Destroys the window; no command reaches the listener afterwards.
  virtual void Close() = 0;
  // The window to register with the host, or null for a view without one
  // (the terminal line).
  virtual ORV_WindowHandle GetWindow() const = 0;

  virtual void SetItemText(int id, const char* text) = 0;
  virtual void EnableItem(int id, bool enable) = 0;
  // Tick of a check box, pressed state of a check-type or push button.
  virtual void SetItemChecked(int id, bool checked) = 0;
  virtual bool IsItemChecked(int id) const = 0;
  virtual void SetComboSelection(int id, int index) = 0;
  virtual int GetComboSelection(int id) const = 0;
  virtual void SetProgressRange(int id, int low, int high) = 0;
  virtual void SetProgressPos(int id, int pos) = 0;
  // The client size of the dialog's preview frame (1286), where the preview
  // window goes; false when the view shows no preview (the terminal line).
  virtual bool GetPreviewArea(int& width, int& height) const {
    width = height = 0;
    return false;
  }
  // Shows the preview window in the preview frame; null takes it out again
  // (before the window goes). Views without a preview ignore it.
  virtual void ShowPreview(ORV_PlainWindowHandle /*window*/) {}
};

// Makes the views of the progress dialogs. A front end installs one at start
// (a terminal factory on the command line, a Qt factory in the desktop app,
// a scripted one in tests); without one the dialogs never open.
class ORV_ProgressViewFactory {
 public:
  virtual ~ORV_ProgressViewFactory() = default;
  // A new, unopened view for template dialogId, or null when none can be shown.
  virtual std::unique_ptr<ORV_ProgressView> CreateView(int dialogId) = 0;
};

// Installs the factory every later StartProgress takes its view from and
// returns the previous one; null removes it. The caller keeps ownership and
// keeps the factory alive while it is installed.
ORV_ProgressViewFactory* Orv_SetProgressViewFactory(ORV_ProgressViewFactory* factory);
ORV_ProgressViewFactory* Orv_GetProgressViewFactory();

// Installs a factory for the lifetime of the scope and restores the previous one.
class ORV_ScopedProgressViewFactory {
 public:
  explicit ORV_ScopedProgressViewFactory(ORV_ProgressViewFactory* factory)
      : m_Previous(Orv_SetProgressViewFactory(factory)) {}
  ~ORV_ScopedProgressViewFactory() { Orv_SetProgressViewFactory(m_Previous); }
  ORV_ScopedProgressViewFactory(const ORV_ScopedProgressViewFactory&) = delete;
  ORV_ScopedProgressViewFactory& operator=(const ORV_ScopedProgressViewFactory&) = delete;

 private:
  ORV_ProgressViewFactory* m_Previous;
};
