// ORV_Archive::InstallEntry: one entry written below the installation folder.
// Everything that can refuse the entry (its destination, a link out of the
// folder, its data) is checked before the user is asked or a folder is made,
// so a refused entry leaves nothing behind.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "installer/ORV_Archive.h"
#include "installer/ORV_InstallPath.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_ReplaceFile.h"
#include "platform/Orv_WriteTarget.h"

namespace {

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// Makes every missing folder on the way to the folder that is to hold path
// (the installation folder itself too, when it is missing).
bool MakeFolders(const std::string& path, std::string* why) {
  std::vector<std::string> missing;
  struct stat info;
  for (std::string folder = Orv_DirectoryOf(path); folder != "/" && folder != "." && stat(folder.c_str(), &info) != 0;
       folder = Orv_DirectoryOf(folder))
    missing.push_back(folder);
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
    if (mkdir(folder->c_str(), 0777) != 0 && errno != EEXIST)
      return Fail(why, "cannot make the folder " + *folder + ": " + std::strerror(errno));
  return true;
}

}  // namespace

bool ORV_Archive::InstallEntry(ORV_ArchiveEntry& entry, const std::string& installFolder, std::string* why,
                               bool* skipped) const {
  if (skipped) *skipped = false;
  std::string path, reason;
  if (!Orv_ExpandDestination(entry.m_Destination, installFolder, path, &reason) ||
      !Orv_StaysInside(installFolder, path, &reason))
    return Fail(why, "\"" + entry.m_Name + "\" is not installed: " + reason);
  entry.m_InstalledPath = path;

  std::vector<unsigned char> data;
  if (!ReadEntry(entry, data, &reason)) return Fail(why, "\"" + entry.m_Name + "\" is not installed: " + reason);
  const Orv_WriteTarget target = Orv_ResolveWriteTarget(path);
  if (!target.Writable()) return Fail(why, "\"" + entry.m_Name + "\" is not installed: " + path + " " + target.refusal);

  if (target.exists) {
    const std::string question = "The file\n\t" + path + "\nalready exists.  Install anyway?";
    const int answer = Orv_MessageBox(m_Owner, question.c_str(), "Orvane Installer",
                                      ORV_MB_YESNO | ORV_MB_ICONQUESTION | ORV_MB_DEFBUTTON2);
    if (answer != ORV_IDYES) {
      if (skipped) *skipped = true;
      return true;
    }
  }
  if (!MakeFolders(path, &reason)) return Fail(why, "\"" + entry.m_Name + "\" is not installed: " + reason);
  if (!Orv_ReplaceFile(path.c_str(), data.data(), data.size(), &reason))
    return Fail(why, "\"" + entry.m_Name + "\" is not installed: " + reason);
  return true;
}
