/*
 * Turns the text of a frame range into checked numbers, splits a range into strided shares for the
 * tasks of a job array, and builds frame file names from a pattern. Orv_FarmParseFrames sets the
 * bounds the arithmetic relies on: no negative frame, last not before first, step at least 1.
 * Orv_FarmCheckPattern does the like for Orv_FarmFrameName, which replaces only the first run of
 * #. Ranges and shares reach the output arguments only on success.
 */
#include "apps/orvane/ORV_FarmFrames.h"

#include <cstdio>
#include <cstdlib>

#include "host/BitmapIO.h"

namespace {

// A whole number from the start of text at pos, at most 9 digits; pos moves
// past it.
bool ReadNumber(const std::string& text, size_t& pos, int& value) {
  const size_t start = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  // Nine digits reach at most 999999999, which fits an int, so atoi cannot overflow.
  if (pos == start || pos - start > 9) return false;
  value = std::atoi(text.substr(start, pos - start).c_str());
  return true;
}

}  // namespace

std::string ORV_FarmFrames::Text() const {
  std::string text = std::to_string(first) + "-" + std::to_string(last);
  if (step != 1) text += ":" + std::to_string(step);
  return text;
}

std::vector<int> ORV_FarmFrames::List() const {
  std::vector<int> list;
  // A step below 1 would never end the loop. With parsed values f stays under 2000000000 even
  // after the last addition, within an int.
  for (int f = first; f <= last; f += step) list.push_back(f);
  return list;
}

bool Orv_FarmParseFrames(const std::string& text, ORV_FarmFrames& frames, std::string& error) {
  ORV_FarmFrames parsed;
  size_t pos = 0;
  bool ok = ReadNumber(text, pos, parsed.first);
  // A lone "5" means 5-5: last starts as first and changes only when a '-' follows.
  parsed.last = parsed.first;
  if (ok && pos < text.size() && text[pos] == '-') ok = ReadNumber(text, ++pos, parsed.last);
  if (ok && pos < text.size() && text[pos] == ':') ok = ReadNumber(text, ++pos, parsed.step);
  if (!ok || pos != text.size()) {
    error = "'" + text.substr(0, 40) + "' is not a frame range (A-B or A-B:STEP, whole numbers from 0)";
    return false;
  }
  if (parsed.last < parsed.first) {
    error = "the frame range " + text + " ends before it starts";
    return false;
  }
  if (parsed.step < 1) {
    error = "the step of the frame range " + text + " must be at least 1";
    return false;
  }
  frames = parsed;
  return true;
}

bool Orv_FarmTaskShare(const ORV_FarmFrames& frames, int tasks, int task, ORV_FarmFrames& share) {
  if (tasks < 1 || task < 0 || task >= tasks) return false;
  // Worked out in 64 bits, as task * step may pass the int range before the test against last
  // turns the task away.
  const long long first = frames.first + static_cast<long long>(task) * frames.step;
  if (first > frames.last) return false;
  const long long stride = static_cast<long long>(tasks) * frames.step;
  share.first = int(first);
  // Frames 0-10 over 4 tasks: task 1 gets first 1, stride 4 and last 1 + 9 / 4 * 4 = 9, so it
  // renders 1, 5 and 9. A stride longer than the rest of the range leaves one frame, and step 1
  // then replaces a number that may not fit an int.
  share.step = int(stride > frames.last - first ? 1 : stride);
  share.last = int(first + (frames.last - first) / stride * stride);
  return true;
}

bool Orv_FarmCheckPattern(const std::string& pattern, std::string& error) {
  const std::string quoted = "'" + pattern.substr(0, 80) + "'";
  if (pattern.empty() || pattern.find('/') != std::string::npos || pattern == "." || pattern == "..") {
    error = "the output pattern " + quoted + " must be a file name (the frames go into the -o folder)";
    return false;
  }
  const size_t hash = pattern.find('#');
  if (hash == std::string::npos) {
    error = "the output pattern " + quoted + " has no # for the frame number (e.g. frame_####.exr)";
    return false;
  }
  const size_t end = pattern.find_first_not_of('#', hash);
  if (end != std::string::npos && pattern.find('#', end) != std::string::npos) {
    error = "the output pattern " + quoted + " has more than one run of #";
    return false;
  }
  if (ImageFormatFromPath(pattern) == ImageFormat::Unknown) {
    error = "the output pattern " + quoted + " has no image extension (use .png, .exr or .hdr)";
    return false;
  }
  return true;
}

std::string Orv_FarmFrameName(const std::string& pattern, int frame) {
  const size_t hash = pattern.find('#');
  if (hash == std::string::npos) return pattern;
  size_t end = pattern.find_first_not_of('#', hash);
  if (end == std::string::npos) end = pattern.size();
  char number[32];
  // The run's length is the least width: in frame_####.exr frame 7 gives frame_0007.exr and 12345
  // gives frame_12345.exr.
  std::snprintf(number, sizeof number, "%0*d", int(end - hash), frame);
  return pattern.substr(0, hash) + number + pattern.substr(end);
}
