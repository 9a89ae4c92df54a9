#pragma once
// Orv_ResolveWriteTarget: the one rule every writer of the system follows
// before it replaces a file. The path is resolved to the file it finally
// names: each symbolic link is followed in turn (a relative link from the
// folder that holds it), so that a writer replaces the file and the links
// stay links; a dangling link names the file that is to be created. Only a
// missing file or a regular file may be written; a folder, a device, a named
// pipe or a socket is refused with the reason, and left as it is.
//
// A writer puts its temporary file beside the resolved path and renames it
// onto that path, so the rename never crosses a file system.

#include <string>

struct Orv_WriteTarget {
  // The file the path finally names (the path itself when it is no link).
  std::string path;
  // An existing regular file is there.
  bool exists = false;
  // Why the file may not be written ("it is a folder", ...); empty when it may.
  std::string refusal;

  bool Writable() const { return refusal.empty(); }
};

Orv_WriteTarget Orv_ResolveWriteTarget(const std::string& path);

// The folder of a path ("." for a bare name) and its last component.
std::string Orv_DirectoryOf(const std::string& path);
std::string Orv_BaseNameOf(const std::string& path);
