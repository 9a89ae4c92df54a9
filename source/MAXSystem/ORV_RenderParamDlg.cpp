/*
 * Builds the rollup from one of two dialog templates and moves values between its controls and the
 * renderer's settings. The panel hands the page over through the Init message, which also fills
 * the controls; AcceptParams later reads them back. The page pointer is set from Init until
 * Destroy, and both the destructor and AcceptParams do nothing while it is null.
 */
#include "MAXSystem/ORV_RenderParamDlg.h"

#include <cmath>
#include <string>

#include "MAXSystem/ORV_RenderParams.h"
#include "interface/ORV_DialogTemplates.h"

namespace {

constexpr const char* kTitle = "Orvane Renderer";
constexpr int kLevelButtons[] = {ORV_IDC_REND_AANONE, ORV_IDC_REND_AAMEDIUM, ORV_IDC_REND_AAHIGH};

}  // namespace

ORV_RenderParamDlg::ORV_RenderParamDlg(ORV_RenderParams& params, RenderParamPanel* panel, bool inProgress)
    : m_Params(params), m_Panel(panel), m_InProgress(inProgress) {
  const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(inProgress ? ORV_IDD_RENDERER_BUSY : ORV_IDD_RENDERER);
  // Without a panel or template no page is added, so Init never arrives and the dialog stays an
  // inert object that can still be deleted.
  if (!m_Panel || !dialog) return;
  m_Panel->AddRollupPage(*dialog, kTitle, [this](ORV_DialogPage& page, const ORV_DialogMessage& message) {
    return DialogProc(page, message);
  });
}

ORV_RenderParamDlg::~ORV_RenderParamDlg() {
  if (m_Page) m_Panel->DeleteRollupPage(m_Page);
}

bool ORV_RenderParamDlg::DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  switch (message.type) {
    case ORV_DialogMessageType::Init:
      m_Page = &page;
      ShowParams(page);
      return true;
    case ORV_DialogMessageType::Destroy: m_Page = nullptr; return true;
    default: return false;
  }
}

void ORV_RenderParamDlg::ShowParams(ORV_DialogPage& page) {
  if (m_InProgress) {
    page.SetItemText(ORV_IDC_REND_SHOWDEPTH, std::to_string(m_Params.m_RayTraceDepth));
    page.SetItemText(ORV_IDC_REND_SHOWAA, std::to_string(m_Params.m_AntiAliasLevel));
    page.SetItemText(ORV_IDC_REND_SHOWREFLECT, m_Params.m_ReflectEnvironment ? "Yes" : "No");
    return;
  }
  page.SetSpinner(ORV_IDC_REND_DEPTH, 0, ORV_RENDER_MAXDEPTH, m_Params.m_RayTraceDepth);
  page.CheckItem(ORV_IDC_REND_REFLECT, m_Params.m_ReflectEnvironment);
  for (int level = 0; level < 3; ++level) page.CheckItem(kLevelButtons[level], m_Params.m_AntiAliasLevel == level);
}

void ORV_RenderParamDlg::AcceptParams() {
  if (m_InProgress || !m_Page) return;
  m_Params.SetRayTraceDepth(int(std::lround(m_Page->GetSpinnerValue(ORV_IDC_REND_DEPTH))));
  // The button's index is the level: the medium button checked gives 1. With no button checked the
  // level keeps its former value.
  for (int level = 0; level < 3; ++level)
    if (m_Page->IsItemChecked(kLevelButtons[level])) m_Params.SetAntiAliasLevel(level);
  m_Params.m_ReflectEnvironment = m_Page->IsItemChecked(ORV_IDC_REND_REFLECT);
}
