#pragma once
// ORV_SolveProgress: what a calculation reports while it runs and asks of the
// user: the status line, the statistics and step figures, the Pause and Stop
// requests, the live Meshing setting. The radiosity progress dialog of the
// user interface implements it; the modules reach the system's dialog through
// Orv_GetSolveProgress and name no class of the layers above them.
//
// Contract: that of the dialog. Operations before StartProgress or after
// EndProgress do nothing; those that answer return false, except that
// CheckCancel and CheckPause return the stored flag.

class ORV_System;

class ORV_SolveProgress {
 public:
  // Opens the report of a calculation of system, the cancel flag cleared.
  virtual void StartProgress(ORV_System* system) = 0;
  virtual void EndProgress() = 0;
  // A step report, then CheckCancel.
  virtual bool UpdateProgress() = 0;
  // The environment's counts and the elapsed time, then CheckCancel.
  virtual bool UpdateStats() = 0;
  // Keeps the host's messages flowing; the cancel flag.
  virtual bool CheckCancel() = 0;
  // Keeps the host's messages flowing; the pause flag.
  virtual bool CheckPause() = 0;
  // The cancel flag without dispatching messages (any thread).
  virtual bool IsCancelled() const = 0;
  virtual void EnablePause(bool enable) = 0;
  virtual void SetStatusText(const char* text) = 0;
  // Asks the live preview for a drawing of the solution so far.
  virtual void RenderPreview() = 0;
  // Whether refinement is on now: the user may change it while the
  // calculation runs.
  virtual bool UseMeshing() const = 0;

 protected:
  ~ORV_SolveProgress() = default;
};

// The progress dialog of system, or null without a system. Defined by the
// user interface (interface/ORV_SolveProgress.cpp).
ORV_SolveProgress* Orv_GetSolveProgress(const ORV_System* system);
