// The system's solution operations with a recording host: LoadSolution,
// SaveSolution with every message, the importer and exporter of a render
// cycle with the frame range of the host's render time-range setting, and
// exports that fail or are interrupted leaving an earlier file intact.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SolutionFileBuilder.h"
#include "SolutionTestUtil.h"
#include "files/ORV_Exporter.h"
#include "files/ORV_Importer.h"
#include "host/Interface.h"

using namespace soltest;

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// The question LoadSolution asks before it replaces an environment that is not empty. The tests
// compare it character for character, line break included.
const char* kReset = "This will reset the current radiosity solution.\nAre you sure you want to continue?";
// Text first, caption second, the same order in which Messages::Shown lists its pairs, so the
// constant can be compared with an entry directly.
const std::pair<std::string, std::string> kSaveFailed{"Saving Radiosity Solution Failed", "Orvane Exporter"};

// The frame range an importer finds in the file's header.
std::pair<int32_t, int32_t> StoredRange(ORV_System& system, const std::string& path) {
  // Opening is enough, because Open already fills the importer's params from the header; no frame
  // is read. Open also copies a stored convergence and step count into the system it is given, so
  // call this after any checks on those two values.
  ORV_Importer importer;
  ORV_IOParams params(&system);
  params.m_FileName = path.c_str();
  // A range that no test expects, so a file that cannot be opened shows up as a mismatch and
  // cannot pass for a real range such as 0 to 0.
  if (!importer.Open(params)) return {-99, -99};
  return {importer.GetParams().m_FirstFrame, importer.GetParams().m_LastFrame};
}

// Restores the host's time settings a test changes.
struct HostTimeScope {
  HostTimeScope()
      : ip(GetCOREInterface()),
        type(ip->GetRendTimeType()),
        range(ip->GetAnimRange()),
        start(ip->GetRendStart()),
        end(ip->GetRendEnd()) {}
  // A failed ASSERT returns from the test body early, and the destructor still runs then, so later
  // tests in the same process do not inherit a changed time range.
  ~HostTimeScope() {
    ip->SetRendTimeType(type);
    ip->SetAnimRange(range);
    ip->SetRendStart(start);
    ip->SetRendEnd(end);
  }
  // Must stay the first member: members are initialised in order of declaration, and the
  // initialisers of the others already read through this pointer.
  Interface* ip;
  int type;
  Interval range;
  TimeValue start, end;
};

}  // namespace

// One system saves and a separate one loads, so values that agree afterwards must have travelled
// through the file.
TEST(SolutionSystem, SaveAndLoadThroughTheSystem) {
  cbtest::ScratchDir dir;
  const std::string path = dir.File("room.orv");
  SolutionSystem a;
  BuildLitEnvironment(*a.m_System.GetEnvironment());
  a.m_System.m_StepsDone = 12;
  a.m_System.m_Convergence = 0.375f;
  {
    Messages msgs;
    // Frame 1 is tick 160 at 160 ticks a frame, which lies inside the interval of -160 to 480 that
    // BuildLitEnvironment sets. Loading frame 1 below therefore finds this block.
    EXPECT_TRUE(a.m_System.SaveSolution(path.c_str(), 1));
    EXPECT_EQ(msgs.Count(), 0u);
  }
  SolutionSystem b;
  b.m_System.m_AutoVertexColors = true;
  // Differs from tick 160 of the loaded frame, so the recorded call with 170 proves that the
  // vertex colours are updated for the host's current time and not for the frame's.
  b.m_Host->m_Time = 170;
  Messages msgs;
  EXPECT_TRUE(b.m_System.LoadSolution(path.c_str(), 1));
  EXPECT_EQ(msgs.Count(), 0u) << "an empty environment is replaced without asking";
  ExpectSameEnvironment(*a.m_System.GetEnvironment(), *b.m_System.GetEnvironment());
  EXPECT_EQ(b.m_System.m_StepsDone, 12);
  EXPECT_EQ(b.m_System.m_Convergence, 0.375f);
  EXPECT_EQ(b.m_Host->Count("UpdateVertexColors 170 requested"), 1);
  EXPECT_GT(b.m_System.m_LogText.Length(), 0);

  // A second load asks first; No keeps the environment.
  {
    // Takes over from the outer recorder for this block only. The single entry shows that a
    // refused question returns false without a failure message on top.
    Messages no({ORV_IDNO});
    EXPECT_FALSE(b.m_System.LoadSolution(path.c_str(), 1));
    EXPECT_EQ(no.Shown(), (Shown{{kReset, "Orvane Global Illumination Tools"}}));
    EXPECT_EQ(b.m_System.GetEnvironment()->NumInstances(), 2);
  }
  Messages yes({ORV_IDYES});
  EXPECT_TRUE(b.m_System.LoadSolution(path.c_str(), 1));
  // Only the question was shown; a load that succeeds adds nothing to it.
  EXPECT_EQ(yes.Count(), 1u);
}

// The two systems get different limits, 200 and 0.05 against 1000 and 0.1, so a loader that mixed
// up the solution's figures with the user's settings would fail one of the comparisons.
TEST(SolutionSystem, TheLogOfALoadedSolutionShowsItsOwnFrameAndStepFigures) {
  cbtest::ScratchDir dir;
  const std::string path = dir.File("room.orv");
  SolutionSystem a;
  BuildLitEnvironment(*a.m_System.GetEnvironment());
  a.m_System.m_MaxSteps = 200;
  a.m_System.m_StopConvergence = 0.05f;
  a.m_System.m_StepsDone = 200;
  ASSERT_TRUE(a.m_System.SaveSolution(path.c_str(), 0));

  SolutionSystem b;
  b.m_System.m_MaxSteps = 1000;
  b.m_System.m_StopConvergence = 0.1f;
  ASSERT_TRUE(b.m_System.LoadSolution(path.c_str(), 0));
  EXPECT_EQ(b.m_System.m_SolutionFrame, 0);
  EXPECT_EQ(b.m_System.m_SolutionMaxSteps, 200);
  EXPECT_EQ(b.m_System.m_SolutionStopConvergence, 0.05f);
  // The user's own settings stay.
  EXPECT_EQ(b.m_System.m_MaxSteps, 1000);
  EXPECT_EQ(b.m_System.m_StopConvergence, 0.1f);
  // Reset forgets the stored figures with the solution.
  b.m_System.Reset();
  // -1 marks that no solution figures are held, which keeps it apart from frame 0, a valid frame.
  EXPECT_EQ(b.m_System.m_SolutionMaxSteps, -1);
  EXPECT_EQ(b.m_System.m_SolutionFrame, -1);
}

TEST(SolutionSystem, EmptyNamesAndEnvironmentsAreRefusedSilently) {
  SolutionSystem s;
  Messages msgs;
  EXPECT_FALSE(s.m_System.LoadSolution("", 0));
  EXPECT_FALSE(s.m_System.SaveSolution("room.orv", 0));  // nothing to save
  // With a triangle in the environment there is something to save, so the empty name is the only
  // reason left for the next refusal.
  orv_test::AddInstance(*s.m_System.GetEnvironment(), orv_test::TriangleMesh(1.0f));
  EXPECT_FALSE(s.m_System.SaveSolution("", 0));
  EXPECT_EQ(msgs.Count(), 0u);
}

// The blocks share one system and depend on their order: the third ends with a successful load,
// which is why the fourth is asked about resetting first.
TEST(SolutionSystem, LoadFailuresAreReported) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  {
    Messages msgs;
    // No worker accepts this extension, so the attempt ends before a file is opened and there is
    // one message, not the two of a missing file.
    EXPECT_FALSE(s.m_System.LoadSolution("room.txt", 0));
    EXPECT_EQ(msgs.Shown(), (Shown{{"Loading Radiosity Solution Failed: Unknown File Extension", "Orvane Importer"}}));
  }
  {
    Messages msgs;
    const std::string missing = dir.File("missing.orv");
    // A start value other than -1, so the check below shows that a failed load still clears the
    // step count.
    s.m_System.m_StepsDone = 5;
    EXPECT_FALSE(s.m_System.LoadSolution(missing.c_str(), 0));
    EXPECT_EQ(msgs.Shown(), (Shown{{"Could not open file " + missing + " for importing.", "Importer Problem"},
                                   {"Loading Radiosity Solution Failed", "Orvane Importer"}}));
    EXPECT_EQ(s.m_System.m_StepsDone, -1);
  }
  {
    // A version-114 file has no step count; frame 5 is in no block.
    const std::string path = dir.File("old.orv");
    cbtest::WriteAll(path, SolutionFile(114, {TriangleRecord(Triangle(), 114)}));
    Messages msgs;
    // The file opens, so this failure comes from the search for the frame (tick 800) and brings
    // the message about the frame and not the one about opening.
    EXPECT_FALSE(s.m_System.LoadSolution(path.c_str(), 5));
    EXPECT_EQ(msgs.Shown(),
              (Shown{{"The loaded file doesn't have a valid radiosity solution for this frame", "Orvane Importer"}}));
    EXPECT_EQ(s.m_System.m_StepsDone, 0) << "no stored step count: statistics recomputed, steps 0";
    Messages again;
    EXPECT_TRUE(s.m_System.LoadSolution(path.c_str(), 0));
    EXPECT_EQ(again.Count(), 0u);
    // The file holds a single triangle with an area of 8, so the recomputed total is 8 as well.
    EXPECT_EQ(s.m_System.GetEnvironment()->m_TotalArea, 8.0f) << "statistics of the loaded environment";
  }
  {
    // A broken record: refused, environment emptied.
    const std::string path = dir.File("broken.orv");
    Triangle t;
    // The triangle has three vertices and three edges, so an index of 9 points past the end of its
    // tables.
    t.edge[0][0] = 9;
    cbtest::WriteAll(path, SolutionFile(117, {TriangleRecord(t, 117)}));
    // The Yes is needed because the previous block left a loaded environment; with a No the broken
    // record would never be read.
    Messages msgs({ORV_IDYES});
    EXPECT_FALSE(s.m_System.LoadSolution(path.c_str(), 0));
    EXPECT_EQ(msgs.Shown(),
              (Shown{{kReset, "Orvane Global Illumination Tools"},
                     {"The loaded file doesn't have a valid radiosity solution for this frame", "Orvane Importer"}}));
    EXPECT_EQ(s.m_System.GetEnvironment()->NumInstances(), 0);
  }
}

TEST(SolutionSystem, SaveFailuresAreReportedAndKeepTheEarlierFile) {
  SolutionSystem s;
  cbtest::ScratchDir dir;
  orv_test::AddInstance(*s.m_System.GetEnvironment(), orv_test::PairMesh());
  {
    // The extension is refused before the question about an existing file could arise, so only the
    // failure is shown.
    Messages msgs;
    EXPECT_FALSE(s.m_System.SaveSolution("room.txt", 0));
    EXPECT_EQ(msgs.Shown(), (Shown{kSaveFailed}));
  }
  const std::string path = dir.File("room.orv");
  cbtest::WriteAll(path, {'o', 'l', 'd'});
  {
    Messages msgs({ORV_IDNO});
    EXPECT_FALSE(s.m_System.SaveSolution(path.c_str(), 0));
    // An ASSERT, because the next line indexes the second message: the first is the question about
    // replacing the file, the second the report of the failed save.
    ASSERT_EQ(msgs.Count(), 2u);
    EXPECT_EQ(msgs.Shown()[1], kSaveFailed);
    EXPECT_EQ(cbtest::ReadAll(path), (cbtest::Bytes{'o', 'l', 'd'}));
  }
  // The disk fills while the environment is written: the write fails, the
  // earlier file stays and no temporary file is left (in a child process, so
  // that the file size limit binds only there).
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
    // an error that the exporter can notice.
    signal(SIGXFSZ, SIG_IGN);
    // 600 bytes are too few for the 12 by 12 grid below, whose vertex positions alone take more.
    struct rlimit limit = {600, 600};
    setrlimit(RLIMIT_FSIZE, &limit);
    ORV_ScriptedResponder answers({ORV_IDYES});
    ORV_ScopedResponder scope(&answers);
    ORV_Environment& env = *s.m_System.GetEnvironment();
    // The child changes its own copy of memory, so the parent keeps its pair mesh for the later
    // saves.
    env.DeleteEnvironment();
    orv_test::AddInstance(env, orv_test::GridMesh(12, 12));
    const bool saved = s.m_System.SaveSolution(path.c_str(), 0);
    // Failed expectations in the child would not reach the parent's test result, so the outcome is
    // gathered here and handed over as the exit status.
    const bool reported = answers.Messages().size() == 2 && answers.Messages()[1].text == kSaveFailed.first;
    // _exit skips exit handlers and does not flush stdio buffers copied from the parent, so the
    // child leaves no second trace of the test run.
    _exit(!saved && reported ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Tells a child that ended by itself from one stopped by a signal, for which the exit status
  // would mean nothing.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports failure";
  EXPECT_EQ(cbtest::ReadAll(path), (cbtest::Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(dir.EntryCount(), 1u);

  // An export interrupted before it is closed (the process ends) leaves the
  // earlier file as it was.
  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ORV_ScriptedResponder answers({ORV_IDYES});
    ORV_ScopedResponder scope(&answers);
    // Created with new and never deleted, so no destructor runs and the process ends with the
    // export still open.
    ORV_Exporter* exporter = new ORV_Exporter;
    ORV_IOParams params(&s.m_System);
    params.m_FileName = path.c_str();
    const bool ok = exporter->Open(params) && exporter->WriteFrame(0, s.m_System.GetEnvironment());
    _exit(ok ? 0 : 1);
  }
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(cbtest::ReadAll(path), (cbtest::Bytes{'o', 'l', 'd'}));

  // A save that completes replaces it.
  Messages yes({ORV_IDYES});
  EXPECT_TRUE(s.m_System.SaveSolution(path.c_str(), 0));
  // A save of frame 0 alone stores 0 as both first and last frame.
  EXPECT_EQ(StoredRange(s.m_System, path), (std::pair<int32_t, int32_t>{0, 0}));
}

TEST(SolutionSystem, RenderCycleExportsTheHostsFrameRange) {
  cbtest::ScratchDir dir;
  HostTimeScope keep;
  Interface* ip = keep.ip;
  // At 160 ticks a frame the animation runs from frame 2 (320) to 10 (1600), and the render range
  // set below from frame 3 (480) to 6 (960). The three spans differ from one another, so each case
  // shows which setting was used.
  ip->SetAnimRange(Interval(320, 1600));
  ip->SetRendStart(480);
  ip->SetRendEnd(960);
  // A single frame takes the host's current time, a segment the animation range and a range the
  // render start and end; pickup frames are stored with the whole animation range.
  struct Case {
    int type;
    std::pair<int32_t, int32_t> range;
  } cases[] = {
      {REND_TIMESINGLE, {3, 3}}, {REND_TIMESEGMENT, {2, 10}}, {REND_TIMERANGE, {3, 6}}, {REND_TIMEPICKUP, {2, 10}}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SolutionSystem s;
    // Tick 500 is 20 ticks into frame 3, so the single-frame case also checks that a part of a
    // frame is dropped.
    s.m_Host->m_Time = 3 * 160 + 20;
    ip->SetRendTimeType(c.type);
    // A new name for each case, so the exporter never meets an existing file and asks nothing.
    const std::string path = dir.File(("render" + std::to_string(n++) + ".orv").c_str());
    s.m_System.SetExportFile(path.c_str());
    s.m_System.SetExportSolution(true);
    Messages msgs;
    s.m_System.RenderBegin(0, 0);
    ASSERT_NE(s.m_System.m_Exporter, nullptr);
    EXPECT_TRUE(s.m_System.m_Exporter->IsOpen());
    ORV_Environment env(&s.m_System);
    orv_test::AddInstance(env, orv_test::TriangleMesh(2.0f));
    EXPECT_TRUE(s.m_System.m_Exporter->TransferFrame(3, &env));
    // Must come before StoredRange: RenderEnd closes the exporter, and the finished file is under
    // its name only after that.
    s.m_System.RenderEnd(0);
    EXPECT_EQ(s.m_System.m_Exporter, nullptr);
    EXPECT_EQ(msgs.Count(), 0u);
    EXPECT_EQ(StoredRange(s.m_System, path), c.range);
  }
}

TEST(SolutionSystem, RenderCycleOpensTheImporter) {
  cbtest::ScratchDir dir;
  const std::string path = dir.File("stored.orv");
  cbtest::WriteAll(path, SolutionFile(117, {TriangleRecord(Triangle(), 117)}, 0, 4));
  SolutionSystem s;
  s.m_System.SetImportFile(path.c_str());
  s.m_System.SetImportSolution(true);
  // The same name for both: one message, export switched off, import kept.
  s.m_System.SetExportFile(path.c_str());
  s.m_System.SetExportSolution(true);
  // Created after the setters, so the list holds just what RenderBegin shows.
  Messages msgs;
  s.m_System.RenderBegin(0, 0);
  EXPECT_EQ(msgs.Shown(),
            (Shown{{"Import file is the same as the Export file.\nNot using export.", "Orvane System Message"}}));
  EXPECT_FALSE(s.m_System.m_ExportSolution);
  EXPECT_EQ(s.m_System.m_Exporter, nullptr);
  ASSERT_NE(s.m_System.m_Importer, nullptr);
  EXPECT_TRUE(s.m_System.m_Importer->IsOpen());
  EXPECT_TRUE(s.m_System.m_ImportParams.m_FileName == s.m_System.m_ImportFile);
  EXPECT_TRUE(s.m_System.m_Importer->TransferFrame(0, s.m_System.GetEnvironment()));
  EXPECT_EQ(s.m_System.GetEnvironment()->NumVertices(), 3);
  s.m_System.RenderEnd(0);
  EXPECT_EQ(s.m_System.m_Importer, nullptr);

  // An importer that cannot open is dropped; export with an empty name
  // makes no exporter and no message.
  s.m_System.SetImportFile(dir.File("gone.orv").c_str());
  // Has to be set again because the first RenderBegin switched it off when the two names were
  // equal. Import is still on from before.
  s.m_System.m_ExportSolution = true;
  s.m_System.m_ExportFile = "";
  Messages later;
  s.m_System.RenderBegin(0, 0);
  EXPECT_EQ(s.m_System.m_Importer, nullptr);
  EXPECT_EQ(s.m_System.m_Exporter, nullptr);
  EXPECT_EQ(later.Count(), 1u) << "only the importer's own message";
  // Ends a cycle in which neither worker exists, so RenderEnd has to cope with both pointers being
  // null.
  s.m_System.RenderEnd(0);
}
