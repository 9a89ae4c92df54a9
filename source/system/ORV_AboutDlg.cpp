#include "system/ORV_AboutDlg.h"

#include "platform/Orv_CommandPanel.h"
#include "platform/Orv_TextWindow.h"
#include "system/ORV_System.h"
#include "system/ORV_SystemDialogs.h"

// Generated from data/about.png by the build (cmake/embed_file.cmake).
extern const unsigned char orv_AboutPicture[];
extern const size_t orv_AboutPicture_size;

const unsigned char* Orv_AboutPicture(size_t& size) {
  size = orv_AboutPicture_size;
  return orv_AboutPicture;
}

void ORV_AboutDlg::Show() {
  Hide();
  ORV_HostInterface* host = m_System ? m_System->GetHostInterface() : nullptr;
  ORV_CommandPanel* panel = host ? host->GetCommandPanel() : nullptr;
  const ORV_DialogTemplate* dialog = Orv_SystemDialogTemplate(ORV_IDD_ABOUTBOX);
  if (panel && dialog)
    m_Page = panel->CreateDialog(
        *dialog, m_System->GetRootWindow(),
        [this](ORV_DialogPage& page, const ORV_DialogMessage& message) { return DialogProc(page, message); });
  if (!m_Page) {
    m_TextWindow = true;
    Orv_OpenTextWindow(ORV_CAPTION, ORV_TEXT);
    return;
  }
  size_t size = 0;
  const unsigned char* picture = Orv_AboutPicture(size);
  m_Page->SetItemImage(ORV_IDC_ABOUT_PICTURE, picture, size);
  panel->ShowDialog(*m_Page, true);
}

void ORV_AboutDlg::Hide() {
  if (m_TextWindow) {
    m_TextWindow = false;
    Orv_CloseTextWindow(ORV_CAPTION);
  }
  if (!m_Page) return;
  if (m_Registered && m_System) m_System->SystemUnRegisterDialog(m_Registered);
  m_Registered = nullptr;
  m_Page.reset();
}

bool ORV_AboutDlg::DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  switch (message.type) {
    case ORV_DialogMessageType::Init:
      m_Registered = page.Handle();
      if (m_System) m_System->SystemRegisterDialog(m_Registered);
      return true;
    case ORV_DialogMessageType::Destroy:
      if (m_Registered && m_System) m_System->SystemUnRegisterDialog(m_Registered);
      m_Registered = nullptr;
      return false;
    // Any command and any mouse button let go over the box close it.
    case ORV_DialogMessageType::Command:
    case ORV_DialogMessageType::MouseUp:
    case ORV_DialogMessageType::Close: Hide(); return true;
    default: return false;
  }
}
