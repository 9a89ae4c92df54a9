#include "system/ORV_InfoWindow.h"

#include "platform/Orv_TextWindow.h"

namespace {

// An empty ORV_String holds no buffer.
const char* TextOf(const ORV_String& text) { return text.Length() > 0 ? text.GetText() : ""; }

}  // namespace

ORV_InfoWindow::ORV_InfoWindow()
    : m_Text(
          "Orvane Global Illumination Tools\r\n------------------------------------------\r\n"
          "No Information Available.\r\n") {}

ORV_InfoWindow::~ORV_InfoWindow() { Close(); }

void ORV_InfoWindow::SetInfoText(const ORV_String& text) {
  m_Text = text;
  if (m_Open) Orv_UpdateTextWindow(ORV_CAPTION, TextOf(m_Text));
}

void ORV_InfoWindow::Open() {
  if (m_Open) return;
  m_Open = true;
  Orv_OpenTextWindow(ORV_CAPTION, TextOf(m_Text));
}

void ORV_InfoWindow::Close() {
  if (!m_Open) return;
  m_Open = false;
  Orv_CloseTextWindow(ORV_CAPTION);
}
