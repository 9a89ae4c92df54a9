/*
 * Edits two ini files of the host application by loading each, changing it in memory and saving it
 * again. Each edit first looks for its file and gives up without one, and a failed load or change
 * ends the edit before the save.
 */
#include "installer/ORV_HostConfig.h"

#include <sys/stat.h>

#include "platform/Orv_HostFiles.h"
#include "platform/Orv_PrivateProfile.h"

namespace {

// stat follows links, so a link to a regular file counts, while a folder of that name does not.
bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool Orv_RegisterHelpFile(const std::string& folder, const std::string& helpFile) {
  const std::string ini = folder + "/" + ORV_HOST_PLUGIN_INI;
  if (!IsFile(ini)) return false;
  ORV_ProfileDocument document;
  return document.Load(ini.c_str()) && document.Set(ORV_HOST_HELP_SECTION, "Orvane", helpFile.c_str()) &&
         document.Save(ini.c_str());
}

ORV_UtilitySlot Orv_AddUtilitySet(const std::string& folder, int* slot) {
  const std::string ini = folder + "/" + ORV_HOST_INI;
  if (!IsFile(ini)) return ORV_UtilitySlot::NoFile;
  ORV_ProfileDocument document;
  if (!document.Load(ini.c_str())) return ORV_UtilitySlot::Unwritten;
  int free = 0;
  // The search ends at the first empty slot: with slot 1 taken and slot 2 empty, free becomes 2
  // and slot 3 is not looked at.
  for (int i = 1; i < ORV_HOST_UTILITY_SLOTS && free == 0; ++i) {
    std::string name;
    document.Get(ORV_HOST_UTILITY_SETS, ("ModifierSetName" + std::to_string(i)).c_str(), name);
    if (name == ORV_UTILITY_SET_NAME) return ORV_UtilitySlot::Present;
    if (name.empty()) free = i;
  }
  if (free == 0) return ORV_UtilitySlot::Full;
  const std::string index = std::to_string(free);
  // These changes stay in document until Save, so a Set that fails part of the way leaves nothing
  // half written.
  const bool set = document.Set(ORV_HOST_UTILITY_SETS, ("ModifierSetName" + index).c_str(), ORV_UTILITY_SET_NAME) &&
                   document.Set(ORV_HOST_UTILITY_SETS, ("ModSetEntry" + index).c_str(), ORV_UTILITY_SET_CLASSES) &&
                   document.Set(ORV_HOST_UTILITY_SETS, "ModifierSetName0", "") &&
                   document.Set(ORV_HOST_UTILITY_SETS, "ModSetEntry0", ORV_UTILITY_SET_CLASSES);
  if (!set || !document.Save(ini.c_str())) return ORV_UtilitySlot::Unwritten;
  if (slot) *slot = free;
  return ORV_UtilitySlot::Added;
}
