// The hemicube and uniform-grid modules' rollups in a headless command
// panel: their spinners with ranges and tooltips, each spinner writing its
// parameter as one undoable step, repaints showing the parameters again,
// and the rollups coming and going with the system panels.

#include <gtest/gtest.h>

#include "host/Hold.h"
#include "host/Interface.h"
#include "interface/ORV_SystemPanels.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_UniformGridModule.h"
#include "modules/Orv_SharedSystem.h"
#include "platform/Orv_HeadlessCommandPanel.h"
#include "system/ORV_System.h"

namespace {

using Page = ORV_HeadlessDialogPage;

// Each test starts and ends with a reset host and an empty undo hold, so step counts begin at
// zero. The hemicube module comes from a global accessor instead of the fixture, which is why a
// test that changes it puts the old value back itself.
class ModulePanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    GetCOREInterface()->SetCommandPanel(&m_Panel);
    theHold.Reset();
  }
  void TearDown() override {
    // m_Panel is a member of the fixture and dies with it, so the host has to let go of the
    // pointer here.
    GetCOREInterface()->SetCommandPanel(nullptr);
    GetCOREInterface()->Reset();
    theHold.Reset();
  }
  // Neither the index nor the returned page is checked, so assert the page count before calling
  // this.
  Page& PageAt(int index) { return static_cast<Page&>(*m_Panel.GetPage(index)); }
  // Plays one user edit: the new value goes into the spinner, then a change and an enter
  // notification reach the page. The tests count each such pair as one undo step.
  static void Type(Page& page, int id, double value) {
    page.SetSpinnerValue(id, value);
    page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_CHANGE});
    page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_ENTER});
  }
  // The system lists window handles and not pages, so the page is looked up by its handle.
  static bool Registered(ORV_System& system, const ORV_DialogPage& page) {
    for (ORV_WindowHandle handle : system.GetDialogs())
      if (handle == page.Handle()) return true;
    return false;
  }

  ORV_HeadlessCommandPanel m_Panel;
};

TEST_F(ModulePanelsTest, TheHemicubeRollupWritesAndShowsTheResolution) {
  ORV_HemicubeModule& hemicube = *Orv_GetHemicubeModule();
  ORV_System& shared = *Orv_GetSharedSystem();
  const int32_t kept = hemicube.m_Resolution;
  hemicube.AddPanel(GetCOREInterface());
  ASSERT_EQ(m_Panel.GetNumPages(), 1);
  EXPECT_EQ(m_Panel.GetPageTitle(0), "Hemicube");
  Page& page = PageAt(0);
  EXPECT_EQ(page.Template().id, ORV_IDD_HEMICUBE_PANEL);
  EXPECT_EQ(page.GetSpinnerLow(ORV_IDC_HEMICUBE_RESOLUTION), 10);
  EXPECT_EQ(page.GetSpinnerHigh(ORV_IDC_HEMICUBE_RESOLUTION), 2000);
  EXPECT_EQ(page.GetSpinnerValue(ORV_IDC_HEMICUBE_RESOLUTION), kept);
  EXPECT_EQ(page.GetItemToolTip(ORV_IDC_HEMICUBE_RESOLUTION), "Hemicube Resolution");
  EXPECT_TRUE(Registered(shared, page));

  // 10 is the low end of the range checked above, so this also shows that the limit itself is
  // accepted.
  Type(page, ORV_IDC_HEMICUBE_RESOLUTION, 10);
  EXPECT_EQ(hemicube.m_Resolution, 10);
  ASSERT_EQ(theHold.NumUndoSteps(), 1);
  EXPECT_EQ(theHold.UndoName(), "Parameter Change");
  // Undo has to bring back the parameter and the spinner together; no UpdateDialogs call is made
  // in between.
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(hemicube.m_Resolution, kept);
  EXPECT_EQ(page.GetSpinnerValue(ORV_IDC_HEMICUBE_RESOLUTION), kept);

  // A change made elsewhere shows at the next repaint.
  hemicube.m_Resolution = 777;
  // The direct write above goes past the panel, so the spinner still has the old number until this
  // call.
  shared.UpdateDialogs();
  EXPECT_EQ(page.GetSpinnerValue(ORV_IDC_HEMICUBE_RESOLUTION), 777);

  hemicube.RemovePanel(GetCOREInterface());
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
  // Removing the rollup drops only the page; the panel object stays and can still be asked.
  EXPECT_EQ(hemicube.GetPanel()->GetPage(), nullptr);
  hemicube.m_Resolution = kept;
}

TEST_F(ModulePanelsTest, TheGridRollupHasThreeSpinnersEachWritingItsResolution) {
  ORV_System system;
  ORV_UniformGridModule grid(&system);
  grid.AddPanel(GetCOREInterface());
  grid.AddPanel(GetCOREInterface());  // shown once only
  ASSERT_EQ(m_Panel.GetNumPages(), 1);
  EXPECT_EQ(m_Panel.GetPageTitle(0), "Uniform Space Subdivision");
  Page& page = PageAt(0);
  EXPECT_TRUE(Registered(system, page));
  // The pointer to member lets one loop tie each spinner to the field it must write.
  struct Case {
    int id;
    int32_t ORV_UniformGridModule::*value;
    const char* tip;
  };
  const Case cases[] = {{ORV_IDC_GRID_X, &ORV_UniformGridModule::m_XResolution, "Width Subdivisions"},
                        {ORV_IDC_GRID_Y, &ORV_UniformGridModule::m_YResolution, "Height Subdivisions"},
                        {ORV_IDC_GRID_Z, &ORV_UniformGridModule::m_ZResolution, "Depth Subdivisions"}};
  // Typed values run 30, 31, 32 and the direct writes 130, 131, 132, so a spinner tied to the
  // wrong axis shows up.
  int32_t typed = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    EXPECT_EQ(page.GetItemToolTip(c.id), c.tip);
    EXPECT_EQ(page.GetSpinnerLow(c.id), 1);
    EXPECT_EQ(page.GetSpinnerHigh(c.id), 2000);
    // Still 20 in the later passes, which proves that editing one axis leaves the next one alone.
    EXPECT_EQ(page.GetSpinnerValue(c.id), 20);
    Type(page, c.id, typed);
    EXPECT_EQ(grid.*c.value, typed);
    grid.*c.value = typed + 100;
    system.UpdateDialogs();
    EXPECT_EQ(page.GetSpinnerValue(c.id), typed + 100);
    ++typed;
  }
  // Three typed edits give three steps; the direct writes to the fields add none.
  EXPECT_EQ(theHold.NumUndoSteps(), 3);
  grid.RemovePanel(GetCOREInterface());
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
  EXPECT_EQ(system.GetDialogs().Count(), 0);
}

TEST_F(ModulePanelsTest, TheSelectedModulesRollupsFollowTheSystemPanels) {
  ORV_System& shared = *Orv_GetSharedSystem();
  ORV_SystemPanels panels(&shared);
  panels.BeginEditParams();
  // Four other rollups come first, so the two modules' pages sit at indices 4 and 5.
  ASSERT_EQ(m_Panel.GetNumPages(), 6);
  EXPECT_EQ(m_Panel.GetPageTitle(4), "Hemicube");
  EXPECT_EQ(m_Panel.GetPageTitle(5), "Uniform Space Subdivision");
  EXPECT_TRUE(m_Panel.IsPageOpen(4));
  panels.EndEditParams();
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
  EXPECT_EQ(Orv_GetHemicubeModule()->GetPanel()->GetPage(), nullptr);
}

}  // namespace
