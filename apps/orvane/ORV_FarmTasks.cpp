/*
 * Turns the text printed by Slurm's sacct or scontrol into numbers of tasks per state. Both
 * readers walk their text line by line, keep the lines that belong to the given job and pass on
 * the state and the task-id text, so they share one rule for counting ids and one for folding
 * states. They add to the counts they are given without clearing them, so fresh numbers need a
 * fresh struct.
 */
#include "apps/orvane/ORV_FarmTasks.h"

#include <cstdlib>
#include <sstream>

namespace {

// The value of "key=value" among the space-separated fields of line.
std::string Field(const std::string& line, const std::string& key) {
  // The '=' is compared along with the key, so a longer field name with the same beginning does
  // not match. A missing key gives an empty string.
  std::istringstream in(line);
  for (std::string word; in >> word;)
    if (word.compare(0, key.size() + 1, key + "=") == 0) return word.substr(key.size() + 1);
  return std::string();
}

}  // namespace

void Orv_FarmAddState(ORV_FarmTaskCounts& counts, const std::string& state, int count) {
  const std::string s = state.substr(0, state.find(' '));
  // A state in none of these lists, an empty one included, falls through to failed.
  if (s == "PENDING" || s == "REQUEUED" || s == "REQUEUE_HOLD" || s == "REQUEUE_FED" || s == "RESV_DEL_HOLD")
    counts.pending += count;
  else if (s == "RUNNING" || s == "CONFIGURING" || s == "COMPLETING" || s == "SUSPENDED" || s == "STOPPED" ||
           s == "RESIZING" || s == "SIGNALING" || s == "STAGE_OUT")
    counts.running += count;
  else if (s == "COMPLETED")
    counts.done += count;
  else
    counts.failed += count;
}

int Orv_FarmTaskIdCount(const std::string& ids) {
  std::string list = ids;
  if (!list.empty() && list.front() == '[') list.erase(0, 1);
  if (!list.empty() && list.back() == ']') list.pop_back();
  // "[4-9%2]" has become "4-9" after this line.
  list = list.substr(0, list.find('%'));
  int count = 0;
  std::istringstream in(list);
  for (std::string part; std::getline(in, part, ',');) {
    const size_t dash = part.find('-');
    if (part.empty() || part.find_first_not_of("0123456789-") != std::string::npos) continue;
    if (dash == std::string::npos) {
      ++count;
    } else {
      const long lo = std::strtol(part.substr(0, dash).c_str(), nullptr, 10);
      const long hi = std::strtol(part.substr(dash + 1).c_str(), nullptr, 10);
      // Both ends belong to the range: "4-9" adds 9 - 4 + 1 = 6. A backward or huge range adds
      // nothing.
      if (hi >= lo && hi - lo < 10000000) count += int(hi - lo + 1);
    }
  }
  return count > 0 ? count : 1;
}

bool Orv_FarmCountSacct(const std::string& text, const std::string& job, ORV_FarmTaskCounts& counts) {
  bool any = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    const std::string id = line.substr(0, bar);
    // The job itself ("123") stands for its tasks only while none has started.
    if (id.compare(0, job.size() + 1, job + "_") != 0 || id.find('.') != std::string::npos) continue;
    std::string state = line.substr(bar + 1);
    state = state.substr(0, state.find('|'));
    // For job "123", the line "123_[2-5]|PENDING" leaves "[2-5]" here and adds 4 pending tasks.
    Orv_FarmAddState(counts, state, Orv_FarmTaskIdCount(id.substr(job.size() + 1)));
    any = true;
  }
  return any;
}

bool Orv_FarmCountScontrol(const std::string& text, const std::string& job, ORV_FarmTaskCounts& counts) {
  bool any = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (Field(line, "ArrayJobId") != job) continue;
    const std::string ids = Field(line, "ArrayTaskId");
    const std::string state = Field(line, "JobState");
    if (ids.empty() || state.empty()) continue;
    Orv_FarmAddState(counts, state, Orv_FarmTaskIdCount(ids));
    any = true;
  }
  return any;
}
