/*
 * Splits paths and finds the place where a write to a path should land. Resolution loops over
 * lstat, rewriting the path for each symbolic link, until it meets something that is no link, a
 * missing name or an error. The outcome travels in one struct, where an empty refusal means that
 * the path may be written.
 */
#include "platform/Orv_WriteTarget.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISFIFO(mode)) return "it is a named pipe";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

// The text of the link at path; false when it cannot be read or is too long.
bool ReadLink(const std::string& path, std::string& text) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
  // readlink adds no terminating null and cuts long text silently, so a completely filled buffer
  // counts as too long.
  if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return false;
  text.assign(buffer, static_cast<size_t>(n));
  return true;
}

}  // namespace

std::string Orv_DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Orv_BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Orv_WriteTarget Orv_ResolveWriteTarget(const std::string& path) {
  Orv_WriteTarget target;
  target.path = path;
  if (path.empty()) {
    target.refusal = "no file name";
    return target;
  }
  struct stat st {};
  for (int links = 0;; ++links) {
    // lstat reports on a link itself; stat would follow it and hide the step.
    if (::lstat(target.path.c_str(), &st) != 0) {
      // Missing: the writer creates it (a missing folder fails there).
      if (errno != ENOENT) target.refusal = std::strerror(errno);
      return target;
    }
    if (!S_ISLNK(st.st_mode)) break;
    std::string link;
    // Forty links are followed; a forty-first is refused, which also ends a cycle.
    if (links == kMaxLinks || !ReadLink(target.path, link)) {
      target.refusal = links == kMaxLinks ? "too many levels of symbolic links" : "its link cannot be read";
      return target;
    }
    const size_t slash = target.path.find_last_of('/');
    // With path "a/b" and link "c" the next path is "a/c"; link "/c" replaces it whole.
    if (link[0] == '/' || slash == std::string::npos)
      target.path = link;
    else
      target.path = target.path.substr(0, slash + 1) + link;
  }
  target.exists = S_ISREG(st.st_mode);
  if (!target.exists) target.refusal = KindOf(st.st_mode);
  return target;
}
