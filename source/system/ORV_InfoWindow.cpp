/*
 * Keeps the text of the system log and presents it either in a dialog or, where the dialog cannot
 * be created, in the platform's text window. Open chooses between the two, and m_TextWindow
 * remembers the second choice until Close. Both are filled from m_Text, so text set while the
 * window is closed appears at the next Open. The dialog's buttons reach Close and Save through
 * DialogProc, and Save writes m_Text itself rather than reading the control back.
 */
#include "system/ORV_InfoWindow.h"

#include "files/Orv_BrowseFile.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_ReplaceFile.h"
#include "platform/Orv_TextWindow.h"
#include "system/ORV_System.h"
#include "system/ORV_SystemDialogs.h"

namespace {

// An empty ORV_String holds no buffer.
const char* TextOf(const ORV_String& text) { return text.Length() > 0 ? text.GetText() : ""; }

// The longest file name a message shows; longer ones are cut with "...".
constexpr size_t kShownNameMax = 260;

}  // namespace

bool Orv_SaveLogText(const char* path, const ORV_String& text, std::string* why) {
  return Orv_ReplaceFile(path, TextOf(text), size_t(text.Length()), why);
}

ORV_InfoWindow::ORV_InfoWindow(ORV_System* system)
    : m_System(system),
      m_Text(
          "Orvane Global Illumination Tools\r\n------------------------------------------\r\n"
          "No Information Available.\r\n"),
      m_Dialog(system) {}

ORV_InfoWindow::~ORV_InfoWindow() { Close(); }

ORV_WindowHandle ORV_InfoWindow::RootWindow() const { return m_System ? m_System->GetRootWindow() : nullptr; }

// The member is replaced first because both presenters are then filled from it. With neither open,
// the text just waits for Open.
void ORV_InfoWindow::SetInfoText(const ORV_String& text) {
  m_Text = text;
  if (ORV_DialogPage* page = m_Dialog.GetPage()) page->SetItemText(ORV_IDC_INFO_TEXT, TextOf(m_Text));
  if (m_TextWindow) Orv_UpdateTextWindow(ORV_CAPTION, TextOf(m_Text));
}

void ORV_InfoWindow::Open() {
  if (IsOpen()) return;
  const bool made = m_Dialog.Create(ORV_IDD_INFOWINDOW, [this](ORV_DialogPage& page, const ORV_DialogMessage& message) {
    return DialogProc(page, message);
  });
  // Setting the flag makes IsOpen true without a dialog page, so a second Open returns early and
  // SetInfoText and Close know which window to address.
  if (!made) {
    m_TextWindow = true;
    Orv_OpenTextWindow(ORV_CAPTION, TextOf(m_Text));
    return;
  }
  // The control is filled before the dialog is shown, so the window appears with its text in
  // place.
  m_Dialog.GetPage()->SetItemText(ORV_IDC_INFO_TEXT, TextOf(m_Text));
  m_Dialog.Show();
}

void ORV_InfoWindow::Close() {
  if (m_TextWindow) {
    m_TextWindow = false;
    Orv_CloseTextWindow(ORV_CAPTION);
  }
  // The destructor comes here too, even when nothing was opened, so Destroy is also reached
  // without a dialog.
  m_Dialog.Destroy();
}

// A command counts as handled whatever its id; a close message ends the window but still returns
// false, as the other message types do.
bool ORV_InfoWindow::DialogProc(ORV_DialogPage&, const ORV_DialogMessage& message) {
  if (message.type == ORV_DialogMessageType::Close) Close();
  if (message.type != ORV_DialogMessageType::Command) return false;
  if (message.id == ORV_IDC_INFO_CLOSE) Close();
  if (message.id == ORV_IDC_INFO_SAVE) Save();
  return true;
}

void ORV_InfoWindow::Save() {
  const ORV_String name = Orv_BrowseFile(nullptr, "Info file (*.txt)|*.txt||", ".txt", true);
  // An empty name means there is no file to write, so nothing is saved and no message appears.
  if (name.Length() == 0) return;
  std::string why;
  if (Orv_SaveLogText(name.GetText(), m_Text, &why)) return;
  std::string shown = name.GetText();
  // A name of 300 characters is shown as its first 260 and "...", 263 in all; the save itself used
  // the full name.
  if (shown.size() > kShownNameMax) shown = shown.substr(0, kShownNameMax) + "...";
  const std::string format = ORV_SAVE_FAILED;
  // The name is spliced in place of the two characters "%s" instead of going through a formatting
  // call, so a percent sign in a file name stays plain text.
  const size_t at = format.find("%s");
  const std::string text = format.substr(0, at) + shown + format.substr(at + 2);
  Orv_MessageBox(RootWindow(), text.c_str(), "Orvane", ORV_MB_OK);
}
