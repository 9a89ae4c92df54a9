// The farm's commands and options on the orvane command line.

#include <CLI/CLI.hpp>

#include <cstring>

#include "apps/orvane/ORV_AppNumberChecks.h"
#include "apps/orvane/ORV_FarmCommands.h"

// Binds the farm's options to fields of submit and status by reference, so both must outlive the
// parse, which is when CLI11 fills them. An option the user leaves out keeps the default its
// struct gives it. The subcommands stay owned by app; the returned pointers let the caller ask
// which one was parsed.
ORV_FarmCommandLine Orv_AddFarmCommands(CLI::App& app, ORV_AppCommonOptions& common, ORV_FarmSubmitOptions& submit,
                                        ORV_FarmStatusOptions& status) {
  CLI::App* farm = app.add_subcommand("farm", "Render the frames of an animation on a Slurm cluster as a job array");
  farm->require_subcommand(1);
  ORV_FarmCommandLine commands;
  commands.submit = farm->add_subcommand(
      "submit",
      "Write a Slurm batch script of a job array over the frames into the folder and submit it with sbatch; each "
      "task renders its share with --resume. A scene that does not change over the frames is calculated once here "
      "and every task loads the solution. Options of `orvane render` after -- go to every task");
  CLI::App* s = commands.submit;
  s->add_option("scene", submit.scene,
                "Scene file (.orvscene, .obj, .gltf, .glb, .3ds, .fbx, .dae, .ply); the built-in Cornell box "
                "without one");
  s->add_option("--frames", submit.frames, "Frames A-B or A-B:STEP, within the scene's animation")->required();
  s->add_option("-o,--output", submit.folder, "Folder of the job: frames, batch script, task logs")->required();
  // The default named in the help is plain text; the value comes from ORV_FarmSubmitOptions, so
  // the two must change together.
  s->add_option("--tasks", submit.tasks, "Tasks of the job array (default 4; at most one per frame)")
      ->check(Orv_WholeNumber(1, 100000));
  s->add_option("--partition", submit.partition, "Slurm partition (default: the cluster's default)");
  s->add_option("--name", submit.name, "Slurm job name (default orvane-farm)");
  s->add_option("--pattern", submit.pattern,
                "File name of the frames in the folder; its run of # is the zero-padded frame number (default "
                "frame_####.exr)");
  s->add_option("--cpus-per-task", submit.cpusPerTask,
                "Cores Slurm gives each task, which it renders on (default: the cluster's default; the task uses "
                "every core it sees)")
      ->check(Orv_WholeNumber(1, 4096));
  Orv_AddCommonOptions(*s, common);
  commands.status = farm->add_subcommand(
      "status", "The tasks of a farm job (sacct, or scontrol without accounting) and its frames on disk");
  commands.status->add_option("job", status.target, "The job's folder or Slurm job id (default: the current folder)");
  return commands;
}

// Cuts the line at the first "--". argv itself is not changed, so the parser must be given the
// returned count. For orvane farm submit a.obj -- --threads 8, argc is 7 and "--" is at 4: it
// returns 4 and options holds --threads and 8. Any later "--" goes into options as a plain word.
int Orv_FarmTakeRenderOptions(int argc, char** argv, std::vector<std::string>& options) {
  if (argc < 3 || std::strcmp(argv[1], "farm") != 0 || std::strcmp(argv[2], "submit") != 0) return argc;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") != 0) continue;
    options.assign(argv + i + 1, argv + argc);
    return i;
  }
  return argc;
}
