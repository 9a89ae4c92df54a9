// The whole calculation through the render cycle on the built-in Cornell box:
// the first radiance query of a frame solves, later queries read the
// solution, emission is the emitting material's at every patch, a render
// repeats bit for bit, and a continued calculation keeps its meshes.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "environment/ORV_Element.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "interface/ORV_ProgressView.h"
#include "interface/ORV_RadProgressDlg.h"
#include "modules/ORV_IOWorker.h"
#include "modules/ORV_SolverContext.h"
#include "platform/Orv_MessageBox.h"
#include "tests/support/ProgressTestDoubles.h"
#include "tests/support/SolverTestScene.h"

namespace {

using namespace orv_solver_test;

// Gives each test its own Cornell box, system and solver. Render drives a whole render of frame 0,
// while tests that need a stage on its own call RenderBegin, FrameBegin and then Prepare or Solve
// themselves.
class SolverSolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_Box = BuildCornellBox(GetCOREInterface());
    MakeCornellLampEmit(m_Box.light);
    m_Scene = std::make_unique<SolverScene>(150);
    System().RegisterModule(&m_Scene->solver);
    // With a convergence threshold of 0 the step limit is what ends a run, so the tests can expect
    // exact step and shot counts.
    System().m_MaxSteps = 25;
    System().m_StopConvergence = 0.0f;
  }
  // The render has to end while m_Scene still exists, because System() reaches through it. The
  // interface is reset last, once the scene built on its nodes is gone.
  void TearDown() override {
    System().RenderEnd(0);
    m_Scene.reset();
    GetCOREInterface()->Reset();
  }
  ORV_System& System() { return m_Scene->system; }
  ORV_ProgressiveRadiosity& Solver() { return m_Scene->solver; }

  // One render of frame 0 with a query on the floor; returns its answer.
  ORV_Color3 Render() { return RenderFrameZero(System(), m_Box.floor->GetName()); }

  // Flattens the red, green and blue exitance of every vertex in instance, surface and vertex
  // order. Two results therefore match only if the mesh order matches as well as the light.
  std::vector<float> Light() {
    std::vector<float> light;
    for (ORV_Instance* instance : System().GetEnvironment()->m_Instances)
      for (ORV_Surface* s : instance->m_Surfaces)
        for (ORV_Vertex* v : s->m_Vertices)
          light.insert(light.end(), {v->m_Exitance.r, v->m_Exitance.g, v->m_Exitance.b});
    return light;
  }

  // Looks the lamp up by its node name, so it finds something only after the environment has been
  // built; callers check for null.
  ORV_Instance* LightInstance() { return System().GetEnvironment()->GetInstanceByName(m_Box.light->GetName()); }

  CornellBoxNodes m_Box;
  std::unique_ptr<SolverScene> m_Scene;
};

TEST_F(SolverSolveTest, TheFirstQueryOfAFrameSolvesAndLaterOnesReadTheSolution) {
  const ORV_Color3 answer = Render();
  EXPECT_GT(answer.r + answer.g + answer.b, 0.0f);
  EXPECT_TRUE(Solver().IsFrameReady());
  EXPECT_TRUE(System().m_SolutionReady);
  EXPECT_FALSE(System().IsRunning());
  EXPECT_FALSE(Solver().IsOpen());
  EXPECT_EQ(System().GetEnvironment()->m_ValidState, ORV_ENV_VALID);
  EXPECT_EQ(System().m_StepsDone, 25);
  // The step count ends one above the number of shots: shots are made at steps 1 to 24, and
  // reaching 25 ends the run.
  EXPECT_EQ(m_Scene->hemicube.m_Shots, 24);
  EXPECT_EQ(System().GetEnvironment()->m_Instances.Count(), 8);

  // Asks the system directly, without beginning another render or frame, so the answer has to come
  // from the solution already held.
  ORV_SolverContext again = FrameZeroQuery(m_Box.floor->GetName());
  ASSERT_TRUE(System().FindRadiance(again));
  EXPECT_TRUE(again.m_Radiance == answer);
  EXPECT_EQ(m_Scene->hemicube.m_Shots, 24);  // no second solve

  // Ending the render withdraws the frame's readiness, although the frame was solved a moment
  // before.
  System().RenderEnd(0);
  EXPECT_FALSE(Solver().IsFrameReady());
}

TEST_F(SolverSolveTest, EveryPatchOfAnEmitterStartsWithTheEmissionAtThePatch) {
  System().RenderBegin(0, 0);
  System().FrameBegin(0, nullptr, nullptr);
  // Prepare opens the environment but shoots nothing, so m_Unshot still holds the starting
  // emission. After a full solve the shots would have changed it.
  ASSERT_TRUE(Solver().Prepare(0));
  ORV_Instance* light = LightInstance();
  ASSERT_NE(light, nullptr);
  ASSERT_GE(light->m_Patches.Count(), 2);
  for (ORV_Patch* p : light->m_Patches) {
    // Not divided by the number of patches the light is made of.
    EXPECT_TRUE(p->m_Unshot == ORV_Color3(17.0f, 12.0f, 4.0f));
    EXPECT_NE(p->m_State & ORV_PATCH_DIRECTSOURCE, 0);
  }
  for (ORV_Instance* instance : System().GetEnvironment()->m_Instances)
    if (instance != light) {
      for (ORV_Patch* p : instance->m_Patches) EXPECT_EQ(p->m_State & ORV_PATCH_DIRECTSOURCE, 0);
    }
  EXPECT_TRUE(Solver().IsOpen());
  EXPECT_TRUE(Solver().GetDistributor()->IsInitialized());
  // Solve closes the environment itself, but after a bare Prepare it is still open and has to be
  // closed here.
  Solver().CloseEnvironment();
}

TEST_F(SolverSolveTest, ARenderRepeatsBitForBit) {
  Render();
  const std::vector<float> first = Light();
  // Without this reset the second pass could read the finished solution instead of calculating it
  // again, and the comparison would prove nothing.
  System().Reset();
  Render();
  const std::vector<float> second = Light();
  ASSERT_EQ(first.size(), second.size());
  // Compares bytes, not values, so a difference in the last bit fails. The size check above must
  // come first, since memcmp reads first.size() floats from both arrays.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(SolverSolveTest, TheSolutionIsTheSameBitForBitOnOneAndOnManyThreads) {
  // Adaptive refinement on: the mesh itself follows the light of every step.
  System().m_DoAdaptiveMeshing = true;
  System().m_ThreadCount = 1;
  Render();
  const std::vector<float> one = Light();
  for (int threads : {3, 12}) {
    SCOPED_TRACE(threads);
    System().Reset();
    System().m_ThreadCount = threads;
    Render();
    const std::vector<float> many = Light();
    // Refinement depends on the light, so a result that varied with the threads could change the
    // number of vertices too. This must be ruled out before the bytes are compared.
    ASSERT_EQ(one.size(), many.size());
    EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(float)), 0);
  }
}

TEST_F(SolverSolveTest, AContinuedCalculationKeepsItsMeshesAndStartsFromFreshEmission) {
  System().m_DoMeshing = true;
  System().m_UseMinSubs = true;
  System().m_MinSubdivisions = 1;
  System().m_DoAdaptiveMeshing = false;
  std::vector<ORV_Color3> firstSources;
  // Records the source energy just before each shot, so the front entry is what the first shooter
  // of a run sends out.
  m_Scene->hemicube.m_BeforeShot = [&](ORV_Patch*) { firstSources.push_back(System().m_SourceEnergy); };
  Render();
  ORV_Environment& env = *System().GetEnvironment();
  // One minimum subdivision cuts each element into four, which gives four elements for every
  // patch.
  EXPECT_EQ(env.NumElements(), 4 * env.NumPatches());
  // One more split that building the environment again would not repeat.
  ORV_Patch* floor = env.GetInstanceByName(m_Box.floor->GetName())->m_Patches[0];
  env.SubdivideElement(0, floor->m_Elements[0]);
  env.FixMeshing();
  const int32_t elements = env.NumElements();
  EXPECT_GT(elements, 4 * env.NumPatches());
  ASSERT_FALSE(firstSources.empty());
  const ORV_Color3 firstShot = firstSources.front();
  // The lamp is made of two patches; its energy moves with the shot.
  EXPECT_TRUE(firstShot == ORV_Color3(17.0f, 12.0f, 4.0f));

  // Clears the light but keeps the mesh, unlike a full reset. The element count compared below
  // includes the extra split, so a rebuilt environment would show up as a smaller number.
  System().ResetIllumination();
  // Drops the first run's entries, otherwise front() would still return the old first shot and the
  // comparison would pass without testing anything.
  firstSources.clear();
  Render();
  EXPECT_EQ(env.NumElements(), elements);
  ASSERT_FALSE(firstSources.empty());
  EXPECT_TRUE(firstSources.front() == firstShot);
  // The render uses up the continue flag, and the steps are counted from the start again, not
  // added to the first 25.
  EXPECT_FALSE(System().m_ContinueCalculations);
  EXPECT_EQ(System().m_StepsDone, 25);
}

// With contact levels, the initial meshing also refines the floor where the
// blocks stand on it.
TEST_F(SolverSolveTest, ContactLevelsRefineTheMeshWhereObjectsStandOnSurfaces) {
  System().m_DoMeshing = true;
  System().m_UseMinSubs = true;
  System().m_MinSubdivisions = 1;
  System().m_DoAdaptiveMeshing = false;
  System().m_ContactLevels = 2;
  Render();
  ORV_Environment& env = *System().GetEnvironment();
  EXPECT_GT(env.NumElements(), 4 * env.NumPatches());
  const ORV_Instance* floor = env.GetInstanceByName(m_Box.floor->GetName());
  ASSERT_NE(floor, nullptr);
  // Counts floor elements smaller than a quarter of their patch, with 1% slack for rounding. For a
  // patch of area 1600 the uniform split gives 400 and the limit is 396, so only elements split
  // again, of area 100, are counted.
  int finer = 0;
  for (const ORV_Patch* p : floor->m_Patches)
    for (const ORV_Element* e : p->m_Elements)
      if (e->m_Area < p->m_Area / 4.0f * 0.99f) ++finer;
  EXPECT_GT(finer, 0);
  // Without contact levels the same meshing gives four elements a patch
  // (AContinuedCalculationKeepsItsMeshesAndStartsFromFreshEmission).
}

TEST_F(SolverSolveTest, AnEnvironmentThatCannotBeBuiltIsReportedWithItsErrorText) {
  ORV_ScriptedResponder responder;
  ORV_ScopedResponder scope(&responder);
  // A cancel that arrives as the calculation opens makes the parser fail.
  m_Scene->hemicube.m_OnCreate = [&] { System().GetProgressDlg()->SetCancel(true); };
  for (const char* error : {"", "Object Box has no mesh."}) {
    System().m_ErrorText = error;
    // The scene and responder serve both rounds, so earlier messages are removed to let the count
    // below cover this round alone.
    responder.Clear();
    Render();
    // A failed build leaves an environment without instances that is still marked valid. The
    // failure shows in the solver instead, which is closed and has no frame ready.
    EXPECT_EQ(System().GetEnvironment()->m_Instances.Count(), 0);
    EXPECT_EQ(System().GetEnvironment()->m_ValidState, ORV_ENV_VALID);
    EXPECT_FALSE(Solver().IsOpen());
    EXPECT_FALSE(Solver().IsFrameReady());
    EXPECT_FALSE(System().IsRunning());
    EXPECT_EQ(m_Scene->hemicube.m_Shots, 0);
    if (*error == 0) {
      EXPECT_TRUE(responder.Messages().empty());
    } else {
      ASSERT_EQ(responder.Messages().size(), 1u);
      // The reporting code puts "ERROR: " in front, so m_ErrorText is stored without it.
      EXPECT_EQ(responder.Messages()[0].text, "ERROR: Object Box has no mesh.");
      EXPECT_EQ(responder.Messages()[0].caption, "ORVANE ERROR");
    }
  }
}

// A progress view that keeps every status line shown, in order.
class StatusHistoryFactory : public ORV_ProgressViewFactory {
 public:
  class View : public ORV_ScriptedProgressView {
   public:
    View(std::vector<std::string>* history)
        : ORV_ScriptedProgressView(std::make_shared<ORV_ViewRecord>(), Orv_TestWindow(0x300), true),
          m_History(history) {}
    void SetItemText(int id, const char* text) override {
      // Keeps only the status control's text and drops a line equal to the one before it. A, A, B,
      // A is stored as A, B, A, so a stage that comes back later is still seen.
      if (id == ORV_IDC_RAD_STATUS && (m_History->empty() || m_History->back() != text)) m_History->push_back(text);
      ORV_ScriptedProgressView::SetItemText(id, text);
    }

   private:
    std::vector<std::string>* m_History;
  };
  std::unique_ptr<ORV_ProgressView> CreateView(int dialogId) override {
    if (dialogId != ORV_IDD_RADPROGRESS) return nullptr;
    return std::make_unique<View>(&m_History);
  }
  // Held by the factory and not by the view, so the lines can still be read after the view is
  // gone. The factory must outlive its views, which write through a pointer to it.
  std::vector<std::string> m_History;
};

TEST_F(SolverSolveTest, TheStatusLineFollowsEveryStageOfTheCalculation) {
  StatusHistoryFactory factory;
  ORV_ScopedProgressViewFactory scope(&factory);
  // These switches bring in the optional stages whose lines are expected below; a stage left off
  // would not report itself.
  System().m_DoMeshing = true;
  System().m_UseMinSubs = true;
  System().m_MinSubdivisions = 1;
  System().m_UseMaxArea = true;
  System().m_MaxSurfaceArea = 20000.0f;
  System().m_DoAdaptiveMeshing = true;
  System().m_AdaptiveTolerance = 0.01f;
  System().m_MinSurfaceArea = 1000.0f;
  System().m_StandardLights = true;
  System().m_PreviewUpdate = true;
  System().m_UpdateSteps = 3;
  System().m_MaxSteps = 5;
  Render();
  const std::vector<std::string> expected = {"Preparing Environment...",
                                             "Performing Initial Meshing...",
                                             "Meshing: Minimum Element Subdivisions",
                                             "Meshing: Maximum Element Surface Areas",
                                             "Adding Standard Light Contributions...",
                                             "Finished Preparing Environment.",
                                             "Calculating Global Illumination Step...",
                                             "Adaptive Meshing...",
                                             "Fixing Mesh...",
                                             "Rendering Preview...",
                                             "Closing Environment...",
                                             "Finished Closing Environment."};
  // Each stage's line appears, in this order (other parts add lines between).
  size_t at = 0;
  // The search only moves forward, so a line that appears too early does not count. Once one line
  // is missing, the position stays at the end and every later line fails as well.
  for (const std::string& line : expected) {
    while (at < factory.m_History.size() && factory.m_History[at] != line) ++at;
    EXPECT_LT(at, factory.m_History.size()) << line;
  }
  EXPECT_EQ(factory.m_History.back(), "Finished Closing Environment.");
}

// A solution-file worker standing in for an importer or exporter: answers
// from a field and records the frames it was asked to move.
struct WorkerLog {
  std::vector<int32_t> frames;
  std::vector<int32_t> stepsAtTransfer;
};

class FakeWorker : public ORV_IOWorker {
 public:
  FakeWorker(WorkerLog* log, bool answer, ORV_System* system) : m_Log(log), m_Answer(answer), m_System(system) {}
  bool IsOpen() override { return true; }
  bool Close() override { return true; }
  bool Open(const ORV_IOParams&) override { return true; }
  // Logs the step count on entry, before a successful transfer overwrites it with 10. The export
  // test relies on this order to see the solver's own count.
  bool TransferFrame(int32_t frame, ORV_Environment*) override {
    m_Log->frames.push_back(frame);
    m_Log->stepsAtTransfer.push_back(m_System->m_StepsDone);
    if (m_Answer) m_System->m_StepsDone = 10;  // as a stored solution brings its progress
    return m_Answer;
  }
  const char* GetFileDescription() override { return "Test"; }
  const char* GetFilePattern() override { return "*.test"; }
  bool CheckExtension(const char*) override { return false; }

 private:
  WorkerLog* m_Log;
  bool m_Answer;
  ORV_System* m_System;
};

TEST_F(SolverSolveTest, AStoredSolutionOfTheFrameTakesThePlaceOfTheCalculation) {
  struct Case {
    bool imported;
    bool continued;
    int shots;
  } cases[] = {{true, false, 0}, {false, false, 24}, {true, true, 14}};  // continued: steps 11 to 24
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "imported " << c.imported << " continued " << c.continued);
    // All cases share one hemicube, so its counter has to start from zero each time.
    m_Scene->hemicube.m_Shots = 0;
    System().RenderEnd(0);
    System().RenderBegin(0, 0);
    System().FrameBegin(0, nullptr, nullptr);
    WorkerLog log;
    System().m_Importer = new FakeWorker(&log, c.imported, &System());
    System().m_ContinueCalculations = c.continued;
    Solver().Solve(0);
    // The importer is asked exactly once for frame 0 in every case, even when it answers false and
    // the solver has to calculate.
    EXPECT_EQ(log.frames, std::vector<int32_t>{0});
    // A successful import alone leaves nothing to shoot, and a refused one leads to the full 24
    // shots. When continued, the imported count of 10 leaves 24 - 10 = 14.
    EXPECT_EQ(m_Scene->hemicube.m_Shots, c.shots);
    EXPECT_TRUE(Solver().IsFrameReady());
    EXPECT_TRUE(System().m_SolutionReady);
    EXPECT_FALSE(System().IsRunning());
  }
}

TEST_F(SolverSolveTest, TheFinishedSolutionIsExportedAsItsFrame) {
  System().RenderBegin(0, 0);
  System().FrameBegin(0, nullptr, nullptr);
  WorkerLog log;
  System().m_Exporter = new FakeWorker(&log, true, &System());
  Solver().Solve(0);
  EXPECT_EQ(log.frames, std::vector<int32_t>{0});
  // A count of 25 at the moment of transfer shows that the export comes after the last step.
  EXPECT_EQ(log.stepsAtTransfer, std::vector<int32_t>{25});
}

}  // namespace
