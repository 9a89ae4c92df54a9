#pragma once
// Runs one of Slurm's commands (sbatch, squeue, sacct, scontrol) as a child
// process with its arguments as they are (execv: no shell between), in a
// given folder, and collects what it prints. The farm drives the cluster only
// through these commands.

#include <string>
#include <vector>

struct ORV_FarmRun {
  bool started = false;  // the program was found and ran
  int code = -1;         // its exit code (-1 when it did not end normally)
  std::string out;       // standard output, at most 4 MB
  std::string err;       // standard error, at most 4 MB

  bool Ok() const { return started && code == 0; }
  // The last line of standard error that is not empty (or of standard output).
  std::string LastMessage() const;
};

// The full path of program on PATH (a name with '/' is taken as it is, when
// it is an executable file); empty when there is none.
std::string Orv_FarmFindProgram(const std::string& program);

// Runs program (found on PATH) with args in folder (empty: the current
// folder). started is false when it is not found or cannot be started, and
// err then says why.
ORV_FarmRun Orv_FarmRunProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& folder = std::string());
