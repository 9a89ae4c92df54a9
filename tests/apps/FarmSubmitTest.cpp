// orvane farm submit and status through the built program, with a stand-in
// for sbatch on PATH: bad requests end with one line and exit code 1 before
// anything is submitted, and a good one leaves the script, the solution and
// the job's record in the folder.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ORV_AppTestSupport.h"
#include "apps/orvane/ORV_AppSession.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/TransformTracks.h"
#include "tests/support/ScratchDir.h"

namespace {

using orv_app_test::CountLines;
using orv_app_test::ReadAll;
using orv_app_test::RunOrvane;
using orv_app_test::RunResult;
using orv_test::ScratchDir;

// PATH for the program: a folder with a stand-in sbatch first, or (empty
// script) a folder with none at all.
class FarmSubmitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    // getenv gives null when PATH is unset, and a std::string cannot be built from null. A copy is
    // kept because the setenv calls in the tests may invalidate the pointer.
    m_Path = path ? path : "";
    std::filesystem::create_directory(dir.File("bin"));
    std::filesystem::create_directory(dir.File("no-bin"));
  }
  // PATH belongs to the whole test process, so without this the tests that run later would still
  // search this fixture's folders.
  void TearDown() override { setenv("PATH", m_Path.c_str(), 1); }

  // The stand-in answers with script (a shell body) and records its
  // arguments in sbatch-args.
  void UseSbatch(const std::string& script) {
    const std::string sbatch = dir.File("bin") + "/sbatch";
    // The arguments are written before the script body runs, so they are recorded even when the
    // body exits with an error. The file's existence thus tells whether sbatch ran at all, and
    // each run overwrites the one before.
    std::ofstream(sbatch) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << dir.File("sbatch-args") << "\n" << script;
    chmod(sbatch.c_str(), 0755);
    // Putting the folder first hides a real sbatch on the machine. Building on the saved m_Path,
    // not the current PATH, lets a test call this again, or after NoSbatch, without folders piling
    // up.
    setenv("PATH", (dir.File("bin") + ":" + m_Path).c_str(), 1);
  }
  // The empty folder is the whole PATH, so an installed Slurm is not found either.
  void NoSbatch() { setenv("PATH", dir.File("no-bin").c_str(), 1); }

  ScratchDir dir;

 private:
  std::string m_Path;
};

TEST_F(FarmSubmitTest, BadRequestsEndWithOneLineAndNothingSubmitted) {
  ASSERT_TRUE(std::ofstream(dir.File("a-file")) << "x");
  struct Case {
    std::vector<std::string> args;
    const char* message;
    bool sbatch = true;
  };
  // Rows without a scene argument use the built-in box, whose range of frames 0 to 119 is what
  // makes 1-200 fail. What follows a bare -- in a row is meant for the render command, and is
  // expected to be checked at submission too.
  const Case cases[] = {
      {{"--frames", "1-12", "-o", "job", "--pattern", "frame.exr"}, "has no # for the frame number"},
      {{"--frames", "1-200", "-o", "job"}, "--frames 1-200 lies outside the scene's animation range, frames 0 to 119"},
      {{"--frames", "12-1", "-o", "job"}, "the last frame comes before the first"},
      {{"--frames", "1-12", "-o", "job"}, "sbatch is not installed or not on PATH", false},
      {{"--frames", "1-12", "-o", "a-file"}, "is not a folder"},
      {{"--frames", "1-12", "-o", "job", "--", "--bogus"}, "render option after --"},
      {{"--frames", "1-12", "-o", "job", "--", "--width", "0"}, "--width"},
      {{"--frames", "1-12", "-o", "job", "--partition", "a b"}, "may hold only letters"},
      {{"--frames", "1-12", "-o", "job", "--", "--camera", "Nobody"}, "no camera named 'Nobody'"},
      {{"missing.glb", "--frames", "1-12", "-o", "job"}, "missing.glb"},
      {{"--frames", "1-12", "-o", "job", "--tasks", "0"}, "--tasks"},
  };
  for (const Case& c : cases) {
    // Leftovers from an earlier row would make the two file checks at the end of the loop blame
    // the wrong request.
    std::filesystem::remove_all(dir.File("job"));
    std::filesystem::remove(dir.File("sbatch-args"));
    if (c.sbatch)
      UseSbatch("echo 1\n");
    else
      NoSbatch();
    std::vector<std::string> args{"farm", "submit", "--quiet"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunOrvane(args, dir.Path());
    EXPECT_EQ(run.code, 1) << c.message;
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("orvane farm submit: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("sbatch-args"))) << c.message << ": sbatch ran";
    EXPECT_FALSE(std::filesystem::exists(dir.File("job/farm-job.txt")));
  }
}

TEST_F(FarmSubmitTest, AStillSceneIsSolvedOnceAndTheJobRecorded) {
  // With --parsable, sbatch may print the job number, a semicolon and the cluster name. Only the
  // 77 may reach the message and the record.
  UseSbatch("echo '77;cluster'\n");
  // The space and quotes in the folder name check that it survives both the call to sbatch and the
  // program's own output files.
  const std::string folder = dir.File("job 'one'");
  const RunResult run =
      RunOrvane({"farm", "submit", "--quiet", "--frames", "1-12", "-o", folder, "--tasks", "3", "--", "--width", "32"},
                dir.Path());
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("Submitted job 77: frames 1-12 in 3 tasks"), std::string::npos) << run.out;
  // The record is compared whole, so a change to its keys, their order or the default pattern
  // shows up here. The status command reads this same file.
  EXPECT_EQ(ReadAll(folder + "/farm-job.txt"), "job=77\nframes=1-12\npattern=frame_####.exr\ntasks=3\n");
  EXPECT_GT(std::filesystem::file_size(folder + "/farm-solution.orv"), 1000u);
  const std::string script = ReadAll(folder + "/farm.sbatch");
  // The shell expands the folder variable inside double quotes and takes the file name literally
  // from single quotes; with nothing between them they form one argument.
  EXPECT_NE(script.find("--load \"$folder\"/'farm-solution.orv'"), std::string::npos) << script;
  EXPECT_EQ(ReadAll(dir.File("sbatch-args")), "--parsable\n" + folder + "/farm.sbatch\n");
}

// The built-in box with its short block sliding over the first frames, as
// an .orvscene: no one solution holds for them all.
TEST_F(FarmSubmitTest, AMovingSceneLeavesTheCalculationToEachTask) {
  const std::string scene = dir.File("moving.orvscene");
  {
    // The session is needed only to write the scene file, and the block closes it before the
    // program runs. The program gets the animation through that file alone.
    ORV_AppSession session(ORV_AppCommonOptions{true, true});
    std::string error;
    ASSERT_TRUE(session.LoadScene("", error)) << error;
    INode* block = GetCOREInterface()->GetINodeByName("ShortBlock");
    ASSERT_NE(block, nullptr);
    TransformTracks tracks;
    const Point3 at = block->GetLocalTM(0).GetTrans();
    const int tpf = GetCOREInterface()->GetTicksPerFrame();
    // Key times are in ticks, so frame 10 is 10 * tpf. The block moves 50 units over those ten
    // frames, 5 a frame, and so stands in a different place in each of frames 0 to 9.
    tracks.position = {{0, at, KeyInterp::Linear}, {10 * tpf, at + Point3(50.0f, 0.0f, 0.0f), KeyInterp::Linear}};
    block->SetTransformTracks(std::move(tracks));
    ASSERT_TRUE(session.SaveScene(scene, error)) << error;
  }
  UseSbatch("echo 78\n");
  const std::string folder = dir.File("job");
  // Unlike the other submissions this one is not quiet, because the notice about the changing
  // scene is looked for in the error output.
  const RunResult run =
      RunOrvane({"farm", "submit", scene, "--frames", "0-9", "-o", folder, "--tasks", "2"}, dir.Path());
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("The scene changes within frames 0-9: each task calculates its own frames"), std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder + "/farm-solution.orv"));
  const std::string script = ReadAll(folder + "/farm.sbatch");
  // This goes with the absent solution file: a script that still passed --load would point its
  // tasks at a file nobody wrote.
  EXPECT_EQ(script.find("--load"), std::string::npos) << script;
  EXPECT_NE(script.find("scene='" + scene + "'"), std::string::npos) << script;
}

TEST_F(FarmSubmitTest, ARefusedJobIsAnErrorAndLeavesTheOldRecord) {
  UseSbatch("echo '77'\n");
  const std::string folder = dir.File("job");
  // The first submission must succeed, since it writes the record that the refused one has to
  // leave alone.
  ASSERT_EQ(RunOrvane({"farm", "submit", "-q", "--frames", "1-4", "-o", folder}, dir.Path()).code, 0);
  UseSbatch("echo 'sbatch: error: Batch job submission failed: Invalid partition name specified' >&2\nexit 1\n");
  const RunResult run =
      RunOrvane({"farm", "submit", "-q", "--frames", "1-4", "-o", folder, "--partition", "nope"}, dir.Path());
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("sbatch did not take the job: sbatch: error: Batch job submission failed: Invalid "
                         "partition name specified"),
            std::string::npos)
      << run.err;
  // Job 77 may still be running, and farm status would lose track of it if the refused request had
  // cleared or replaced the record.
  EXPECT_NE(ReadAll(folder + "/farm-job.txt").find("job=77\n"), std::string::npos);
}

TEST_F(FarmSubmitTest, StatusWithoutAJobOrWithADamagedRecordIsAnError) {
  NoSbatch();
  RunResult run = RunOrvane({"farm", "status", dir.Path()}, dir.Path());
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("farm-job.txt is missing"), std::string::npos) << run.err;
  // The range 1-x does not parse, and the pattern and tasks lines are absent as well.
  std::ofstream(dir.File("farm-job.txt")) << "job=12\nframes=1-x\n";
  // No folder is named this time, so status has to look in the folder it is run from.
  run = RunOrvane({"farm", "status"}, dir.Path());
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
}

// Without Slurm's commands the status still counts the frames on disk.
TEST_F(FarmSubmitTest, StatusCountsTheFramesOnDisk) {
  NoSbatch();
  std::ofstream(dir.File("farm-job.txt")) << "job=12\nframes=1-6\npattern=f_##.png\ntasks=2\n";
  // The files hold three letters and no image, so the count cannot depend on decoding them. Frames
  // 3, 4 and 6 are left out.
  for (const char* name : {"f_01.png", "f_02.png", "f_05.png"}) std::ofstream(dir.File(name)) << "png";
  const RunResult run = RunOrvane({"farm", "status", dir.Path()}, dir.Path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("job 12: task states unknown"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("frames: 3 of 6"), std::string::npos) << run.out;
  // Neighbouring missing frames are joined into a range, and a lone one stands by itself.
  EXPECT_NE(run.out.find("missing 3-4, 6"), std::string::npos) << run.out;
}

}  // namespace
