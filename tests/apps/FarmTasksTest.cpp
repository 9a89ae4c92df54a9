// The tasks' states from what sacct and scontrol print.

#include <gtest/gtest.h>

#include <string>

#include "apps/orvane/ORV_FarmTasks.h"

namespace {

// The expected values count both ends of a range and add up comma-separated parts, with or without
// brackets: 1-3, 7 and 9-10 give 3 + 1 + 2 = 6.
TEST(FarmTasksTest, TaskIdListsCount) {
  EXPECT_EQ(Orv_FarmTaskIdCount("3"), 1);
  EXPECT_EQ(Orv_FarmTaskIdCount("[1-3]"), 3);
  EXPECT_EQ(Orv_FarmTaskIdCount("1-3,7,9-10"), 6);
  // The %2 suffix is Slurm's limit on tasks running at once. It leaves the count alone: 4 to 9 is
  // still 6 tasks.
  EXPECT_EQ(Orv_FarmTaskIdCount("[4-9%2]"), 6);
}

TEST(FarmTasksTest, SacctLinesOfTheJobFoldIntoFourStates) {
  const std::string text =
      "41_0|COMPLETED\n41_1|RUNNING\n41_1.batch|RUNNING\n41_2|FAILED\n41_3|CANCELLED by 0\n41_4|TIMEOUT\n"
      "41_[5-8]|PENDING\n410_0|FAILED\n";
  ORV_FarmTaskCounts counts;
  ASSERT_TRUE(Orv_FarmCountSacct(text, "41", counts));
  EXPECT_EQ(counts.done, 1);
  EXPECT_EQ(counts.running, 1) << "job steps are no tasks";
  // Tasks 2, 3 and 4: FAILED, CANCELLED and TIMEOUT fold into one state, and the words after
  // CANCELLED don't hinder the match.
  EXPECT_EQ(counts.failed, 3);
  // Pending tasks share a single line, so 41_[5-8] has to count as 4.
  EXPECT_EQ(counts.pending, 4);
  EXPECT_EQ(counts.Total(), 9) << "job 410 is another job";
  ORV_FarmTaskCounts none;
  EXPECT_FALSE(Orv_FarmCountSacct("", "41", none));
}

TEST(FarmTasksTest, ScontrolRecordsOfTheJobFoldIntoFourStates) {
  const std::string text =
      "JobId=44 ArrayJobId=43 ArrayTaskId=1 JobName=orvane-farm JobState=RUNNING Reason=None\n"
      "JobId=45 ArrayJobId=43 ArrayTaskId=0 JobName=orvane-farm JobState=COMPLETED Reason=None\n"
      "JobId=43 ArrayJobId=43 ArrayTaskId=2-5 JobName=orvane-farm JobState=PENDING Reason=Resources\n"
      "JobId=46 ArrayJobId=430 ArrayTaskId=0 JobName=other JobState=FAILED Reason=None\n";
  ORV_FarmTaskCounts counts;
  ASSERT_TRUE(Orv_FarmCountScontrol(text, "43", counts));
  // Records belong to the job by ArrayJobId, since tasks 44 and 45 have a JobId of their own. 430
  // starts with 43 but must not match.
  EXPECT_EQ(counts.running, 1);
  EXPECT_EQ(counts.done, 1);
  EXPECT_EQ(counts.pending, 4);
  EXPECT_EQ(counts.failed, 0);
  ORV_FarmTaskCounts none;
  // An error message holds no task record, so the result is false rather than four zero counts.
  EXPECT_FALSE(Orv_FarmCountScontrol("slurm_load_jobs error: Invalid job id specified\n", "43", none));
}

}  // namespace
