/*
 * Turns a named Python value into command line arguments and lets CLI11 parse them, so names,
 * ranges and messages come from the option declarations. Each call builds a fresh parser bound to
 * a copy of the options, and the copy is stored only on success.
 */
#include "python/ORV_PySettings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

namespace {

// The option's long name from a setting name: "min_subdivisions" and
// "min-subdivisions" both give "min-subdivisions".
std::string OptionName(std::string name) {
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

// Parses the one setting through the declarations add made on a scratch
// command.
bool Parse(const std::function<void(CLI::App&)>& add, const std::string& setting, const ORV_PySettingValue& value,
           std::string& error) {
  CLI::App app;
  // Without arguments this removes CLI11's built-in help flag, so "help" is not found as a
  // setting.
  app.set_help_flag();
  add(app);
  const std::string name = OptionName(setting);
  CLI::Option* option = nullptr;
  try {
    option = app.get_option("--" + name);
  } catch (const CLI::Error&) {
    error = "unknown setting '" + setting.substr(0, 100) + "'";
    return false;
  }
  // An option that expects no value is a flag. False is sent as the negative form: meshing becomes
  // "--no-meshing".
  const bool isSwitch = option->get_expected_max() == 0;
  std::vector<std::string> args;  // CLI11 takes them last first
  if (isSwitch) {
    if (value.kind != ORV_PySettingValue::Kind::Switch) {
      error = "setting '" + name + "' is a switch: give True or False";
      return false;
    }
    args.push_back(value.on ? "--" + name : "--no-" + name);
  } else {
    if (value.kind == ORV_PySettingValue::Kind::Switch) {
      error = "setting '" + name + "' takes a value, not True or False";
      return false;
    }
    // For steps and 200 this gives {"200", "--steps"}.
    args = {value.text, "--" + name};
  }
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace

bool Orv_PyCheckNumber(const char* option, double value, const CLI::Validator& check, std::string& error) {
  std::ostringstream text;
  // Nine digits are enough to tell any two floats apart.
  text.precision(9);
  text << value;
  std::string input = text.str();
  const std::string why = check(input);
  if (why.empty()) return true;
  error = std::string(option) + ": " + why;
  return false;
}

bool Orv_PySetCalcOption(ORV_CalcOptions& options, const std::string& name, const ORV_PySettingValue& value,
                         std::string& error) {
  // Starting from a copy keeps earlier settings, and a failed parse leaves options untouched.
  ORV_CalcOptions parsed = options;
  if (!Parse([&parsed](CLI::App& app) { Orv_AddCalcOptions(app, parsed); }, name, value, error)) return false;
  options = parsed;
  return true;
}

bool Orv_PySetImageOption(ORV_ImageOptions& options, const std::string& name, const ORV_PySettingValue& value,
                          std::string& error) {
  // Render passes the same options for each keyword, so values build up.
  ORV_ImageOptions parsed = options;
  if (!Parse([&parsed](CLI::App& app) { Orv_AddImageOptions(app, parsed); }, name, value, error)) return false;
  options = parsed;
  return true;
}
