#pragma once
// File-name and time-string helpers.
//
// Paths may use '\' or '/' as separators (both are accepted everywhere) and
// may start with a drive ("C:"). The results are ORV_Strings of any length, so
// no path is ever cut or overflows a buffer.

#include <cstdint>

#include "foundation/ORV_String.h"

// "h:mm:ss" for a millisecond count, in one static buffer that the next call
// overwrites.
const char* Orv_GetTimeString(uint32_t ms);

// True when path names a regular file that opens for reading ("rb").
bool Orv_FileFound(const char* path);

// The file name without drive, directory and extension: "room" for
// "C:\scenes\room.txt".
ORV_String Orv_GetFileName(const char* path);
// The extension with its leading dot, or empty: ".txt". A leading dot of the
// file name (".cfg") starts no extension.
ORV_String Orv_GetFileExt(const char* path);
// Drive and directory with the trailing separator, or empty: "C:\scenes\".
ORV_String Orv_GetFilePath(const char* path);

// Converts a filter of the form "Description|pattern|...||" into the list a
// file dialog takes: each field NUL-terminated, the list ended by an empty
// field (two NULs). At most outSize bytes are written, always terminated:
// pairs that do not fit whole are left out, as is a description without its
// pattern. Returns true when every pair fitted.
bool Orv_ConvertStringToFilter(const ORV_String& filter, char* out, int outSize);
