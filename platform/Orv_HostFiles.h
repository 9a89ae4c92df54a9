#pragma once
// The names of the host application's configuration files in its
// installation folder, which the host reads and the setup program edits.

// Plug-in folders and files ([Directories], [Plugins]) and help files ([Help]).
inline constexpr const char* ORV_HOST_PLUGIN_INI = "plugin.ini";
inline constexpr const char* ORV_HOST_HELP_SECTION = "Help";
// The host's own settings, among them its utility sets ([Utility Sets]).
inline constexpr const char* ORV_HOST_INI = "orvhost.ini";
inline constexpr const char* ORV_HOST_UTILITY_SETS = "Utility Sets";
// Utility-set slots: ModifierSetName%d names set %d, ModSetEntry%d lists its
// classes as pairs of 32-bit numbers; slot 0 is the set shown at start.
inline constexpr int ORV_HOST_UTILITY_SLOTS = 100;
