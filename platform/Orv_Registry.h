#pragma once
// The registry: named values under keys, kept in one INI-style file per user
// (a section per key, a line per value). The file is $ORVANE_REGISTRY when
// that is set, otherwise $XDG_CONFIG_HOME/orvane/registry, otherwise
// ~/.config/orvane/registry. Reading a missing or unreadable file gives no
// values; a write replaces the file in one step (Orv_PrivateProfile.h), making
// its folder when it is missing.

#include <string>

// Where the host application's installation folder is registered: the value
// "Path" of this key names it.
inline constexpr const char* ORV_HOST_APP_PATH_KEY =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\3dsmax.exe";
inline constexpr const char* ORV_HOST_APP_PATH_VALUE = "Path";

// The file that holds the registry (empty when no home folder is known).
std::string Orv_RegistryFile();

// The value name of key; false when there is none.
bool Orv_RegQueryValue(const char* key, const char* name, std::string& value);
// Stores value under name of key; false, with why, when it cannot be written
// (the file is then unchanged).
bool Orv_RegSetValue(const char* key, const char* name, const std::string& value, std::string* why = nullptr);
