#pragma once
// orvane script FILE.py: runs a Python script in the interpreter embedded in
// the program, with the scene of --scene loaded (the built-in Cornell box
// without one) and the command's calculation settings applied. The host's
// script commands (orvaneReset, orvaneSaveSolution, ...) are globals of the
// script; `import orvane` gives the same bindings as the extension module,
// acting on the program's session. One interpreter per process.

#include <string>
#include <vector>

#include "apps/orvane/ORV_AppOptions.h"

struct ORV_ScriptOptions {
  std::string file;               // the script
  std::string scene;              // empty: the built-in Cornell box
  std::vector<std::string> args;  // sys.argv after the script's name
};

// True when the script ran to its end (or exited with code 0); otherwise
// false with one line: the script's file, the line the error came from, the
// Python exception's type and message.
bool Orv_AppScript(const ORV_AppCommonOptions& common, const ORV_ScriptOptions& script, const ORV_CalcOptions& calc,
                   std::string& error);
