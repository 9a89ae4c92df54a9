// The desktop application's main window on a real display (X under Xvfb;
// skipped on platforms without OpenGL): the viewport shows the Cornell box
// shaded and, once the solution is applied, in its vertex colours; the
// light's rollups stand beside it; the rendered frame shows in its window.
// With ORV_SCREENSHOT_DIR set (tools/gui-screenshot.sh) the pictures of
// the main window, the progress dialog and the frame window are written
// there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QOpenGLContext>
#include <QTimer>
#include <cstdlib>
#include <set>
#include <string>

#include "apps/orvane/ORV_AppDesktop.h"
#include "apps/orvane/ORV_AppSession.h"
#include "apps/orvane/ORV_GuiFrameWindow.h"
#include "apps/orvane/ORV_GuiMainWindow.h"
#include "apps/orvane/ORV_GuiViewport.h"
#include "host/Interface.h"
#include "interface/ORV_SystemPanels.h"
#include "platform/Orv_QtCommandPanel.h"
#include "system/ORV_System.h"

namespace {

void Settle(int ms = 300) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Colours of a picture, sampled, and how many pixels differ from the corner.
struct Look {
  size_t colours = 0;
  double notBackground = 0.0;  // share of the pixels
};

Look LookAt(const QImage& image) {
  std::set<QRgb> colours;
  const QRgb background = image.pixel(2, 2);
  int other = 0, all = 0;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) {
      const QRgb c = image.pixel(x, y);
      colours.insert(c);
      other += c != background;
      ++all;
    }
  return {colours.size(), all ? double(other) / all : 0.0};
}

void Keep(const QImage& image, const char* name) {
  const char* dir = std::getenv("ORV_SCREENSHOT_DIR");
  if (!dir) return;
  const QString path = QString::fromUtf8(dir) + "/" + name;
  EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

TEST(DesktopWindow, ShowsTheCornellBoxItsPanelsAndTheRenderedFrame) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display with OpenGL (xvfb-run)";
  ORV_AppCommonOptions common;
  common.yes = true;
  ORV_AppDesktop desktop(common);
  std::string error;
  ASSERT_TRUE(desktop.Open("", error)) << error;
  ORV_GuiMainWindow window(desktop);
  window.show();
  ASSERT_NE(window.Viewport(), nullptr);
  window.Viewport()->Frame();
  ASSERT_TRUE(window.SelectLight(true));
  // The settings rollup open below the controls, as a user would have it.
  window.CommandPanel().SetPageOpen(1, true);
  Settle();
  const QImage shaded = window.Viewport()->grabFramebuffer();
  const Look box = LookAt(shaded);
  EXPECT_GT(box.notBackground, 0.5) << "the box fills most of the view";
  EXPECT_GT(box.colours, 20u) << "shaded walls, not flat fills";
  Keep(window.grab().toImage(), "gui-main.png");

  // The progress dialog shows the calculation while it runs, over the
  // main window.
  QImage progress;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!progress.isNull() || desktop.Session().System().m_StepsDone < 60) return;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == "Orvane Radiosity Solver Progress...") {
        EXPECT_EQ(top->parentWidget(), &window);
        progress = top->grab().toImage();
      }
  });
  watch.start();
  ASSERT_TRUE(window.Calculate(true));
  watch.stop();
  ASSERT_FALSE(progress.isNull()) << "no progress dialog during the calculation";
  Keep(progress, "gui-progress.png");
  ASSERT_TRUE(desktop.Session().System().UpdateVertexColors(GetCOREInterface()->GetTime(), true));
  Settle();
  EXPECT_GT(window.Viewport()->SceneMesh().vertexColoured, 0);
  const QImage coloured = window.Viewport()->grabFramebuffer();
  EXPECT_NE(coloured, shaded) << "the vertex colours show";
  Keep(window.grab().toImage(), "gui-main-solved.png");

  desktop.ImageOptions().width = 320;
  desktop.ImageOptions().height = 320;
  ASSERT_TRUE(window.Render(true));
  Settle();
  ORV_GuiFrameWindow& frame = *window.FrameWindow();
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(frame.Picture()->pixmap().size(), QSize(320, 320));
  const Look rendered = LookAt(frame.Picture()->pixmap().toImage());
  EXPECT_GT(rendered.colours, 50u);
  Keep(frame.grab().toImage(), "gui-frame.png");
  frame.close();
}

}  // namespace
