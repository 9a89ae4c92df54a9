// The farm's frames: each task's strided share of the range, and the
// output pattern.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/orvane/ORV_FarmShares.h"

namespace {

// Every frame of the range falls to exactly one task, each task's share is
// its strided slice, and no share is empty while there are frames enough.
TEST(FarmSharesTest, SharesCoverTheRangeOnceAndStrideOverIt) {
  const ORV_FrameRange ranges[] = {{1, 12, 1}, {0, 119, 1}, {3, 40, 3}, {5, 5, 1}, {10, 17, 2}};
  for (const ORV_FrameRange& range : ranges) {
    for (int tasks : {1, 2, 3, 6, 7}) {
      if (tasks > Orv_FarmFrameCount(range)) continue;
      std::vector<int> seen;
      for (int task = 0; task < tasks; ++task) {
        ORV_FrameRange share;
        ASSERT_TRUE(Orv_FarmTaskShare(range, tasks, task, share)) << Orv_FarmRangeText(range) << " task " << task;
        EXPECT_EQ(share.first, range.first + task * range.step);
        const std::vector<int> frames = share.Frames();
        EXPECT_EQ(frames.back(), share.last) << "a share ends on one of its frames";
        seen.insert(seen.end(), frames.begin(), frames.end());
      }
      std::sort(seen.begin(), seen.end());
      EXPECT_EQ(seen, range.Frames()) << Orv_FarmRangeText(range) << " over " << tasks << " tasks";
    }
  }
  ORV_FrameRange share;
  EXPECT_TRUE(Orv_FarmTaskShare({1, 12, 1}, 3, 1, share));
  EXPECT_EQ(Orv_FarmRangeText(share), "2-11:3");
  EXPECT_FALSE(Orv_FarmTaskShare({1, 2, 1}, 3, 2, share)) << "a third task has no frame of two";
  EXPECT_FALSE(Orv_FarmTaskShare({1, 12, 1}, 3, 3, share));
}

TEST(FarmSharesTest, PatternsNeedOneRunOfHashesAndAnImageExtension) {
  struct Case {
    const char* pattern;
    const char* reason;  // empty: accepted
  };
  const Case cases[] = {
      {"frame_####.exr", ""},
      {"shot#.png", ""},
      {"a b '$x'_###.hdr", ""},
      {"frame.exr", "has no # for the frame number"},
      {"frame_####.txt", "no image extension"},
      {"sub/frame_####.exr", "must be a file name"},
      {"", "must be a file name"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Orv_FarmCheckPattern(c.pattern, error), *c.reason == 0) << c.pattern;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.pattern << ": " << error;
  }
}

}  // namespace
