/*
 * Shows the about picture in a dialog, or a text window when the dialog cannot be created. Show
 * starts with Hide, and closing messages and the destructor end there too, so Hide has to cope
 * with either form, or neither, being open.
 */
#include "system/ORV_AboutDlg.h"

#include "platform/Orv_TextWindow.h"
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
  const bool made = m_Dialog.Create(ORV_IDD_ABOUTBOX, [this](ORV_DialogPage& page, const ORV_DialogMessage& message) {
    return DialogProc(page, message);
  });
  if (!made) {
    // Remembers which form is open, since GetPage alone cannot tell; Hide and IsShown rely on it.
    m_TextWindow = true;
    Orv_OpenTextWindow(ORV_CAPTION, ORV_TEXT);
    return;
  }
  size_t size = 0;
  const unsigned char* picture = Orv_AboutPicture(size);
  m_Dialog.GetPage()->SetItemImage(ORV_IDC_ABOUT_PICTURE, picture, size);
  m_Dialog.Show();
}

void ORV_AboutDlg::Hide() {
  if (m_TextWindow) {
    // Cleared so that a second Hide does not close the text window again.
    m_TextWindow = false;
    Orv_CloseTextWindow(ORV_CAPTION);
  }
  m_Dialog.Destroy();
}

bool ORV_AboutDlg::DialogProc(ORV_DialogPage&, const ORV_DialogMessage& message) {
  switch (message.type) {
    // Any command and any mouse button let go over the box close it.
    case ORV_DialogMessageType::Command:
    case ORV_DialogMessageType::MouseUp:
    case ORV_DialogMessageType::Close: Hide(); return true;
    default: return false;
  }
}
