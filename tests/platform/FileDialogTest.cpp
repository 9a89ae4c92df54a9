// The file dialogs: bar-separated filter lists parsed and bounded, requests
// through the installed responder, the default extension of a save, and no
// answer without a responder.

#include <gtest/gtest.h>

#include <string>

#include "platform/Orv_FileDialog.h"

namespace {

TEST(FileFilter, PairsOfDescriptionAndPatternsUpToTheDoubleBar) {
  // The double bar ends the list, so the complete pair "ignored|*.x" after it must not appear.
  // Within one pair, semicolons separate the patterns.
  const auto filters =
      Orv_ParseFileFilter("All Formats (*.ORV)|*.ORV|Orvane Environment (*.ORV)|*.ORV;*.orv||ignored|*.x||");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "All Formats (*.ORV)");
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.ORV"}));
  EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.ORV", "*.orv"}));
}

TEST(FileFilter, MalformedListsGiveWhatIsWhole) {
  struct Case {
    const char* filter;
    size_t count;
  };
  // A description counts only with patterns behind it: in "A|*.a|B" the trailing B is dropped and
  // one filter remains. In "A||B|*.b||" the double bar directly after A ends the list before any
  // pair is whole, so B is not reached.
  const Case cases[] = {
      {"", 0}, {"|", 0}, {"||", 0}, {"Text only", 0}, {"Text|*.txt", 1}, {"A|*.a|B", 1}, {"A||B|*.b||", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Orv_ParseFileFilter(c.filter).size(), c.count) << c.filter;
}

TEST(FileFilter, LongListsAndTextsAreBounded) {
  std::string many;
  // The closing bar of each pair is also the separator before the next, so no double bar arises
  // and only the limit on the count can stop the parser.
  for (int i = 0; i < 500; ++i) many += "D|*.d|";
  EXPECT_EQ(Orv_ParseFileFilter(many).size(), ORV_MAX_FILE_FILTERS);
  // An overlong description is cut to the limit; the filter itself is kept.
  const auto one = Orv_ParseFileFilter(std::string(10000, 'x') + "|*.x||");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].description.size(), ORV_MAX_FILTER_TEXT);
}

TEST(FileDialog, WithoutResponderEveryRequestIsCancelled) {
  // The setter returns the responder it replaces. The test keeps it and puts it back at the end,
  // because the installed responder is shared by whatever runs afterwards.
  ORV_FileDialogResponder* previous = Orv_SetFileDialogResponder(nullptr);
  ORV_FileRequest request;
  request.save = true;
  EXPECT_EQ(Orv_FileDialog(request), "");
  EXPECT_EQ(Orv_FolderDialog(nullptr, "Folder", "/"), "");
  Orv_SetFileDialogResponder(previous);
}

TEST(FileDialog, SaveGetsTheDefaultExtensionOnlyWhereANameHasNone) {
  struct Case {
    const char* answer;
    bool save;
    const char* extension;
    const char* result;
  };
  // The extension may be given with or without its dot and the result has exactly one. It is added
  // only to a save whose name has none; an open request and a cancelled answer pass through
  // unchanged.
  const Case cases[] = {
      {"/tmp/info", true, ".txt", "/tmp/info.txt"},
      {"/tmp/info", true, "txt", "/tmp/info.txt"},
      {"/tmp/info.log", true, ".txt", "/tmp/info.log"},
      {"/tmp/info", false, ".txt", "/tmp/info"},
      {"", true, ".txt", ""},
      {"/tmp/info", true, "", "/tmp/info"},
  };
  for (const Case& c : cases) {
    // A fresh responder for each case keeps the request count at one. It lives in the loop body,
    // so it has to be uninstalled before the body ends.
    ORV_ScriptedFileDialogs scripted({c.answer});
    ORV_FileDialogResponder* previous = Orv_SetFileDialogResponder(&scripted);
    ORV_FileRequest request;
    request.title = "Select File To Save";
    request.save = c.save;
    request.defaultExtension = c.extension;
    EXPECT_EQ(Orv_FileDialog(request), c.result) << c.answer << " " << c.extension;
    ASSERT_EQ(scripted.Requests().size(), 1u);
    EXPECT_EQ(scripted.Requests()[0].title, "Select File To Save");
    Orv_SetFileDialogResponder(previous);
  }
}

TEST(FileDialog, ScriptedAnswersComeInOrderThenCancelAndTheScopeRestoresTheResponder) {
  // Starting from no responder gives the scope a known value to restore, which the last line of
  // the test checks.
  ORV_FileDialogResponder* outer = Orv_SetFileDialogResponder(nullptr);
  {
    ORV_ScriptedFileDialogs files({"a.orv"});
    // Declared after the scripted answers, so it is destroyed first and the responder is
    // uninstalled while it still exists.
    ORV_ScopedFileDialogResponder scope(&files);
    files.Add("b.orv");
    EXPECT_EQ(files.Pending(), 2u);
    ORV_FileRequest request;
    request.initialFile = "start.orv";
    EXPECT_EQ(Orv_FileDialog(request), "a.orv");
    EXPECT_EQ(Orv_FileDialog(request), "b.orv");
    EXPECT_EQ(Orv_FileDialog(request), "");  // used up: cancelled
    EXPECT_EQ(files.Pending(), 0u);
    ASSERT_EQ(files.Requests().size(), 3u);
    EXPECT_EQ(files.Requests()[0].initialFile, "start.orv");
  }
  // One call does two jobs: the returned null shows that the scope restored the earlier state, and
  // the outer responder is put back.
  EXPECT_EQ(Orv_SetFileDialogResponder(outer), nullptr);
}

TEST(FileDialog, AnOverLongNameCountsAsCancelled) {
  // The limit is inclusive: limit + 1 characters cancel, exactly the limit is accepted. The third
  // answer is for the folder dialog, which draws on the same queue and keeps the same bound.
  ORV_ScriptedFileDialogs files({std::string(ORV_MAX_CHOSEN_PATH + 1, 'x'), std::string(ORV_MAX_CHOSEN_PATH, 'y'),
                                 std::string(ORV_MAX_CHOSEN_PATH + 1, 'z')});
  ORV_ScopedFileDialogResponder scope(&files);
  EXPECT_EQ(Orv_FileDialog(ORV_FileRequest()), "");
  EXPECT_EQ(Orv_FileDialog(ORV_FileRequest()).size(), ORV_MAX_CHOSEN_PATH);
  EXPECT_EQ(Orv_FolderDialog(nullptr, "Folder", "/"), "");
}

}  // namespace
