// Fuzz target: the macro-script reader over arbitrary bytes. Whatever it
// accepts must hold what it promises: identifier names used once, texts
// within their bounds, an icon index from 1.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "host/MacroScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<MacroButton> macros;
  std::string error;
  if (!ParseMacroScript(text, macros, error)) {
    if (error.empty() || !macros.empty()) std::abort();
    return 0;
  }
  std::set<std::string> names;
  for (const MacroButton& m : macros) {
    if (!names.insert(m.name).second) std::abort();
    if (m.name.empty() || m.name.size() > MACRO_MAX_TEXT || std::isdigit(static_cast<unsigned char>(m.name[0])))
      std::abort();
    for (const std::string* t : {&m.category, &m.tooltip, &m.iconGroup})
      if (t->empty() || t->size() > MACRO_MAX_TEXT) std::abort();
    if (m.body.empty() || m.body.size() > MACRO_MAX_BODY || m.iconIndex < 1) std::abort();
  }
  return 0;
}
