// A calculation with the preview drawing on its own thread after every step
// while the solver shoots and meshes: the preview draws, and the solution is
// bit for bit the one calculated without it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/CornellBox.h"
#include "host/Interface.h"
#include "interface/ORV_RadProgressDlg.h"
#include "tests/support/ProgressTestDoubles.h"
#include "tests/support/SolverTestScene.h"

namespace {

using namespace orv_solver_test;

// Solves the Cornell box for 30 steps with adaptive meshing; with a preview
// area the dialog opens with a preview that draws after every step.
struct PreviewSolve {
  explicit PreviewSolve(bool preview) : scope(&factory) {
    GetCOREInterface()->Reset();
    box = BuildCornellBox(GetCOREInterface());
    MakeCornellLampEmit(box.light);
    scene = std::make_unique<SolverScene>(60);
    ORV_System& s = scene->system;
    s.RegisterModule(&scene->solver);
    s.m_MaxSteps = 30;
    s.m_StopConvergence = 0.0f;
    s.m_DoMeshing = true;
    s.m_DoAdaptiveMeshing = true;
    s.m_PreviewUpdate = true;
    s.m_UpdateSteps = 1;
    factory.m_PreviewWidth = preview ? 64 : 0;
    factory.m_PreviewHeight = preview ? 48 : 0;
    RenderFrameZero(s, box.floor->GetName());
  }
  ~PreviewSolve() {
    scene->system.RenderEnd(0);
    scene.reset();
    GetCOREInterface()->Reset();
  }
  std::vector<float> Light() {
    std::vector<float> light;
    for (ORV_Instance* instance : scene->system.GetEnvironment()->m_Instances)
      for (ORV_Surface* s : instance->m_Surfaces)
        for (ORV_Vertex* v : s->m_Vertices)
          light.insert(light.end(), {v->m_Exitance.r, v->m_Exitance.g, v->m_Exitance.b});
    return light;
  }

  ORV_ScriptedViewFactory factory;
  ORV_ScopedProgressViewFactory scope;
  CornellBoxNodes box;
  std::unique_ptr<SolverScene> scene;
};

TEST(SolverWithPreviewTest, ThePreviewDrawsDuringTheSolveAndLeavesTheSolutionUnchanged) {
  std::vector<float> without, with;
  int drawn = 0;
  {
    PreviewSolve solve(false);
    without = solve.Light();
    EXPECT_EQ(solve.scene->system.GetProgressDlg()->GetPreview().GetDrawingsDone(), 0);
  }
  {
    PreviewSolve solve(true);
    with = solve.Light();
    drawn = solve.scene->system.GetProgressDlg()->GetPreview().GetDrawingsDone();
    EXPECT_EQ(solve.scene->system.m_StepsDone, 30);
  }
  EXPECT_GT(drawn, 0);
  ASSERT_FALSE(without.empty());
  EXPECT_EQ(with, without);
}

}  // namespace
