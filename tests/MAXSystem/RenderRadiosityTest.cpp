// The renderer with the global illumination light on the built-in Cornell
// box: the frame's first shading request through the light runs the
// calculation, and the image then shows the solution's light, with the
// coloured walls' light on the white surfaces.

#include <gtest/gtest.h>

#include <vector>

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

// The Cornell box solved and rendered with medium antialiasing and a
// reflection depth of 2 on the given number of threads: every pixel's
// channels.
std::vector<float> RenderedPixels(int threads) {
  GetCOREInterface()->Reset();
  CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  MakeCornellLampEmit(box.light);
  SolverScene scene(100);
  ORV_System& system = scene.system;
  system.m_ThreadCount = threads;
  system.RegisterModule(&scene.solver);
  ORV_UniformGridModule grid{&system};
  system.RegisterModule(&grid);
  system.m_MaxSteps = 20;
  system.m_StopConvergence = 0.0f;
  system.SetEnableOrvane(true, false);
  GetCOREInterface()->CreateObjectNode(new ORV_GlobalIllumLight(&system), "Global Illum");
  std::vector<float> pixels;
  {
    ORV_Renderer renderer(&system);
    renderer.Params().SetAntiAliasLevel(1);
    renderer.Params().SetRayTraceDepth(2);
    RendParams rp;
    rp.width = 40;
    rp.height = 30;
    FrameRendParams frp;
    Bitmap bitmap(40, 30);
    EXPECT_TRUE(renderer.Open(GetCOREInterface()->GetRootNode(), box.camera, nullptr, rp, nullptr));
    EXPECT_EQ(renderer.Render(0, &bitmap, frp, nullptr), 1);
    EXPECT_EQ(renderer.m_PrimaryRays, 40 * 30 * 5);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const AColor c = bitmap.GetPixel(x, y);
        pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
      }
    renderer.Close(nullptr);
  }
  GetCOREInterface()->Reset();
  return pixels;
}

TEST(RenderRadiosity, TheImageIsTheSameBitForBitOnOneAndOnManyThreads) {
  const std::vector<float> one = RenderedPixels(1);
  double light = 0.0;
  for (float v : one) light += v;
  EXPECT_GT(light, 40.0 * 30.0 * 0.1);
  for (int threads : {4, 9}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(RenderedPixels(threads), one);
  }
}

}  // namespace
