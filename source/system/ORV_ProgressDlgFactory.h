#pragma once
// The system's radiosity progress dialog is a window of the user interface,
// which makes it for the system and ends it (interface/ORV_ProgressDlgFactory.cpp);
// the system owns it from making to ending and names no class of the layer above.

class ORV_RadProgressDlg;
class ORV_System;

// A new, closed progress dialog of the system; never null.
ORV_RadProgressDlg* Orv_CreateProgressDlg(ORV_System* system);
// Ends a dialog Orv_CreateProgressDlg made; null does nothing.
void Orv_DeleteProgressDlg(ORV_RadProgressDlg* dialog);
