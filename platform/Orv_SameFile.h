#pragma once
// Orv_SameFile: whether two paths name one existing file, whatever links,
// folders or spellings lead to it (by device and inode). A missing file is
// the same as nothing, so a file about to be created never matches.

#include <string>

bool Orv_SameFile(const std::string& a, const std::string& b);
