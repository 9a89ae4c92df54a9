#pragma once
// Where an entry may be installed. A destination template comes from the
// archive, so it is outside input: it must be "%p" followed by a folder
// separator ('\' or '/') and a relative path whose steps are neither empty,
// "." nor "..", contain no further "%p" and are at most 200 bytes each (room for the
// temporary name a writer puts beside the file).
// Anything else (an absolute path, a step out of the folder) is refused.

#include <string>

// The destination with "%p" replaced by the installation folder (without its
// final separator) and the steps joined with '/'; false, with why, when the
// template is refused.
bool Orv_ExpandDestination(const std::string& destination, const std::string& installFolder, std::string& path,
                           std::string* why = nullptr);

// Whether every file or folder that exists on the way from folder to path
// (path included, links followed) lies inside folder, so that writing path
// cannot land outside it. False, with why, for a link that leads out or
// nowhere. path must name a place below folder.
bool Orv_StaysInside(const std::string& folder, const std::string& path, std::string* why = nullptr);
