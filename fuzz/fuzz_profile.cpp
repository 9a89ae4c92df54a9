// Fuzz target: the private-profile (INI) reader over arbitrary bytes. Parses
// the input, lists its sections and reads keys of them, then writes a key and
// checks that the written text parses back with the key's value and with no
// section lost.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Orv_PrivateProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ORV_ProfileDocument document;
  document.Parse(text);
  const std::vector<std::string> sections = document.SectionNames();
  std::string value;
  for (const std::string& section : sections) {
    document.Get(section.c_str(), "MaxSteps", value);
    document.Get(section.c_str(), section.c_str(), value);
  }

  // A key and a value taken from the input itself, so that odd names reach
  // the checks of Set.
  const std::string key = text.substr(0, size % 7).c_str();
  const std::string written = text.substr(size / 2, 12).c_str();
  const char* section = sections.empty() ? "Fuzz" : sections.back().c_str();
  const std::string sectionName = section;
  if (!document.Set(sectionName.c_str(), key.c_str(), written.c_str())) return 0;

  ORV_ProfileDocument again;
  again.Parse(document.Text());
  if (!again.Get(sectionName.c_str(), key.c_str(), value) || value != written) std::abort();
  const std::vector<std::string> after = again.SectionNames();
  for (const std::string& name : sections) {
    bool found = false;
    for (const std::string& other : after) found = found || other == name;
    if (!found) std::abort();
  }
  return 0;
}
