/*
 * Builds a system dialog through the host's command panel and keeps its registration with the host
 * in step with the window. Create wraps the caller's handler in a callback that registers on Init
 * and unregisters on Destroy. That callback and the Destroy method share m_Registered, and
 * whichever runs first unregisters and clears it.
 */
#include "system/ORV_SystemDialog.h"

#include <utility>

#include "platform/Orv_CommandPanel.h"
#include "system/ORV_System.h"
#include "system/ORV_SystemDialogs.h"

namespace {

ORV_CommandPanel* PanelOf(ORV_System* system) {
  ORV_HostInterface* host = system ? system->GetHostInterface() : nullptr;
  return host ? host->GetCommandPanel() : nullptr;
}

}  // namespace

bool ORV_SystemDialog::Create(int dialogId, ORV_DialogPageHandler handler) {
  // An earlier dialog is gone even when this call then fails.
  Destroy();
  ORV_CommandPanel* panel = PanelOf(m_System);
  const ORV_DialogTemplate* dialog = Orv_SystemDialogTemplate(dialogId);
  if (!panel || !dialog) return false;
  m_Page =
      panel->CreateDialog(*dialog, m_System->GetRootWindow(),
                          [this, handler = std::move(handler)](ORV_DialogPage& page, const ORV_DialogMessage& message) {
                            // Init arrives before m_Page is assigned, so the handle comes from the
                            // page argument.
                            if (message.type == ORV_DialogMessageType::Init) {
                              m_Registered = page.Handle();
                              m_System->SystemRegisterDialog(m_Registered);
                            }
                            if (message.type == ORV_DialogMessageType::Destroy && m_Registered) {
                              m_System->SystemUnRegisterDialog(m_Registered);
                              m_Registered = nullptr;
                            }
                            return handler ? handler(page, message) : false;
                          });
  return m_Page != nullptr;
}

void ORV_SystemDialog::Show() {
  ORV_CommandPanel* panel = PanelOf(m_System);
  if (m_Page && panel) panel->ShowDialog(*m_Page, true);
}

void ORV_SystemDialog::Destroy() {
  if (m_Registered) m_System->SystemUnRegisterDialog(m_Registered);
  // Cleared before the reset, so a Destroy message sent during it cannot unregister twice.
  m_Registered = nullptr;
  m_Page.reset();
}
