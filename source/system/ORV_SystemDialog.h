#pragma once
// ORV_SystemDialog: a modeless dialog that the system opens itself (the log
// window, the about box), made by the host's command-panel toolkit, owned by
// the host's root window and registered with the host while it exists.
//
// Contract: Create makes the dialog hidden, or nothing (false) without the
// toolkit or the template; Show shows it; Destroy unregisters and destroys
// it, also from inside its own handler. Host user-interface thread only.

#include <memory>

#include "platform/Orv_DialogPage.h"

class ORV_System;

class ORV_SystemDialog {
 public:
  explicit ORV_SystemDialog(ORV_System* system) : m_System(system) {}
  ~ORV_SystemDialog() { Destroy(); }
  ORV_SystemDialog(const ORV_SystemDialog&) = delete;
  ORV_SystemDialog& operator=(const ORV_SystemDialog&) = delete;

  // handler gets the dialog's messages; Init comes before Create returns.
  bool Create(int dialogId, ORV_DialogPageHandler handler);
  void Show();
  void Destroy();
  ORV_DialogPage* GetPage() const { return m_Page.get(); }

 private:
  ORV_System* m_System;
  std::unique_ptr<ORV_DialogPage> m_Page;
  ORV_WindowHandle m_Registered = nullptr;  // the window the host knows of
};
