#pragma once
// ORV_SetupUi: how the setup program's pages reach the user, whatever shows
// them: Qt dialogs over the background window (installer/setup) or pages
// without windows that a scripted user acts on (ORV_HeadlessSetupUi.h).
//
// A page's handler gets the page's messages and returns the code that ends
// the page, or ORV_PAGE_GOES_ON to keep it open. RunPage returns that code,
// or -1 when the page could not be shown or the user left it without an
// answer (the setup then stops).

#include <functional>

#include "platform/ORV_WindowHandle.h"
#include "platform/Orv_DialogPage.h"
#include "platform/Orv_DialogTemplate.h"
#include "platform/Orv_JpegDecode.h"

inline constexpr int ORV_PAGE_GOES_ON = -1;

using ORV_SetupPageHandler = std::function<int(ORV_DialogPage& page, const ORV_DialogMessage& message)>;

class ORV_SetupUi {
 public:
  virtual ~ORV_SetupUi() = default;
  // The background window, owner of the pages and the questions (may be null).
  virtual ORV_WindowHandle Owner() const = 0;
  // Runs a modal page to its end; picture, when given, is painted at the
  // page's client origin.
  virtual int RunPage(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler,
                      const ORV_RgbImage* picture = nullptr) = 0;
  // Opens the modeless progress page (null when it cannot be shown), lets the
  // user act on it (pending window messages), and closes it.
  virtual ORV_DialogPage* OpenProgress(const ORV_DialogTemplate& page, const ORV_SetupPageHandler& handler) = 0;
  virtual void Pump() = 0;
  virtual void CloseProgress() = 0;
};
