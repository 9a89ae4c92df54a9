// orvane farm status: the tasks of a farm job as Slurm reports them (sacct,
// or scontrol where the cluster keeps no accounting) and the frames in the
// job's folder.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "apps/orvane/ORV_FarmCommands.h"
#include "apps/orvane/ORV_FarmProcess.h"
#include "apps/orvane/ORV_FarmRecord.h"
#include "apps/orvane/ORV_FarmTasks.h"

namespace {

bool IsJobId(const std::string& text) {
  return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The tasks' states and where they came from; false when Slurm knows
// nothing of the job (or its commands are missing), with the reason.
bool QueryTasks(const std::string& job, ORV_FarmTaskCounts& counts, std::string& source) {
  const ORV_FarmRun sacct = Orv_FarmRunProgram("sacct", {"-n", "-X", "-P", "-o", "JobID,State", "-j", job});
  if (sacct.Ok() && Orv_FarmCountSacct(sacct.out, job, counts)) {
    source = "sacct";
    return true;
  }
  const ORV_FarmRun scontrol = Orv_FarmRunProgram("scontrol", {"-o", "show", "job", job});
  if (scontrol.Ok() && Orv_FarmCountScontrol(scontrol.out, job, counts)) {
    source = "scontrol (" + std::string(sacct.Ok() ? "sacct knows nothing of the job" : "no accounting: sacct failed") +
             "; the controller forgets a job some minutes after it ends)";
    return true;
  }
  if (!scontrol.started && !sacct.started)
    source = "Slurm's commands are not installed or not on PATH";
  else
    source = "neither sacct nor scontrol knows the job (" + scontrol.LastMessage() + ")";
  return false;
}

// The job folder of a job id: where it was submitted from (its working
// folder), as squeue or sacct tell it.
std::string FolderOfJob(const std::string& job) {
  const ORV_FarmRun squeue = Orv_FarmRunProgram("squeue", {"-h", "-j", job, "-o", "%Z"});
  std::string folder = squeue.Ok() ? squeue.out.substr(0, squeue.out.find('\n')) : std::string();
  if (folder.empty()) {
    const ORV_FarmRun sacct = Orv_FarmRunProgram("sacct", {"-n", "-X", "-P", "-o", "WorkDir", "-j", job});
    if (sacct.Ok()) folder = sacct.out.substr(0, sacct.out.find('\n'));
  }
  if (folder.empty()) {
    // scontrol's fields are "Key=value" apart by spaces; the folder may hold
    // spaces, and the standard error's path follows it.
    const ORV_FarmRun scontrol = Orv_FarmRunProgram("scontrol", {"-o", "show", "job", job});
    const std::string line = scontrol.Ok() ? scontrol.out.substr(0, scontrol.out.find('\n')) : std::string();
    const size_t start = line.find(" WorkDir=");
    const size_t end = start == std::string::npos ? start : line.find(" StdErr=", start);
    if (end != std::string::npos) folder = line.substr(start + 9, end - start - 9);
  }
  return folder;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// "3-5, 9" for the missing frames, at most 20 pieces.
std::string MissingFrames(const ORV_FarmRecord& record, const std::string& folder, int& present) {
  std::string text;
  int pieces = 0, runStart = -1, runEnd = -1;
  present = 0;
  const auto flush = [&]() {
    if (runStart < 0) return;
    if (pieces < 20) text += (text.empty() ? "" : ", ") + std::to_string(runStart);
    if (pieces < 20 && runEnd != runStart) text += "-" + std::to_string(runEnd);
    if (++pieces == 21) text += ", ...";
    runStart = -1;
  };
  for (int frame : record.frames.Frames()) {
    if (IsRegularFile(folder + "/" + Orv_AppFramePath(record.pattern, frame))) {
      ++present;
      flush();
    } else {
      if (runStart < 0) runStart = frame;
      runEnd = frame;
    }
  }
  flush();
  return text;
}

}  // namespace

bool Orv_AppFarmStatus(const ORV_FarmStatusOptions& options, std::string& error) {
  std::string folder = options.target.empty() ? std::string(".") : options.target;
  ORV_FarmRecord record;
  const bool byId = IsJobId(options.target) && !std::filesystem::is_directory(options.target);
  if (byId) {
    record.job = options.target;
    folder = FolderOfJob(record.job);
  }
  std::string why;
  const bool haveRecord =
      !folder.empty() && Orv_FarmReadRecord(folder, record, why) && (!byId || record.job == options.target);
  if (!byId && !haveRecord) {
    error = why;
    return false;
  }
  ORV_FarmTaskCounts counts;
  std::string source;
  const bool known = QueryTasks(record.job, counts, source);
  if (known)
    std::printf("job %s: %d tasks: %d pending, %d running, %d done, %d failed (from %s)\n", record.job.c_str(),
                counts.Total(), counts.pending, counts.running, counts.done, counts.failed, source.c_str());
  else
    std::printf("job %s: task states unknown: %s\n", record.job.c_str(), source.c_str());
  if (known && counts.failed > 0)
    std::printf("failed tasks: their logs are farm-task-N.log in the job's folder (N the task)\n");
  if (!haveRecord) {
    std::printf("frames: unknown (no %s record of this job found)\n", "farm-job.txt");
    return true;
  }
  int present = 0;
  const std::string missing = MissingFrames(record, folder, present);
  std::printf("frames: %d of %d in %s (%s)%s%s\n", present, Orv_FarmFrameCount(record.frames), folder.c_str(),
              record.pattern.c_str(), missing.empty() ? "" : "; missing ", missing.c_str());
  return true;
}
