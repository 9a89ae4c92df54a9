// The farm's frames: ranges as given on the command line, each task's
// strided share, and the output pattern.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/orvane/ORV_FarmFrames.h"

namespace {

// Each text is parsed into a fresh ORV_FarmFrames. A refused text is checked only for a fragment
// of its message, so the rest of the wording is left open, as is whatever the parser leaves in
// frames.
TEST(FarmFramesTest, RangesParseAndBadOnesAreRefusedWithTheirReason) {
  struct Case {
    const char* text;
    // Zero can mark a refusal because no accepted range has that step: the row 1-12:0 is itself
    // refused.
    int first, last, step;  // step 0: refused
    const char* reason;
  };
  const Case cases[] = {
      {"1-12", 1, 12, 1, ""},
      {"0-99:4", 0, 99, 4, ""},
      {"7", 7, 7, 1, ""},
      {"12-1", 0, 0, 0, "ends before it starts"},
      {"1-12:0", 0, 0, 0, "must be at least 1"},
      {"1-", 0, 0, 0, "is not a frame range"},
      {"-3-4", 0, 0, 0, "is not a frame range"},
      {"1-12:", 0, 0, 0, "is not a frame range"},
      {"a-b", 0, 0, 0, "is not a frame range"},
      {"1-12x", 0, 0, 0, "is not a frame range"},
      {"1-9999999999", 0, 0, 0, "is not a frame range"},
      {"", 0, 0, 0, "is not a frame range"},
  };
  for (const Case& c : cases) {
    ORV_FarmFrames frames;
    std::string error;
    const bool ok = Orv_FarmParseFrames(c.text, frames, error);
    EXPECT_EQ(ok, c.step != 0) << c.text;
    if (ok) {
      EXPECT_EQ(frames.first, c.first) << c.text;
      EXPECT_EQ(frames.last, c.last) << c.text;
      EXPECT_EQ(frames.step, c.step) << c.text;
    } else {
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
  }
}

// Every frame of the range falls to exactly one task, each task's share is
// its strided slice, and no share is empty while there are frames enough.
TEST(FarmFramesTest, SharesCoverTheRangeOnceAndStrideOverIt) {
  // Two ranges do not end on one of their own frames: 3-40 by 3 stops at 39 and 10-17 by 2 at 16.
  // They show whether a share's last is taken from its frames or copied from the range.
  const ORV_FarmFrames ranges[] = {{1, 12, 1}, {0, 119, 1}, {3, 40, 3}, {5, 5, 1}, {10, 17, 2}};
  for (const ORV_FarmFrames& range : ranges) {
    for (int tasks : {1, 2, 3, 6, 7}) {
      // With more tasks than frames some task would get none and be refused, which the ASSERT_TRUE
      // below would count as a failure. The range 5-5 therefore runs with one task only.
      if (tasks > range.Count()) continue;
      std::vector<int> seen;
      for (int task = 0; task < tasks; ++task) {
        ORV_FarmFrames share;
        ASSERT_TRUE(Orv_FarmTaskShare(range, tasks, task, share)) << range.Text() << " task " << task;
        EXPECT_EQ(share.first, range.first + task * range.step);
        const std::vector<int> frames = share.List();
        EXPECT_EQ(frames.back(), share.last) << "a share ends on one of its frames";
        seen.insert(seen.end(), frames.begin(), frames.end());
      }
      // The shares arrive interleaved, such as 1, 4, 7, 10 before 2, 5, 8, 11. Sorting keeps
      // duplicates, so the comparison catches a frame given out twice as well as one left out.
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(seen, range.List()) << range.Text() << " over " << tasks << " tasks";
    }
  }
  ORV_FarmFrames share;
  // Task 1 starts at 1 + 1 * 1 = 2 and strides by 3 tasks * step 1, giving 2, 5, 8, 11; hence the
  // text ends at 11, not 12.
  EXPECT_TRUE(Orv_FarmTaskShare({1, 12, 1}, 3, 1, share));
  EXPECT_EQ(share.Text(), "2-11:3");
  EXPECT_FALSE(Orv_FarmTaskShare({1, 2, 1}, 3, 2, share)) << "a third task has no frame of two";
  // Tasks count from 0, so 3 is already past the last of three.
  EXPECT_FALSE(Orv_FarmTaskShare({1, 12, 1}, 3, 3, share));
}

TEST(FarmFramesTest, PatternsNeedOneRunOfHashesAndAnImageExtension) {
  struct Case {
    const char* pattern;
    const char* reason;  // empty: accepted
  };
  const Case cases[] = {
      {"frame_####.exr", ""},
      {"shot#.png", ""},
      {"a b '$x'_###.hdr", ""},
      {"frame.exr", "has no # for the frame number"},
      {"f_##_##.exr", "more than one run of #"},
      {"frame_####.txt", "no image extension"},
      {"sub/frame_####.exr", "must be a file name"},
      {"", "must be a file name"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Orv_FarmCheckPattern(c.pattern, error), *c.reason == 0) << c.pattern;
    // An empty reason is found in any string, so accepted patterns pass here whatever error holds.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.pattern << ": " << error;
  }
  // The run of hashes gives a least width, filled with zeros: 7 becomes 0007, while 123 is written
  // whole through a single hash.
  EXPECT_EQ(Orv_FarmFrameName("frame_####.exr", 7), "frame_0007.exr");
  EXPECT_EQ(Orv_FarmFrameName("f#.png", 123), "f123.png");
  EXPECT_EQ(Orv_FarmFrameName("##_x.hdr", 5), "05_x.hdr");
}

}  // namespace
