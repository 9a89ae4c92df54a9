// The rollups that the library's host classes show: the global illumination
// light's (the system panels) and the vertex-colour modifier's while the user
// edits them, and the renderer's parameter rollups (editable, and read-only
// during a render) with what the host's accept writes back.

#include <gtest/gtest.h>

#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_RenderParamDlg.h"
#include "MAXSystem/ORV_Renderer.h"
#include "MAXSystem/ORV_VertexColorMod.h"
#include "host/Interface.h"
#include "interface/ORV_DialogTemplates.h"
#include "platform/Orv_HeadlessCommandPanel.h"
#include "system/ORV_System.h"

namespace {

using Page = ORV_HeadlessDialogPage;

// Opens the rollups of the light, the modifier and the renderer on a headless command panel and
// checks their pages against the objects behind them. The light's and the modifier's rollups come
// and go with the host's BeginEditing and EndEditing; the renderer's come from CreateParamDialog
// and go with DeleteThis. Page edits reach the render parameters only when AcceptParams is called
// on the editable dialog.
class EditRollupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ip = GetCOREInterface();
    ip->Reset();
    ip->SetCommandPanel(&m_Panel);
  }
  void TearDown() override {
    // Editing ends while the panel is still attached, so open rollups can be taken off it; this
    // also covers a test that stopped at a failed ASSERT.
    ip->EndEditing();
    ip->SetCommandPanel(nullptr);
    ip->Reset();
  }
  Page& PageAt(int index) { return static_cast<Page&>(*m_Panel.GetPage(index)); }

  Interface* ip = nullptr;
  ORV_HeadlessCommandPanel m_Panel;
  ORV_System m_System;
};

TEST_F(EditRollupsTest, EditingTheLightShowsTheSystemRollups) {
  ORV_GlobalIllumLight light(&m_System);
  ip->BeginEditing(&light);
  EXPECT_EQ(ORV_GlobalIllumLight::GetEditInterface(), ip);
  // An ASSERT, since pages 0 and 3 are read next and must exist.
  ASSERT_GE(m_Panel.GetNumPages(), 4);
  EXPECT_EQ(m_Panel.GetPageTitle(0), "System Controls");
  EXPECT_EQ(m_Panel.GetPageTitle(3), "Component Settings");
  ip->EndEditing();
  EXPECT_EQ(ORV_GlobalIllumLight::GetEditInterface(), nullptr);
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
}

TEST_F(EditRollupsTest, TheVertexColorModifierShowsOneRollupWithItsText) {
  ORV_VertexColorMod modifier;
  ORV_GlobalIllumLight light(&m_System);
  ip->BeginEditing(&modifier);
  ASSERT_EQ(m_Panel.GetNumPages(), 1);
  EXPECT_EQ(m_Panel.GetPageTitle(0), "Orvane Vertex Color");
  EXPECT_EQ(PageAt(0).Template().id, ORV_IDD_VERTEXCOLOR);
  EXPECT_EQ(PageAt(0).GetItemText(ORV_IDC_VC_TEXT),
            "Orvane Global Illumination Tools Vertex Color Modifier.  All Controls Are Handled Through The Orvane "
            "System.");
  // Editing another object takes the rollup away first.
  ip->BeginEditing(&light);
  // The modifier is still alive here, so its null rollup comes from the switch to the light and
  // not from its destruction.
  EXPECT_EQ(modifier.GetRollup(), nullptr);
  EXPECT_NE(m_Panel.GetPageTitle(0), "Orvane Vertex Color");
  ip->EndEditing();  // before the light goes
}

TEST_F(EditRollupsTest, TheRenderersRollupStartsFromItsSettingsAndAcceptWritesThem) {
  ORV_Renderer renderer(&m_System);
  ORV_RenderParams& params = renderer.Params();
  params.SetRayTraceDepth(3);
  params.SetAntiAliasLevel(1);
  params.m_ReflectEnvironment = true;
  RenderParamPanel panel(&m_Panel);

  // False asks for the editable rollup, true for the read-only one shown during a render.
  RenderParamDialog* dialog = renderer.CreateParamDialog(&panel, false);
  ASSERT_EQ(m_Panel.GetNumPages(), 1);
  EXPECT_EQ(m_Panel.GetPageTitle(0), "Orvane Renderer");
  Page& page = PageAt(0);
  EXPECT_EQ(page.Template().id, ORV_IDD_RENDERER);
  EXPECT_EQ(page.GetSpinnerValue(ORV_IDC_REND_DEPTH), 3);
  EXPECT_EQ(page.GetSpinnerHigh(ORV_IDC_REND_DEPTH), 25);
  // Level 1 is the medium button; the high button, checked further down, stands for level 2.
  EXPECT_TRUE(page.IsItemChecked(ORV_IDC_REND_AAMEDIUM));
  EXPECT_FALSE(page.IsItemChecked(ORV_IDC_REND_AANONE));
  EXPECT_TRUE(page.IsItemChecked(ORV_IDC_REND_REFLECT));

  page.SetSpinnerValue(ORV_IDC_REND_DEPTH, 40);  // beyond the range: 25
  // The test clears the old button itself, so that one level is checked when the dialog reads
  // them.
  page.CheckItem(ORV_IDC_REND_AAMEDIUM, false);
  page.CheckItem(ORV_IDC_REND_AAHIGH, true);
  page.CheckItem(ORV_IDC_REND_REFLECT, false);
  // Rejecting leaves the depth at 3 although the page has been edited. The page keeps its edits,
  // so the accept that follows still finds them.
  dialog->RejectParams();
  EXPECT_EQ(params.m_RayTraceDepth, 3);
  dialog->AcceptParams();
  // 40 was entered, but the spinner's upper end is 25 and that is what arrives.
  EXPECT_EQ(params.m_RayTraceDepth, 25);
  EXPECT_EQ(params.m_AntiAliasLevel, 2);
  EXPECT_FALSE(params.m_ReflectEnvironment);
  // The dialog goes before the panel wrapper and the renderer, which are locals of this test, and
  // takes its page with it.
  dialog->DeleteThis();
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
}

TEST_F(EditRollupsTest, DuringARenderTheRollupOnlyShowsTheSettings) {
  ORV_Renderer renderer(&m_System);
  ORV_RenderParams& params = renderer.Params();
  params.SetRayTraceDepth(7);
  params.SetAntiAliasLevel(2);
  RenderParamPanel panel(&m_Panel);
  RenderParamDialog* dialog = renderer.CreateParamDialog(&panel, true);
  ASSERT_EQ(m_Panel.GetNumPages(), 1);
  Page& page = PageAt(0);
  EXPECT_EQ(page.Template().id, ORV_IDD_RENDERER_BUSY);
  EXPECT_EQ(page.GetItemText(ORV_IDC_REND_SHOWDEPTH), "7");
  EXPECT_EQ(page.GetItemText(ORV_IDC_REND_SHOWAA), "2");
  // The test never sets the reflection flag, so "No" also pins its default.
  EXPECT_EQ(page.GetItemText(ORV_IDC_REND_SHOWREFLECT), "No");
  // Accepting the read-only dialog must write nothing back: the depth stays 7.
  dialog->AcceptParams();
  EXPECT_EQ(params.m_RayTraceDepth, 7);
  dialog->DeleteThis();
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
}

}  // namespace
