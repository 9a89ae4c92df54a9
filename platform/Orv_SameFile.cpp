/*
 * Compares device and inode as stat reports them, after symbolic links have been followed.
 */
#include "platform/Orv_SameFile.h"

#include <sys/stat.h>

bool Orv_SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
