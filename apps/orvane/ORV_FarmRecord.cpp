/*
 * Writes and reads the key=value text that lets a later command find a farm job again. Reading
 * parses into local values and checks them with the same range and pattern rules the farm uses
 * elsewhere, so the caller's record changes only when the whole file holds up.
 */
#include "apps/orvane/ORV_FarmRecord.h"

#include <fstream>
#include <sstream>

#include "apps/orvane/ORV_FarmScript.h"
#include "platform/Orv_ReplaceFile.h"

namespace {

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::string Orv_FarmRecordText(const ORV_FarmRecord& record) {
  return "job=" + record.job + "\nframes=" + Orv_FarmRangeText(record.frames) + "\npattern=" + record.pattern +
         "\ntasks=" + std::to_string(record.tasks) + "\n";
}

bool Orv_FarmReadRecord(const std::string& folder, ORV_FarmRecord& record, std::string& error) {
  const std::string path = folder + "/" + ORV_FARM_RECORD_NAME;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "no farm job in '" + folder.substr(0, 200) + "' (" + ORV_FARM_RECORD_NAME + " is missing)";
    return false;
  }
  ORV_FarmRecord read;
  std::string frames, tasks, why;
  int lines = 0;
  for (std::string line; lines < 100 && std::getline(in, line); ++lines) {
    // Splitting at the first '=' keeps any further '=' in the value, such as one in a pattern.
    // Unknown keys are ignored, and of a repeated key the last one counts.
    const size_t eq = line.find('=');
    if (eq == std::string::npos || line.size() > 1000) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "job") read.job = value;
    if (key == "frames") frames = value;
    if (key == "pattern") read.pattern = value;
    if (key == "tasks") tasks = value;
  }
  // The checks stop at the first failure; a bad job id leaves why empty, and the message then
  // gives no reason. Fewer than 7 digits keeps std::stoi below from throwing.
  const bool ok = AllDigits(read.job) && Orv_AppParseFrames(frames, read.frames, why) &&
                  Orv_FarmCheckPattern(read.pattern, why) && AllDigits(tasks) && tasks.size() < 7;
  if (!ok) {
    error = path.substr(0, 200) + " is damaged" + (why.empty() ? std::string() : ": " + why);
    return false;
  }
  read.tasks = std::stoi(tasks);
  record = read;
  return true;
}

bool Orv_FarmWriteRecord(const std::string& folder, const ORV_FarmRecord& record, std::string& error) {
  const std::string path = folder + "/" + ORV_FARM_RECORD_NAME;
  const std::string text = Orv_FarmRecordText(record);
  std::string why;
  if (Orv_ReplaceFile(path.c_str(), text.data(), text.size(), &why)) return true;
  error = "cannot write " + path.substr(0, 200) + ": " + why;
  return false;
}
