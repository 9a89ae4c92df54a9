#pragma once
// The frames of a farm job: the range given with --frames, the share of it
// that each task of the job array renders, and the output pattern whose run
// of '#' stands for the zero-padded frame number.
//
// Shares are strided: task i of n renders first + i * step, then every
// n * step frames. Frames next to each other cost about the same, so every
// task gets a like mix of the animation's cheap and dear stretches, and the
// frames on disk fill the whole range evenly while the job runs (a partial
// result is already a rough cut of the animation). A task's share is again a
// plain range with a step, which is what `orvane render --frames` takes.

#include <string>
#include <vector>

struct ORV_FarmFrames {
  int first = 0;
  int last = 0;
  int step = 1;

  // The number of frames: first, first + step, ... up to last.
  int Count() const { return (last - first) / step + 1; }
  // "A-B" or "A-B:S" (":1" left out).
  std::string Text() const;
  // The frames in order.
  std::vector<int> List() const;
};

// Parses "A-B[:STEP]" or "A" (one frame): whole numbers, 0 <= A <= B,
// STEP >= 1. False with the reason.
bool Orv_FarmParseFrames(const std::string& text, ORV_FarmFrames& frames, std::string& error);

// The share of task (0-based) out of tasks; empty (Count() 0 is not
// possible, so ok is false) when the task has no frame, which happens only
// when there are more tasks than frames.
bool Orv_FarmTaskShare(const ORV_FarmFrames& frames, int tasks, int task, ORV_FarmFrames& share);

// Checks an output pattern: a file name (no folder), one run of '#', an
// image extension (.png, .exr, .hdr). False with the reason.
bool Orv_FarmCheckPattern(const std::string& pattern, std::string& error);
// The file name of frame in pattern: the run of '#' replaced by the frame
// number, zero-padded to the run's length (longer numbers keep every digit).
std::string Orv_FarmFrameName(const std::string& pattern, int frame);
