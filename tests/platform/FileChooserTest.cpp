// The file-dialog call: answers in order from a scripted chooser, the default
// extension, over-long names refused, and the terminal chooser cancelling
// when nobody can answer.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "platform/Orv_FileChooser.h"

namespace {

ORV_FileRequest Request(const std::string& defaultExt = "", bool save = false) {
  ORV_FileRequest r;
  r.initial = "start.orv";
  r.filter = "Orvane Environment (*.ORV)|*.ORV||";
  r.defaultExt = defaultExt;
  r.save = save;
  return r;
}

TEST(FileChooser, ScriptedAnswersComeInOrderThenCancel) {
  ORV_ScriptedFileChooser files({"a.orv", "b"});
  ORV_ScopedFileChooser scope(&files);
  EXPECT_EQ(Orv_ChooseFile(Request()), "a.orv");
  EXPECT_EQ(Orv_ChooseFile(Request(".txt", true)), "b.txt");  // typed without extension
  EXPECT_EQ(Orv_ChooseFile(Request(".txt")), "");            // used up: cancelled, nothing added
  ASSERT_EQ(files.Requests().size(), 3u);
  EXPECT_TRUE(files.Requests()[1].save);
  EXPECT_EQ(files.Requests()[0].initial, "start.orv");
}

TEST(FileChooser, AnOverLongNameCountsAsCancelled) {
  ORV_ScriptedFileChooser files({std::string(ORV_MAX_CHOSEN_PATH + 1, 'x'), std::string(ORV_MAX_CHOSEN_PATH, 'y')});
  ORV_ScopedFileChooser scope(&files);
  EXPECT_EQ(Orv_ChooseFile(Request()), "");
  EXPECT_EQ(Orv_ChooseFile(Request()).size(), ORV_MAX_CHOSEN_PATH);
}

TEST(FileChooser, TheTerminalCancelsWithoutATerminalAndTheScopeRestoresIt) {
  if (isatty(STDIN_FILENO)) GTEST_SKIP() << "standard input is a terminal";
  {
    ORV_ScriptedFileChooser files({"a.orv"});
    ORV_ScopedFileChooser scope(&files);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(Orv_ChooseFile(Request()), "");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("*.ORV"), std::string::npos) << said;
  EXPECT_NE(said.find("Cancel"), std::string::npos) << said;
}

}  // namespace
