/*
 * Gathers the paths a command reads and tests its outputs against them. CheckOutputs judges only
 * what m_Files holds when it is called, so every input has to be added first.
 */
#include "apps/orvane/ORV_AppInputFiles.h"

#include "apps/orvane/ORV_AppResponder.h"
#include "platform/Orv_SameFile.h"

namespace {

std::string Quoted(const std::string& path) { return "'" + ORV_AppResponder::OneLine(path, 200) + "'"; }

}  // namespace

void ORV_AppInputFiles::Add(const std::string& path) {
  if (!path.empty()) m_Files.push_back(path);
}

void ORV_AppInputFiles::Add(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) Add(path);
}

bool ORV_AppInputFiles::CheckOutputs(const std::vector<std::string>& outputs, std::string& error) const {
  // The first clash found is the one reported; with no clash, error is left untouched.
  for (const std::string& output : outputs)
    for (const std::string& input : m_Files)
      if (Orv_SameFile(output, input)) {
        error = "cannot write " + Quoted(output) + ": it would replace " + Quoted(input) + ", which this command reads";
        return false;
      }
  return true;
}
