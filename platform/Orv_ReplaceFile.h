#pragma once
// Orv_ReplaceFile: writes a whole file so that a reader, a crash or a full
// disk never sees it half-written. The bytes go to a new temporary file beside
// the target, are flushed to disk and then renamed over the target in one
// step; on any failure the temporary file is removed and the old file stays as
// it was. A symbolic link is followed (the file it names is replaced and the
// link stays); a replaced file keeps its permission bits, a new one gets the
// usual ones (0666 less the umask).

#include <cstddef>

// True when path now holds exactly the size bytes of data.
bool Orv_ReplaceFile(const char* path, const void* data, size_t size);
