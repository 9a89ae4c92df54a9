/*
 * Turns a destination template into a path below the installation folder, and checks that links on
 * disk do not lead that path elsewhere. Orv_ExpandDestination works on the text alone;
 * Orv_StaysInside takes a finished path and follows what exists. They complete each other, since
 * text cannot show a link, and the walk along the path relies on its beginning with the folder.
 */
#include "installer/ORV_InstallPath.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/Orv_WriteTarget.h"

namespace {

// Longest step: a file name with room for the temporary name a writer puts beside it.
constexpr size_t ORV_MAXSTEP = 200;

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The canonical form of an existing path, or empty.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The separator test keeps "/opt/host2" from counting as inside "/opt/host". The root "/" needs
// its own case, as it already ends in the separator.
bool IsWithin(const std::string& root, const std::string& path) {
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          (root == "/" || path[root.size()] == '/'));
}

}  // namespace

bool Orv_ExpandDestination(const std::string& destination, const std::string& installFolder, std::string& path,
                           std::string* why) {
  const std::string quoted = "the destination \"" + destination + "\"";
  if (destination.size() < 3 || destination.compare(0, 2, "%p") != 0 || !IsSeparator(destination[2]))
    return Fail(why, quoted + " does not begin with %p and a folder separator");
  std::string folder = installFolder;
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  if (folder.empty()) return Fail(why, "no installation folder is chosen");
  std::string expanded = folder;
  size_t start = 3;
  // With <= a final separator yields one last, empty step: in "%p/a/" the step "a" ends at 4,
  // start becomes 5, the length, and the template is refused.
  while (start <= destination.size()) {
    size_t end = start;
    while (end < destination.size() && !IsSeparator(destination[end])) ++end;
    const std::string step = destination.substr(start, end - start);
    if (step.empty()) return Fail(why, quoted + " has an empty step");
    if (step == "." || step == "..") return Fail(why, quoted + " steps out of the installation folder");
    if (step.find("%p") != std::string::npos) return Fail(why, quoted + " names %p more than once");
    if (step.size() > ORV_MAXSTEP) return Fail(why, quoted + " has a step longer than 200 bytes");
    // Only the root folder already ends in '/'. With the folder "/opt/host", "%p\a\b.txt" gives
    // "/opt/host/a/b.txt".
    if (expanded.back() != '/') expanded += '/';
    expanded += step;
    start = end + 1;
  }
  path = expanded;
  return true;
}

bool Orv_StaysInside(const std::string& folder, const std::string& path, std::string* why) {
  const std::string root = RealPath(folder);
  // A folder that does not exist yet holds nothing that could lead out.
  if (root.empty()) return errno == ENOENT || Fail(why, "cannot look into the installation folder " + folder);
  // Each longer prefix is tested in turn: for the folder "/opt/host" and the path "/opt/host/a/b",
  // first "/opt/host/a", then "/opt/host/a/b".
  size_t start = folder.size();
  while (start < path.size()) {
    while (start < path.size() && path[start] == '/') ++start;
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end == start) break;
    const std::string prefix = path.substr(0, end);
    struct stat info;
    // lstat looks at a link itself, so a link to nothing still counts as existing and goes on to
    // the checks below.
    if (lstat(prefix.c_str(), &info) != 0) return true;  // the rest is yet to be made inside
    std::string place = RealPath(prefix);
    // A link to nothing: the file a writer would create through it.
    if (place.empty()) place = RealPath(Orv_DirectoryOf(Orv_ResolveWriteTarget(prefix).path));
    if (place.empty() || !IsWithin(root, place))
      return Fail(why,
                  std::string(prefix).append(" is a link that leads out of the installation folder ").append(folder));
    start = end;
  }
  return true;
}
