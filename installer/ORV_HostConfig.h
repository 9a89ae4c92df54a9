#pragma once
// The host-configuration page's edits of the host application's files in its
// installation folder (platform/Orv_HostFiles.h): the help file registered
// in plugin.ini, and the shell's utilities added as a utility set to
// orvhost.ini. Each edits a file only when it exists, and writes it in one
// step (Orv_PrivateProfile.h).

#include <string>

// The utility set the shell adds, and its classes (four class identifiers,
// each a pair of 32-bit numbers).
inline constexpr const char* ORV_UTILITY_SET_NAME = "Orvane";
inline constexpr const char* ORV_UTILITY_SET_CLASSES =
    "2038042317 1316046040 493820036 1645740755 669322172 599880324 1431389267 2104428833";

// Writes key "Orvane" = helpFile into section "Help" of plugin.ini in
// folder. False when there is no plugin.ini or it cannot be written.
bool Orv_RegisterHelpFile(const std::string& folder, const std::string& helpFile);

enum class ORV_UtilitySlot {
  Added,      // written at the first empty slot, and made the set shown at start
  Present,    // a slot already names the set: nothing written
  Full,       // every slot 1..99 is taken: nothing written
  NoFile,     // no orvhost.ini in the folder
  Unwritten,  // the file could not be read whole or written: unchanged
};

// Adds the shell's utility set to orvhost.ini in folder. Slots 1 to 99 are
// looked at in order up to the first that is empty or names the set; at an
// empty slot i, ModifierSetName<i> and ModSetEntry<i> name the set and its
// classes, and slot 0 (the set shown at start) gets an empty name and the
// classes. slot, when given, is set to i.
ORV_UtilitySlot Orv_AddUtilitySet(const std::string& folder, int* slot = nullptr);
