// The preview widget on Qt's offscreen platform: it forwards the mouse to
// its window in client coordinates with the screen origin kept, moves the
// screen cursor where the window moved it, and paints the window's
// presented frame upright.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QApplication>
#include <QMouseEvent>
#include <memory>
#include <vector>

#include "platform/Orv_GLContext.h"
#include "platform/Orv_QtPreviewWidget.h"

namespace {

// A message as the window procedure received it, with the coordinates already taken out of lParam
// so that a test compares plain numbers.
struct Message {
  unsigned int message;
  int x, y;
};
// The procedure is registered as a plain function pointer and carries no state of its own, so its
// record and its switch live in globals that SetUp resets for every test.
std::vector<Message> g_Messages;
bool g_WarpCursor = false;

// Unpacks lParam as a point whatever the message is, so x and y mean something only for mouse
// messages.
intptr_t RecordingProcedure(ORV_PlainWindowHandle, unsigned int message, uintptr_t, intptr_t lParam) {
  g_Messages.push_back({message, Orv_PointParamX(lParam), Orv_PointParamY(lParam)});
  // Moves the cursor from inside the handling of the move, as a window does that holds the pointer
  // in place during a drag. The widget has to notice the new position once the procedure returns.
  if (g_WarpCursor && message == ORV_MSG_MOUSEMOVE) Orv_SetCursorPos(11, 12);
  return 1;
}

class PreviewWidgetTest : public ::testing::Test {
 protected:
  // The class is registered once for the suite; each SetUp then creates its window by the same
  // class name.
  static void SetUpTestSuite() {
    ORV_WindowClassInfo windowClass;
    windowClass.procedure = &RecordingProcedure;
    Orv_RegisterWindowClass("PreviewWidgetTest", windowClass);
  }
  void SetUp() override {
    g_Messages.clear();
    g_WarpCursor = false;
    ORV_CreateInfo info;
    info.className = "PreviewWidgetTest";
    info.width = 8;
    info.height = 4;
    m_Window = Orv_CreatePlainWindow(info);
    ASSERT_NE(m_Window, nullptr);
    // Drops whatever arrived while the window was created, so that g_Messages[0] is the first
    // message a test sends itself.
    g_Messages.clear();
    m_Widget = std::make_unique<ORV_PreviewWidget>();
    m_Widget->Attach(m_Window);
    m_Widget->move(100, 50);
    m_Widget->show();
  }
  void TearDown() override {
    // The widget is attached to the window, so it goes first; the other order would leave it
    // holding the handle of a destroyed window.
    m_Widget.reset();
    Orv_DestroyPlainWindow(m_Window);
  }
  // Builds the event with the local point and the matching global one, as Qt delivers it. The held
  // buttons describe the state after the event, so a release reports none. sendEvent delivers at
  // once, and the messages are recorded when Send returns.
  void Send(QEvent::Type type, Qt::MouseButton button, QPoint local) {
    QMouseEvent event(type, QPointF(local), QPointF(m_Widget->mapToGlobal(local)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(m_Widget.get(), &event);
  }

  ORV_PlainWindowHandle m_Window = nullptr;
  std::unique_ptr<ORV_PreviewWidget> m_Widget;
};

TEST_F(PreviewWidgetTest, TheWidgetTakesTheWindowsSizeAndForwardsTheMouseInClientCoordinates) {
  EXPECT_EQ(m_Widget->size(), QSize(8, 4));
  Send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 3));
  Send(QEvent::MouseMove, Qt::LeftButton, QPoint(5, 1));
  Send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 1));
  Send(QEvent::MouseButtonPress, Qt::RightButton, QPoint(1, 1));
  ASSERT_EQ(g_Messages.size(), 4u);
  EXPECT_EQ(g_Messages[0].message, ORV_MSG_LBUTTONDOWN);
  EXPECT_EQ(g_Messages[0].x, 2);
  EXPECT_EQ(g_Messages[0].y, 3);
  EXPECT_EQ(g_Messages[1].message, ORV_MSG_MOUSEMOVE);
  EXPECT_EQ(g_Messages[2].message, ORV_MSG_LBUTTONUP);
  EXPECT_EQ(g_Messages[3].message, ORV_MSG_RBUTTONDOWN);
  // Client point (2, 3) must give the same screen point through the window and through the widget,
  // which SetUp moved to (100, 50). A window that kept its own origin would be off by that move.
  int x = 2, y = 3;
  Orv_ClientToScreen(m_Window, x, y);
  const QPoint global = m_Widget->mapToGlobal(QPoint(2, 3));
  EXPECT_EQ(x, global.x());
  EXPECT_EQ(y, global.y());
}

TEST_F(PreviewWidgetTest, ACursorTheWindowMovesIsMovedOnTheScreen) {
  g_WarpCursor = true;
  Send(QEvent::MouseMove, Qt::LeftButton, QPoint(5, 1));
  // The procedure asked for (11, 12) while it handled the move, so the real cursor must be there
  // and not at the point that was sent.
  EXPECT_EQ(QCursor::pos(), QPoint(11, 12));
}

TEST_F(PreviewWidgetTest, ThePresentedFrameIsPaintedWithItsTopRowFirst) {
  if (!Orv_GLAvailable()) GTEST_SKIP() << "no OpenGL on this machine";
  // Nothing has been swapped yet, so there is no frame to paint.
  EXPECT_TRUE(m_Widget->Frame().isNull());
  ORV_DeviceContext dc = Orv_GetWindowDC(m_Window);
  ASSERT_TRUE(Orv_SetPixelFormat(dc, Orv_ChoosePixelFormat(dc, ORV_PixelFormatRequest{})));
  ORV_GLContext context = Orv_CreateGLContext(dc);
  ASSERT_TRUE(Orv_MakeCurrent(dc, context));
  // Red bottom row, blue above: rows come from the bottom.
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The scissor box is 8 wide and 1 high from the lower left corner, so the second clear reaches
  // only the bottom row and the other three stay blue.
  glScissor(0, 0, 8, 1);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(Orv_SwapBuffers(dc));
  // The context is gone before the widget paints, so the picture has to come from the frame kept
  // at the swap.
  Orv_DeleteGLContext(context);
  QCoreApplication::processEvents();
  const QImage frame = m_Widget->grab().toImage();
  // QImage counts rows from the top: of the 4 rows, y = 3 is the bottom one and must be red. A
  // frame painted without the flip would have red at y = 0.
  EXPECT_EQ(frame.pixelColor(0, 3), QColor(255, 0, 0));
  EXPECT_EQ(frame.pixelColor(0, 0), QColor(0, 0, 255));
}

}  // namespace
