#pragma once
// The Python bindings of Orvane, shared by the `orvane` extension module and
// the interpreter embedded in the program (`orvane script`). They hold one
// session of the command line (ORV_AppSession) over the shared system: a
// script run by the program uses the program's session, a Python program
// makes its own with load_scene. The host's script primitives (the eight
// commands) become functions of the module under their own names.
//
// Every failure raises a Python exception with the one-line message the
// command line prints: ValueError for a bad setting or argument and for an
// output refused before any work, RuntimeError for an operation that failed, the module's ArgCountError (a
// TypeError) for a command called with arguments.

#include <pybind11/pybind11.h>

class ORV_AppSession;
struct ORV_CalcOptions;

// Defines the functions in m.
void Orv_DefinePythonBindings(pybind11::module_& m);

// Lends the bindings a session they do not own, with the calculation
// settings it was given (copied): the program's session while a script runs.
// Null takes it back.
void Orv_PyLendSession(ORV_AppSession* session, const ORV_CalcOptions* calc);
// Ends a session the bindings made (load_scene) and forgets a lent one.
void Orv_PyEndSession();
