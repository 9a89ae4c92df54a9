#pragma once
// How the environment's long operations report to the system: the status
// line, statistics and cancel flag of its radiosity progress dialog, and the
// host's message dispatch that keeps the user interface responsive. Nothing
// happens (and nothing is cancelled) without a system. Defined by the user
// interface (interface/ORV_EnvironmentProgress.cpp), which owns the dialog.

class ORV_System;

void Orv_EnvironmentStatus(ORV_System* system, const char* text);
void Orv_EnvironmentStats(ORV_System* system);
void Orv_EnvironmentDispatch(ORV_System* system);
bool Orv_EnvironmentCancelled(ORV_System* system);
