// The exclude/include dialog as a real modal Qt dialog over the Cornell box,
// opened by the system panels' "Global Exclude..." button: the user selects
// scene objects with the mouse, moves them into the list and presses OK.
// With ORV_SCREENSHOT set (under xvfb-run) the dialog's picture is written
// there before OK.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "host/CornellBox.h"
#include "host/GenLight.h"
#include "host/Interface.h"
#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_SystemPanels.h"
#include "platform/Orv_QtCommandPanel.h"
#include "system/ORV_System.h"

namespace {

template <class T>
T* Control(QWidget* dialog, int id) {
  for (T* widget : dialog->findChildren<T*>())
    if (widget->property("orvControlId").toInt() == id) return widget;
  return nullptr;
}

class QtExcludeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Interface* ip = GetCOREInterface();
    ip->Reset();
    ip->SetCommandPanel(&m_Panel);
    const CornellBoxNodes box = BuildCornellBox(ip);
    ip->CreateObjectNode(new GenLight(OMNI_LGT), "Omni Fill");
    ip->AddNewNamedSelSet({box.shortBlock, box.tallBlock}, "Blocks");
    m_Panels = std::make_unique<ORV_SystemPanels>(&m_System);
    m_Panels->BeginEditParams();
    m_System.SetEnableOrvane(true, false);
  }
  void TearDown() override {
    m_Panels.reset();
    GetCOREInterface()->SetCommandPanel(nullptr);
    GetCOREInterface()->Reset();
  }

  ORV_System m_System;
  ORV_QtCommandPanel m_Panel;
  std::unique_ptr<ORV_SystemPanels> m_Panels;
};

TEST_F(QtExcludeDialogTest, TheUserMovesObjectsIntoTheGlobalListAndPressesOk) {
  QStringList offered;
  bool acted = false;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    acted = true;
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Exclude Objects");
    auto* scene = Control<QListWidget>(dialog, ORV_IDC_EXCL_SCENE);
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < scene->count(); ++i) offered << scene->item(i)->text();
    // The selection set picks the two blocks; ">" moves them.
    scene->item(0)->setSelected(true);
    auto* sets = Control<QComboBox>(dialog, ORV_IDC_EXCL_SELSETS);
    ASSERT_NE(sets, nullptr);
    sets->setCurrentIndex(0);
    emit sets->activated(0);  // what a choice with the mouse sends
    Control<QPushButton>(dialog, ORV_IDC_EXCL_ADD)->click();
    if (const char* path = std::getenv("ORV_SCREENSHOT")) {
      QApplication::processEvents();
      EXPECT_TRUE(dialog->grab().save(QString::fromUtf8(path), "PNG")) << path;
    }
    Control<QPushButton>(dialog, ORV_IDC_EXCL_OK)->click();
  });
  auto* button = static_cast<ORV_QtDialog*>(m_Panels->GetSettingsPage())->Item(ORV_IDC_SET_GLOBALEXCLUDE);
  ASSERT_NE(button, nullptr);
  qobject_cast<QPushButton*>(button)->click();
  ASSERT_TRUE(acted);
  // Geometry and lights, sorted ignoring case.
  EXPECT_EQ(offered, (QStringList{"BackWall", "Ceiling", "Floor", "LeftWall", "Light", "Omni Fill", "RightWall",
                                  "ShortBlock", "TallBlock"}));
  ASSERT_EQ(m_System.m_GlobalExclude.Count(), 2);
  EXPECT_STREQ(m_System.m_GlobalExclude[0].GetText(), "ShortBlock");
  EXPECT_STREQ(m_System.m_GlobalExclude[1].GetText(), "TallBlock");
  EXPECT_FALSE(m_System.m_GlobalExclude.m_Include);
}

}  // namespace
