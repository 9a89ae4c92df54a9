#pragma once
// ORV_RadProgressDlg: the modeless dialog (1246, "Orvane Radiosity Solver
// Progress...") that shows a radiosity calculation's status and statistics,
// holds the settings the user may change while it runs, and carries the
// user's Stop and Pause requests to the solver.
//
// Contract: the system owns one. The solver opens it with StartProgress and
// closes it with EndProgress and, like the parser, the meshing passes and the
// standard-light pass, reports to it and polls it in between. Operations on
// a closed dialog do nothing; those that answer return false, except that
// CheckCancel and CheckPause always return the stored flag. CheckCancel and
// CheckPause keep the host's message loop running; a host that can no longer
// process messages sets the cancel flag. The window is a view from the
// installed ORV_ProgressViewFactory; without one the dialog stays closed.
// Every operation runs on the host's user-interface thread, except IsCancelled,
// which the preview's drawing thread may call.

#include <atomic>
#include <memory>

#include "interface/ORV_ProgressView.h"
#include "interface/ORV_RenderWindow.h"
#include "platform/ORV_WindowHandle.h"

class ORV_System;

class ORV_RadProgressDlg : public ORV_ProgressViewListener {
 public:
  static constexpr const char* ORV_RADPROGRESS_CAPTION = "Orvane Radiosity Solver Progress...";

  explicit ORV_RadProgressDlg(ORV_System* system);
  virtual ~ORV_RadProgressDlg();
  ORV_RadProgressDlg(const ORV_RadProgressDlg&) = delete;
  ORV_RadProgressDlg& operator=(const ORV_RadProgressDlg&) = delete;

  // Closes an open dialog, stores the system, clears the cancel flag and opens
  // the dialog owned by the host's root window.
  void StartProgress(ORV_System* system);
  // Writes the Meshing box back to DoMeshing, unregisters and closes.
  void EndProgress();

  // A step report: average step time, counts, energy, times, steps,
  // completion, source, ray statistics; then CheckCancel.
  bool UpdateProgress();
  // The environment's five counts and the elapsed time; then CheckCancel.
  bool UpdateStats();
  // While open, lets the host dispatch pending messages twice; a failing
  // second dispatch sets the cancel flag. Returns the cancel flag.
  bool CheckCancel();
  // The same dispatching; returns the pause flag.
  bool CheckPause();
  // The cancel flag without dispatching (for the preview's drawing thread).
  bool IsCancelled() const { return m_Cancel.load(); }
  bool IsPaused() const { return m_Pause.load(); }

  // Stores the flag; while open the Stop button reads "Stopping" and shows
  // pressed while it is set, "Stop" and released otherwise.
  void SetCancel(bool cancel);
  // Stores the flag and sets the Pause button's pressed state.
  void SetPause(bool pause);
  // Enables or disables the Pause button.
  void EnablePause(bool enable);
  // While open, starts a preview drawing (dropped when one is at work).
  void RenderPreview();
  void SetStatusText(const char* text);
  void SetSourceObject(const char* text);
  // The Meshing box, read live by the solver before each refinement; while
  // no dialog is open, the system's DoMeshing.
  bool UseMeshing() const;

  bool IsOpen() const { return m_View != nullptr; }
  ORV_WindowHandle GetWindow() const { return m_Window; }
  // The preview window; it has a window only while the dialog is open with a
  // view that shows a preview.
  ORV_RenderWindow& GetPreview() { return m_Preview; }

  // Commands of the dialog: Stop and Escape, Pause, the Shading combo and the
  // setting check boxes; the preview's mode buttons (pressing the active one
  // turns navigation off; only the active one shows pressed), Reset View and
  // Refresh Preview.
  void OnViewCommand(int controlId) override;

 private:
  void InitDialog();
  void SetText(int id, const char* text);
  void SetNumber(int id, long value);
  void SetTime(int id, long milliseconds);
  // The environment's five counts into their fields.
  void ShowEnvironmentCounts();
  void ShowElapsedTime(long now);
  void ShowCompletion();
  void ShowSource();
  void ShowRayTracer();
  void RefreshStopButton();
  // The preview window in the view's preview area, when it has one.
  void CreatePreview();
  // The mode buttons' pressed states from the preview's mode.
  void RefreshModeButtons();
  // Two dispatches; false when the second one fails.
  bool DispatchTwice();

  std::atomic<bool> m_Cancel{false};
  std::atomic<bool> m_Pause{false};
  ORV_WindowHandle m_Window = nullptr;
  long m_LastStepClock = 0;
  long m_AverageStepTime = 0;
  ORV_System* m_System;
  std::unique_ptr<ORV_ProgressView> m_View;
  ORV_RenderWindow m_Preview;
};

// Text of a float field as the dialog shows it: "%g", with ".0" added to a
// whole number ("0.0", "12.5", "1e+06").
void Orv_FormatDialogFloat(char* buffer, unsigned int size, float value);
