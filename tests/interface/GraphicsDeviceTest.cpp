// The graphics device on a headless context: what it draws reads back, and
// every mode number maps to its library state or changes nothing.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "interface/ORV_GraphicsDevice.h"
#include "tests/interface/ORV_GLTestSurface.h"

namespace {

// Draws through ORV_GraphicsDevice on a 16 by 16 headless surface and checks the outcome either by
// reading the pixels back or by asking OpenGL for its state. SetUp attaches the device and begins
// drawing, which makes the context current, so test bodies can call gl functions directly;
// TearDown ends the drawing. Each test has its own surface and device, so modes set in one do not
// reach the next. The lifetime test at the end stays outside the fixture because it needs a device
// that is not set up yet.
class GraphicsDeviceTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 16;
  void SetUp() override {
    ORV_REQUIRE_GL();
    ASSERT_NE(m_Surface.Get(), nullptr);
    // Setup must come before BeginDraw. Both are fatal on failure, since without a current context
    // the gl calls in the tests have nothing to act on.
    ASSERT_TRUE(m_Device.SetupDevice(m_Surface.Get()));
    ASSERT_TRUE(m_Device.BeginDraw());
  }
  // GoogleTest calls this even after a failed SetUp or test body, so EndDraw also runs when a test
  // stopped half way.
  void TearDown() override { m_Device.EndDraw(); }

  static GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
  }
  std::vector<uint32_t> Pixels() {
    // One 32-bit value a pixel, sized from the device's stored viewport and not from kSize.
    std::vector<uint32_t> pixels(static_cast<size_t>(m_Device.GetWidth() * m_Device.GetHeight()));
    m_Device.CopyFrameBuffer(pixels.data());
    return pixels;
  }
  // A triangle covering the whole default view ([-1, 1] squared), counter-clockwise.
  void CoverWithTriangle() {
    m_Device.BeginDrawMode(4);
    // The long side runs from (3, -1) to (-1, 3) along x + y = 2 and so passes through the corner
    // (1, 1). The whole square is inside, and clipping removes the rest.
    m_Device.AddVertex(-1.0f, -1.0f, 0.0f);
    m_Device.AddVertex(3.0f, -1.0f, 0.0f);
    m_Device.AddVertex(ORV_Vector3(-1.0f, 3.0f, 0.0f));
    m_Device.EndDrawMode();
  }

  ORV_GLTestSurface m_Surface{kSize, kSize};
  ORV_GraphicsDevice m_Device;
};

TEST_F(GraphicsDeviceTest, SetupLeavesThePreviewStartingStateAndAClearedBlackFrame) {
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  // Opaque black: alpha is in the top byte and the three colours are 0.
  for (uint32_t p : Pixels()) ASSERT_EQ(p, 0xFF000000u);
  EXPECT_EQ(m_Device.GetWidth(), kSize);
  EXPECT_FLOAT_EQ(m_Device.GetAspect(), 1.0f);
}

TEST_F(GraphicsDeviceTest, ATriangleInTheCurrentColourReadsBackInEveryPixel) {
  // The uint8_t braces pick the overload that takes bytes from 0 to 255; the float one takes 0 to
  // 1.
  m_Device.SetColor(uint8_t{255}, uint8_t{128}, uint8_t{0}, uint8_t{255});
  CoverWithTriangle();
  for (uint32_t p : Pixels()) {
    ASSERT_EQ(Orv_Red(p), 255);
    ASSERT_EQ(Orv_Green(p), 128);
    ASSERT_EQ(Orv_Blue(p), 0);
  }
}

TEST_F(GraphicsDeviceTest, ClockwiseTrianglesAreCulledAsBackFaces) {
  m_Device.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  m_Device.BeginDrawMode(4);
  // The covering triangle with its last two corners swapped, which turns it clockwise and makes it
  // a back face.
  m_Device.AddVertex(-1.0f, -1.0f, 0.0f);
  m_Device.AddVertex(-1.0f, 3.0f, 0.0f);
  m_Device.AddVertex(3.0f, -1.0f, 0.0f);
  m_Device.EndDrawMode();
  for (uint32_t p : Pixels()) ASSERT_EQ(p, 0xFF000000u);
  // The same triangle is drawn again with culling off, which proves that culling and not its
  // position kept it from showing.
  m_Device.EnableCulling(false);
  m_Device.BeginDrawMode(4);
  m_Device.AddVertex(-1.0f, -1.0f, 0.0f);
  m_Device.AddVertex(-1.0f, 3.0f, 0.0f);
  m_Device.AddVertex(3.0f, -1.0f, 0.0f);
  m_Device.EndDrawMode();
  EXPECT_EQ(Pixels()[0], 0xFFFFFFFFu);
}

TEST_F(GraphicsDeviceTest, AddBlendingSumsTwoLayers) {
  // Both layers lie at depth 0, where a strict depth test would reject the second.
  m_Device.EnableDepthBuffer(false);
  m_Device.SetBlendMode(3);
  m_Device.SetColor(0.25f, 0.0f, 0.5f, 1.0f);
  CoverWithTriangle();
  m_Device.SetColor(0.25f, 0.5f, 0.0f, 1.0f);
  CoverWithTriangle();
  // Index 128 is the first pixel of row 8. Red is 0.25 + 0.25, green 0 + 0.5 and blue 0.5 + 0, so
  // each comes to 0.5 or about 128, with 1 allowed for rounding.
  const uint32_t p = Pixels()[kSize * kSize / 2];
  EXPECT_NEAR(Orv_Red(p), 128, 1);
  EXPECT_NEAR(Orv_Green(p), 128, 1);
  EXPECT_NEAR(Orv_Blue(p), 128, 1);
}

struct BlendCase {
  uint32_t mode;
  GLint source, destination;
};

TEST_F(GraphicsDeviceTest, EachBlendModeSetsItsFactorsAndTurnsBlendingOn) {
  const BlendCase cases[] = {{1, GL_DST_COLOR, GL_ZERO},
                             {2, GL_DST_COLOR, GL_SRC_COLOR},
                             {3, GL_ONE, GL_ONE},
                             {4, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}};
  for (const BlendCase& c : cases) {
    // Mode 0 switches blending off first, so the check below shows that the mode itself turned it
    // on and not the round before.
    m_Device.SetBlendMode(0);
    m_Device.SetBlendMode(c.mode);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << c.mode;
    EXPECT_EQ(Integer(GL_BLEND_SRC), c.source) << c.mode;
    EXPECT_EQ(Integer(GL_BLEND_DST), c.destination) << c.mode;
  }
  m_Device.SetBlendMode(0);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(GraphicsDeviceTest, NumbersOutsideTheModeTablesChangeNothing) {
  m_Device.SetBlendMode(4);
  // Each part sets a valid mode and then one outside the table, and expects the valid one to
  // remain.
  m_Device.SetBlendMode(7);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(Integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  m_Device.SetShadeMode(0);
  m_Device.SetShadeMode(2);
  EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_FLAT);
  m_Device.SetPolygonMode(1, 1);
  m_Device.SetPolygonMode(3, 9);
  // OpenGL answers this query with two values, front and back, so the array needs room for both.
  GLint modes[2] = {0, 0};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_LINE);
  EXPECT_EQ(modes[1], GL_LINE);
  // Mode 9 begins no primitive, so vertices and the end that follow are errors
  // of the library, not a drawing.
  m_Device.SetPolygonMode(2, 2);
  // White on a black frame, so that anything drawn by mistake would show up in the pixels.
  m_Device.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  m_Device.BeginDrawMode(9);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
  for (uint32_t p : Pixels()) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(GraphicsDeviceTest, PolygonModeZeroForBothSidesLeavesTheBackCulled) {
  // A 0 for a side means that it is culled: with 0 in front the cull face becomes GL_FRONT. With 0
  // for both the back is culled, not GL_FRONT_AND_BACK.
  m_Device.SetPolygonMode(0, 1);
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
  m_Device.SetPolygonMode(0, 0);
  EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_BACK);
}

TEST_F(GraphicsDeviceTest, BeginDrawDoesNotNestAndEndDrawReleasesTheContext) {
  // SetUp has already begun drawing, so a second begin is refused and the first stays in force.
  EXPECT_FALSE(m_Device.BeginDraw());
  EXPECT_TRUE(m_Device.IsDrawing());
  EXPECT_NE(Orv_GetCurrentGLContext(), nullptr);
  m_Device.EndDraw();
  EXPECT_EQ(Orv_GetCurrentGLContext(), nullptr);
  // Begun again, so that TearDown has a drawing to end.
  EXPECT_TRUE(m_Device.BeginDraw());
}

TEST_F(GraphicsDeviceTest, TheViewportIsReadOnceAndThenAnsweredFromStore) {
  EXPECT_EQ(m_Device.GetWidth(), kSize);
  glViewport(0, 0, 4, 2);  // behind the device's back
  // The old size still comes back: getters answer from the stored viewport until UpdateViewport
  // reads it again. Code that calls glViewport itself must follow it with that call.
  EXPECT_EQ(m_Device.GetWidth(), kSize);
  EXPECT_EQ(m_Device.GetHeight(), kSize);
  m_Device.UpdateViewport();
  EXPECT_EQ(m_Device.GetWidth(), 4);
  EXPECT_FLOAT_EQ(m_Device.GetAspect(), 2.0f);
  // Setting the viewport through the device renews the store as well, so no update is needed here.
  m_Device.SetViewport(1, 2, 8, 4);
  int x = 0, y = 0, w = 0, h = 0;
  m_Device.GetViewport(x, y, w, h);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
}

TEST_F(GraphicsDeviceTest, TheModelMatrixIsLoadedInStorageOrderWithTranslationInRowThree) {
  ORV_Matrix4 m(true);
  // Element [r][c] lands at index 4 * r + c of the loaded array: [3][0] at 12, [3][1] at 13 and
  // [0][1] at 1.
  m[3][0] = 5.0f;
  m[3][1] = -2.0f;
  m[0][1] = 0.5f;
  m.CheckFlags();
  m_Device.SetModelMatrix(m);
  GLfloat loaded[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
  EXPECT_FLOAT_EQ(loaded[12], 5.0f);  // column layout: translation in 12..14
  EXPECT_FLOAT_EQ(loaded[13], -2.0f);
  EXPECT_FLOAT_EQ(loaded[1], 0.5f);
  // Loading replaces the matrix and does not multiply onto it, so the translation of 5 is gone.
  m_Device.SetModelMatrix(ORV_Matrix4());
  glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
  EXPECT_FLOAT_EQ(loaded[12], 0.0f);
}

TEST_F(GraphicsDeviceTest, PerspectiveSetsTheProjectionAndLeavesTheModelViewSelected) {
  m_Device.Perspective(90.0f, 1.0f, 1.0f, 10.0f);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
  GLfloat projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[0], 1.0f, 1e-5f);    // cot(45 degrees)
  EXPECT_NEAR(projection[11], -1.0f, 1e-6f);  // perspective divide
  // The reset falls between push and pop: it gives 1 at [0] and 0 at [11] as in an identity
  // matrix, and the pop brings the perspective's -1 back.
  m_Device.PushProjectionMatrix();
  m_Device.ResetProjectionMatrix();
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_FLOAT_EQ(projection[0], 1.0f);
  EXPECT_FLOAT_EQ(projection[11], 0.0f);
  m_Device.PopProjectionMatrix();
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[11], -1.0f, 1e-6f);
  EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(GraphicsDeviceTest, PresentingHandsTheFrameToTheDeviceContextsHandler) {
  std::vector<uint32_t> shown;
  // The handler copies the w * h pixels, so the checks below read the test's own copy after the
  // frame has been handed over.
  Orv_SetPresentHandler(m_Surface.Get(), [&](const uint32_t* rgba, int w, int h) { shown.assign(rgba, rgba + w * h); });
  m_Device.SetColor(0.0f, 1.0f, 0.0f, 1.0f);
  CoverWithTriangle();
  m_Device.UpdateFrameBuffer();
  ASSERT_EQ(shown.size(), static_cast<size_t>(kSize * kSize));
  EXPECT_EQ(Orv_Green(shown[0]), 255);
  EXPECT_EQ(Orv_Red(shown[0]), 0);
}

TEST(GraphicsDeviceLifetime, ASecondSetupReplacesTheContextAndCloseClearsTheFlags) {
  ORV_REQUIRE_GL();
  ORV_GLTestSurface surface(4, 4);
  ORV_GraphicsDevice device;
  EXPECT_FALSE(device.IsSetUp());
  device.SetupDevice(surface.Get());
  device.SetupDevice(surface.Get());
  EXPECT_TRUE(device.IsSetUp());
  // Setting up does not begin drawing; that takes a BeginDraw of its own.
  EXPECT_FALSE(device.IsDrawing());
  ASSERT_TRUE(device.BeginDraw());
  // Closed in the middle of drawing, without EndDraw: CloseDevice must end the drawing and release
  // the context itself.
  device.CloseDevice();
  EXPECT_FALSE(device.IsSetUp());
  EXPECT_FALSE(device.IsDrawing());
  EXPECT_EQ(Orv_GetCurrentGLContext(), nullptr);
}

}  // namespace
