#pragma once
// Where the host application is installed, and what its configuration files
// there say. The installation folder is $ORVANE_HOME when that is set,
// otherwise the folder the setup program registered (the registry's host
// application path, platform/Orv_Registry.h); with neither there is no named
// installation. plugin.ini's [Help] section names help files, orvhost.ini's
// [Utility Sets] the sets of utilities the command panel offers.

#include <string>
#include <vector>

// The named installation folder, or empty when there is none.
std::string Orv_HostInstallFolder();

// The help file registered under name in plugin.ini of folder, empty when none.
std::string Orv_HostHelpFile(const std::string& folder, const char* name);

struct ORV_UtilitySet {
  int slot = 0;
  std::string name;
  std::string classes;  // class identifiers, pairs of 32-bit numbers
};
// The utility sets of orvhost.ini in folder, slot 0 (the one shown at start)
// first; empty slots are left out.
std::vector<ORV_UtilitySet> Orv_HostUtilitySets(const std::string& folder);
