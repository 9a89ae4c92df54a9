// The system log: the exact text UpdateSystemLog builds from the system, the
// environment, the solvers and the ray tracer; its place in RenderEnd; and
// saving a log text as a file.

#include <gtest/gtest.h>

#include "host/Interface.h"

#include <filesystem>
#include <string>

#include "environment/ORV_Environment.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"
#include "tests/support/CBFileTestUtil.h"
#include "tests/support/ORV_RecordingHost.h"
#include "tests/support/ORV_TestModules.h"

namespace fs = std::filesystem;

namespace {

// A solver whose log block is a given text.
class LogSolver : public ORV_TestSolver {
 public:
  // Keeps the pointer and makes no copy, so the text must outlive the solver. The tests pass
  // string literals.
  LogSolver(const char* name, const char* block) : ORV_TestSolver(name), m_Block(block) {}
  // Returns the block as given, including its line ends, so whatever else surrounds it in the log
  // was added by the system.
  ORV_String GetLogText() override { return ORV_String(m_Block); }
  const char* m_Block;
};

// A ray tracer whose statistics block is a given text until it is closed.
class LogRayAccel : public ORV_TestRayAccel {
 public:
  // The block vanishes with the first close. A log that contains it was therefore built while the
  // tracer was still open.
  ORV_String GetLogText() override {
    return m_Closes == 0 ? ORV_String("Grid Statistics\r\nRays:\t\t12\r\n") : ORV_String();
  }
};

class LogRayAccelModule : public ORV_TestModule {
 public:
  LogRayAccelModule() : ORV_TestModule(ORV_TYPE_RAYACCEL, 0x6A171D72u, "Uniform Space Subdivision") {}
  ORV_Object* CreateWorker() override { return new LogRayAccel; }
};

// The first test spells this rule out as a literal and the others build on the constant. It must
// stay above kHead, which is initialised from it.
const std::string kRule(89, '-');
const std::string kHead = "Orvane Global Illumination Tools\r\n" + kRule + "\r\n";

class SystemLog : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Host = new ORV_RecordingHost;
    m_System.SetHostInterface(m_Host);
  }

  ORV_System m_System;
  ORV_RecordingHost* m_Host;
  LogSolver m_Radiosity{"Progressive Radiosity",
                        "        Progressive Radiosity Solver\r\nSteps:\t\t\t4 (Out Of 1000)\r\n"};
  LogSolver m_Idle{"Idle Solver", "IDLE BLOCK\r\n"};
  LogRayAccelModule m_Grid;
};

TEST_F(SystemLog, TextOfASolvedEnvironment) {
  m_System.RegisterModule(&m_Radiosity);
  m_System.RegisterModule(&m_Idle);
  m_System.RegisterModule(&m_Grid);
  // Registered but inactive: its "IDLE BLOCK" must not show up in the expected text.
  m_Idle.SetActive(false);
  m_System.m_EnableOrvane = true;
  m_System.m_SolutionFrame = 7;
  // The interval is kept in ticks and logged in frames: at 160 ticks to a frame, 320 becomes 2 and
  // 1600 becomes 10.
  m_System.GetEnvironment()->m_Interval.Set(320, 1600);
  // The log shows only the file name of this path, without its folders.
  GetCOREInterface()->SetCurFilePath("/scenes/room.orvscene");

  m_System.UpdateSystemLog();
  EXPECT_EQ(std::string(m_System.m_LogText.GetText()),
            "Orvane Global Illumination Tools\r\n"
            "-----------------------------------------------------------------------------------------\r\n"
            "Scene:\t\troom.orvscene\r\n"
            "Frame:\t\t7\r\n"
            "Valid Interval:\tFrom: 2\tTo: 10\r\n"
            "-----------------------------------------------------------------------------------------\r\n"
            "\r\n"
            "        Progressive Radiosity Solver\r\n"
            "Steps:\t\t\t4 (Out Of 1000)\r\n"
            "\r\n"
            "-----------------------------------------------------------------------------------------\r\n"
            "Grid Statistics\r\n"
            "Rays:\t\t12\r\n");

  // Rebuilt whole: a second update gives the same text, not twice the text.
  const std::string first = m_System.m_LogText.GetText();
  m_System.UpdateSystemLog();
  EXPECT_EQ(std::string(m_System.m_LogText.GetText()), first);
  // The core interface is shared by the whole process. The next test expects an empty scene name,
  // so the path must not stay behind.
  GetCOREInterface()->SetCurFilePath("");
}

TEST_F(SystemLog, BlocksFollowTheSwitchesAndTheState) {
  struct Case {
    const char* what;
    // Disabling Orvane drops the solver blocks even if a solver is active, but not the tracer's
    // block. The second rule belongs to the solver blocks and is missing when none is written.
    bool enable, radiosityActive, tracer;
    // Interval and frame length in ticks. The division truncates toward zero: -999999 / 160 gives
    // -6249, -170 / 160 gives -1 and 4799 / 4800 gives 0. With 0 ticks per frame the values are
    // logged undivided, as 5 and 9.
    int32_t start, end, ticks;
    // Only the text after the scene line, since the heading and the empty scene name are the same
    // in all cases.
    std::string body;
  } cases[] = {
      {"before any solve", true, true, false, -999999, 999999, 160,
       "Frame:\t\t-1\r\nValid Interval:\tFrom: -6249\tTo: 6249\r\n" + kRule + "\r\n\r\n" +
           "        Progressive Radiosity Solver\r\nSteps:\t\t\t4 (Out Of 1000)\r\n\r\n" + kRule + "\r\n"},
      {"Orvane disabled", false, true, true, -170, 170, 160,
       "Frame:\t\t-1\r\nValid Interval:\tFrom: -1\tTo: 1\r\n" + kRule + "\r\n\r\nGrid Statistics\r\nRays:\t\t12\r\n"},
      {"no active solver", true, false, false, 0, 4799, 4800,
       "Frame:\t\t-1\r\nValid Interval:\tFrom: 0\tTo: 0\r\n" + kRule + "\r\n\r\n"},
      {"a host without frame length", true, false, false, 5, 9, 0,
       "Frame:\t\t-1\r\nValid Interval:\tFrom: 5\tTo: 9\r\n" + kRule + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // System and host are new for each case, while the solver is shared. That is why its active
    // flag is set explicitly in every round.
    ORV_System system;
    ORV_RecordingHost* host = new ORV_RecordingHost;
    host->m_TicksPerFrame = c.ticks;
    system.SetHostInterface(host);
    system.RegisterModule(&m_Radiosity);
    if (c.tracer) system.RegisterModule(&m_Grid);
    m_Radiosity.SetActive(c.radiosityActive);
    system.m_EnableOrvane = c.enable;
    system.GetEnvironment()->m_Interval.Set(c.start, c.end);
    system.UpdateSystemLog();
    EXPECT_EQ(std::string(system.m_LogText.GetText()), kHead + "Scene:\t\t\r\n" + c.body);
  }
}

// RenderEnd must update the log first and close the tracer second. In the other order the log
// would lack the statistics, because a closed LogRayAccel returns an empty text.
TEST_F(SystemLog, RenderEndReportsTheRayTracerBeforeClosingIt) {
  m_System.RegisterModule(&m_Grid);
  m_System.RenderBegin(0, 0);
  m_System.RenderEnd(0);
  const std::string log = m_System.m_LogText.GetText();
  EXPECT_NE(log.find("Grid Statistics\r\n"), std::string::npos) << log;
  // The cast holds because the tracer comes from m_Grid, whose CreateWorker makes a LogRayAccel.
  EXPECT_EQ(static_cast<LogRayAccel*>(m_System.m_RayTracer)->m_Closes, 1);

  // After the close the tracer's block is empty.
  m_System.UpdateSystemLog();
  EXPECT_EQ(std::string(m_System.m_LogText.GetText()).find("Grid Statistics"), std::string::npos);
}

class SystemLogFile : public SystemLog {
 protected:
  // Returns the whole file as one string, so line ends are compared exactly.
  static std::string Read(const std::string& path) {
    const cbtest::Bytes bytes = cbtest::ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
  }
  cbtest::ScratchDir m_Scratch;
  // Members are initialised in the order of their declaration, so this must follow m_Scratch. The
  // name "x" only serves to reach the folder.
  std::string m_Dir = fs::path(m_Scratch.File("x")).parent_path().string();
  ORV_ScriptedResponder m_Answers;
  // Holds the address of m_Answers and so is declared after it; it is then also destroyed before
  // it.
  ORV_ScopedResponder m_Scope{&m_Answers};
};

TEST_F(SystemLogFile, SavesTheTextWithThisPlatformsLineEnds) {
  const std::string file = m_Dir + "/summary.txt";
  // The old file is far longer than the new text, so any old bytes left behind would show up in
  // the comparison.
  cbtest::WriteAll(file, cbtest::Bytes(5000, 'x'));
  // Only the pair of carriage return and line feed is turned into a line feed; the single carriage
  // return in "bare\rend" is kept.
  EXPECT_TRUE(m_System.SaveLogFile(file.c_str(), ORV_String("Line one\r\n\tLine two\r\nbare\rend")));
  EXPECT_EQ(Read(file), "Line one\n\tLine two\nbare\rend");
  // An empty log is still written: the file ends up empty and does not keep the previous text.
  EXPECT_TRUE(m_System.SaveLogFile(file.c_str(), ORV_String()));
  EXPECT_EQ(Read(file), "");
  EXPECT_TRUE(m_Answers.Messages().empty());
}

TEST_F(SystemLogFile, CancelledOrUnwritableNamesWriteNothing) {
  // An empty or null name stands for a cancelled dialog: the result is false, as with a failed
  // write, but without a message.
  EXPECT_FALSE(m_System.SaveLogFile("", ORV_String("text")));
  EXPECT_FALSE(m_System.SaveLogFile(nullptr, ORV_String("text")));
  EXPECT_TRUE(m_Answers.Messages().empty()) << "a cancelled file dialog shows nothing";

  const std::string missing = m_Dir + "/no/such/folder/log.txt";
  EXPECT_FALSE(m_System.SaveLogFile(missing.c_str(), ORV_String("text")));
  // The target here is an existing folder. Saving must fail and leave that folder in place, which
  // the next line checks.
  EXPECT_FALSE(m_System.SaveLogFile(m_Dir.c_str(), ORV_String("text")));
  EXPECT_TRUE(fs::is_directory(m_Dir));
  ASSERT_EQ(m_Answers.Messages().size(), 2u);
  EXPECT_EQ(m_Answers.Messages()[0].text, "The log file " + missing + " can't be written to.");
  EXPECT_EQ(m_Answers.Messages()[0].caption, "Orvane");
  EXPECT_EQ(m_Answers.Messages()[0].style, ORV_MB_OK);
  EXPECT_EQ(m_Answers.Messages()[0].owner, m_Host->m_Root);
  // Looks at the whole scratch folder, so a helper file left by either failed save would be
  // counted.
  EXPECT_EQ(m_Scratch.EntryCount(), 0u) << "no temporary left";
}

}  // namespace
