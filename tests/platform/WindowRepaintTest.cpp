// The per-window repaint handlers of the platform layer.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Orv_WindowRepaint.h"

namespace {

// Makes a handle from a plain number; no real window stands behind it. Each test uses its own
// range of numbers, so handlers of one test do not meet those of another.
ORV_WindowHandle Window(uintptr_t n) { return reinterpret_cast<ORV_WindowHandle>(n); }

TEST(WindowRepaint, RunsTheHandlerOfTheWindowOnly) {
  int first = 0;
  int second = 0;
  Orv_SetRepaintHandler(Window(0x101), [&] { ++first; });
  Orv_SetRepaintHandler(Window(0x102), [&] { ++second; });
  EXPECT_TRUE(Orv_RepaintWindow(Window(0x101)));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(Orv_RepaintWindow(Window(0x103)));
  EXPECT_FALSE(Orv_RepaintWindow(nullptr));
  // The handlers capture local counters by reference, so they must be removed before those go out
  // of scope.
  Orv_RemoveRepaintHandler(Window(0x101));
  Orv_RemoveRepaintHandler(Window(0x102));
}

TEST(WindowRepaint, ReplacingAndRemovingHandlers) {
  int old = 0;
  int replacement = 0;
  Orv_SetRepaintHandler(Window(0x201), [&] { ++old; });
  Orv_SetRepaintHandler(Window(0x201), [&] { ++replacement; });
  // Setting a second handler replaces the first instead of adding to it, so just one counter
  // moves.
  Orv_RepaintWindow(Window(0x201));
  EXPECT_EQ(old, 0);
  EXPECT_EQ(replacement, 1);

  Orv_SetRepaintHandler(Window(0x201), nullptr);  // an empty handler removes
  EXPECT_FALSE(Orv_RepaintWindow(Window(0x201)));

  Orv_SetRepaintHandler(nullptr, [&] { ++old; });  // no window, nothing installed
  EXPECT_FALSE(Orv_RepaintWindow(nullptr));
  Orv_RemoveRepaintHandler(Window(0x2FF));  // removing an unknown window is harmless
}

TEST(WindowRepaint, AHandlerMayRemoveItselfAndOthersRepaintMeanwhile) {
  int self = 0;
  // The handler changes the table of handlers while it is being run from it, so the repaint call
  // must allow for removal during the call.
  Orv_SetRepaintHandler(Window(0x301), [&] {
    ++self;
    Orv_RemoveRepaintHandler(Window(0x301));
  });
  EXPECT_TRUE(Orv_RepaintWindow(Window(0x301)));
  EXPECT_FALSE(Orv_RepaintWindow(Window(0x301)));
  EXPECT_EQ(self, 1);

  // Repaints from several threads while another thread swaps handlers.
  std::atomic<int> count{0};
  Orv_SetRepaintHandler(Window(0x302), [&] { ++count; });
  std::thread swapper([&] {
    // Old and new handlers do the same, so whichever one a repaint finds adds one. 200 repaints
    // must give exactly 200; a moment without a handler during a swap would lose a count.
    for (int i = 0; i < 200; ++i) Orv_SetRepaintHandler(Window(0x302), [&] { ++count; });
  });
  std::thread painter([&] {
    for (int i = 0; i < 200; ++i) Orv_RepaintWindow(Window(0x302));
  });
  // Both threads must end before the count is read and the handler removed.
  swapper.join();
  painter.join();
  EXPECT_EQ(count, 200);
  Orv_RemoveRepaintHandler(Window(0x302));
}

}  // namespace
