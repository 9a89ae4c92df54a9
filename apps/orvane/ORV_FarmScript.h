#pragma once
// The batch script of a farm job: a Slurm job array whose every task works
// out its share of the frames from SLURM_ARRAY_TASK_ID (strided, see
// ORV_FarmShares.h) and runs `orvane render` over it with --resume, so a task
// that is run again skips the frames it already wrote.
//
// The scene, the folder and every option are outside input: they reach the
// shell only inside single quotes (Orv_ShellQuote), so spaces, quotes, '$',
// backquotes and line breaks stay plain text. The #SBATCH lines, which Slurm
// reads by its own rules, carry only numbers and names checked beforehand
// (Orv_FarmCheckName); the task logs are named relative to the folder the job
// is submitted from, which is the job's folder.

#include <string>
#include <vector>

#include "apps/orvane/ORV_FarmShares.h"

struct ORV_FarmScriptSpec {
  std::string program;  // the absolute path of the orvane program the tasks run
  std::string scene;    // the scene the tasks load (empty: the built-in Cornell box)
  std::string folder;   // the absolute path of the job's folder
  std::string pattern;  // the frames' file names in the folder
  ORV_FrameRange frames;
  int tasks = 1;
  std::string jobName;                     // checked with Orv_FarmCheckName
  std::string partition;                   // empty: the cluster's default; checked with Orv_FarmCheckName
  int cpusPerTask = 0;                     // 0: the cluster's default (each task renders on every core it sees)
  std::string solution;                    // a stored solution every task loads (empty: each task calculates)
  std::vector<std::string> renderOptions;  // given to every task's render as they are
};

// text in single quotes for a POSIX shell; a single quote inside becomes '\''.
std::string Orv_ShellQuote(const std::string& text);

// A job or partition name Slurm reads from an #SBATCH line: 1 to 64 letters,
// digits, '.', '_' or '-', not starting with '-'. False with the reason.
bool Orv_FarmCheckName(const std::string& what, const std::string& name, std::string& error);

// The whole script text.
std::string Orv_FarmScriptText(const ORV_FarmScriptSpec& spec);

// The file names the job keeps in its folder.
inline constexpr const char* ORV_FARM_SCRIPT_NAME = "farm.sbatch";
inline constexpr const char* ORV_FARM_SOLUTION_NAME = "farm-solution.orv";
inline constexpr const char* ORV_FARM_RECORD_NAME = "farm-job.txt";
