#pragma once
// The library's dialog templates as data: every control with its numeric id,
// class, text and rectangle in dialog units, in tab order, and the string
// ids of the tooltips. The platform's dialog toolkit builds windows from them.
//
// Templates: the radiosity progress dialog (1246), the small progress box
// (105), the exclude/include list editor (124) and the about box (107).

#include <vector>

#include "interface/ORV_ProgressView.h"
#include "platform/Orv_DialogTemplate.h"

enum : int {
  ORV_IDD_EXCLUDE = 124,  // "Exclude/Include"
  ORV_IDD_ABOUT = 107     // "About Orvane Global Illumination Tools"
};

// Controls of dialog 124.
enum : int {
  ORV_IDC_EXCL_OK = 1,
  ORV_IDC_EXCL_CANCEL = 2,
  ORV_IDC_EXCL_SCENE = 1315,
  ORV_IDC_EXCL_LIST = 1316,
  ORV_IDC_EXCL_MODETEXT = 1325,
  ORV_IDC_EXCL_EXCLUDE = 1317,
  ORV_IDC_EXCL_INCLUDE = 1318,
  ORV_IDC_EXCL_ADD = 1319,
  ORV_IDC_EXCL_REMOVE = 1320,
  ORV_IDC_EXCL_GEOMETRY = 1321,
  ORV_IDC_EXCL_LIGHTS = 1322,
  ORV_IDC_EXCL_CLEAR = 1323,
  ORV_IDC_EXCL_SELSETS = 1349
};

// The template of dialogId, null when the library has none.
const ORV_DialogTemplate* Orv_FindDialogTemplate(int dialogId);
// The ids of every template, in increasing order.
std::vector<int> Orv_DialogTemplateIds();
