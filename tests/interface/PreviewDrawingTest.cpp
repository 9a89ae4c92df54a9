// The preview draws the environment on its own thread: the frame buffer and
// the presented image hold the light, the unsent energy, transparency and
// the wireframe overlay; a request while a drawing is at work is dropped; a
// cancelled calculation draws nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Orv_Window.h"
#include "tests/interface/ORV_GLTestSurface.h"
#include "tests/support/ORV_PreviewTestScene.h"

namespace {

class PreviewDrawingTest : public ::testing::Test {
 protected:
  // The skip in ORV_REQUIRE_GL returns from SetUp, and gtest then leaves out the test body.
  // m_Scene is a member, so it has already been constructed by then, even on a machine without
  // OpenGL.
  void SetUp() override { ORV_REQUIRE_GL(); }
  ORV_PreviewTestScene m_Scene;
};

// One drawing setup and the bytes expected in each pixel; alpha is not compared.
struct FillCase {
  bool showSolution;
  float opacity;
  uint8_t red, green, blue;
};

TEST_F(PreviewDrawingTest, EveryPixelShowsTheLightOrTheUnsentEnergyAndTransparencyBlendsWithBlack) {
  // Light's first colour shows with m_ShowSolution on, its second with it off. At opacity 0.5 over
  // black, green is 0.5 * 255 = 127.5, so rounding to 127 or 128 both pass the tolerance of 1.
  const FillCase cases[] = {{true, 1.0f, 0, 255, 0}, {false, 1.0f, 255, 0, 0}, {true, 0.5f, 0, 128, 0}};
  m_Scene.Light(ORV_Color3(0.0f, 1.0f, 0.0f), ORV_Color3(1.0f, 0.0f, 0.0f));
  for (const FillCase& c : cases) {
    m_Scene.m_System.m_ShowSolution = c.showSolution;
    m_Scene.m_Instance->m_Surfaces[0]->m_Opacity = c.opacity;
    m_Scene.Draw();
    const std::vector<uint32_t> pixels = m_Scene.ReadBack();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(ORV_PreviewTestScene::kWidth * ORV_PreviewTestScene::kHeight));
    // ASSERT ends the test at the first wrong pixel; EXPECT would report a failure for each one.
    for (uint32_t p : pixels) {
      ASSERT_NEAR(Orv_Red(p), c.red, 1) << c.showSolution << " " << c.opacity;
      ASSERT_NEAR(Orv_Green(p), c.green, 1) << c.showSolution << " " << c.opacity;
      ASSERT_NEAR(Orv_Blue(p), c.blue, 1) << c.showSolution << " " << c.opacity;
    }
  }
}

TEST_F(PreviewDrawingTest, TheFinishedFrameIsPresentedToTheWindowAndPainted) {
  m_Scene.Light(ORV_Color3(0.0f, 0.0f, 1.0f), ORV_Color3());
  m_Scene.Draw();
  ORV_PlainWindowHandle window = m_Scene.Preview().GetHandle();
  int width = 0, height = 0;
  const std::vector<uint32_t> shown = Orv_GetPresentedImage(window, width, height);
  EXPECT_EQ(width, ORV_PreviewTestScene::kWidth);
  EXPECT_EQ(height, ORV_PreviewTestScene::kHeight);
  // Comparing whole vectors requires the presented image to have the same row order and channel
  // layout as the frame buffer read back, not just the same colours.
  EXPECT_EQ(shown, m_Scene.ReadBack());
  EXPECT_EQ(Orv_Blue(shown[0]), 255);
  EXPECT_EQ(Orv_GetPaintCount(window), 1);
}

TEST_F(PreviewDrawingTest, TheWireframeOverlayOutlinesElementsInTheInverseOfTheirLight) {
  m_Scene.Light(ORV_Color3(1.0f, 0.0f, 0.0f), ORV_Color3());
  m_Scene.m_System.m_OverlayWireframe = true;
  m_Scene.Draw();
  int outline = 0, fill = 0;
  for (uint32_t p : m_Scene.ReadBack()) {
    // The inverse of red (255, 0, 0) is (0, 255, 255). Both tests are exact, so a pixel of a mixed
    // colour counts as neither outline nor fill.
    if (Orv_Red(p) == 0 && Orv_Green(p) == 255 && Orv_Blue(p) == 255) ++outline;
    if (Orv_Red(p) == 255 && Orv_Green(p) == 0 && Orv_Blue(p) == 0) ++fill;
  }
  EXPECT_GT(outline, ORV_PreviewTestScene::kHeight);  // at least the diagonal
  // The overlay must leave most of what it outlines visible, so the light still outnumbers the
  // lines.
  EXPECT_GT(fill, outline);
}

TEST_F(PreviewDrawingTest, TheSourcePatchIsMarkedOverItsElements) {
  m_Scene.Light(ORV_Color3(0.2f, 0.2f, 0.2f), ORV_Color3());
  // The light is 0.2 * 255 = 51 in each channel. The threshold of 60 lies above that plus
  // rounding, so a counted pixel must come from the marker.
  m_Scene.m_System.m_Shooter = m_Scene.Patch(1);
  m_Scene.Draw();
  int marked = 0;
  for (uint32_t p : m_Scene.ReadBack())
    if (Orv_Red(p) > 60 || Orv_Green(p) > 60 || Orv_Blue(p) > 60) ++marked;
  EXPECT_GT(marked, 0);
  m_Scene.m_System.m_ShowSourcePatch = false;
  m_Scene.Draw();
  // The second drawing must also clear the marks of the first: red is back at 51 in every pixel.
  for (uint32_t p : m_Scene.ReadBack()) ASSERT_NEAR(Orv_Red(p), 51, 1);
}

TEST_F(PreviewDrawingTest, ARequestWhileADrawingIsAtWorkIsDroppedAndReturnsAtOnce) {
  m_Scene.Light(ORV_Color3(0.0f, 1.0f, 0.0f), ORV_Color3());
  m_Scene.Dialog().StartProgress(&m_Scene.m_System);
  ORV_RenderWindow& preview = m_Scene.Preview();
  {
    // The calculation holds the environment: the first drawing waits for it.
    ORV_Lock hold(m_Scene.m_System.m_EnvironmentLock);
    m_Scene.Dialog().RenderPreview();
    // Both polling loops share this deadline, so a drawing that never starts or a request that is
    // never dropped fails an expectation and does not hang the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!preview.IsRendering() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(preview.IsRendering());
    m_Scene.Dialog().RenderPreview();
    m_Scene.Dialog().RenderPreview();
    while (preview.GetDroppedDrawings() < 2 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(preview.GetDroppedDrawings(), 2);
    // Nothing may be painted while the environment is held, neither by the waiting drawing nor by
    // the dropped requests.
    EXPECT_EQ(Orv_GetPaintCount(preview.GetHandle()), 0);
  }
  preview.WaitForDrawings();
  EXPECT_FALSE(preview.IsRendering());
  EXPECT_EQ(Orv_GetPaintCount(preview.GetHandle()), 1);
  // The next request after it draws the current state.
  m_Scene.Light(ORV_Color3(1.0f, 0.0f, 0.0f), ORV_Color3());
  m_Scene.Draw();
  // One paint from the drawing that waited and one from this Draw. A total of 3 or 4 would mean
  // the dropped requests had been queued.
  EXPECT_EQ(Orv_GetPaintCount(preview.GetHandle()), 2);
  EXPECT_EQ(Orv_Red(m_Scene.ReadBack()[0]), 255);
}

TEST_F(PreviewDrawingTest, RefreshAndResetViewEachDrawTheCurrentState) {
  m_Scene.Light(ORV_Color3(0.0f, 1.0f, 0.0f), ORV_Color3());
  m_Scene.Dialog().StartProgress(&m_Scene.m_System);
  ORV_ViewRecord& view = m_Scene.m_Factory.Last();
  view.Click(ORV_IDC_RAD_REFRESH, false);
  m_Scene.Preview().WaitForDrawings();
  // A count of 1 also shows that opening the dialog draws nothing by itself. The light changes
  // between the clicks, so the second colour cannot be left over from the first drawing.
  EXPECT_EQ(m_Scene.Preview().GetDrawingsDone(), 1);
  EXPECT_EQ(Orv_Green(m_Scene.ReadBack()[0]), 255);
  m_Scene.Light(ORV_Color3(0.0f, 0.0f, 1.0f), ORV_Color3());
  view.Click(ORV_IDC_RAD_RESETVIEW, false);
  m_Scene.Preview().WaitForDrawings();
  EXPECT_EQ(m_Scene.Preview().GetDrawingsDone(), 2);
  EXPECT_EQ(Orv_Blue(m_Scene.ReadBack()[0]), 255);
}

TEST_F(PreviewDrawingTest, ACancelledCalculationDrawsNothing) {
  m_Scene.Light(ORV_Color3(0.0f, 1.0f, 0.0f), ORV_Color3());
  m_Scene.Dialog().StartProgress(&m_Scene.m_System);
  m_Scene.Dialog().SetCancel(true);
  m_Scene.Draw();
  EXPECT_EQ(Orv_GetPaintCount(m_Scene.Preview().GetHandle()), 0);
  // Alpha is the top byte, so this value is opaque black: the green light never reached the frame
  // buffer.
  for (uint32_t p : m_Scene.ReadBack()) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(PreviewDrawingTest, ThePreviewLivesWhileTheDialogIsOpen) {
  m_Scene.Dialog().StartProgress(&m_Scene.m_System);
  ORV_PlainWindowHandle window = m_Scene.Preview().GetHandle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Orv_GetWindowTitle(window), "Render");
  EXPECT_EQ(Orv_GetWindowParent(window), m_Scene.m_Factory.m_Window);
  EXPECT_TRUE(Orv_GetWindowStyle(window) & ORV_WS_CHILD);
  m_Scene.Dialog().EndProgress();
  // The preview object outlives its window, so it can still be asked after the dialog has closed;
  // it then has no handle and no device.
  EXPECT_EQ(m_Scene.Preview().GetHandle(), nullptr);
  EXPECT_FALSE(m_Scene.Preview().GetDevice().IsSetUp());
}

}  // namespace

// A plain TEST without the fixture, so it also runs where OpenGL is missing. The width has to be 0
// before StartProgress, which decides whether a preview window is made.
TEST(PreviewWithoutArea, AViewWithoutAPreviewAreaGetsNoPreviewWindow) {
  ORV_PreviewTestScene scene;
  scene.m_Factory.m_PreviewWidth = 0;
  scene.Dialog().StartProgress(&scene.m_System);
  ASSERT_TRUE(scene.Dialog().IsOpen());
  EXPECT_EQ(scene.Preview().GetHandle(), nullptr);
  scene.Dialog().RenderPreview();  // nothing to draw on, and no crash
  scene.Preview().WaitForDrawings();
}
