#pragma once
// The frames of a farm job: the share of the range (render's --frames) that
// each task of the job array renders, and the output pattern's checks.
//
// Shares are strided: task i of n renders first + i * step, then every
// n * step frames. Frames next to each other cost about the same, so every
// task gets a like mix of the animation's cheap and dear stretches, and the
// frames on disk fill the whole range evenly while the job runs (a partial
// result is already a rough cut of the animation). A task's share is again a
// plain range with a step, which is what `orvane render --frames` takes.

#include <string>

#include "apps/orvane/ORV_AppFrames.h"

// "A-B" or "A-B:S" (":1" left out), as --frames reads it.
std::string Orv_FarmRangeText(const ORV_FrameRange& range);
// The number of frames of the range.
int Orv_FarmFrameCount(const ORV_FrameRange& range);

// The share of task (0-based) out of tasks. False when the task has no
// frame, which happens only when there are more tasks than frames.
bool Orv_FarmTaskShare(const ORV_FrameRange& frames, int tasks, int task, ORV_FrameRange& share);

// Checks an output pattern of the farm: a file name (the frames go into the
// job's folder), a run of '#', an image extension (.png, .exr, .hdr). False
// with the reason.
bool Orv_FarmCheckPattern(const std::string& pattern, std::string& error);
