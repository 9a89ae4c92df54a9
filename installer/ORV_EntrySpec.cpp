/*
 * Splits the text of a loose-file entry at its colons and converts the flags to a number. The
 * pieces are gathered in a local value that is copied out at the end, so a refused text leaves the
 * caller's spec untouched.
 */
#include "installer/ORV_EntrySpec.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

// A decimal number of at most 32 bits, digits only.
bool ParseFlags(const std::string& text, uint32_t& flags) {
  // The largest value, 4294967295, has ten digits, so this limit keeps strtoull far from overflow.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value > UINT32_MAX) return false;
  flags = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

bool Orv_ParseEntrySpec(const std::string& value, ORV_EntrySpec& spec, std::string* why) {
  const size_t first = value.find(':');
  const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
  if (second == std::string::npos) return Fail(why, "\"" + value + "\" is not of the form flags:source:destination");
  const size_t third = value.find(':', second + 1);
  ORV_EntrySpec parsed;
  if (!ParseFlags(value.substr(0, first), parsed.flags))
    return Fail(why, "the flags of \"" + value + "\" are not a decimal number");
  parsed.source = value.substr(first + 1, second - first - 1);
  // In "0:a.txt:%p/a.txt:x" the colons stand at 1, 7 and 16, so the destination is 16 - 7 - 1 = 8
  // characters long.
  parsed.destination = value.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
  if (parsed.source.empty()) return Fail(why, "\"" + value + "\" names no source file");
  spec = parsed;
  return true;
}
