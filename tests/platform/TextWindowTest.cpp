// Text windows: the terminal prints a window's text when it opens, with plain
// line ends; the recording presenter follows updates of open windows only.

#include <gtest/gtest.h>

#include "platform/Orv_TextWindow.h"

namespace {

TEST(TextWindow, TheTerminalPrintsTheCaptionAndTextOnOpeningOnly) {
  testing::internal::CaptureStdout();
  Orv_OpenTextWindow("Caption", "line 1\r\nline 2");
  Orv_UpdateTextWindow("Caption", "changed");
  Orv_CloseTextWindow("Caption");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Caption\nline 1\nline 2\n");
}

TEST(TextWindow, UpdatesReachOpenWindowsOnly) {
  ORV_RecordingTextWindows windows;
  ASSERT_EQ(Orv_SetTextWindowPresenter(&windows), nullptr);
  Orv_UpdateTextWindow("Log", "too early");
  EXPECT_TRUE(windows.OpenWindows().empty());
  Orv_OpenTextWindow("Log", "first");
  Orv_UpdateTextWindow("Log", "second");
  EXPECT_EQ(windows.OpenWindows().at("Log"), "second");
  Orv_CloseTextWindow("Log");
  Orv_UpdateTextWindow("Log", "third");
  EXPECT_TRUE(windows.OpenWindows().empty());
  EXPECT_EQ(windows.Openings().size(), 1u);
  EXPECT_EQ(Orv_SetTextWindowPresenter(nullptr), &windows);
}

}  // namespace
