// The system's radiosity progress dialog as the modules see it.

#include "modules/ORV_SolveProgress.h"

#include "interface/ORV_RadProgressDlg.h"
#include "system/ORV_System.h"

ORV_SolveProgress* Orv_GetSolveProgress(const ORV_System* system) {
  return system ? system->GetProgressDlg() : nullptr;
}
