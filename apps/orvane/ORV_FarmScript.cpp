/*
 * Builds the text of the batch script from an ORV_FarmScriptSpec: the #SBATCH lines, the shell
 * variables, the arithmetic for a task's share, and last the render command. Job and partition
 * names go in unquoted, so they must have passed Orv_FarmCheckName before.
 */
#include "apps/orvane/ORV_FarmScript.h"

std::string Orv_ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
    // quote added and the text opened again: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

bool Orv_FarmCheckName(const std::string& what, const std::string& name, std::string& error) {
  bool ok = !name.empty() && name.size() <= 64 && name[0] != '-';
  for (char c : name)
    ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
                c == '-');
  if (!ok) error = "the " + what + " '" + name.substr(0, 64) + "' may hold only letters, digits, '.', '_' and '-'";
  return ok;
}

namespace {

// The render command of a task, its share in the shell variables first,
// last and stride.
std::string RenderLine(const ORV_FarmScriptSpec& spec) {
  // exec replaces the shell, so signals and the exit code are those of the render itself.
  std::string line = "exec \"$program\" render";
  if (!spec.scene.empty()) line += " \"$scene\"";
  line += " --frames \"$first-$last:$stride\" -o \"$folder\"/" + Orv_ShellQuote(spec.pattern) + " --resume";
  if (!spec.solution.empty()) line += " --load \"$folder\"/" + Orv_ShellQuote(spec.solution);
  // A task renders on the cores Slurm gave it; without a count, on every core.
  line += " --threads \"${SLURM_CPUS_PER_TASK:-0}\"";
  for (const std::string& option : spec.renderOptions) line += " " + Orv_ShellQuote(option);
  return line + "\n";
}

}  // namespace

std::string Orv_FarmScriptText(const ORV_FarmScriptSpec& spec) {
  const ORV_FrameRange& f = spec.frames;
  std::string text = "#!/bin/sh\n";
  text += "# Frames " + Orv_FarmRangeText(f) + " in " + std::to_string(spec.tasks) +
          " tasks, written by orvane farm submit. Task i renders frames first + i * step, then every tasks * step.\n";
  // sbatch stops looking for #SBATCH lines at the first command, so they must all stand before set
  // -eu.
  text += "#SBATCH --job-name=" + spec.jobName + "\n";
  text += "#SBATCH --array=0-" + std::to_string(spec.tasks - 1) + "\n";
  text += "#SBATCH --output=farm-task-%a.log\n";
  if (!spec.partition.empty()) text += "#SBATCH --partition=" + spec.partition + "\n";
  if (spec.cpusPerTask > 0) text += "#SBATCH --cpus-per-task=" + std::to_string(spec.cpusPerTask) + "\n";
  text += "set -eu\n";
  text += "program=" + Orv_ShellQuote(spec.program) + "\n";
  if (!spec.scene.empty()) text += "scene=" + Orv_ShellQuote(spec.scene) + "\n";
  text += "folder=" + Orv_ShellQuote(spec.folder) + "\n";
  text += "task=${SLURM_ARRAY_TASK_ID:?this script runs as a Slurm array task}\n";
  text += "first=$((" + std::to_string(f.first) + " + task * " + std::to_string(f.step) + "))\n";
  text += "stride=$((" + std::to_string(spec.tasks) + " * " + std::to_string(f.step) + "))\n";
  // A task beyond the last frame ends as a success, not as a failed task.
  text += "if [ \"$first\" -gt " + std::to_string(f.last) + " ]; then exit 0; fi\n";
  // The same sum as Orv_FarmTaskShare, done by the shell. Frames 0-10:2 over 4 tasks: task 1 has
  // first 2, stride 8 and last 2 + 8 / 8 * 8 = 10, so it renders 2 and 10.
  text += "last=$((first + (" + std::to_string(f.last) + " - first) / stride * stride))\n";
  return text + RenderLine(spec);
}
