#pragma once
// How the meshing passes report to the system: the status line and the
// statistics of its radiosity progress dialog, and the host's message
// dispatch that keeps the user interface responsive. Nothing happens without
// a system.

class ORV_System;

void Orv_MeshingStatus(ORV_System* system, const char* text);
void Orv_MeshingStats(ORV_System* system);
void Orv_MeshingDispatch(ORV_System* system);
