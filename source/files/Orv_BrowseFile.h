#pragma once
// The open and save dialogs of the library: a filter of the form
// "Description|pattern|...||", the title "Select File To Load" or "Select
// File To Save", the shared system's root window as owner and the folder of
// file (when given) to start in. The platform's file-dialog responder
// answers; the command line has none, so there every request is a cancel.
// The user interface defines it (interface/Orv_BrowseFile.cpp), since the
// owner window comes from the system.

#include "foundation/ORV_String.h"

// The chosen path; empty when the user cancels or no dialog can be shown.
// defaultExt ("txt" or ".txt") is added to a saved name without extension.
ORV_String Orv_BrowseFile(const char* file, const char* filter, const char* defaultExt, bool save);
