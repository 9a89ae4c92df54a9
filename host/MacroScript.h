#pragma once
// The macro script: toolbar buttons of the host's user interface, each a
// named macro with a category, a tooltip, an icon (a group of the host's
// icon images and a 1-based index into it) and a body of script text that
// the button runs. Stored as JSON: {"macros": [{"name", "category",
// "tooltip", "icon": [group, index], "body"}, ...]}.
//
// The reader checks everything it hands on: names are identifiers and
// unique, texts are bounded, the file is bounded; anything else is refused
// with one line naming the macro and the field.

#include <string>
#include <vector>

struct MacroButton {
  std::string name;
  std::string category;
  std::string tooltip;
  std::string iconGroup;
  int iconIndex = 1;
  std::string body;
};

inline constexpr size_t MACRO_MAX_TEXT = 256;  // name, category, tooltip, icon group
inline constexpr size_t MACRO_MAX_BODY = 4096;
inline constexpr size_t MACRO_MAX_FILE = 1 << 20;

// The macros of the JSON text, in file order. False with the reason.
bool ParseMacroScript(const std::string& text, std::vector<MacroButton>& macros, std::string& error);
// The same for a file.
bool ReadMacroScript(const std::string& path, std::vector<MacroButton>& macros, std::string& error);
