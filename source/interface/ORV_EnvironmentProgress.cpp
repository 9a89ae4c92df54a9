/*
 * Passes status text, statistics, message dispatch and cancel checks on to the system and its
 * progress dialog.
 */
#include "environment/ORV_EnvironmentProgress.h"

#include "interface/ORV_RadProgressDlg.h"
#include "system/ORV_System.h"

static ORV_RadProgressDlg* ProgressOf(ORV_System* system) { return system ? system->GetProgressDlg() : nullptr; }

void Orv_EnvironmentStatus(ORV_System* system, const char* text) {
  if (ORV_RadProgressDlg* dialog = ProgressOf(system)) dialog->SetStatusText(text);
}

void Orv_EnvironmentStats(ORV_System* system) {
  if (ORV_RadProgressDlg* dialog = ProgressOf(system)) dialog->UpdateStats();
}

void Orv_EnvironmentDispatch(ORV_System* system) {
  if (system) system->DispatchMessages();
}

// Without a system or a dialog the answer is false, so the caller is not told to stop.
bool Orv_EnvironmentCancelled(ORV_System* system) {
  ORV_RadProgressDlg* dialog = ProgressOf(system);
  return dialog && dialog->CheckCancel();
}
