/*
 * Runs one Python script inside the program and turns its outcome into a bool and a single error
 * line. The scene is loaded and configured before the interpreter starts; the session is then lent
 * to the bindings, the script runs with its own globals, and the session is taken back before the
 * interpreter stops. Python exceptions are caught while the script runs and reduced to file, line,
 * type and message.
 */
#include "python/ORV_PyScript.h"

#include <pybind11/embed.h>

#include <filesystem>
#include <system_error>

#include "apps/orvane/ORV_AppSession.h"
#include "host/ScriptPrimitive.h"
#include "python/ORV_PyBindings.h"

namespace py = pybind11;

// Registers the module during static initialisation, as pybind11 requires it to be known before
// the interpreter starts.
PYBIND11_EMBEDDED_MODULE(orvane, m) { Orv_DefinePythonBindings(m); }

namespace {

// The last line of file the traceback passes through, or of the syntax
// error; 0 when none.
int ScriptLine(py::error_already_set& e, const std::string& file) {
  // A script that does not compile never gets a frame of its own, so the line comes from the
  // exception.
  if (e.matches(PyExc_SyntaxError) && py::hasattr(e.value(), "lineno")) {
    py::object line = e.value().attr("lineno");
    return line.is_none() ? 0 : line.cast<int>();
  }
  int line = 0;
  for (py::object tb = e.trace(); tb && !tb.is_none(); tb = tb.attr("tb_next")) {
    if (tb.attr("tb_frame").attr("f_code").attr("co_filename").cast<std::string>() == file)
      line = tb.attr("tb_lineno").cast<int>();
  }
  return line;
}

std::string Describe(py::error_already_set& e, const std::string& file) {
  const int line = ScriptLine(e, file);
  std::string where = ORV_AppResponder::OneLine(file, 200);
  if (line > 0) where += " line " + std::to_string(line);
  const std::string type = py::str(e.type().attr("__name__")).cast<std::string>();
  const std::string message = py::str(e.value()).cast<std::string>();
  return ORV_AppResponder::OneLine(where + ": " + type + (message.empty() ? "" : ": " + message));
}

// Runs the script with the commands among its globals. False with the reason.
bool Run(const ORV_ScriptOptions& script, std::string& error) {
  try {
    py::module_ orvane = py::module_::import("orvane");
    py::dict globals;
    globals["__builtins__"] = py::module_::import("builtins");
    globals["__name__"] = "__main__";
    globals["__file__"] = script.file;
    for (const Primitive* primitive : ScriptPrimitives())
      globals[primitive->Name().c_str()] = orvane.attr(primitive->Name().c_str());
    py::list argv;
    argv.append(script.file);
    for (const std::string& arg : script.args) argv.append(arg);
    py::module_::import("sys").attr("argv") = argv;
    py::eval_file(script.file, globals);
    return true;
  } catch (py::error_already_set& e) {
    // sys.exit() arrives as an exception. No code or the integer 0 counts as success; sys.exit(3)
    // or sys.exit("text") becomes an error carrying that code.
    if (e.matches(PyExc_SystemExit)) {
      py::object code = e.value().attr("code");
      if (code.is_none() || (py::isinstance<py::int_>(code) && code.cast<long>() == 0)) return true;
      error = ORV_AppResponder::OneLine("the script exited with " + py::str(code).cast<std::string>());
      return false;
    }
    error = Describe(e, script.file);
    return false;
  }
}

}  // namespace

bool Orv_AppScript(const ORV_AppCommonOptions& common, const ORV_ScriptOptions& script, const ORV_CalcOptions& calc,
                   std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(script.file, ec)) {
    error = "cannot read script '" + ORV_AppResponder::OneLine(script.file, 200) +
            "': " + (std::filesystem::exists(script.file, ec) ? "it is not a regular file" : "no such file");
    return false;
  }
  if (Py_IsInitialized()) {
    error = "a script is already running in this process";
    return false;
  }
  // Declared outside the inner block so that it is destroyed after the interpreter.
  ORV_AppSession session(common);
  session.Inputs().Add(script.file);
  session.Inputs().Add(script.scene);
  session.ApplyProgramDefaults(true);
  if (!session.LoadScene(script.scene, error) || !session.ApplySettings(calc, error)) return false;
  bool ok;
  {
    // The interpreter ends before the session it reaches. Ctrl-C stays the
    // session's: it stops a calculation, which the script sees as an error.
    py::scoped_interpreter python(false);
    Orv_PyLendSession(&session, &calc);
    ok = Run(script, error);
    Orv_PyEndSession();
    py::module_::import("sys").attr("stdout").attr("flush")();
  }
  if (ok) session.Responder().PrintNotes(stderr);
  return ok;
}
