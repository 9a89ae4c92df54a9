// The render cycle of ORV_System driven through a recording host and test
// solvers: RenderBegin, FrameBegin, FindRadiance (with on-demand solving, also
// from two threads) and RenderEnd.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "modules/ORV_RayAccel.h"
#include "modules/ORV_SolverContext.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_RecordingHost.h"
#include "tests/support/ORV_TestModules.h"

namespace {

// Each test drives one ORV_System through part of a render and then compares the call texts
// recorded by the host and the solvers, and the solve and query counters. The fixture gives every
// test a fresh system with a recording host and one registered solver, so no render is active at
// the start. Order matters throughout: a query is answered only after RenderBegin was accepted by
// the host and FrameBegin has set the time the query asks for. Solvers are registered by address
// and stay members or locals of the test, while the host passes into the system's ownership.
class RenderCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Host = new ORV_RecordingHost;
    m_System.SetHostInterface(m_Host);
    m_System.RegisterModule(&m_Solver);
  }

  // Object name and face are the same in every query, so answers can differ only through the time
  // and the registered solvers.
  ORV_SolverContext Query(int32_t time) {
    ORV_SolverContext context;
    context.m_Time = time;
    context.m_ObjectName = "Box01";
    context.m_Face = 3;
    return context;
  }

  ORV_System m_System;
  ORV_RecordingHost* m_Host = nullptr;  // owned by m_System
  ORV_TestSolver m_Solver;
};

TEST_F(RenderCycle, RenderBeginSeedsOncePreparesTheHostAndTellsTheSolvers) {
  // Takes the first two numbers of the render seed's sequence as a reference. Seeding with 7
  // afterwards moves the generator elsewhere, so meeting the reference again can only come from
  // RenderBegin reseeding it.
  Orv_SRand(ORV_RENDER_SEED);
  const int first = Orv_Rand();
  const int second = Orv_Rand();

  Orv_SRand(7);
  m_System.RenderBegin(160, 0);
  EXPECT_EQ(Orv_Rand(), first);
  EXPECT_TRUE(m_System.IsSystemActive());
  // The time passed to RenderBegin goes to the host and the solvers but does not become the
  // current time; that stays -1 until FrameBegin.
  EXPECT_EQ(m_System.m_CurrentTime, -1);
  EXPECT_EQ(m_Host->Calls(), (std::vector<std::string>{"RenderBegin 160", "ValidateEnvironment 160"}));
  EXPECT_EQ(m_Solver.Calls(), (std::vector<std::string>{"RenderBegin 160"}));

  // A second RenderBegin inside the cycle neither reseeds nor calls anyone.
  m_System.RenderBegin(320, 0);
  // The check above consumed the first number, so an untouched generator continues with the
  // second. A reseed would give the first again.
  EXPECT_EQ(Orv_Rand(), second);
  EXPECT_EQ(m_Host->Count("RenderBegin"), 1);
  EXPECT_EQ(m_Solver.Calls().size(), 1u);
}

TEST_F(RenderCycle, HostRefusingTheRenderLeavesNoCycle) {
  m_Host->m_RenderBeginResult = false;
  m_System.RenderBegin(0, 0);
  EXPECT_FALSE(m_System.IsSystemActive());
  // The host is asked before anything else happens: after a refusal neither ValidateEnvironment
  // nor the solver's RenderBegin follows.
  EXPECT_EQ(m_Host->Calls(), (std::vector<std::string>{"RenderBegin 0"}));

  // Frames and queries of the refused render start no calculation.
  m_System.FrameBegin(0, nullptr, nullptr);
  ORV_SolverContext context = Query(0);
  EXPECT_FALSE(m_System.FindRadiance(context));
  EXPECT_EQ(m_Solver.m_Solves, 0);
  m_System.RenderEnd(0);
  // The list has not grown since the refusal, so neither the FrameBegin nor the RenderEnd was
  // passed on to the host.
  EXPECT_EQ(m_Host->Calls(), (std::vector<std::string>{"RenderBegin 0"}));
  EXPECT_TRUE(m_Solver.Calls().empty());

  // The refusal is not remembered: the next render may begin.
  m_Host->m_RenderBeginResult = true;
  m_System.RenderBegin(0, 0);
  EXPECT_TRUE(m_System.IsSystemActive());
}

TEST_F(RenderCycle, FindRadianceBeforeTheFirstFrameIsFalseAndBlack) {
  m_System.RenderBegin(0, 0);
  ORV_SolverContext context = Query(0);
  // Starts from a colour other than black, so the test sees that a refused query also clears the
  // radiance instead of leaving the caller's old value.
  context.m_Radiance = ORV_Color3(9.0f, 9.0f, 9.0f);
  EXPECT_FALSE(m_System.FindRadiance(context));
  EXPECT_EQ(context.m_Radiance, ORV_Color3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(m_Solver.m_Solves, 0);
}

TEST_F(RenderCycle, FrameBeginWithTheSameTimeTwiceDoesNothingTheSecondTime) {
  m_System.RenderBegin(0, 0);
  // Drops the host's entries from RenderBegin so that only the frame calls are compared. The
  // solver's list is not cleared, which is why "RenderBegin 0" still leads it below.
  m_Host->ClearCalls();
  // The two integers only lend distinct addresses. The test compares the resulting pointers and
  // does not use them as real contexts.
  int rc = 0, rgc = 0;
  const RendContext* rendContext = reinterpret_cast<const RendContext*>(&rc);
  RenderGlobalContext* globalContext = reinterpret_cast<RenderGlobalContext*>(&rgc);
  m_System.FrameBegin(480, rendContext, globalContext);
  // Null contexts make a wrongly accepted repeat visible: it would replace the two pointers the
  // host remembered from the first call.
  m_System.FrameBegin(480, nullptr, nullptr);
  EXPECT_EQ(m_System.m_CurrentTime, 480);
  EXPECT_EQ(m_Host->Calls(), (std::vector<std::string>{"ValidateEnvironment 480", "FrameBegin 480"}));
  EXPECT_EQ(m_Host->m_LastRendContext, rendContext);
  EXPECT_EQ(m_Host->m_LastGlobalContext, globalContext);
  EXPECT_EQ(m_Solver.Calls(), (std::vector<std::string>{"RenderBegin 0", "FrameBegin 480"}));

  m_System.FrameBegin(640, nullptr, nullptr);
  EXPECT_EQ(m_Host->Count("FrameBegin"), 2);
  EXPECT_EQ(m_System.m_CurrentTime, 640);
}

TEST_F(RenderCycle, FirstQuerySolvesLaterQueriesOnlyAnswer) {
  m_System.RenderBegin(0, 0);
  m_System.FrameBegin(0, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) {
    ORV_SolverContext context = Query(0);
    ASSERT_TRUE(m_System.FindRadiance(context));
    EXPECT_EQ(context.m_Radiance, m_Solver.m_Answer);
  }
  EXPECT_EQ(m_Solver.m_Solves, 1);
  EXPECT_EQ(m_Solver.m_Queries, 3);

  // A query for another time than the current frame is refused, black.
  ORV_SolverContext other = Query(160);
  // White beforehand, so black afterwards proves that the refusal wrote the colour.
  other.m_Radiance = ORV_Color3(1.0f, 1.0f, 1.0f);
  EXPECT_FALSE(m_System.FindRadiance(other));
  EXPECT_EQ(other.m_Radiance, ORV_Color3());

  // The next frame is solved again on its first query.
  m_System.FrameBegin(160, nullptr, nullptr);
  ORV_SolverContext next = Query(160);
  EXPECT_TRUE(m_System.FindRadiance(next));
  EXPECT_EQ(m_Solver.m_Solves, 2);
}

// The expected sum (1.25, 2.5, 4.0) is Second's (1, 2, 3) plus (0.25, 0.5, 1.0) from the fixture's
// solver. These values are exact in binary floating point, so no rounding enters. A contribution
// from the inactive solver would add 100 to each channel.
TEST_F(RenderCycle, RadianceIsTheSumOverActiveSolversOnly) {
  ORV_TestSolver second("Second", ORV_Color3(1.0f, 2.0f, 3.0f));
  ORV_TestSolver inactive("Inactive", ORV_Color3(100.0f, 100.0f, 100.0f));
  inactive.SetActive(false);
  m_System.RegisterModule(&second);
  m_System.RegisterModule(&inactive);

  m_System.RenderBegin(0, 0);
  m_System.FrameBegin(0, nullptr, nullptr);
  ORV_SolverContext context = Query(0);
  ASSERT_TRUE(m_System.FindRadiance(context));
  EXPECT_EQ(context.m_Radiance, ORV_Color3(1.25f, 2.5f, 4.0f));
  EXPECT_EQ(inactive.m_Solves, 0);
  EXPECT_EQ(inactive.m_Queries, 0);
  // Every solver hears the cycle, active or not.
  EXPECT_EQ(inactive.Calls(), (std::vector<std::string>{"RenderBegin 0", "FrameBegin 0"}));
}

TEST_F(RenderCycle, TwoRenderingThreadsShareOneSolve) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The hook signals that Solve was entered and then blocks until the test lets it go. A promise
  // can be set only once, so a second Solve would throw here.
  m_Solver.m_SolveHook = [&] {
    entered.set_value();
    released.wait();
  };
  m_System.RenderBegin(0, 0);
  m_System.FrameBegin(0, nullptr, nullptr);

  ORV_SolverContext first = Query(0);
  ORV_SolverContext second = Query(0);
  // Atomic because the test reads it while the second thread may be writing it. The two plain
  // results are each written by one thread and read only after the joins.
  std::atomic<bool> secondDone{false};
  bool firstResult = false;
  bool secondResult = false;

  std::thread solving([&] { firstResult = m_System.FindRadiance(first); });
  entered.get_future().wait();  // the first thread now holds the solve lock inside Solve
  std::thread waiting([&] {
    secondResult = m_System.FindRadiance(second);
    secondDone = true;
  });
  // Gives the second thread time to reach the running solve. If it starts late, secondDone is
  // still false, so slow scheduling cannot make the check fail wrongly.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(secondDone) << "the second query must wait for the running solve";
  // Must come before the joins: the first thread is blocked in the hook, and joining it earlier
  // would hang the test.
  release.set_value();
  solving.join();
  waiting.join();

  EXPECT_TRUE(firstResult);
  EXPECT_TRUE(secondResult);
  EXPECT_EQ(m_Solver.m_Solves, 1);
  EXPECT_EQ(first.m_Radiance, m_Solver.m_Answer);
  EXPECT_EQ(second.m_Radiance, m_Solver.m_Answer);
}

TEST_F(RenderCycle, RenderEndWithoutRenderBeginIsIgnored) {
  // With automatic vertex colours on, a RenderEnd that went through would leave both a colour
  // update and a RenderEnd in the host's list.
  m_System.m_AutoVertexColors = true;
  m_System.RenderEnd(0);
  EXPECT_TRUE(m_Host->Calls().empty());
  EXPECT_TRUE(m_Solver.Calls().empty());
}

TEST_F(RenderCycle, RenderEndClosesTheTracerColoursVerticesThenEndsSolversAndHost) {
  ORV_TestRayAccelModule grid(0x6A171D72, "Grid");
  m_System.RegisterModule(&grid);
  // Registering the ray tracing module is enough for the system to have a tracer. The cast reaches
  // the test class with its close counter.
  auto* tracer = dynamic_cast<ORV_TestRayAccel*>(m_System.m_RayTracer);
  ASSERT_NE(tracer, nullptr);

  struct Case {
    bool autoVertexColors;
    std::vector<std::string> hostCalls;
  };
  const Case cases[] = {
      {false, {"RenderBegin 0", "ValidateEnvironment 0", "RenderEnd 960"}},
      {true, {"RenderBegin 0", "ValidateEnvironment 0", "UpdateVertexColors 960 automatic", "RenderEnd 960"}},
  };
  // Counts on across the cases because both use the same system and tracer; each render must add
  // exactly one close.
  int closes = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoVertexColors);
    m_Host->ClearCalls();
    m_System.m_AutoVertexColors = c.autoVertexColors;
    m_System.RenderBegin(0, 0);
    // Ends at another time than the render began, which shows that the colour update, the solver
    // and the host all receive the time of RenderEnd.
    m_System.RenderEnd(960);
    EXPECT_FALSE(m_System.IsSystemActive());
    EXPECT_EQ(m_Host->Calls(), c.hostCalls);
    EXPECT_EQ(tracer->m_Closes, ++closes);
    // The solver's list grows over both cases, so only its last entry is compared.
    EXPECT_EQ(m_Solver.Calls().back(), "RenderEnd 960");
  }
  // The tracer is closed, not destroyed: it serves the next render.
  EXPECT_EQ(m_System.m_RayTracer, tracer);
}

// Export is switched off only if both switches are on and the names match exactly, including case.
// Import stays as it was in every case.
TEST_F(RenderCycle, IdenticalImportAndExportFilesSwitchExportOff) {
  struct Case {
    const char* label;
    bool importOn;
    bool exportOn;
    const char* importFile;
    const char* exportFile;
    bool message;
  };
  const Case cases[] = {
      {"same names", true, true, "c:/sol/room.orv", "c:/sol/room.orv", true},
      {"names differ in case only", true, true, "room.orv", "ROOM.orv", false},
      {"different names", true, true, "a.orv", "b.orv", false},
      {"import off", false, true, "room.orv", "room.orv", false},
      {"export off", true, false, "room.orv", "room.orv", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new responder for each case starts with no messages, so the count below belongs to this
    // case alone.
    ORV_ScriptedResponder responder;
    ORV_ScopedResponder scoped(&responder);
    m_System.m_ImportSolution = c.importOn;
    // Has to be set anew in each round, since the first case leaves export switched off in the
    // shared system.
    m_System.m_ExportSolution = c.exportOn;
    m_System.m_ImportFile = c.importFile;
    m_System.m_ExportFile = c.exportFile;
    m_System.RenderBegin(0, 0);
    m_System.RenderEnd(0);

    if (c.message) {
      ASSERT_EQ(responder.Messages().size(), 1u);
      const ORV_Message& shown = responder.Messages()[0];
      EXPECT_EQ(shown.text, "Import file is the same as the Export file.\nNot using export.");
      EXPECT_EQ(shown.caption, "Orvane System Message");
      // Only the button part of the style is compared; the other style bits are left open.
      EXPECT_EQ(shown.style & ORV_MB_BUTTONMASK, ORV_MB_OK);
      EXPECT_EQ(shown.owner, m_Host->m_Root);
      EXPECT_FALSE(m_System.m_ExportSolution);
    } else {
      EXPECT_TRUE(responder.Messages().empty());
      EXPECT_EQ(m_System.m_ExportSolution, c.exportOn);
    }
    EXPECT_EQ(m_System.m_ImportSolution, c.importOn);
  }
}

TEST_F(RenderCycle, ExportSwitchedOffStaysOffForLaterRenders) {
  ORV_ScriptedResponder responder;
  ORV_ScopedResponder scoped(&responder);
  m_System.m_ImportSolution = m_System.m_ExportSolution = true;
  m_System.m_ImportFile = m_System.m_ExportFile = "room.orv";
  m_System.RenderBegin(0, 0);
  m_System.RenderEnd(0);
  m_System.RenderBegin(0, 0);
  m_System.RenderEnd(0);
  // The names are still equal in the second render, but export is already off, so there is no
  // clash left to report.
  EXPECT_EQ(responder.Messages().size(), 1u);
}

TEST_F(RenderCycle, WithoutAHostNoRenderBegins) {
  ORV_System bare;
  bare.SetHostInterface(nullptr);  // the system comes with a host interface of its own
  ORV_TestSolver solver;
  bare.RegisterModule(&solver);
  bare.RenderBegin(0, 0);
  EXPECT_FALSE(bare.IsSystemActive());
  // FrameBegin and RenderEnd must also cope with the missing host, and the solver must hear
  // nothing from any of the three calls.
  bare.FrameBegin(0, nullptr, nullptr);
  bare.RenderEnd(0);
  EXPECT_TRUE(solver.Calls().empty());
}

}  // namespace
