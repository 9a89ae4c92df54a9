#pragma once
// Settings by name for the Python bindings: the names of the command line's
// long options without the dashes ("completion", "steps", "meshing", with
// "_" for "-" as well), parsed by the very declarations the command line
// uses, so a value gets the same checks and the same one-line message. A
// value is text, a number or, for the on/off switches, True or False.

#include <CLI/CLI.hpp>

#include <string>

#include "apps/orvane/ORV_AppOptions.h"

// What a setting's value is in the caller's language.
struct ORV_PySettingValue {
  enum class Kind { Switch, Text } kind = Kind::Text;
  bool on = false;   // Kind::Switch
  std::string text;  // Kind::Text: the value as the command line reads it
};

// False with "--option: reason" when value fails the command line's check of
// that option (a validator of ORV_AppNumberChecks).
bool Orv_PyCheckNumber(const char* option, double value, const CLI::Validator& check, std::string& error);

// Stores the named calculation setting in options. False with the reason.
bool Orv_PySetCalcOption(ORV_CalcOptions& options, const std::string& name, const ORV_PySettingValue& value,
                         std::string& error);
// The same for an image setting of render ("width", "antialias", ...).
bool Orv_PySetImageOption(ORV_ImageOptions& options, const std::string& name, const ORV_PySettingValue& value,
                          std::string& error);
