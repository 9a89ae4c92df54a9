#pragma once
// orvane farm: the frames of an animation rendered on a Slurm cluster as a
// job array, driven through Slurm's own commands (sbatch, sacct, scontrol).
//
//   orvane farm submit [SCENE] --frames A-B[:STEP] -o DIR [--tasks N] [--partition P] [--name NAME]
//                      [--pattern NAME_####.EXT] [--cpus-per-task C] [-- RENDER OPTIONS...]
//   orvane farm status [DIR or JOBID]

#include <string>
#include <vector>

#include "apps/orvane/ORV_AppOptions.h"

namespace CLI {
class App;
}

struct ORV_FarmSubmitOptions {
  std::string scene;  // empty: the built-in Cornell box
  std::string frames;
  std::string folder;
  int tasks = 4;
  std::string partition;
  std::string name = "orvane-farm";
  std::string pattern = "frame_####.exr";
  int cpusPerTask = 0;
  // Options of `orvane render` given after "--", passed to every task as
  // they are (and to the one calculation of a scene that does not change).
  std::vector<std::string> renderOptions;
};

struct ORV_FarmStatusOptions {
  std::string target;  // a job folder or a job id; empty: the current folder
};

struct ORV_FarmCommandLine {
  CLI::App* submit = nullptr;
  CLI::App* status = nullptr;
};

// Declares farm, submit and status on app.
ORV_FarmCommandLine Orv_AddFarmCommands(CLI::App& app, ORV_AppCommonOptions& common, ORV_FarmSubmitOptions& submit,
                                        ORV_FarmStatusOptions& status);

// Takes the render options that follow "--" on a farm submit line out of
// argv (they are the tasks', not the farm's) and returns the new argc.
int Orv_FarmTakeRenderOptions(int argc, char** argv, std::vector<std::string>& options);

// The two commands; false with a one-line error.
bool Orv_AppFarmSubmit(const ORV_AppCommonOptions& common, const ORV_FarmSubmitOptions& options, std::string& error);
bool Orv_AppFarmStatus(const ORV_FarmStatusOptions& options, std::string& error);
