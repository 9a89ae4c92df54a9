// The setup program's pages as Qt dialogs over its background window, on
// Qt's offscreen platform, answered by the unattended user.

#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>

#include "installer/ORV_Installer.h"
#include "installer/ORV_UnattendedUser.h"
#include "installer/setup/ORV_QtSetupUi.h"
#include "installer/setup/ORV_SetupBackground.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_QtDialog.h"
#include "tests/installer/SetupTestUtil.h"

using namespace orv_test;

// Runs a whole installation through the Qt pages, then checks the text page, the background's
// painting and the placing of a page one by one. The first test writes four loose files to a
// scratch source, supplies the target folder and the licence consent as ready answers, and lets
// the installer run to its end. It judges the run by an installed file, the list of copy failures
// and the page pictures saved in a third scratch folder. The other tests need no installer and
// create just the dialog or background they look at.
TEST(SetupWindows, TheAutopilotAnswersEveryPageAndTheFilesAreInstalled) {
  ScopedRegistry registry;
  ScratchDir source, target, shots;
  ORV_ScriptedResponder answers;
  ORV_ScopedResponder scope(&answers);
  const std::vector<SetupFile> files = {
      {"setup.dat", "%p\\orvane\\setup.dat", ReadBytes(ORV_SPLASH_FILE)},
      {"license.txt", "%p\\orvane\\license.txt", BytesOf("Use it well.\n")},
      {"readme.txt", "%p\\orvane\\readme.txt", BytesOf("Read me.\n")},
      {"OrvTools.so", "%p\\plugins\\OrvTools.so", BytesOf("shell")},
  };
  // Declared before the ui that is given its address, so it is destroyed after it.
  ORV_SetupBackground background;
  background.resize(800, 600);
  background.show();
  ORV_UnattendedAnswers given;
  given.destination = target.Path();
  given.acceptLicense = true;
  ORV_QtSetupUi ui(&background, Orv_UnattendedUser(given), shots.Path());
  ORV_Installer installer(ui);
  ASSERT_TRUE(installer.Start(WriteLooseSetup(source, files).c_str(), source.Path().c_str()));
  EXPECT_EQ(installer.Run(), ORV_SetupEnd::Finished);
  EXPECT_EQ(ReadBytes(target.File("plugins/OrvTools.so")), BytesOf("shell"));
  EXPECT_TRUE(installer.CopyFailures().empty());
  // Every page was on the screen before it was answered.
  for (const char* page : {"page-107.png", "page-121.png", "page-122.png", "page-105.png", "page-121-2.png"})
    EXPECT_FALSE(QImage(QString::fromStdString(shots.File(page))).isNull()) << page;
}

TEST(SetupWindows, TheTextPageShowsItsTextAsScrolledLines) {
  const std::string text = "line one\nline two\n" + std::string(4000, 'x');
  std::unique_ptr<ORV_QtDialog> page = ORV_QtDialog::Create(Orv_SetupTemplate(ORV_IDD_TEXT), nullptr, {});
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->SetItemText(ORV_IDC_TEXT, text));
  EXPECT_EQ(page->GetItemText(ORV_IDC_TEXT), text);
  auto* lines = qobject_cast<QPlainTextEdit*>(page->Item(ORV_IDC_TEXT));
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(lines->isReadOnly());
  // Two newlines make three blocks. The 4000 characters of the last line count as one block
  // however they wrap on screen.
  EXPECT_EQ(lines->blockCount(), 3);
}

TEST(SetupWindows, TheBackgroundIsAGradientOf64BluesWithWhiteText) {
  // Blue falls in steps of 4. In a window 640 high the last visible row, 639, has taken 62 steps
  // and is at 7; the 63rd, down to 3, comes at y = 640, just past the window.
  EXPECT_EQ(Orv_BackgroundBlue(0, 640), 255);
  EXPECT_EQ(Orv_BackgroundBlue(639, 640), 255 - 4 * 62);
  EXPECT_EQ(Orv_BackgroundBlue(640, 640), 255 - 4 * 63);
  ORV_SetupBackground background;
  background.resize(640, 480);
  const QImage picture = background.grab().toImage();
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(0, 0, 255));
  EXPECT_EQ(picture.pixelColor(5, 470), QColor(0, 0, Orv_BackgroundBlue(470, 480)));
  // The product's name, in white, across the middle of its band.
  int white = 0;
  for (int x = 0; x < 640; ++x)
    for (int y = 90; y < 152; ++y) white += picture.pixelColor(x, y) == QColor(255, 255, 255);
  // A low bar among 640 * 62 = 39680 pixels, since the shapes of the letters depend on the font.
  // Edge pixels blended with the blue are not counted.
  EXPECT_GT(white, 200);
}

TEST(SetupWindows, APageSitsBelowTheProductLinesWhereTheScreenIsTallEnough) {
  ORV_SetupBackground background;
  background.setGeometry(0, 0, 1280, 1024);
  struct Case {
    int pageHeight;
    bool below;  // false: too tall to sit below, so centred
  };
  // Below 362 there are 1024 - 362 = 662 rows, which hold the pages of 300 and 560 but not the one
  // of 900.
  for (const Case& c : {Case{300, true}, Case{560, true}, Case{900, false}}) {
    QWidget page;
    page.resize(420, c.pageHeight);
    Orv_PlaceSetupPage(&page, &background);
    SCOPED_TRACE(c.pageHeight);
    EXPECT_EQ(page.x(), (1280 - page.frameGeometry().width()) / 2);
    if (c.below) {
      EXPECT_GE(page.y(), 362);  // the last line's band ends there
      EXPECT_LE(page.y() + page.frameGeometry().height(), 1024);
    } else {
      EXPECT_EQ(page.y(), (1024 - page.frameGeometry().height()) / 2);
    }
  }
}
