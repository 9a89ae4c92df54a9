#include "environment/ORV_MeshingProgress.h"

#include "system/ORV_System.h"

void Orv_MeshingStatus(ORV_System* system, const char* text) {
  (void)system;
  (void)text;  // TODO: the progress dialog's SetStatusText once the system hands it out
}

void Orv_MeshingStats(ORV_System* system) {
  (void)system;  // TODO: the progress dialog's UpdateStats once the system hands it out
}

void Orv_MeshingDispatch(ORV_System* system) {
  if (system) system->DispatchMessages();
}
