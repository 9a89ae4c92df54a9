// The farm's batch script, run by a real shell as a Slurm task would run it
// (SLURM_ARRAY_TASK_ID set) with a stand-in for orvane that records the
// arguments it receives: awkward paths arrive as they are, and each task
// renders exactly its share.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "apps/orvane/ORV_FarmProcess.h"
#include "apps/orvane/ORV_FarmScript.h"
#include "tests/support/ScratchDir.h"

namespace {

using orv_test::ScratchDir;

// The arguments the stand-in received, split at the NUL after each.
std::vector<std::string> SplitAtNul(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    words.push_back(text.substr(start, end - start));
  return words;
}

// Runs the script as task of the array; the arguments orvane would get.
std::vector<std::string> RunTask(const ScratchDir& dir, const ORV_FarmScriptSpec& spec, int task) {
  const std::string script = dir.File("farm.sbatch");
  std::ofstream(script) << Orv_FarmScriptText(spec);
  setenv("SLURM_ARRAY_TASK_ID", std::to_string(task).c_str(), 1);
  unsetenv("SLURM_CPUS_PER_TASK");
  const ORV_FarmRun run = Orv_FarmRunProgram("sh", {script});
  unsetenv("SLURM_ARRAY_TASK_ID");
  EXPECT_EQ(run.code, 0) << run.err;
  return SplitAtNul(run.out);
}

class FarmScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spec.program = dir.File("fake-orvane");
    std::ofstream(spec.program) << "#!/bin/sh\nprintf '%s\\0' \"$@\"\n";
    chmod(spec.program.c_str(), 0755);
    spec.frames = {1, 12, 1};
    spec.tasks = 3;
    spec.jobName = "orvane-farm";
    spec.pattern = "frame_####.exr";
  }
  ScratchDir dir;
  ORV_FarmScriptSpec spec;
};

TEST_F(FarmScriptTest, AwkwardPathsAndOptionsReachTheTaskAsTheyAre) {
  const char* awkward[] = {"plain",      "with space", "it's", "$HOME and $(id)", "`id`", "back\\slash", "new\nline",
                           "\"double\"", "*?[",        ";& |"};
  for (const char* name : awkward) {
    spec.scene = std::string("/scenes/") + name + "/room.glb";
    spec.folder = std::string("/jobs/") + name;
    spec.pattern = std::string(name) + "_####.exr";
    spec.solution = ORV_FARM_SOLUTION_NAME;
    spec.renderOptions = {"--camera", name, "--width", "64"};
    const std::vector<std::string> args = RunTask(dir, spec, 1);
    const std::vector<std::string> expected = {"render",    spec.scene, "--frames",
                                               "2-11:3",    "-o",       spec.folder + "/" + spec.pattern,
                                               "--resume",  "--load",   spec.folder + "/farm-solution.orv",
                                               "--threads", "0",        "--camera",
                                               name,        "--width",  "64"};
    EXPECT_EQ(args, expected) << name;
  }
}

TEST_F(FarmScriptTest, EachTaskRendersItsStridedShare) {
  spec.folder = "/jobs/a";
  spec.frames = {0, 10, 2};  // 0, 2, ..., 10: six frames
  spec.tasks = 4;
  const char* shares[] = {"0-8:8", "2-10:8", "4-4:8", "6-6:8"};
  for (int task = 0; task < 4; ++task) {
    const std::vector<std::string> args = RunTask(dir, spec, task);
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[1], "--frames") << "the built-in Cornell box: no scene argument";
    EXPECT_EQ(args[2], shares[task]) << "task " << task;
  }
}

TEST_F(FarmScriptTest, SlurmLinesCarryOnlyCheckedValuesAndTheLogsStayInTheFolder) {
  spec.folder = "/jobs/x\n#SBATCH --uid=0";
  spec.partition = "gpu-a";
  spec.cpusPerTask = 5;
  const std::string text = Orv_FarmScriptText(spec);
  EXPECT_NE(text.find("\n#SBATCH --array=0-2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n#SBATCH --job-name=orvane-farm\n"), std::string::npos);
  EXPECT_NE(text.find("\n#SBATCH --output=farm-task-%a.log\n"), std::string::npos);
  EXPECT_NE(text.find("\n#SBATCH --partition=gpu-a\n"), std::string::npos);
  EXPECT_NE(text.find("\n#SBATCH --cpus-per-task=5\n"), std::string::npos);
  // A line break in the folder stays inside its quotes: Slurm reads #SBATCH
  // lines only before the first command, and the quoted line comes after.
  const size_t firstCommand = text.find("\nset -eu\n");
  EXPECT_LT(text.rfind("#SBATCH --cpus-per-task"), firstCommand);
  EXPECT_GT(text.find("#SBATCH --uid"), firstCommand);

  std::string error;
  for (const char* bad : {"", "-x", "a b", "a\nb", "a;b", "a/b"})
    EXPECT_FALSE(Orv_FarmCheckName("partition", bad, error)) << bad;
  EXPECT_TRUE(Orv_FarmCheckName("partition", "batch_2.x-y", error));
}

TEST(FarmShellQuoteTest, QuotesEveryCharacterThrough) {
  EXPECT_EQ(Orv_ShellQuote(""), "''");
  EXPECT_EQ(Orv_ShellQuote("a b"), "'a b'");
  EXPECT_EQ(Orv_ShellQuote("it's"), "'it'\\''s'");
}

}  // namespace
