#pragma once
// ORV_RenderParamDlg: the renderer's rollup "Orvane Renderer" on the host's
// render-parameter panel: dialog 101 shows the ray-trace depth, reflect
// environment and the antialiasing level for editing; dialog 6155 shows
// them read-only while a render is in progress.
//
// Contract: the rollup starts from the renderer's current settings; only
// AcceptParams writes the rollup's values back (never for the read-only
// one), and RejectParams leaves the settings as they were. DeleteThis
// removes the rollup. The renderer outlives the dialog. Host
// user-interface thread only.

#include "host/RenderParamPanel.h"

class ORV_RenderParams;

class ORV_RenderParamDlg : public RenderParamDialog {
 public:
  ORV_RenderParamDlg(ORV_RenderParams& params, RenderParamPanel* panel, bool inProgress);
  ~ORV_RenderParamDlg() override;
  ORV_RenderParamDlg(const ORV_RenderParamDlg&) = delete;
  ORV_RenderParamDlg& operator=(const ORV_RenderParamDlg&) = delete;

  void AcceptParams() override;
  void DeleteThis() override { delete this; }
  ORV_DialogPage* GetPage() const { return m_Page; }

 private:
  bool DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message);
  void ShowParams(ORV_DialogPage& page);

  ORV_RenderParams& m_Params;
  RenderParamPanel* m_Panel;
  bool m_InProgress;
  ORV_DialogPage* m_Page = nullptr;
};
