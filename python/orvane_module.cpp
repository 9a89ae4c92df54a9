// The `orvane` Python module for pipelines: the bindings of ORV_PyBindings,
// importable by any Python 3 program with the built module on its path.
// The module's session ends when the program exits.

#include <pybind11/pybind11.h>

#include "python/ORV_PyBindings.h"

PYBIND11_MODULE(orvane, m) {
  Orv_DefinePythonBindings(m);
  // Before the interpreter goes, while the libraries are all still there.
  pybind11::module_::import("atexit").attr("register")(pybind11::cpp_function([] { Orv_PyEndSession(); }));
}
