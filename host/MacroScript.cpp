/*
 * Turns JSON text into toolbar buttons, all or nothing. ReadMacroScript() loads the bounded file
 * and hands its text to ParseMacroScript(), which runs Macro() on the entries in order; that
 * checks the fields through Text() and Icon(). The first failure stops the work, and its reason
 * travels back through error while the caller's macros stay as they were.
 */
#include "host/MacroScript.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <set>

#include "host/ReadWholeFile.h"

namespace {

using json = nlohmann::json;

// The casts are needed because isdigit and isalnum are undefined for negative values other than
// EOF, which a plain char can hold for a non-ASCII byte. An empty name or one such as 2nd fails.
bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// The string field of macro, bounded. False with the reason.
bool Text(const json& macro, const char* field, size_t max, const std::string& where, std::string& out,
          std::string& error) {
  const auto it = macro.find(field);
  if (it == macro.end() || !it->is_string()) {
    error = where + ": \"" + field + "\" must be a text";
    return false;
  }
  out = it->get<std::string>();
  // size() counts bytes, so UTF-8 text outside ASCII reaches max with fewer characters.
  if (out.empty() || out.size() > max) {
    error = where + ": \"" + field + "\" must have 1 to " + std::to_string(max) + " characters";
    return false;
  }
  return true;
}

bool Icon(const json& macro, const std::string& where, MacroButton& button, std::string& error) {
  const auto it = macro.find("icon");
  // The tests run left to right, so the types of both elements are known before get() converts
  // them. The upper bound also keeps the later cast to int in range.
  if (it == macro.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string() ||
      !(*it)[1].is_number_integer() || (*it)[1].get<long long>() < 1 || (*it)[1].get<long long>() > 100000) {
    error = where + ": \"icon\" must be [group, index] with an index from 1";
    return false;
  }
  button.iconGroup = (*it)[0].get<std::string>();
  button.iconIndex = int((*it)[1].get<long long>());
  if (button.iconGroup.empty() || button.iconGroup.size() > MACRO_MAX_TEXT) {
    error = where + ": the icon group must have 1 to " + std::to_string(MACRO_MAX_TEXT) + " characters";
    return false;
  }
  return true;
}

bool Macro(const json& macro, size_t index, MacroButton& button, std::string& error) {
  // Messages count macros from 1. The name joins this prefix only after it has passed as an
  // identifier.
  std::string where = "macro " + std::to_string(index + 1);
  if (!macro.is_object()) {
    error = where + " is not an object";
    return false;
  }
  if (!Text(macro, "name", MACRO_MAX_TEXT, where, button.name, error)) return false;
  if (!IsIdentifier(button.name)) {
    error = where + ": the name must be letters, digits and '_'";
    return false;
  }
  where += " (" + button.name + ")";
  return Text(macro, "category", MACRO_MAX_TEXT, where, button.category, error) &&
         Text(macro, "tooltip", MACRO_MAX_TEXT, where, button.tooltip, error) && Icon(macro, where, button, error) &&
         Text(macro, "body", MACRO_MAX_BODY, where, button.body, error);
}

}  // namespace

bool ParseMacroScript(const std::string& text, std::vector<MacroButton>& macros, std::string& error) {
  // The last argument turns exceptions off: malformed text gives a discarded value instead of a
  // throw.
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "not JSON";
    return false;
  }
  const auto list = document.is_object() ? document.find("macros") : document.end();
  if (!document.is_object() || list == document.end() || !list->is_array()) {
    error = "no \"macros\" list";
    return false;
  }
  // Entries gather in a local list, so a bad fifth macro doesn't leave four new ones in macros. An
  // empty list succeeds and empties macros.
  std::vector<MacroButton> read;
  std::set<std::string> names;
  for (size_t i = 0; i < list->size(); ++i) {
    MacroButton button;
    if (!Macro((*list)[i], i, button, error)) return false;
    if (!names.insert(button.name).second) {
      error = "macro " + std::to_string(i + 1) + ": the name " + button.name + " is used twice";
      return false;
    }
    read.push_back(std::move(button));
  }
  macros = std::move(read);
  return true;
}

bool ReadMacroScript(const std::string& path, std::vector<MacroButton>& macros, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadWholeFile(path, bytes, MACRO_MAX_FILE, why)) {
    error = why;
    return false;
  }
  if (!ParseMacroScript(std::string(bytes.begin(), bytes.end()), macros, why)) {
    // Parse errors know nothing of the file, so the path is added here, cut to 200 bytes to bound
    // the message.
    error = "cannot read macro script \"" + path.substr(0, 200) + "\": " + why;
    return false;
  }
  return true;
}
