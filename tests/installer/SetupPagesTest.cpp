// The setup program's pages in order, their results and the way back, with
// a scripted user on pages without windows.

#include <gtest/gtest.h>

#include "installer/ORV_Installer.h"
#include "installer/ORV_SetupText.h"
#include "installer/ORV_UnattendedUser.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_Registry.h"
#include "tests/installer/SetupTestUtil.h"

using namespace orv_test;

namespace {

// Runs whole setups through ORV_Installer without a window and then inspects pages, files,
// registry and message boxes. A test gives Run a list of archive files and a script with one step
// per page; Run writes the archive, builds a new user, interface and installer, and returns how
// the setup ended. What m_Installer, m_Ui and m_User report therefore belongs to the latest run,
// while the target folder, the registry and the scripted answers carry over between runs of one
// test. A script shorter than the pages leaves a page open and the run ends as Stopped, which
// several tests use on purpose.
const SetupFile kSplash{"setup.dat", "%p\\orvane\\setup.dat", ReadBytes(ORV_SPLASH_FILE)};
const SetupFile kLicense{"license.txt", "%p\\orvane\\license.txt", BytesOf("Use it well.\n")};
const SetupFile kReadme{"readme.txt", "%p\\orvane\\readme.txt", BytesOf("Read me.\n")};
// %p becomes the chosen folder and backslashes become slashes, so with target T this file lands at
// T/plugins/OrvTools.so. Its flags stay 0, so it is installed whatever release is picked.
const SetupFile kPlugin{"OrvTools.so", "%p\\plugins\\OrvTools.so", BytesOf(std::string(3000, 'p'))};

// The fixture is built anew for each test, so a path registered by one test is not found by the
// next. Within a test the members persist, and a second Run sees what the first left in m_Target.
class SetupPagesTest : public ::testing::Test {
 protected:
  // Runs the setup over the files with the scripted steps.
  ORV_SetupEnd Run(const std::vector<SetupFile>& files, std::vector<ScriptedUser::Step> steps,
                   ORV_HeadlessSetupUi::User watcher = {}) {
    // The user lives on the heap because AsUser hands out a callback that captures its address;
    // the object must stay in place while the interface may call it.
    m_User = std::make_unique<ScriptedUser>(std::move(steps));
    m_Ui = std::make_unique<ORV_HeadlessSetupUi>(m_User->AsUser(), std::move(watcher));
    m_Installer = std::make_unique<ORV_Installer>(*m_Ui);
    std::string why;
    // EXPECT is used because the fatal ASSERT macros need a function returning void. The temporary
    // path string lives until the whole expression ends, so its c_str() stays valid during Start.
    EXPECT_TRUE(m_Installer->Start(WriteLooseSetup(m_Source, files).c_str(), m_Source.Path().c_str(), &why)) << why;
    return m_Installer->Run();
  }
  std::string Installed(const char* relative) const { return m_Target.Path() + "/" + relative; }

  ScopedRegistry m_Registry;
  ScratchDir m_Source, m_Target;
  // Declared before m_Scope, which takes its address. A test may assign new answers to this object
  // at any point before Run, and the scope keeps pointing at it.
  ORV_ScriptedResponder m_Answers;
  ORV_ScopedResponder m_Scope{&m_Answers};
  // User, interface and installer are declared in the order they depend on each other, so
  // destruction runs backwards: the installer goes first, then the interface it refers to, then
  // the user whose address the interface's callback holds.
  std::unique_ptr<ScriptedUser> m_User;
  std::unique_ptr<ORV_HeadlessSetupUi> m_Ui;
  std::unique_ptr<ORV_Installer> m_Installer;
};

}  // namespace

TEST_F(SetupPagesTest, EveryPageRunsInOrderAndTheFilesAreInstalled) {
  // Four steps serve five shown pages, because the progress page is not handed to the scripted
  // user: Seen has four captions where Shown has five dialogs.
  const auto end = Run({kSplash, kLicense, kReadme, kPlugin}, {Click(ORV_IDC_BUTTON1), Click(ORV_IDC_BUTTON1),
                                                               ChooseFolder(m_Target.Path()), Click(ORV_IDC_BUTTON1)});
  EXPECT_EQ(end, ORV_SetupEnd::Finished);
  // PagesRun counts page numbers, not dialogs. All nine run here, yet five open a dialog; the
  // version page, for one, passes without showing since no file is tied to a release.
  EXPECT_EQ(m_Installer->PagesRun(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(m_Ui->Shown(),
            (std::vector<int>{ORV_IDD_PICTURE, ORV_IDD_TEXT, ORV_IDD_DESTINATION, ORV_IDD_PROGRESS, ORV_IDD_TEXT}));
  EXPECT_EQ(m_User->Seen(),
            (std::vector<std::string>{"Orvane Global Illumination Tools", "Orvane Tools License Agreement",
                                      "Orvane Global Illumination Tools Setup", "Orvane Tools Readme"}));
  EXPECT_EQ(m_Installer->InstallFolder(), m_Target.Path() + "/");
  EXPECT_EQ(m_Installer->VersionMask(), 3u);  // no version page: both releases
  EXPECT_EQ(ReadBytes(Installed("plugins/OrvTools.so")), kPlugin.data);
  EXPECT_EQ(ReadBytes(Installed("orvane/setup.dat")), kSplash.data);  // stored raw, copied byte for byte
  // setup.dat serves twice: it is decoded for the welcome picture and also installed as an
  // ordinary file.
  EXPECT_EQ(m_Installer->Splash().width, ORV_SPLASH_WIDTH);
  EXPECT_EQ(m_Installer->Splash().height, ORV_SPLASH_HEIGHT);
  EXPECT_TRUE(m_Installer->CopyFailures().empty());
  // The copy page names each file as it goes.
  ASSERT_EQ(m_Ui->ProgressLines().size(), 4u);
  // The lines follow archive order, so index 3 is the fourth file, the plugin.
  EXPECT_EQ(m_Ui->ProgressLines()[3], "Installing: " + Installed("plugins/OrvTools.so"));
  // The host finds its installation through the registry.
  std::string registered;
  ASSERT_TRUE(Orv_RegQueryValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, registered));
  EXPECT_EQ(registered, m_Target.Path() + "/");
}

TEST_F(SetupPagesTest, WithoutSplashLicenceAndReadmeTheSetupIsTheDestinationAndTheCopy) {
  EXPECT_EQ(Run({kPlugin}, {ChooseFolder(m_Target.Path())}), ORV_SetupEnd::Finished);
  EXPECT_EQ(m_Ui->Shown(), (std::vector<int>{ORV_IDD_DESTINATION, ORV_IDD_PROGRESS}));
  // Pages with nothing to show still let the setup go on, so the last page number is 8 as in the
  // full run.
  EXPECT_EQ(m_Installer->PagesRun().back(), 8);
}

TEST_F(SetupPagesTest, BackFromTheDestinationReturnsToTheNearestPageThatCanBeReturnedTo) {
  // The shown list fixes both the pages before the destination and the one that Back opens, which
  // is its last entry.
  struct Case {
    const char* what;
    std::vector<SetupFile> files;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"to the licence",
       {kSplash, kLicense, kPlugin},
       {ORV_IDD_PICTURE, ORV_IDD_TEXT, ORV_IDD_DESTINATION, ORV_IDD_TEXT}},
      {"to the welcome without a licence", {kSplash, kPlugin}, {ORV_IDD_PICTURE, ORV_IDD_DESTINATION, ORV_IDD_PICTURE}},
      {"to the start, which is the destination", {kPlugin}, {ORV_IDD_DESTINATION, ORV_IDD_DESTINATION}},
  };
  for (const Case& c : cases) {
    // One forward click for each page before the destination: the list's length less the
    // destination itself and the page returned to. The licence case gives 4 - 2 = 2 clicks, the
    // welcome case 1 and the last case none.
    std::vector<ScriptedUser::Step> steps(c.shown.size() - 2, Click(ORV_IDC_BUTTON1));
    steps.push_back(Click(ORV_IDC_BUTTON2));  // Back on the destination page
    // The page after it is left open: the setup stops there.
    EXPECT_EQ(Run(c.files, steps), ORV_SetupEnd::Stopped) << c.what;
    EXPECT_EQ(m_Ui->Shown(), c.shown) << c.what;
    EXPECT_FALSE(std::filesystem::exists(Installed("plugins"))) << c.what;
  }
}

TEST_F(SetupPagesTest, DisagreeingOrCancellingStopsBeforeAnythingIsInstalled) {
  // The first click passes the welcome page and the second disagrees on the licence, so the run
  // ends at page 1.
  EXPECT_EQ(Run({kSplash, kLicense, kPlugin}, {Click(ORV_IDC_BUTTON1), Click(ORV_IDC_BUTTON2)}), ORV_SetupEnd::Stopped);
  EXPECT_EQ(m_Installer->PagesRun(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Run({kSplash, kPlugin}, {Click(ORV_IDC_BUTTON2)}), ORV_SetupEnd::Stopped);
  // Closing the window sends Close instead of a button command and must stop the setup as Cancel
  // does.
  EXPECT_EQ(Run({kSplash, kPlugin}, {[](ORV_DialogPage& page) { page.Send({ORV_DialogMessageType::Close}); }}),
            ORV_SetupEnd::Stopped);
  // Checked once after three runs into the same target, so a file left by any of them would show.
  EXPECT_EQ(m_Target.EntryCount(), 0u);
  std::string registered;
  EXPECT_FALSE(Orv_RegQueryValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, registered));
}

TEST_F(SetupPagesTest, TheVersionPageChoosesWhichFilesAreInstalled) {
  const SetupFile release2{"r2.dlt", "%p\\plugins\\r2.dlt", BytesOf("two"), ORV_ENTRY_RELEASE2};
  const SetupFile release3{"r3.dlt", "%p\\plugins\\r3.dlt", BytesOf("three"), ORV_ENTRY_RELEASE3};
  // Choosing a release is itself the click that leaves the version page, so the folder step
  // follows directly.
  EXPECT_EQ(Run({release2, release3, kPlugin}, {Click(ORV_IDC_RELEASE2), ChooseFolder(m_Target.Path())}),
            ORV_SetupEnd::Finished);
  EXPECT_EQ(m_Ui->Shown(), (std::vector<int>{ORV_IDD_VERSION, ORV_IDD_DESTINATION, ORV_IDD_PROGRESS}));
  // The mask has a bit for each release: 1 here for the first alone, against 3 for both when no
  // version page is shown.
  EXPECT_EQ(m_Installer->VersionMask(), 1u);
  EXPECT_TRUE(std::filesystem::exists(Installed("plugins/r2.dlt")));
  EXPECT_FALSE(std::filesystem::exists(Installed("plugins/r3.dlt")));
  EXPECT_TRUE(std::filesystem::exists(Installed("plugins/OrvTools.so")));  // flags 0: every release
  // Back from the version page goes to the welcome page; Cancel stops.
  EXPECT_EQ(Run({kSplash, release3}, {Click(ORV_IDC_BUTTON1), Click(ORV_IDC_VERSION_BACK), Click(ORV_IDC_BUTTON1),
                                      Click(ORV_IDC_VERSION_CANCEL)}),
            ORV_SetupEnd::Stopped);
  // Page 1 appears although there is no licence: it runs without a dialog. Going back passes over
  // it to page 0, and the way forward runs it again, giving 0, 1, 2 twice.
  EXPECT_EQ(m_Installer->PagesRun(), (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(SetupPagesTest, AMissingFolderIsAskedAboutAndNoStaysOnThePage) {
  const std::string missing = m_Target.Path() + "/new";
  // Answers are used in order, No for the first question and Yes for the second.
  m_Answers = ORV_ScriptedResponder({ORV_IDNO, ORV_IDYES});
  // Both clicks belong to one step, since the script moves on by one step a page and No keeps the
  // same page open.
  EXPECT_EQ(Run({kPlugin}, {[&](ORV_DialogPage& page) {
                  TypePath(page, missing);
                  ClickItem(page, ORV_IDC_BUTTON1);  // No: the page stays
                  ClickItem(page, ORV_IDC_BUTTON1);  // Yes
                }}),
            ORV_SetupEnd::Finished);
  ASSERT_EQ(m_Answers.Messages().size(), 2u);
  // The question names the folder as typed; the closing slash is added once the folder is
  // accepted, as InstallFolder shows.
  EXPECT_EQ(m_Answers.Messages()[0].text, "The Directory  " + missing + "  Does Not Exist.\nDo You Want To Continue?");
  EXPECT_EQ(m_Answers.Messages()[0].caption, "Orvane Setup");
  EXPECT_EQ(m_Installer->InstallFolder(), missing + "/");
  EXPECT_TRUE(std::filesystem::exists(missing + "/plugins/OrvTools.so"));
}

TEST_F(SetupPagesTest, TheRegisteredPathIsShownAsStoredAndGetsItsSlashWhenConfirmed) {
  ASSERT_TRUE(Orv_RegSetValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, m_Target.Path()));
  std::string shown;
  EXPECT_EQ(Run({kPlugin}, {[&](ORV_DialogPage& page) {
                  shown = page.GetItemText(ORV_IDC_PATH);
                  ClickItem(page, ORV_IDC_BUTTON1);
                }}),
            ORV_SetupEnd::Finished);
  EXPECT_EQ(shown, m_Target.Path());
  EXPECT_EQ(m_Installer->InstallFolder(), m_Target.Path() + "/");
  // Unregistered, the page starts at the default folder; an empty path goes nowhere.
  unsetenv("ORVANE_REGISTRY");
  // The first run registered its folder, so the second needs another registry. This one names a
  // file that was not created, so no path is found and the default folder is shown.
  setenv("ORVANE_REGISTRY", m_Source.File("none").c_str(), 1);
  EXPECT_EQ(Run({kPlugin}, {[&](ORV_DialogPage& page) {
                  shown = page.GetItemText(ORV_IDC_PATH);
                  TypePath(page, "");
                  ClickItem(page, ORV_IDC_BUTTON1);
                }}),
            ORV_SetupEnd::Stopped);
  EXPECT_EQ(shown, ORV_SETUP_DEFAULT_FOLDER);
}

TEST_F(SetupPagesTest, ARelativeFolderIsTakenFromTheWorkingFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back right after the run and
  // before the checks, which a failure could not then skip.
  std::filesystem::current_path(m_Target.Path());
  const auto end = Run({kPlugin}, {ChooseFolder("host/./here")});
  std::filesystem::current_path(before);
  EXPECT_EQ(end, ORV_SetupEnd::Finished);
  // The relative path is joined to the working folder and its "." part drops out: host/./here
  // becomes host/here/.
  EXPECT_EQ(m_Installer->InstallFolder(), m_Target.Path() + "/host/here/");
  EXPECT_TRUE(std::filesystem::exists(Installed("host/here/plugins/OrvTools.so")));
}

TEST_F(SetupPagesTest, CancelOnTheCopyPageStopsTheCopy) {
  int pumps = 0;
  const auto end = Run({kReadme, kPlugin}, {ChooseFolder(m_Target.Path()), Click(ORV_IDC_BUTTON1)},
                       [&pumps](ORV_DialogPage& progress) {
                         // The readme comes first in the archive, so a cancel on the second call
                         // leaves it installed and stops before the plugin's folder is made.
                         if (++pumps == 2) ClickItem(progress, ORV_IDC_BUTTON2);
                       });
  // Cancelling the copy does not make the result Stopped. CopyCancelled tells the two outcomes
  // apart, and the host's path stays unregistered.
  EXPECT_EQ(end, ORV_SetupEnd::Finished);
  EXPECT_TRUE(m_Installer->CopyCancelled());
  EXPECT_TRUE(std::filesystem::exists(Installed("orvane/readme.txt")));
  EXPECT_FALSE(std::filesystem::exists(Installed("plugins")));
  std::string registered;
  EXPECT_FALSE(Orv_RegQueryValue(ORV_HOST_APP_PATH_KEY, ORV_HOST_APP_PATH_VALUE, registered));
}

TEST_F(SetupPagesTest, FilesThatCannotBeInstalledAreListed) {
  // The ".." would lead out of the chosen folder, so this file is refused and listed while the
  // copy goes on with the rest.
  const SetupFile outside{"evil.so", "%p\\..\\evil.so", BytesOf("x")};
  std::filesystem::create_directories(Installed("orvane"));
  WriteBytes(Installed("orvane/readme.txt"), BytesOf("mine"));
  EXPECT_EQ(Run({outside, kReadme, kPlugin}, {ChooseFolder(m_Target.Path()), Click(ORV_IDC_BUTTON1)}),
            ORV_SetupEnd::Finished);
  ASSERT_EQ(m_Installer->CopyFailures().size(), 1u);
  EXPECT_NE(m_Installer->CopyFailures()[0].find("evil.so"), std::string::npos);
  // The existing readme was asked about; No (the default) keeps it.
  EXPECT_EQ(m_Installer->CopySkipped(), (std::vector<std::string>{Installed("orvane/readme.txt")}));
  EXPECT_EQ(ReadBytes(Installed("orvane/readme.txt")), BytesOf("mine"));
  EXPECT_TRUE(std::filesystem::exists(Installed("plugins/OrvTools.so")));
}

TEST_F(SetupPagesTest, TheUnattendedUserAgreesOnlyWhenTold) {
  // Refusal must come first: both rounds share m_Target, and files installed by the accepting
  // round would make the check for the refusing one fail.
  for (const bool accept : {false, true}) {
    ORV_UnattendedAnswers answers;
    answers.destination = m_Target.Path();
    answers.acceptLicense = accept;
    ORV_HeadlessSetupUi ui(Orv_UnattendedUser(answers));
    ORV_Installer installer(ui);
    ASSERT_TRUE(installer.Start(WriteLooseSetup(m_Source, {kSplash, kLicense, kReadme, kPlugin}).c_str(),
                                m_Source.Path().c_str()));
    EXPECT_EQ(installer.Run(), accept ? ORV_SetupEnd::Finished : ORV_SetupEnd::Stopped);
    EXPECT_EQ(std::filesystem::exists(Installed("plugins/OrvTools.so")), accept);
  }
}
