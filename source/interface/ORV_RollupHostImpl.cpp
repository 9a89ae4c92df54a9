// The user interface's rollup services for the modules' rollups and the
// system panels' spinners (modules/ORV_RollupHost.h).

#include <string>

#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_StringTable.h"
#include "modules/ORV_RollupHost.h"
#include "modules/Orv_SharedSystem.h"
#include "platform/Orv_CommandPanel.h"
#include "system/ORV_System.h"

namespace {

constexpr int kParameterChange = 1585;  // "Parameter Change", the name of an undo step

// Holds nothing but the system pointer, so an instance can be made for a single call; the host and
// its command panel are looked up again each time.
class ORV_RollupHostImpl : public ORV_RollupHost {
 public:
  // A null system falls back to the shared one.
  explicit ORV_RollupHostImpl(ORV_System* system) : m_System(system ? system : Orv_GetSharedSystem()) {}

  ORV_DialogPage* AddRollup(int dialogId, const char* title, ORV_DialogPageHandler handler) override {
    const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(dialogId);
    ORV_CommandPanel* panel = Panel();
    // Null tells the caller that no rollup was made, for want of either a template with this id or
    // a command panel.
    if (!dialog || !panel) return nullptr;
    return panel->AddRollupPage(*dialog, title ? title : "", std::move(handler), ORV_ROLLUP_OPEN);
  }

  void DeleteRollup(ORV_DialogPage* page) override {
    if (ORV_CommandPanel* panel = Panel()) panel->DeleteRollupPage(page);
  }

  void RegisterDialog(ORV_DialogPage& page, bool add) override {
    if (!m_System) return;
    if (add)
      m_System->AddDialog(page.Handle());
    else
      m_System->RemoveDialog(page.Handle());
  }

  void UpdateDialogs() override {
    if (m_System) m_System->UpdateDialogs();
  }

  void SpinnerMessage(ORV_DialogPage& page, const ORV_DialogMessage& message, const std::function<double()>& get,
                      const std::function<void(double)>& set) override;

 private:
  ORV_HostInterface* Host() const { return m_System ? m_System->GetHostInterface() : nullptr; }
  ORV_CommandPanel* Panel() const { return Host() ? Host()->GetCommandPanel() : nullptr; }

  ORV_System* m_System;
};

// Turns one spinner drag into one undo step: the press opens a hold, each change adds an undo and
// redo pair, and the release accepts or cancels the lot. Without a host nothing is read or set.
void ORV_RollupHostImpl::SpinnerMessage(ORV_DialogPage& page, const ORV_DialogMessage& message,
                                        const std::function<double()>& get, const std::function<void(double)>& set) {
  ORV_HostInterface* host = Host();
  if (!host) return;
  switch (message.notification) {
    case ORV_NOTIFY_BUTTONDOWN: host->HoldBegin(); break;
    case ORV_NOTIFY_CHANGE: {
      // A change that comes without a button press has no hold yet; Enter can accept the one
      // opened here.
      if (!host->IsHolding()) host->HoldBegin();
      const double before = get();
      set(page.GetSpinnerValue(message.id));
      // Read back from the setting, not the spinner, since the setter may refuse the value; an
      // unchanged setting records nothing.
      const double after = get();
      // Both closures copy the setter, so they outlast this call, but whatever the setter points
      // at must live as long as the undo record.
      if (after != before) host->HoldPut([set, before] { set(before); }, [set, after] { set(after); });
      break;
    }
    case ORV_NOTIFY_BUTTONUP:
      if (message.accepted)
        host->HoldAccept(Orv_LoadString(kParameterChange));
      else
        host->HoldCancel();
      break;
    case ORV_NOTIFY_ENTER:
      if (host->IsHolding()) host->HoldAccept(Orv_LoadString(kParameterChange));
      break;
    default: break;
  }
  // A setter that refused the value leaves the spinner showing the setting.
  page.SetSpinnerValue(message.id, get());
}

}  // namespace

std::unique_ptr<ORV_RollupHost> Orv_CreateRollupHost(ORV_System* system) {
  return std::make_unique<ORV_RollupHostImpl>(system);
}
