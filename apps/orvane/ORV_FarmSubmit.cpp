// orvane farm submit: checks the frames against the scene's animation,
// calculates once when the scene does not change over them, writes the job
// array's batch script into the job folder and hands it to sbatch.

#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "apps/orvane/ORV_AppCommands.h"
#include "apps/orvane/ORV_AppSession.h"
#include "apps/orvane/ORV_FarmCommands.h"
#include "apps/orvane/ORV_FarmProcess.h"
#include "apps/orvane/ORV_FarmRecord.h"
#include "apps/orvane/ORV_FarmScript.h"
#include "environment/ORV_Environment.h"
#include "host/Interface.h"
#include "platform/Orv_ReplaceFile.h"
#include "system/ORV_System.h"

namespace {

std::string Shown(const std::string& text) { return "'" + text.substr(0, 200) + "'"; }

bool CheckRequest(const ORV_FarmSubmitOptions& options, ORV_FrameRange& frames, std::string& error) {
  if (!Orv_AppParseFrames(options.frames, frames, error) || !Orv_FarmCheckPattern(options.pattern, error) ||
      !Orv_FarmCheckName("job name", options.name, error))
    return false;
  if (!options.partition.empty() && !Orv_FarmCheckName("partition", options.partition, error)) return false;
  if (Orv_FarmFindProgram("sbatch").empty()) {
    error = "sbatch is not installed or not on PATH (the farm submits through Slurm's commands)";
    return false;
  }
  return true;
}

// The job folder as an absolute path, made when it is missing.
bool PrepareFolder(const std::string& given, std::string& folder, std::string& error) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(given, ec).lexically_normal();
  folder = path.string();
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec)) {
    error = "the output " + Shown(given) + " is not a folder (-o names the folder the frames go into)";
    return false;
  }
  if (!std::filesystem::create_directories(path, ec) && ec) {
    error = "cannot make the folder " + Shown(given) + ": " + ec.message();
    return false;
  }
  return true;
}

// The render options, read as `orvane render` reads them, for the one
// calculation: a mistake there is reported now rather than by every task.
bool ReadRenderOptions(const std::vector<std::string>& tokens, ORV_CalcOptions& calc, ORV_SceneOptions& scene,
                       ORV_ImageOptions& image, std::string& error) {
  CLI::App app("render options", "--");
  Orv_AddSceneArgument(app, scene);
  Orv_AddCalcOptions(app, calc);
  Orv_AddImageOptions(app, image);
  app.add_option("--preset", calc.preset, "Preset");
  std::vector<std::string> reversed(tokens.rbegin(), tokens.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    error = std::string("render option after --: ") + e.what();
    return false;
  }
  if (!scene.scene.empty()) {
    error = "render option after --: " + Shown(scene.scene) + " is no option (the scene comes before --)";
    return false;
  }
  return true;
}

// Loads the scene, checks the frames and calculates the first of them. When
// the solution holds for every frame (the scene's objects and lights do not
// change; a camera may move) it goes into the folder for every task to load,
// and solution names it; otherwise solution is left empty.
bool SolveOnce(const ORV_AppCommonOptions& common, const ORV_FarmSubmitOptions& options, const ORV_FrameRange& frames,
               const std::string& folder, std::string& solution, std::string& error) {
  ORV_CalcOptions calc;
  ORV_SceneOptions scene;
  ORV_ImageOptions image;
  if (!ReadRenderOptions(options.renderOptions, calc, scene, image, error)) return false;
  scene.scene = options.scene;
  const std::string solutionPath = folder + "/" + ORV_FARM_SOLUTION_NAME;
  ORV_AppSession session(common);
  session.ApplyProgramDefaults(true);
  const std::vector<std::string> outputs{solutionPath, folder + "/" + ORV_FARM_SCRIPT_NAME,
                                         folder + "/" + ORV_FARM_RECORD_NAME};
  // A camera the scene lacks is reported now, not by every task.
  INode* camera = nullptr;
  if (!session.LoadSceneWriting(scene, outputs, error) ||
      !Orv_AppCheckAnimationRange(frames, "--frames " + options.frames, error) ||
      !Orv_AppRenderCamera(session, image.camera, camera, error) || !session.ApplySettings(calc, error))
    return false;
  Interface* ip = GetCOREInterface();
  const int tpf = ip->GetTicksPerFrame();
  ip->SetTime(frames.first * tpf, false);
  if (!session.Solve(error)) return false;
  const ORV_Interval valid = session.System().GetEnvironment()->m_Interval;
  solution.clear();
  if (valid.Start() > frames.first * tpf || valid.End() < frames.last * tpf) {
    session.Status("The scene changes within frames " + Orv_FarmRangeText(frames) +
                   ": each task calculates its own frames");
    return true;
  }
  if (!session.SaveSolution(solutionPath, error)) return false;
  session.Status("The scene holds still over frames " + Orv_FarmRangeText(frames) +
                 ": calculated once, every task loads " + solutionPath);
  solution = ORV_FARM_SOLUTION_NAME;
  return true;
}

std::string ProgramPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Writes the script and submits it from the folder; job gets Slurm's id.
bool SubmitScript(const ORV_FarmScriptSpec& spec, std::string& job, std::string& error) {
  const std::string script = spec.folder + "/" + ORV_FARM_SCRIPT_NAME;
  const std::string text = Orv_FarmScriptText(spec);
  std::string why;
  if (!Orv_ReplaceFile(script.c_str(), text.data(), text.size(), &why)) {
    error = "cannot write " + Shown(script) + ": " + why;
    return false;
  }
  const ORV_FarmRun run = Orv_FarmRunProgram("sbatch", {"--parsable", script}, spec.folder);
  job = run.out.substr(0, run.out.find_first_of(";\n"));
  if (!run.Ok() || job.empty() || job.find_first_not_of("0123456789") != std::string::npos) {
    error = "sbatch did not take the job: " + (run.LastMessage().empty() ? "no answer" : run.LastMessage());
    return false;
  }
  return true;
}

}  // namespace

bool Orv_AppFarmSubmit(const ORV_AppCommonOptions& common, const ORV_FarmSubmitOptions& options, std::string& error) {
  ORV_FarmScriptSpec spec;
  if (!CheckRequest(options, spec.frames, error) || !PrepareFolder(options.folder, spec.folder, error)) return false;
  std::error_code ec;
  if (!options.scene.empty()) spec.scene = std::filesystem::absolute(options.scene, ec).lexically_normal().string();
  if (!SolveOnce(common, options, spec.frames, spec.folder, spec.solution, error)) return false;
  spec.program = ProgramPath();
  spec.pattern = options.pattern;
  spec.tasks = std::min(options.tasks, Orv_FarmFrameCount(spec.frames));
  spec.jobName = options.name;
  spec.partition = options.partition;
  spec.cpusPerTask = options.cpusPerTask;
  spec.renderOptions = options.renderOptions;
  ORV_FarmRecord record;
  if (!SubmitScript(spec, record.job, error)) return false;
  record.frames = spec.frames;
  record.pattern = spec.pattern;
  record.tasks = spec.tasks;
  if (!Orv_FarmWriteRecord(spec.folder, record, error)) return false;
  std::printf("Submitted job %s: frames %s in %d tasks into %s\n", record.job.c_str(),
              Orv_FarmRangeText(spec.frames).c_str(), spec.tasks, spec.folder.c_str());
  return true;
}
