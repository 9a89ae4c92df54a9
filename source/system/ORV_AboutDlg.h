#pragma once
// ORV_AboutDlg: the about box (dialog 107), one owned by the system: the
// about picture over the whole box; a click anywhere closes it.
//
// Contract: Show replaces any box already shown, so two never coexist. The
// box is a modeless dialog of the host's command-panel toolkit, owned by
// the host's root window and registered with the host while it is shown; a
// host without that toolkit (the command line) gets the product's name
// through the platform's text-window presenter. Host user-interface thread
// only.

#include <cstddef>

#include "platform/Orv_DialogPage.h"
#include "system/ORV_SystemDialog.h"

class ORV_System;

class ORV_AboutDlg {
 public:
  static constexpr const char* ORV_CAPTION = "About Orvane Global Illumination Tools";
  static constexpr const char* ORV_TEXT =
      "Orvane Global Illumination Tools\r\nProgressive radiosity, caustics and rendering\r\n";
  // The about picture's size in pixels.
  static constexpr int ORV_PICTURE_WIDTH = 460;
  static constexpr int ORV_PICTURE_HEIGHT = 256;

  explicit ORV_AboutDlg(ORV_System* system = nullptr) : m_Dialog(system) {}
  ~ORV_AboutDlg() { Hide(); }
  ORV_AboutDlg(const ORV_AboutDlg&) = delete;
  ORV_AboutDlg& operator=(const ORV_AboutDlg&) = delete;

  void Show();
  void Hide();
  bool IsShown() const { return m_Dialog.GetPage() != nullptr || m_TextWindow; }
  // The box while it is shown, null otherwise (and on the command line).
  ORV_DialogPage* GetPage() const { return m_Dialog.GetPage(); }

 private:
  bool DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message);

  ORV_SystemDialog m_Dialog;
  bool m_TextWindow = false;
};

// The about picture: the bytes of a PNG image of ORV_PICTURE_WIDTH x
// ORV_PICTURE_HEIGHT pixels (the Cornell box as our renderer draws it,
// data/about.png, built into the library).
const unsigned char* Orv_AboutPicture(size_t& size);
