// The system's radiosity progress dialog, made and ended for the system.

#include "system/ORV_ProgressDlgFactory.h"

#include "interface/ORV_RadProgressDlg.h"

ORV_RadProgressDlg* Orv_CreateProgressDlg(ORV_System* system) { return new ORV_RadProgressDlg(system); }

void Orv_DeleteProgressDlg(ORV_RadProgressDlg* dialog) { delete dialog; }
