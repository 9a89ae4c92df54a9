#pragma once
// Orv_ReplaceFile: writes a whole file so that a reader, a crash or a full
// disk never sees it half-written. The path is resolved first
// (Orv_WriteTarget.h): the bytes go to a new temporary file beside the file
// the path finally names, are flushed to disk and then renamed over that file
// in one step, so links stay links. Anything but a missing or a regular file
// is refused and left as it was. On any failure the temporary file is removed
// and the old file stays as it was. A replaced file keeps its permission
// bits, a new one gets the usual ones (0666 less the umask).
//
// Writers that stream their bytes use the two steps on their own:
// Orv_CreateTempBeside, then Orv_RenameOnto once the file is whole.

#include <cstddef>
#include <string>

struct Orv_WriteTarget;

// True when path now holds exactly the size bytes of data. On failure, why
// (when given) says what went wrong.
bool Orv_ReplaceFile(const char* path, const void* data, size_t size, std::string* why = nullptr);

// A new, empty temporary file beside a writable resolved target, open for
// writing, with the permission bits of the file it is to replace. The
// descriptor, or -1 with errno set.
int Orv_CreateTempBeside(const Orv_WriteTarget& target, std::string& temp);

// Flushes the whole temporary file to disk, renames it onto the resolved
// target and makes the rename durable. Refused when something other than a regular file has taken
// the target's place meanwhile. The temporary file is removed on failure and
// why (when given) says what went wrong.
bool Orv_RenameOnto(const std::string& temp, const std::string& target, std::string* why = nullptr);
