#pragma once
// ORV_ProgressDlg: a modeless progress box (dialog 105, "Orvane Progress...")
// with two text lines, a progress bar and a Cancel button, for long
// operations outside the radiosity calculation (solution files, environment
// validation, the ray-acceleration grid). The plug-in shell uses it too.
//
// Contract: a caller runs StartProgress; in its loop SetPercent and
// CheckCancel, stopping when CheckCancel returns non-zero; EndProgress. The
// Cancel button only sets the cancel request; the box stays until its owner
// ends it. SetPercent and CheckCancel let the host process pending messages
// (so the Cancel button works while the loop runs on the host's thread), also
// while no box could be shown. The window is a view from the installed
// ORV_ProgressViewFactory; without one the box stays closed and the object
// still keeps its cancel request. Host's user-interface thread only.

#include <memory>

#include "interface/ORV_ProgressView.h"
#include "modules/ORV_ProgressBar.h"
#include "platform/ORV_WindowHandle.h"

class ORV_System;

class ORV_ProgressDlg : public ORV_ProgressViewListener, public ORV_ProgressBar {
 public:
  // Initial text of dialog 105's caption, and of line 1107 when no second
  // title is given.
  static constexpr const char* ORV_PROGRESS_CAPTION = "Orvane Progress...";

  explicit ORV_ProgressDlg(ORV_System* system);
  virtual ~ORV_ProgressDlg();
  ORV_ProgressDlg(const ORV_ProgressDlg&) = delete;
  ORV_ProgressDlg& operator=(const ORV_ProgressDlg&) = delete;

  // Ends any progress already shown, opens the box owned by the host's root
  // window with title1 (empty when null) and title2 (ORV_PROGRESS_CAPTION when
  // null), the Cancel button enabled exactly when cancelEnabled is non-zero,
  // and clears the cancel request.
  void StartProgress(const char* title1, const char* title2, unsigned char cancelEnabled) override;
  void SetTitle1(const char* text);
  void SetTitle2(const char* text);
  // Moves the bar to percent clamped to 0 .. 100, then lets the host process
  // pending messages.
  void SetPercent(int percent) override;
  // Lets the host process pending messages, then returns the cancel request.
  int CheckCancel();
  // Stores the cancel request (any non-zero value as 1).
  void SetCancel(int cancel);
  // Destroys the box if there is one.
  void EndProgress() override;

  bool IsOpen() const { return m_View != nullptr; }

  // Commands of the box: Cancel (ORV_IDC_CANCEL) sets the cancel request.
  void OnViewCommand(int controlId) override;

 private:
  void DispatchMessages();

  int m_Cancel = 0;
  ORV_WindowHandle m_Window = nullptr;
  ORV_System* m_System;
  std::unique_ptr<ORV_ProgressView> m_View;
};
