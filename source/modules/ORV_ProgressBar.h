#pragma once
// ORV_ProgressBar: the progress box of one long step (building the ray
// accelerator, reading or writing a solution): two titles, a percentage, an
// optional Cancel button. The user interface's ORV_ProgressDlg implements it;
// the modules and the files open one with Orv_CreateProgressBar and name no
// class of the layers above them.

#include <memory>

class ORV_System;

class ORV_ProgressBar {
 public:
  // Opens the box with title1 and title2, Cancel enabled when cancelEnabled
  // is non-zero.
  virtual void StartProgress(const char* title1, const char* title2, unsigned char cancelEnabled) = 0;
  // Moves the bar to percent (clamped to 0 .. 100) and lets the host process
  // pending messages.
  virtual void SetPercent(int percent) = 0;
  // Closes the box if it is open.
  virtual void EndProgress() = 0;

  virtual ~ORV_ProgressBar() = default;
};

// A closed progress box of system's user interface. Defined by the user
// interface (interface/ORV_ProgressDlg.cpp).
std::unique_ptr<ORV_ProgressBar> Orv_CreateProgressBar(ORV_System* system);
