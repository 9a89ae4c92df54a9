/*
 * Does the arithmetic and checks on a job's frame range: its text form, its frame count, the share
 * of one task, and whether an output pattern can name the frames. The functions keep no state and
 * expect a range with a step of at least 1, since they divide by it.
 */
#include "apps/orvane/ORV_FarmShares.h"

#include "host/BitmapIO.h"

std::string Orv_FarmRangeText(const ORV_FrameRange& range) {
  std::string text = std::to_string(range.first) + "-" + std::to_string(range.last);
  if (range.step != 1) text += ":" + std::to_string(range.step);
  return text;
}

int Orv_FarmFrameCount(const ORV_FrameRange& range) {
  // The last frame need not be hit: 0-10:4 gives 10 / 4 + 1 = 3 frames, 0, 4 and 8.
  return int((static_cast<long long>(range.last) - range.first) / range.step + 1);
}

bool Orv_FarmTaskShare(const ORV_FrameRange& frames, int tasks, int task, ORV_FrameRange& share) {
  if (tasks < 1 || task < 0 || task >= tasks) return false;
  const long long first = frames.first + static_cast<long long>(task) * frames.step;
  if (first > frames.last) return false;
  const long long stride = static_cast<long long>(tasks) * frames.step;
  share.first = int(first);
  share.step = int(stride > frames.last - first ? 1 : stride);
  // Rounds down to the last frame this task reaches, so share.last is always one of its own
  // frames.
  share.last = int(first + (frames.last - first) / stride * stride);
  return true;
}

bool Orv_FarmCheckPattern(const std::string& pattern, std::string& error) {
  const std::string quoted = "'" + pattern.substr(0, 80) + "'";
  if (pattern.empty() || pattern.find('/') != std::string::npos || pattern == "." || pattern == "..") {
    error = "the output pattern " + quoted + " must be a file name (the frames go into the -o folder)";
    return false;
  }
  if (pattern.find('#') == std::string::npos) {
    error = "the output pattern " + quoted + " has no # for the frame number (e.g. frame_####.exr)";
    return false;
  }
  if (ImageFormatFromPath(pattern) == ImageFormat::Unknown) {
    error = "the output pattern " + quoted + " has no image extension (use .png, .exr or .hdr)";
    return false;
  }
  return true;
}
