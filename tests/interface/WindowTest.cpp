// ORV_Window: class names and registration, the creation structure and its
// hooks, message routing through the window's user data, and invalidation.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/ORV_Window.h"

namespace {

// Records the calls a window receives and lets a test veto either creation step. Creation passes
// through the two PreCreate hooks and then OnCreate, while later messages arrive at the other
// overrides, which log to m_Calls in order of arrival. Tests compare that list as a whole, so a
// call too many fails as surely as a missing one.
class RecordingWindow : public ORV_Window {
 public:
  bool m_VetoClass = false, m_VetoWindow = false;
  std::vector<std::string> m_Calls;
  ORV_CreateInfo m_Created;
  ORV_Rect m_Painted;  // the area marked when the last paint came

  bool PreCreateClass(ORV_WindowClassInfo&) override { return !m_VetoClass; }
  bool PreCreateWindow(ORV_CreateInfo& info) override {
    // The structure is passed by reference, so the changed title is the one the window gets.
    info.title += " (hooked)";
    return !m_VetoWindow;
  }
  void OnCreate(const ORV_CreateInfo& info) override {
    m_Created = info;
    m_Calls.push_back("create");
  }
  intptr_t OnDestroy() override {
    m_Calls.push_back("destroy");
    return ORV_Window::OnDestroy();
  }
  intptr_t OnPaint() override {
    m_Calls.push_back("paint");
    // Read before the base class handles the paint, while the area is still marked; once painting
    // is over the mark is empty.
    m_Painted = Orv_GetInvalidRect(m_Window);
    return ORV_Window::OnPaint();
  }
  intptr_t OnEraseBkgnd() override {
    m_Calls.push_back("erase");
    // A distinctive result, so a test can tell that it travels back through Orv_SendMessage
    // unchanged.
    return 7;
  }
  void OnCommand(int id, uintptr_t, intptr_t) override { m_Calls.push_back("command " + std::to_string(id)); }
  intptr_t OnMouseCommand(unsigned int message, uintptr_t, intptr_t) override {
    m_Calls.push_back("mouse " + std::to_string(message));
    return 0;
  }
};

TEST(WindowTest, WindowsWithoutAClassNameGetTheNextFreeNumberedClass) {
  RecordingWindow a, b;
  ASSERT_TRUE(a.Create(nullptr, "A", 0, 0, ORV_Rect{10, 20, 110, 70}, nullptr, nullptr));
  ASSERT_TRUE(b.Create("", "B", 0, 0, ORV_Rect{0, 0, 5, 5}, nullptr, nullptr));
  const std::string first = a.m_Created.className, second = b.m_Created.className;
  // Searching backwards from position 0 can only match at the start, so this tests for the prefix.
  ASSERT_EQ(first.rfind("ORVWINDOW", 0), 0u);
  ASSERT_EQ(second.rfind("ORVWINDOW", 0), 0u);
  // Only the order is compared, because other windows in the same process may already have used up
  // numbers. The prefix has nine letters, so substr(9) leaves the digits.
  EXPECT_LT(std::stoi(first.substr(9)), std::stoi(second.substr(9)));
  // A taken number is passed over.
  const int next = std::stoi(second.substr(9)) + 1;
  ORV_WindowClassInfo taken;
  taken.procedure = [](ORV_PlainWindowHandle, unsigned int, uintptr_t, intptr_t) -> intptr_t { return 0; };
  ASSERT_TRUE(Orv_RegisterWindowClass("ORVWINDOW" + std::to_string(next), taken));
  RecordingWindow c;
  ASSERT_TRUE(c.Create(nullptr, "C", 0, 0, ORV_Rect{}, nullptr, nullptr));
  // The number registered by hand is skipped: if b got 4, then 5 is taken and c gets 6.
  EXPECT_EQ(c.m_Created.className, "ORVWINDOW" + std::to_string(next + 1));
}

TEST(WindowTest, TheCreationStructureComesFromTheRectangleAndTheHookMayChangeIt) {
  RecordingWindow w;
  // A made-up handle that is only compared, never used as a real window.
  auto* parent = reinterpret_cast<ORV_WindowHandle>(0x10);
  ASSERT_TRUE(w.Create("WindowTestClass", "Title", 3, ORV_WS_CHILD, ORV_Rect{10, 20, 110, 70}, parent, "Menu"));
  EXPECT_EQ(w.m_Created.x, 10);
  EXPECT_EQ(w.m_Created.y, 20);
  // Right minus left, 110 - 10; the height below is 70 - 20.
  EXPECT_EQ(w.m_Created.width, 100);
  EXPECT_EQ(w.m_Created.height, 50);
  EXPECT_EQ(w.m_Created.parent, parent);
  EXPECT_EQ(w.m_Created.exStyle, 3u);
  EXPECT_EQ(Orv_GetWindowTitle(w.GetHandle()), "Title (hooked)");
  EXPECT_EQ(w.m_Calls, (std::vector<std::string>{"create"}));
  // The class is registered now and the next window of that name uses it.
  RecordingWindow again;
  again.m_VetoClass = true;  // not asked: the class exists
  // Were the class hook called again, its veto would make this creation fail.
  EXPECT_TRUE(again.Create("WindowTestClass", "Again", 0, 0, ORV_Rect{}, nullptr, nullptr));
}

TEST(WindowTest, AVetoOrAnImpossibleWindowFailsCreation) {
  RecordingWindow vetoClass, vetoWindow, negative;
  vetoClass.m_VetoClass = true;
  vetoWindow.m_VetoWindow = true;
  EXPECT_FALSE(vetoClass.Create(nullptr, "", 0, 0, ORV_Rect{}, nullptr, nullptr));
  EXPECT_FALSE(vetoWindow.Create(nullptr, "", 0, 0, ORV_Rect{}, nullptr, nullptr));
  // Right and bottom lie before left and top, giving a width and height of -10. A size of zero is
  // accepted, as the empty rectangles in other tests show.
  EXPECT_FALSE(negative.Create(nullptr, "", 0, 0, ORV_Rect{10, 10, 0, 0}, nullptr, nullptr));
  EXPECT_EQ(vetoWindow.GetHandle(), nullptr);
  EXPECT_EQ(negative.GetHandle(), nullptr);
}

TEST(WindowTest, MessagesReachTheirOperationsAndDoubleClicksAreLeftToTheDefault) {
  RecordingWindow w;
  ASSERT_TRUE(w.Create(nullptr, "", 0, 0, ORV_Rect{0, 0, 8, 8}, nullptr, nullptr));
  ORV_PlainWindowHandle h = w.GetHandle();
  // Only the low 16 bits are the command id: 0x1234 is 4660, and the 0x7000 above it is dropped.
  EXPECT_EQ(Orv_SendMessage(h, ORV_MSG_COMMAND, 0x70001234u, 0), 1);
  EXPECT_EQ(Orv_SendMessage(h, ORV_MSG_ERASEBKGND, 0, 0), 7);
  // The override returns 0, yet the sender receives 1, so the result of the mouse operation isn't
  // passed on.
  EXPECT_EQ(Orv_SendMessage(h, ORV_MSG_MBUTTONUP, 0, 0), 1);
  EXPECT_EQ(Orv_SendMessage(h, ORV_MSG_LBUTTONDBLCLK, 0, 0), 0);
  EXPECT_EQ(Orv_SendMessage(h, ORV_MSG_SIZE, 0, 0), 0);
  // The double click and the size message left no entry, so neither reached an override.
  EXPECT_EQ(w.m_Calls, (std::vector<std::string>{"create", "command 4660", "erase",
                                                 "mouse " + std::to_string(ORV_MSG_MBUTTONUP)}));
  w.Destroy();
  EXPECT_EQ(w.GetHandle(), nullptr);
  EXPECT_EQ(w.m_Calls.back(), "destroy");
}

TEST(WindowTest, AScanlineBandIsInvalidatedFromTheClampedTopAndPaintedAtOnce) {
  RecordingWindow w;
  ASSERT_TRUE(w.Create(nullptr, "", 0, 0, ORV_Rect{0, 0, 40, 30}, nullptr, nullptr));
  ORV_PlainWindowHandle h = w.GetHandle();
  w.Invalidate(nullptr, false);
  // A null rectangle marks the whole window, down to its height of 30.
  EXPECT_EQ(Orv_GetInvalidRect(h).bottom, 30);
  w.UpdateWindow();
  EXPECT_EQ(Orv_GetPaintCount(h), 1);
  EXPECT_EQ(Orv_GetInvalidRect(h).bottom, 0);
  // The top is clamped from -5 to 0 but the band keeps its 4 rows, so it ends at 4 and not at -1.
  // No UpdateWindow call is needed for the second paint.
  w.InvalidateScanline(-5, 4);
  EXPECT_EQ(Orv_GetPaintCount(h), 2);
  // The area is checked through m_Painted because the window's own mark is already cleared when
  // the call returns.
  EXPECT_EQ(w.m_Painted.top, 0);
  EXPECT_EQ(w.m_Painted.bottom, 4);
  EXPECT_EQ(w.m_Painted.right, 40);
  w.InvalidateScanline(10, 5);
  EXPECT_EQ(w.m_Painted.top, 10);
  // The band starts at row 10 and has 5 rows, so its bottom is 15, one past the last row.
  EXPECT_EQ(w.m_Painted.bottom, 15);
}

}  // namespace
