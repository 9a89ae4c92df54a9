// The system's log window and about box as real Qt dialogs: the log shown
// whole in its scrolled edit, the about picture at its size, Close and a
// click closing them. With ORV_SCREENSHOT set (under xvfb-run) the window
// of the test is written there.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "host/Interface.h"
#include "platform/Orv_QtCommandPanel.h"
#include "platform/Orv_QtDialog.h"
#include "system/ORV_System.h"
#include "system/ORV_SystemDialogs.h"

namespace {

class QtSystemWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    GetCOREInterface()->SetCommandPanel(&m_Panel);
  }
  void TearDown() override {
    m_System.GetInfoWindow()->Close();
    m_System.GetAboutDlg()->Hide();
    GetCOREInterface()->SetCommandPanel(nullptr);
  }
  static void Screenshot(QWidget* window) {
    if (const char* path = std::getenv("ORV_SCREENSHOT")) {
      QApplication::processEvents();
      EXPECT_TRUE(window->grab().save(QString::fromUtf8(path), "PNG")) << path;
    }
  }

  ORV_QtCommandPanel m_Panel;
  ORV_System m_System;
};

TEST_F(QtSystemWindowsTest, TheLogWindowShowsTheWholeLogAndCloses) {
  m_System.UpdateSystemLog();
  m_System.DisplayLog();
  auto* dialog = dynamic_cast<ORV_QtDialog*>(m_System.GetInfoWindow()->GetPage());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Widget()->isVisible());
  auto* text = qobject_cast<QPlainTextEdit*>(dialog->Item(ORV_IDC_INFO_TEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isReadOnly());
  std::string shown = m_System.m_LogText.GetText();
  std::erase(shown, '\r');
  EXPECT_EQ(text->toPlainText().toStdString(), shown);
  Screenshot(dialog->Widget());
  qobject_cast<QPushButton*>(dialog->Item(ORV_IDC_INFO_CLOSE))->click();
  QApplication::processEvents();
  EXPECT_FALSE(m_System.GetInfoWindow()->IsOpen());
}

TEST_F(QtSystemWindowsTest, TheAboutBoxShowsItsPicture) {
  m_System.GetAboutDlg()->Show();
  auto* dialog = dynamic_cast<ORV_QtDialog*>(m_System.GetAboutDlg()->GetPage());
  ASSERT_NE(dialog, nullptr);
  auto* picture = qobject_cast<QLabel*>(dialog->Item(ORV_IDC_ABOUT_PICTURE));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixmap().size(), QSize(ORV_AboutDlg::ORV_PICTURE_WIDTH, ORV_AboutDlg::ORV_PICTURE_HEIGHT));
  Screenshot(dialog->Widget());
}

}  // namespace
