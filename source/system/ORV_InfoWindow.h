#pragma once
// ORV_InfoWindow: the window of the system log (dialog 121), one owned by
// the system. It keeps the text it shows while it is closed; the system
// passes it every log it builds, and the user opens it (ORV_System::
// DisplayLog). "Save Info..." writes the text, with its "\r\n" line ends,
// to a file the user chooses.
//
// Contract: the window is a modeless dialog of the host's command-panel
// toolkit, owned by the host's root window and registered with the host
// while it is open. A host without that toolkit (the command line) gets the
// text through the platform's text-window presenter instead. Saving goes
// through the safe-replace writer: a file that cannot be written keeps what
// it held, and the user is told. Host user-interface thread only.

#include <string>

#include "foundation/ORV_String.h"
#include "platform/ORV_WindowHandle.h"
#include "platform/Orv_DialogPage.h"
#include "system/ORV_SystemDialog.h"

class ORV_System;

class ORV_InfoWindow {
 public:
  static constexpr const char* ORV_CAPTION = "Orvane Global Illumination Tools:  Summary Information";
  // The message of a failed save; %s is the file's name.
  static constexpr const char* ORV_SAVE_FAILED = "The log file %s can't be written to.";

  // The text before the first log: the product name, a rule and "No
  // Information Available.".
  explicit ORV_InfoWindow(ORV_System* system = nullptr);
  ~ORV_InfoWindow();
  ORV_InfoWindow(const ORV_InfoWindow&) = delete;
  ORV_InfoWindow& operator=(const ORV_InfoWindow&) = delete;

  // Stores the text; an open window shows it at once.
  void SetInfoText(const ORV_String& text);
  const ORV_String& GetInfoText() const { return m_Text; }
  bool IsOpen() const { return m_Dialog.GetPage() != nullptr || m_TextWindow; }
  // Shows the window with the stored text; nothing when it is open already.
  void Open();
  void Close();
  // Asks for a file and writes the text to it.
  void Save();

  // The dialog while it is open, null otherwise (and on the command line).
  ORV_DialogPage* GetPage() const { return m_Dialog.GetPage(); }

 private:
  bool DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message);
  ORV_WindowHandle RootWindow() const;

  ORV_System* m_System;
  ORV_String m_Text;
  ORV_SystemDialog m_Dialog;
  bool m_TextWindow = false;  // shown by the text-window presenter
};

// Writes text (the system log, line ends as they are) to path through the
// safe-replace writer; false with the reason in why when it could not.
bool Orv_SaveLogText(const char* path, const ORV_String& text, std::string* why = nullptr);
