// The command panel over Qt widgets: rollup pages under title buttons that
// open and close them, the scroll range following the column, and the
// system's rollups driven through their real widgets, undo included.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <memory>

#include "host/Hold.h"
#include "host/Interface.h"
#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_SystemPanels.h"
#include "platform/Orv_QtCommandPanel.h"
#include "platform/Orv_QtControls.h"
#include "system/ORV_System.h"

namespace {

// Builds rollup pages in an ORV_QtCommandPanel and acts on the widgets inside them. The first test
// drives a bare panel with a counting handler; the fixture puts its panel behind the host
// interface, where ORV_SystemPanels adds pages bound to an ORV_System. A widget's signal changes
// the system's field, and an undo writes the old value to both field and widget. The host
// interface and theHold are shared by the tests, so the fixture resets them.
TEST(QtCommandPanelTest, TitleButtonsOpenAndClosePagesAndTheScrollRangeFollows) {
  ORV_QtCommandPanel panel;
  panel.Widget()->resize(240, 200);
  panel.Widget()->show();
  int inits = 0;
  const auto handler = [&inits](ORV_DialogPage&, const ORV_DialogMessage& m) {
    inits += m.type == ORV_DialogMessageType::Init;
    return false;
  };
  const ORV_DialogTemplate& settings = *Orv_FindDialogTemplate(ORV_IDD_PANEL_SETTINGS);
  ORV_DialogPage* first = panel.AddRollupPage(settings, "Settings", handler, ORV_ROLLUP_CLOSED);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(inits, 1);
  EXPECT_FALSE(panel.IsPageOpen(0));
  // Layout settles in the event loop, so the scroll range is read only after the events have run.
  QApplication::processEvents();
  EXPECT_EQ(panel.GetScrollRange(), 0);
  panel.SetPageOpen(0, true);
  QApplication::processEvents();
  EXPECT_TRUE(panel.IsPageOpen(0));
  // The settings rollup is taller than the view: it scrolls.
  EXPECT_GT(panel.GetScrollRange(), 0);
  // A position 50 past the end is clamped to the range.
  panel.SetScrollPos(panel.GetScrollRange() + 50);
  EXPECT_EQ(panel.GetScrollPos(), panel.GetScrollRange());
  EXPECT_EQ(panel.GetPageTitle(0), "Settings");
  panel.DeleteRollupPage(first);
  EXPECT_EQ(panel.GetNumPages(), 0);
}

class QtSystemPanelsTest : public ::testing::Test {
 protected:
  // The panel must be installed before BeginEditParams, and the hold emptied so that a test can
  // count undo steps from zero.
  void SetUp() override {
    GetCOREInterface()->Reset();
    GetCOREInterface()->SetCommandPanel(&m_Panel);
    theHold.Reset();
    m_Panel.Widget()->resize(260, 500);
    m_Panel.Widget()->show();
    m_Panels = std::make_unique<ORV_SystemPanels>(&m_System);
    m_Panels->BeginEditParams();
  }
  // The panels go first, while their command panel is still installed; the interface must then
  // drop its pointer to m_Panel, which dies with the fixture.
  void TearDown() override {
    m_Panels.reset();
    GetCOREInterface()->SetCommandPanel(nullptr);
    theHold.Reset();
  }
  // The static_cast holds because ORV_QtCommandPanel makes these pages; a missing id or another
  // widget class gives null.
  template <class T>
  T* Widget(ORV_DialogPage* page, int id) {
    return qobject_cast<T*>(static_cast<ORV_QtDialog*>(page)->Item(id));
  }

  ORV_System m_System;
  ORV_QtCommandPanel m_Panel;
  std::unique_ptr<ORV_SystemPanels> m_Panels;
};

TEST_F(QtSystemPanelsTest, ClickingACheckBoxWritesItsSetting) {
  m_System.SetEnableOrvane(true, false);
  ASSERT_EQ(m_Panel.GetNumPages(), 4);
  auto* gamma = Widget<QCheckBox>(m_Panels->GetSettingsPage(), ORV_IDC_SET_USEGAMMA);
  ASSERT_NE(gamma, nullptr);
  const bool before = m_System.m_UseGamma;
  EXPECT_EQ(gamma->isChecked(), before);
  gamma->click();
  EXPECT_EQ(m_System.m_UseGamma, !before);
  EXPECT_EQ(Widget<ORV_QtSpinner>(m_Panels->GetSettingsPage(), ORV_IDC_SET_GAMMA)->isEnabled(), !before);
  // With ORV_SCREENSHOT set (under xvfb-run) the panel's picture is written there.
  if (const char* path = std::getenv("ORV_SCREENSHOT")) {
    QApplication::processEvents();
    EXPECT_TRUE(m_Panel.Widget()->grab().save(QString::fromUtf8(path), "PNG")) << path;
  }
}

TEST_F(QtSystemPanelsTest, ASpinnerChangeIsUndoneThroughTheHold) {
  auto* steps = Widget<ORV_QtSpinner>(m_Panels->GetSettingsPage(), ORV_IDC_SET_STEPS);
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->maximum(), 1000000.0);
  const int before = m_System.m_MaxSteps;
  steps->setValue(before + 10);
  // Emitted by hand to stand for the user finishing the edit, since setValue alone does not send
  // it.
  emit steps->editingFinished();
  EXPECT_EQ(m_System.m_MaxSteps, before + 10);
  ASSERT_EQ(theHold.NumUndoSteps(), 1);
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(m_System.m_MaxSteps, before);
  EXPECT_EQ(steps->IntValue(), before);
}

}  // namespace
