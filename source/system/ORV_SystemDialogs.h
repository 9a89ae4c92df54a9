#pragma once
// The dialogs the system opens itself: the log window (121) and the about
// box (107), with their controls. Their templates live with the library's
// other templates; the user interface defines Orv_SystemDialogTemplate
// (interface/ORV_DialogTemplates.cpp), so the system names no class of the
// layer above it.

#include "platform/Orv_DialogTemplate.h"

enum : int {
  ORV_IDD_INFOWINDOW = 121,  // "Orvane Global Illumination Tools:  Summary Information"
  ORV_IDC_INFO_CLOSE = 1,
  ORV_IDC_INFO_TEXT = 1269,
  ORV_IDC_INFO_SAVE = 1270,

  ORV_IDD_ABOUTBOX = 107,  // "About Orvane Global Illumination Tools"
  ORV_IDC_ABOUT_PICTURE = 1108,
};

// The template of dialogId, null when the library has none.
const ORV_DialogTemplate* Orv_SystemDialogTemplate(int dialogId);
