// The system's own windows in a headless command panel: the log window
// (121) with its text, Close and Save, and the about box (107) with its
// picture; both registered with the host while they are shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/Interface.h"
#include "platform/Orv_FileDialog.h"
#include "platform/Orv_HeadlessCommandPanel.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_TextWindow.h"
#include "system/ORV_System.h"
#include "system/ORV_SystemDialogs.h"
#include "tests/support/ScratchDir.h"

namespace {

using Page = ORV_HeadlessDialogPage;

// Binary mode keeps "\r\n" as two characters on platforms that translate line ends. A file that
// cannot be opened yields an empty string, so a missing file shows up as a failed text comparison.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The panel is declared before the system, so it is destroyed after it, and the windows never
// outlive the panel that shows them.
class SystemWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    GetCOREInterface()->SetCommandPanel(&m_Panel);
  }
  // The windows close while the panel is still installed. The host then drops its pointer to the
  // panel, which dies with this fixture while the host interface lives on into the next test.
  void TearDown() override {
    m_System.GetInfoWindow()->Close();
    m_System.GetAboutDlg()->Hide();
    GetCOREInterface()->SetCommandPanel(nullptr);
    GetCOREInterface()->Reset();
  }
  // The cast holds only for pages made by the headless panel. Ask again after closing and
  // reopening, since the window may have a new page by then.
  Page* Log() { return static_cast<Page*>(m_System.GetInfoWindow()->GetPage()); }
  static void Press(ORV_DialogPage& page, int id) {
    page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_CLICKED});
  }

  ORV_HeadlessCommandPanel m_Panel;
  ORV_System m_System;
  orv_test::ScratchDir m_Dir{"orvinfo_"};
};

TEST_F(SystemWindowsTest, TheLogWindowShowsTheTextAndFollowsEveryUpdate) {
  m_System.DisplayLog();
  ASSERT_NE(Log(), nullptr);
  EXPECT_EQ(Log()->GetCaption(), "Orvane Global Illumination Tools:  Summary Information");
  EXPECT_EQ(Log()->GetItemText(ORV_IDC_INFO_TEXT),
            "Orvane Global Illumination Tools\r\n------------------------------------------\r\n"
            "No Information Available.\r\n");
  EXPECT_TRUE(m_Panel.IsDialogShown(*Log()));
  EXPECT_TRUE(GetCOREInterface()->IsDlgWndRegistered(Log()->Handle()));
  // Kept as a plain pointer and only compared, to show that a second DisplayLog keeps the page it
  // finds.
  const ORV_DialogPage* first = Log();
  m_System.DisplayLog();  // open already: the same window
  EXPECT_EQ(Log(), first);

  m_System.UpdateSystemLog();
  const std::string log = m_System.m_LogText.GetText();
  // The frame reads -1 here because no frame has begun.
  EXPECT_NE(log.find("Frame:\t\t-1\r\n"), std::string::npos);
  // No DisplayLog comes between the update and this check: UpdateSystemLog itself refreshes the
  // open window.
  EXPECT_EQ(Log()->GetItemText(ORV_IDC_INFO_TEXT), log);

  // The handle is copied first because the page cannot be asked for it once the window is closed.
  const ORV_WindowHandle handle = Log()->Handle();
  Press(*Log(), ORV_IDC_INFO_CLOSE);
  EXPECT_FALSE(m_System.GetInfoWindow()->IsOpen());
  EXPECT_FALSE(GetCOREInterface()->IsDlgWndRegistered(handle));
  // The text survives closing.
  m_System.DisplayLog();
  ASSERT_NE(Log(), nullptr);
  EXPECT_EQ(Log()->GetItemText(ORV_IDC_INFO_TEXT), log);
  // The window's own close message must end in the same state as the Close button.
  Log()->Send({ORV_DialogMessageType::Close});
  EXPECT_FALSE(m_System.GetInfoWindow()->IsOpen());
}

TEST_F(SystemWindowsTest, SaveInfoWritesTheTextWithItsLineEnds) {
  // The name has no extension on purpose, so that the default one has to be added.
  const std::filesystem::path file = std::filesystem::path(m_Dir.Path()) / "log";
  ORV_ScriptedFileDialogs files({file.string()});
  ORV_ScopedFileDialogResponder answering(&files);
  m_System.UpdateSystemLog();
  m_System.DisplayLog();
  Press(*Log(), ORV_IDC_INFO_SAVE);
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_TRUE(files.Requests()[0].save);
  EXPECT_EQ(files.Requests()[0].defaultExtension, ".txt");
  ASSERT_EQ(files.Requests()[0].filters.size(), 1u);
  EXPECT_EQ(files.Requests()[0].filters[0].description, "Info file (*.txt)");
  // The dialog added the default extension to the chosen name.
  EXPECT_EQ(ReadAll(file.string() + ".txt"), m_System.m_LogText.GetText());
  // Equal texts alone would not prove that line ends are there, so one is looked for explicitly.
  EXPECT_NE(ReadAll(file.string() + ".txt").find("\r\n"), std::string::npos);
}

TEST_F(SystemWindowsTest, AFileThatCannotBeWrittenIsReportedAndKeptAndACancelDoesNothing) {
  // A directory at the chosen path makes opening it for writing fail. Its name already ends in
  // ".txt", so the path in the message is the chosen one unchanged.
  const std::filesystem::path folder = std::filesystem::path(m_Dir.Path()) / "folder.txt";
  std::filesystem::create_directory(folder);
  // The answers are used in order, one for each press of Save: first the folder, then the cancel.
  ORV_ScriptedFileDialogs files({folder.string(), ""});
  ORV_ScopedFileDialogResponder answering(&files);
  ORV_ScriptedResponder messages;
  ORV_ScopedResponder asking(&messages);
  m_System.DisplayLog();
  Press(*Log(), ORV_IDC_INFO_SAVE);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "The log file " + folder.string() + " can't be written to.");
  EXPECT_EQ(messages.Messages()[0].caption, "Orvane");
  EXPECT_EQ(messages.Messages()[0].style, unsigned(ORV_MB_OK));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  Press(*Log(), ORV_IDC_INFO_SAVE);  // cancelled
  // The responder's list is cumulative, so a count still at 1 means the cancel raised no message.
  EXPECT_EQ(messages.Messages().size(), 1u);
  // The one entry is folder.txt itself; a file written by either press would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Dir.Path()), {}), 1);
}

TEST_F(SystemWindowsTest, TheAboutBoxShowsItsPictureOnceAndAnyClickClosesIt) {
  ORV_AboutDlg& about = *m_System.GetAboutDlg();
  about.Show();
  auto* page = static_cast<Page*>(about.GetPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetCaption(), "About Orvane Global Illumination Tools");
  size_t size = 0;
  Orv_AboutPicture(size);
  // The lower bound keeps the next comparison from passing on two sizes of zero.
  EXPECT_GT(size, 1000u);
  EXPECT_EQ(page->GetItemImageSize(ORV_IDC_ABOUT_PICTURE), size);
  const ORV_WindowHandle first = page->Handle();
  EXPECT_TRUE(GetCOREInterface()->IsDlgWndRegistered(first));

  // A second Show replaces the box: the host knows of one box only (the
  // new one may reuse the first one's address).
  about.Show();
  page = static_cast<Page*>(about.GetPage());
  ASSERT_NE(page, nullptr);
  const ORV_WindowHandle second = page->Handle();
  // Unregistering doubles as a query, as it returns whether the handle was known. If both boxes
  // were registered under different handles, the second call would return true as well. If the
  // address was reused, the first call has already removed it.
  EXPECT_TRUE(GetCOREInterface()->UnRegisterDlgWnd(second));
  EXPECT_FALSE(GetCOREInterface()->UnRegisterDlgWnd(first));
  // Puts back the registration that the query took away, so the box closes from its normal state.
  GetCOREInterface()->RegisterDlgWnd(second);
  page->Send({ORV_DialogMessageType::MouseUp, 0, 0, 10, 10, 1});
  EXPECT_FALSE(about.IsShown());
  about.Show();
  Press(*about.GetPage(), 1);
  EXPECT_FALSE(about.IsShown());
}

TEST_F(SystemWindowsTest, WithoutACommandPanelTheTextWindowsShowThem) {
  // Undoes the panel installed by SetUp, before either window opens.
  GetCOREInterface()->SetCommandPanel(nullptr);
  ORV_RecordingTextWindows windows;
  ORV_ScopedTextWindows presenting(&windows);
  m_System.DisplayLog();
  m_System.GetAboutDlg()->Show();
  EXPECT_EQ(windows.OpenWindows().size(), 2u);
  EXPECT_TRUE(m_System.GetInfoWindow()->IsOpen());
  // Both windows are closed here because the recording object is a local and is gone before
  // TearDown runs. TearDown then closes windows that are already closed.
  m_System.GetInfoWindow()->Close();
  m_System.GetAboutDlg()->Hide();
  EXPECT_TRUE(windows.OpenWindows().empty());
}

}  // namespace
