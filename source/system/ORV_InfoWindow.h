#pragma once
// ORV_InfoWindow: the window of the system log, one owned by the system. It
// keeps the text it shows while it is closed; the system passes it every log
// it builds, and the user opens it (ORV_System::DisplayLog). The window goes
// to the platform's text-window presenter under its caption.

#include "foundation/ORV_String.h"

class ORV_InfoWindow {
 public:
  static constexpr const char* ORV_CAPTION = "Orvane Global Illumination Tools:  Summary Information";

  // The text before the first log: the product name, a rule and "No
  // Information Available.".
  ORV_InfoWindow();
  ~ORV_InfoWindow();
  ORV_InfoWindow(const ORV_InfoWindow&) = delete;
  ORV_InfoWindow& operator=(const ORV_InfoWindow&) = delete;

  // Stores the text; an open window shows it at once.
  void SetInfoText(const ORV_String& text);
  const ORV_String& GetInfoText() const { return m_Text; }
  bool IsOpen() const { return m_Open; }
  // Shows the window with the stored text; nothing when it is open already.
  void Open();
  void Close();

 private:
  ORV_String m_Text;
  bool m_Open = false;
};
