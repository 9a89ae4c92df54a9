// ORV_IOManager::BrowseFile and Orv_BrowseFile: the load and save dialogs get
// the manager's filters, their titles and the folder of the given file; a
// cancel gives an empty path, and so does a program without dialogs.

#include <gtest/gtest.h>

#include "SolutionTestUtil.h"
#include "files/ORV_IOManager.h"
#include "files/Orv_BrowseFile.h"
#include "platform/Orv_FileDialog.h"

namespace {

// Puts a chosen responder behind the file dialogs for the length of a scope and brings the
// previous one back at its end, so no window opens and no test affects the next. A scripted
// responder hands out its prepared paths in order and keeps the requests, which the tests then
// inspect. Declare the responder before the scope object: destruction runs in reverse, so the
// responder is uninstalled before it dies.
class ScopedFileDialogs {
 public:
  explicit ScopedFileDialogs(ORV_FileDialogResponder* responder) : m_Previous(Orv_SetFileDialogResponder(responder)) {}
  ~ScopedFileDialogs() { Orv_SetFileDialogResponder(m_Previous); }

 private:
  ORV_FileDialogResponder* m_Previous;
};

TEST(BrowseFile, LoadAndSaveDialogsGetTheManagersFiltersAndTheFilesFolder) {
  soltest::SolutionSystem s;
  ORV_IOManager& manager = *s.m_System.GetIOManager();
  ORV_ScriptedFileDialogs scripted({"/data/room.orv", "/data/out.orv"});
  ScopedFileDialogs scope(&scripted);

  EXPECT_STREQ(manager.BrowseFile(ORV_String("/data/scenes/old.orv"), false).GetText(), "/data/room.orv");
  // With no file given there is no folder to start in, so the save request below has an empty
  // initial directory.
  EXPECT_STREQ(manager.BrowseFile(ORV_String(), true).GetText(), "/data/out.orv");
  ASSERT_EQ(scripted.Requests().size(), 2u);
  const ORV_FileRequest& load = scripted.Requests()[0];
  EXPECT_EQ(load.title, "Select File To Load");
  EXPECT_FALSE(load.save);
  EXPECT_EQ(load.initialDirectory, "/data/scenes/");
  ASSERT_EQ(load.filters.size(), 2u);
  EXPECT_EQ(load.filters[0].description, "All Formats (*.ORV)");
  EXPECT_EQ(load.filters[1].description, "Orvane Environment (*.ORV)");
  const ORV_FileRequest& save = scripted.Requests()[1];
  EXPECT_EQ(save.title, "Select File To Save");
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.initialDirectory, "");
  // Saving offers one filter where loading offers two: the combined All Formats entry is left out.
  ASSERT_EQ(save.filters.size(), 1u);
  EXPECT_EQ(save.filters[0].patterns, (std::vector<std::string>{"*.ORV"}));
}

TEST(BrowseFile, CancelAndNoDialogsGiveAnEmptyPath) {
  soltest::SolutionSystem s;
  ORV_IOManager& manager = *s.m_System.GetIOManager();
  {
    // An empty scripted answer plays the part of a cancelled dialog.
    ORV_ScriptedFileDialogs cancelled({""});
    ScopedFileDialogs scope(&cancelled);
    EXPECT_EQ(manager.BrowseFile(ORV_String("x.orv"), false).Length(), 0);
  }
  ScopedFileDialogs none(nullptr);
  EXPECT_EQ(manager.BrowseFile(ORV_String("x.orv"), true).Length(), 0);
  // Null title, filter and extension must be accepted as well.
  EXPECT_EQ(Orv_BrowseFile(nullptr, nullptr, nullptr, true).Length(), 0);
}

TEST(BrowseFile, ASavedNameWithoutExtensionGetsTheDefault) {
  ORV_ScriptedFileDialogs scripted({"/tmp/log"});
  ScopedFileDialogs scope(&scripted);
  // The filter string pairs a description with a pattern, separated by bars and ended by two. The
  // answer "/tmp/log" has no extension, so ".txt" is appended.
  EXPECT_STREQ(Orv_BrowseFile("", "Info file (*.txt)|*.txt||", ".txt", true).GetText(), "/tmp/log.txt");
}

}  // namespace
