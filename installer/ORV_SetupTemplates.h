#pragma once
// The setup program's dialog templates: the picture page (the splash), the
// text page (licence and readme), the destination page, the host-version
// page and the copy progress.

#include "platform/Orv_DialogTemplate.h"

enum : int {
  ORV_IDD_PROGRESS = 105,
  ORV_IDD_PICTURE = 107,
  ORV_IDD_TEXT = 121,
  ORV_IDD_DESTINATION = 122,
  ORV_IDD_VERSION = 123,
};

enum : int {
  ORV_IDC_BUTTON1 = 1,  // Next, I Agree, Finish
  ORV_IDC_BUTTON2 = 2,  // Cancel, I Don't Agree, Back
  ORV_IDC_PATH = 1000,
  ORV_IDC_BROWSE = 1001,
  ORV_IDC_RELEASE2 = 1002,
  ORV_IDC_RELEASE3 = 1003,
  ORV_IDC_VERSION_CANCEL = 1004,
  ORV_IDC_VERSION_BACK = 1005,
  ORV_IDC_PROGRESS_BAR = 1105,
  ORV_IDC_PROGRESS_ACTION = 1107,
  ORV_IDC_PROGRESS_PRODUCT = 1109,
  ORV_IDC_TEXT = 1269,
};

// Size of the splash picture the picture page shows at its client origin (pixels).
inline constexpr int ORV_SPLASH_WIDTH = 461;
inline constexpr int ORV_SPLASH_HEIGHT = 256;

const ORV_DialogTemplate& Orv_SetupTemplate(int id);
