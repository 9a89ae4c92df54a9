#include "environment/ORV_EnvironmentProgress.h"

#include "system/ORV_System.h"

void Orv_EnvironmentStatus(ORV_System* system, const char* text) {
  (void)system;
  (void)text;  // TODO: the progress dialog's SetStatusText once the system hands it out
}

void Orv_EnvironmentStats(ORV_System* system) {
  (void)system;  // TODO: the progress dialog's UpdateStats once the system hands it out
}

void Orv_EnvironmentDispatch(ORV_System* system) {
  if (system) system->DispatchMessages();
}

bool Orv_EnvironmentCancelled(ORV_System* system) {
  (void)system;  // TODO: the progress dialog's CheckCancel once the system hands it out
  return false;
}
