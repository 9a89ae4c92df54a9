#pragma once
// The state of a job array's tasks, read from what Slurm's commands print:
// sacct (when the cluster keeps accounting) or, without accounting, scontrol
// (which knows a job from its submission until some minutes after its end).
// Slurm's many states fold into four: pending, running, done and failed.

#include <string>

struct ORV_FarmTaskCounts {
  int pending = 0;
  int running = 0;
  int done = 0;
  int failed = 0;

  int Total() const { return pending + running + done + failed; }
};

// Adds count tasks in the Slurm state (the first word of "CANCELLED by 0").
void Orv_FarmAddState(ORV_FarmTaskCounts& counts, const std::string& state, int count);

// The number of task ids in an array-task text: "3", "[1-3]", "1-3,7",
// "[4-9%2]" (the limit after '%' is no id). 1 for text without ids.
int Orv_FarmTaskIdCount(const std::string& ids);

// `sacct -n -X -P -o JobID,State -j ID`: one "ID_TASK|STATE" line per task
// (pending tasks may share a line, "ID_[2-5]|PENDING"). Lines of other jobs
// and job steps are left out. False when no line is about the job.
bool Orv_FarmCountSacct(const std::string& text, const std::string& job, ORV_FarmTaskCounts& counts);

// `scontrol -o show job ID`: one line per task record with ArrayTaskId= and
// JobState= (the pending rest of an array shares one record). False when no
// record is about the job.
bool Orv_FarmCountScontrol(const std::string& text, const std::string& job, ORV_FarmTaskCounts& counts);
