#pragma once
// The one-line form of a loose-file entry, "flags:source:destination", as the
// values File0, File1, ... of section "Setup" in setup.ini hold it and as the
// packing tool takes its entries. The value is split at colons: the flags
// (a decimal number) before the first, the source path between the first and
// the second, the destination after the second up to a third colon, which
// ends the value. A colon in the source (a drive letter) therefore splits it.

#include <cstdint>
#include <string>

struct ORV_EntrySpec {
  uint32_t flags = 0;
  std::string source;
  std::string destination;
};

// False, with why, when the value has fewer than two colons, an empty source
// or flags that are not a decimal number of 32 bits.
bool Orv_ParseEntrySpec(const std::string& value, ORV_EntrySpec& spec, std::string* why = nullptr);
