/*
 * Shows a modeless progress box through a view from the installed factory and keeps the cancel
 * request itself. m_View is set only once a window has opened, so it doubles as the open flag, and
 * text or bar updates without it do nothing. A Cancel click arrives while the host dispatches
 * messages, reaches OnViewCommand and is then returned by CheckCancel.
 */
#include "interface/ORV_ProgressDlg.h"

#include "system/ORV_System.h"

ORV_ProgressDlg::ORV_ProgressDlg(ORV_System* system) : m_System(system) {}

std::unique_ptr<ORV_ProgressBar> Orv_CreateProgressBar(ORV_System* system) {
  return std::make_unique<ORV_ProgressDlg>(system);
}

ORV_ProgressDlg::~ORV_ProgressDlg() {
  if (IsOpen()) EndProgress();
}

void ORV_ProgressDlg::StartProgress(const char* title1, const char* title2, unsigned char cancelEnabled) {
  EndProgress();
  m_Cancel = 0;

  ORV_ProgressViewFactory* factory = Orv_GetProgressViewFactory();
  // The view stays local until Open succeeds; on failure it is destroyed here and the box counts
  // as closed, with the cancel request already cleared.
  std::unique_ptr<ORV_ProgressView> view = factory ? factory->CreateView(ORV_IDD_PROGRESS) : nullptr;
  if (!view) return;
  ORV_WindowHandle owner = m_System ? m_System->GetRootWindow() : nullptr;
  if (!view->Open(ORV_IDD_PROGRESS, ORV_PROGRESS_CAPTION, owner, this)) return;
  m_View = std::move(view);
  m_Window = m_View->GetWindow();

  // The box's initialisation: the bar at 0 of 0 .. 100, registered with the host.
  m_View->SetProgressRange(ORV_IDC_PROGRESS_BAR, 0, 100);
  m_View->SetProgressPos(ORV_IDC_PROGRESS_BAR, 0);
  if (m_System && m_Window) m_System->SystemRegisterDialog(m_Window);

  // The detail line first, so that a view logging on the first title shows both.
  m_View->SetItemText(ORV_IDC_PROGRESS_TITLE2, title2 ? title2 : ORV_PROGRESS_CAPTION);
  m_View->SetItemText(ORV_IDC_PROGRESS_TITLE1, title1 ? title1 : "");
  m_View->EnableItem(ORV_IDC_CANCEL, cancelEnabled != 0);
}

void ORV_ProgressDlg::SetTitle1(const char* text) {
  if (m_View) m_View->SetItemText(ORV_IDC_PROGRESS_TITLE1, text ? text : "");
}

void ORV_ProgressDlg::SetTitle2(const char* text) {
  if (m_View) m_View->SetItemText(ORV_IDC_PROGRESS_TITLE2, text ? text : "");
}

void ORV_ProgressDlg::SetPercent(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  if (m_View) m_View->SetProgressPos(ORV_IDC_PROGRESS_BAR, percent);
  DispatchMessages();
}

int ORV_ProgressDlg::CheckCancel() {
  // Dispatching first lets a click that is still waiting in the queue count in this very call.
  DispatchMessages();
  return m_Cancel;
}

void ORV_ProgressDlg::SetCancel(int cancel) { m_Cancel = cancel != 0 ? 1 : 0; }

void ORV_ProgressDlg::EndProgress() {
  if (!m_View) return;
  // Destroying the box unregisters it from the host.
  if (m_System && m_Window) m_System->SystemUnRegisterDialog(m_Window);
  m_View->Close();
  m_View.reset();
  m_Window = nullptr;
}

void ORV_ProgressDlg::OnViewCommand(int controlId) {
  if (controlId == ORV_IDC_CANCEL) m_Cancel = 1;
}

void ORV_ProgressDlg::DispatchMessages() {
  if (m_System) m_System->DispatchMessages();
}
