/*
 * Finds the host's installation folder and reads settings from the ini files in a folder the
 * caller passes in. An ini file that fails to load gives the same empty result as a missing entry.
 */
#include "host/HostInstallation.h"

#include <cstdlib>

#include "platform/Orv_HostFiles.h"
#include "platform/Orv_PrivateProfile.h"
#include "platform/Orv_Registry.h"

std::string Orv_HostInstallFolder() {
  const char* home = std::getenv("ORVANE_HOME");
  // A variable that is set but empty counts as unset, so the registry is asked next.
  if (home && *home) return home;
  std::string folder;
  if (Orv_RegQueryValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, folder)) return folder;
  return std::string();
}

std::string Orv_HostHelpFile(const std::string& folder, const char* name) {
  ORV_ProfileDocument ini;
  std::string file;
  if (!ini.Load((folder + "/" + ORV_HOST_PLUGIN_INI).c_str())) return std::string();
  return ini.Get(ORV_HOST_HELP_SECTION, name, file) ? file : std::string();
}

std::vector<ORV_UtilitySet> Orv_HostUtilitySets(const std::string& folder) {
  ORV_ProfileDocument ini;
  std::vector<ORV_UtilitySet> sets;
  if (!ini.Load((folder + "/" + ORV_HOST_INI).c_str())) return sets;
  for (int slot = 0; slot < ORV_HOST_UTILITY_SLOTS; ++slot) {
    ORV_UtilitySet set;
    set.slot = slot;
    const std::string nameKey = "ModifierSetName" + std::to_string(slot);
    const std::string entryKey = "ModSetEntry" + std::to_string(slot);
    ini.Get(ORV_HOST_UTILITY_SETS, nameKey.c_str(), set.name);
    ini.Get(ORV_HOST_UTILITY_SETS, entryKey.c_str(), set.classes);
    // Either entry alone keeps the set. With only slots 0 and 2 filled the result has two
    // elements, so use slot, not the index.
    if (!set.name.empty() || !set.classes.empty()) sets.push_back(set);
  }
  return sets;
}
