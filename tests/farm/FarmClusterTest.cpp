// The render farm for real: a one-node Slurm cluster of the test's own
// (tools/slurm-local-cluster.sh: munged with its own key, slurmctld and
// slurmd on localhost), a three-task job array over twelve frames submitted
// through `orvane farm submit`, and every frame compared byte for byte with
// a local render of the same frames. The daemons are stopped afterwards, and
// CTest's cleanup stops them again should this program be killed. Where the
// daemons cannot start here the test is skipped with the script's reason.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ORV_AppTestSupport.h"
#include "apps/orvane/ORV_FarmProcess.h"
#include "apps/orvane/ORV_FarmShares.h"
#include "tests/support/ScratchDir.h"

namespace {

using orv_app_test::ReadAll;
using orv_app_test::RunOrvaneWithin;
using orv_app_test::RunResult;
using orv_test::ScratchDir;

class FarmClusterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const ORV_FarmRun start = Orv_FarmRunProgram("bash", {ORV_LOCAL_CLUSTER_SCRIPT, "start", ORV_FARM_CLUSTER_DIR});
    s_Up = start.Ok();
    if (!s_Up) {
      s_Why = start.LastMessage();
      return;
    }
    setenv("SLURM_CONF", (std::string(ORV_FARM_CLUSTER_DIR) + "/slurm.conf").c_str(), 1);
  }
  static void TearDownTestSuite() {
    Orv_FarmRunProgram("bash", {ORV_LOCAL_CLUSTER_SCRIPT, "stop", ORV_FARM_CLUSTER_DIR});
  }
  void SetUp() override {
    if (!s_Up) GTEST_SKIP() << "the one-node Slurm cluster cannot start on this machine: " << s_Why;
  }

  // `orvane farm status` of folder until no task is pending or running, at
  // most limit; the last status.
  static std::string WaitForJob(const std::string& folder, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string status;
    while (std::chrono::steady_clock::now() < deadline) {
      status = RunOrvaneWithin({"farm", "status", folder}, folder, 30000).out;
      if (status.find(" 0 pending, 0 running,") != std::string::npos) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return status;
  }

  static bool s_Up;
  static std::string s_Why;
};

bool FarmClusterTest::s_Up = false;
std::string FarmClusterTest::s_Why;

TEST_F(FarmClusterTest, ThreeTasksRenderTwelveFramesAsALocalRenderDoes) {
  // A folder whose name needs quoting on its way through the batch script.
  ScratchDir dir("orv farm 'job' $x ");
  const std::string folder = dir.File("frames"), local = dir.File("local");
  std::filesystem::create_directory(local);
  const std::vector<std::string> image{"--width", "64", "--height", "64"};

  std::vector<std::string> submit{"farm", "submit", "--frames", "1-12", "-o", folder, "--tasks", "3", "--"};
  submit.insert(submit.end(), image.begin(), image.end());
  const RunResult submitted = RunOrvaneWithin(submit, dir.Path(), 120000);
  ASSERT_EQ(submitted.code, 0) << submitted.err;
  ASSERT_NE(submitted.out.find("Submitted job "), std::string::npos) << submitted.out;

  const std::string status = WaitForJob(folder, std::chrono::seconds(300));
  std::string logs;
  for (int task = 0; task < 3; ++task)
    logs += ReadAll(folder + "/farm-task-" + std::to_string(task) + ".log").substr(0, 2000);
  EXPECT_NE(status.find("3 tasks: 0 pending, 0 running, 3 done, 0 failed"), std::string::npos)
      << status << "\ntask logs:\n"
      << logs;
  EXPECT_NE(status.find("frames: 12 of 12"), std::string::npos) << status;

  std::vector<std::string> render{"render", "--frames", "1-12", "-o", local + "/local_####.exr"};
  render.insert(render.end(), image.begin(), image.end());
  const RunResult rendered = RunOrvaneWithin(render, local, 120000);
  ASSERT_EQ(rendered.code, 0) << rendered.err;
  // The camera flies: the frames are not all one picture.
  EXPECT_NE(ReadAll(folder + "/frame_0001.exr"), ReadAll(folder + "/frame_0012.exr"));
  for (int frame = 1; frame <= 12; ++frame) {
    const std::string farmFrame = ReadAll(folder + "/" + Orv_AppFramePath("frame_####.exr", frame));
    const std::string localFrame = ReadAll(local + "/" + Orv_AppFramePath("local_####.exr", frame));
    EXPECT_FALSE(farmFrame.empty()) << "frame " << frame;
    EXPECT_TRUE(farmFrame == localFrame) << "frame " << frame << " differs from the local render";
  }
}

}  // namespace
