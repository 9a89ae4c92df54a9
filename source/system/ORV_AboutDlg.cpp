#include "system/ORV_AboutDlg.h"

#include "platform/Orv_TextWindow.h"

void ORV_AboutDlg::Show() {
  Hide();
  m_Shown = true;
  Orv_OpenTextWindow(ORV_CAPTION, ORV_TEXT);
}

void ORV_AboutDlg::Hide() {
  if (!m_Shown) return;
  m_Shown = false;
  Orv_CloseTextWindow(ORV_CAPTION);
}
