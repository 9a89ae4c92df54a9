// The renderer with the global illumination light on the built-in Cornell
// box: the frame's first shading request through the light runs the
// calculation, and the image then shows the solution's light, with the
// coloured walls' light on the white surfaces.

#include <gtest/gtest.h>

#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_Renderer.h"
#include "host/Bitmap.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "modules/ORV_UniformGridModule.h"
#include "tests/support/SolverTestScene.h"

namespace {

using namespace orv_solver_test;

TEST(RenderRadiosity, TheFirstShadingRequestSolvesAndTheImageShowsTheSolution) {
  GetCOREInterface()->Reset();
  CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  MakeCornellLampEmit(box.light);
  SolverScene scene(100);
  ORV_System& system = scene.system;
  system.RegisterModule(&scene.solver);
  ORV_UniformGridModule grid{&system};
  system.RegisterModule(&grid);
  system.m_MaxSteps = 30;
  system.m_StopConvergence = 0.0f;
  system.SetEnableOrvane(true, false);
  GetCOREInterface()->CreateObjectNode(new ORV_GlobalIllumLight(&system), "Global Illum");

  {
    ORV_Renderer renderer(&system);
    RendParams rp;
    rp.width = rp.height = 32;
    FrameRendParams frp;
    Bitmap bitmap(32, 32);
    ASSERT_TRUE(renderer.Open(GetCOREInterface()->GetRootNode(), box.camera, nullptr, rp, nullptr));
    EXPECT_FALSE(system.m_SolutionReady);
    ASSERT_EQ(renderer.Render(0, &bitmap, frp, nullptr), 1);
    EXPECT_TRUE(system.m_SolutionReady);
    EXPECT_EQ(system.m_StepsDone, 30);

    // The scene holds a light (the global illumination one): no default
    // light is added.
    EXPECT_EQ(renderer.NumLights(), 1);
    // The back wall in the middle is lit, and the red wall's pixels on the
    // left are red.
    const AColor back = bitmap.GetPixel(16, 12);
    EXPECT_GT(back.r + back.g + back.b, 0.05f);
    const AColor left = bitmap.GetPixel(1, 16);
    EXPECT_GT(left.r, 2.0f * left.g);
    renderer.Close(nullptr);
  }
  EXPECT_FALSE(system.IsSystemActive());
  GetCOREInterface()->Reset();
}

}  // namespace
