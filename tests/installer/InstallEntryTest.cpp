// Installing an entry: the destination expanded below the installation
// folder, missing folders made, and the question before an existing file is
// replaced.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "installer/ORV_Archive.h"
#include "installer/ORV_ArchiveWriter.h"
#include "installer/ORV_InstallPath.h"
#include "platform/Orv_MessageBox.h"
#include "tests/installer/ArchiveTestUtil.h"
#include "tests/support/ScratchDir.h"

using namespace orv_test;

namespace {

// An archive of one compressed entry, opened from a scratch folder.
class InstallEntryTest : public ::testing::Test {
 protected:
  // The records start at offset 0 because the file has no program in front. A failed ASSERT here
  // keeps the test body from running, so Entry() is not reached without an opened archive.
  void SetUp() override {
    Bytes arch;
    ASSERT_TRUE(Orv_AppendArchiveRecord(arch, "orvane.dlt", "%p\\plugins\\orvane.dlt", 0, m_Payload));
    WriteBytes(m_Source.File("setup.arch"), arch);
    ASSERT_TRUE(m_Archive.OpenArchiveFile(m_Source.File("setup.arch").c_str(), 0));
  }
  ORV_ArchiveEntry& Entry() { return *m_Archive.Entries()[0]; }
  // The packed destination uses backslashes; the installed path must have forward slashes in their
  // place.
  std::string Installed() const { return m_Target.Path() + "/plugins/orvane.dlt"; }

  // The long run makes the entry compress, and the different ending exposes a file that was cut
  // short.
  Bytes m_Payload = BytesOf(std::string(4000, 'd') + "end");
  ScratchDir m_Source, m_Target;
  // Declared last and therefore destroyed first, while the objects of both folders still exist.
  ORV_Archive m_Archive;
};

}  // namespace

// The folder is given once with and once without a final slash, and the destination once with
// backslashes and once with slashes. The results have the same form, with no doubled separator.
TEST(InstallPath, PercentPBecomesTheFolderWithoutItsFinalSeparator) {
  std::string path;
  ASSERT_TRUE(Orv_ExpandDestination("%p\\plugins\\orvane.dlt", "/opt/max3/", path));
  EXPECT_EQ(path, "/opt/max3/plugins/orvane.dlt");
  ASSERT_TRUE(Orv_ExpandDestination("%p/ui/macroscripts/orvane.mcr", "/opt/max3", path));
  EXPECT_EQ(path, "/opt/max3/ui/macroscripts/orvane.mcr");
}

TEST_F(InstallEntryTest, AnEntryIsWrittenWithTheFoldersOnItsWay) {
  ORV_ScriptedResponder responder;
  ORV_ScopedResponder scope(&responder);
  std::string why;
  ASSERT_TRUE(m_Archive.InstallEntry(Entry(), m_Target.Path(), &why)) << why;
  EXPECT_EQ(ReadBytes(Installed()), m_Payload);
  EXPECT_EQ(Entry().m_InstalledPath, Installed());
  EXPECT_TRUE(responder.Messages().empty());
}

// Two levels are missing, "new" and "new/max", besides the plugins folder that the destination
// itself asks for.
TEST_F(InstallEntryTest, AMissingInstallationFolderIsMade) {
  const std::string folder = m_Target.Path() + "/new/max";
  ASSERT_TRUE(m_Archive.InstallEntry(Entry(), folder));
  EXPECT_EQ(ReadBytes(folder + "/plugins/orvane.dlt"), m_Payload);
}

TEST_F(InstallEntryTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  struct Case {
    int answer;
    bool replaced;
  };
  // No comes first, to show the user's file surviving, then Yes on a file written afresh.
  for (const Case c : {Case{ORV_IDNO, false}, Case{ORV_IDYES, true}}) {
    // The second round finds the folder left by the first, so EEXIST counts as success.
    ASSERT_EQ(mkdir((m_Target.Path() + "/plugins").c_str(), 0777) == 0 || errno == EEXIST, true);
    WriteBytes(Installed(), BytesOf("the user's own file"));
    ORV_ScriptedResponder responder({c.answer});
    ORV_ScopedResponder scope(&responder);
    bool skipped = false;
    // Declining is no failure: the call returns true both times, and just the skipped flag tells
    // the two outcomes apart.
    ASSERT_TRUE(m_Archive.InstallEntry(Entry(), m_Target.Path(), nullptr, &skipped));
    EXPECT_EQ(skipped, !c.replaced);
    EXPECT_EQ(ReadBytes(Installed()), c.replaced ? m_Payload : BytesOf("the user's own file"));
    ASSERT_EQ(responder.Messages().size(), 1u);
    const ORV_Message& asked = responder.Messages()[0];
    EXPECT_EQ(asked.text, "The file\n\t" + Installed() + "\nalready exists.  Install anyway?");
    EXPECT_EQ(asked.caption, "Orvane Installer");
    // The mask singles out the buttons; the other style bits are not compared.
    EXPECT_EQ(asked.style & ORV_MB_BUTTONMASK, static_cast<unsigned>(ORV_MB_YESNO));
  }
}

TEST_F(InstallEntryTest, WithNobodyToAskAnExistingFileIsKept) {
  ASSERT_EQ(mkdir((m_Target.Path() + "/plugins").c_str(), 0777), 0);
  WriteBytes(Installed(), BytesOf("keep me"));
  ORV_ScriptedResponder responder;  // no scripted answers: every question gets its default
  ORV_ScopedResponder scope(&responder);
  bool skipped = false;
  ASSERT_TRUE(m_Archive.InstallEntry(Entry(), m_Target.Path(), nullptr, &skipped));
  EXPECT_TRUE(skipped);
  EXPECT_EQ(ReadBytes(Installed()), BytesOf("keep me"));
}

TEST_F(InstallEntryTest, AFolderInTheFilesPlaceIsRefusedWithoutAQuestion) {
  ASSERT_EQ(mkdir((m_Target.Path() + "/plugins").c_str(), 0777), 0);
  ASSERT_EQ(mkdir(Installed().c_str(), 0777), 0);
  // A Yes stands ready, so a question would be answered in favour of replacing. The empty message
  // list shows that the refusal comes before any question.
  ORV_ScriptedResponder responder({ORV_IDYES});
  ORV_ScopedResponder scope(&responder);
  std::string why;
  EXPECT_FALSE(m_Archive.InstallEntry(Entry(), m_Target.Path(), &why));
  EXPECT_NE(why.find("folder"), std::string::npos) << why;
  EXPECT_TRUE(responder.Messages().empty());
  struct stat info;
  ASSERT_EQ(stat(Installed().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}
