#pragma once
// The library's dialog templates as data: every control with its numeric id,
// class, text and rectangle in dialog units, in tab order, and the string
// ids of the tooltips. The platform's dialog toolkit builds windows from them.
//
// Templates: the radiosity progress dialog (1246), the small progress box
// (105), the exclude/include list editor (124), the about box (107), the four
// rollups of the system panels (1390, 1383, 1402, 1392) and the floating
// panel (1404). A host spinner is one widget, its edit included: the
// templates carry the spinner's id.

#include <vector>

#include "interface/ORV_ProgressView.h"
#include "platform/Orv_DialogTemplate.h"

enum : int {
  ORV_IDD_RENDERER = 101,           // rollup "Orvane Renderer", editable
  ORV_IDD_VERTEXCOLOR = 102,        // rollup of the vertex-colour modifier
  ORV_IDD_RENDERER_BUSY = 6155,     // rollup "Orvane Renderer" while a render runs
  ORV_IDD_EXCLUDE = 124,            // "Exclude/Include"
  ORV_IDD_DUPLICATES = 1409,        // "Orvane Global Illumination Tools": the clashing names
  ORV_IDD_FIXDUPLICATES = 6154,     // "Orvane Global Illumination Tools: Fix Duplicates"
  ORV_IDD_ABOUT = 107,              // "About Orvane Global Illumination Tools"
  ORV_IDD_PANEL_CONTROLS = 1390,    // rollup "System Controls"
  ORV_IDD_PANEL_SETTINGS = 1383,    // rollup "System Settings"
  ORV_IDD_PANEL_MESHING = 1402,     // rollup "Global Meshing Options"
  ORV_IDD_PANEL_COMPONENTS = 1392,  // rollup "Component Settings"
  ORV_IDD_FLOATING_PANEL = 1404     // "Orvane System Controls"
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

// Controls of the renderer's rollups (101, 6155) and the modifier's (102).
enum : int {
  ORV_IDC_REND_DEPTH = 1110,  // spinner with its edit
  ORV_IDC_REND_REFLECT = 1004,
  ORV_IDC_REND_AANONE = 1001,
  ORV_IDC_REND_AAMEDIUM = 1002,
  ORV_IDC_REND_AAHIGH = 1003,
  ORV_IDC_REND_SHOWDEPTH = 1006,
  ORV_IDC_REND_SHOWAA = 1007,
  ORV_IDC_REND_SHOWREFLECT = 1008,
  ORV_IDC_VC_TEXT = 1009
};

// Controls of dialogs 1409 and 6154.
enum : int {
  ORV_IDC_DUP_CLOSE = 1,  // "Close" (1409); "Stop", then "Close" (6154)
  ORV_IDC_DUP_FIX = 2,    // "Fix Object Names"
  ORV_IDC_DUP_LIST = 1278,
  ORV_IDC_DUP_RENAMES = 1395
};

// Controls of the system panels.
enum : int {
  // 1390.
  ORV_IDC_SYS_ENABLE = 1073,
  ORV_IDC_SYS_RADIOSITY = 1346,
  ORV_IDC_SYS_CONTINUE = 1072,
  ORV_IDC_SYS_RESET = 1071,
  ORV_IDC_SYS_KEEPMESH = 2073,
  ORV_IDC_SYS_LOAD = 1093,
  ORV_IDC_SYS_SAVE = 1098,
  ORV_IDC_SYS_UPDATECOLORS = 2099,
  ORV_IDC_SYS_REMOVECOLORS = 1101,
  ORV_IDC_SYS_LOG = 2100,
  ORV_IDC_SYS_ABOUT = 2095,
  ORV_IDC_SYS_FLOATING = 1226,
  // 1383.
  ORV_IDC_SET_PRESETS = 1311,
  ORV_IDC_SET_LOADPRESETS = 1309,
  ORV_IDC_SET_SAVEPRESETS = 1310,
  ORV_IDC_SET_USECOMPLETION = 1074,
  ORV_IDC_SET_COMPLETION = 1084,
  ORV_IDC_SET_STEPS = 1082,
  ORV_IDC_SET_PREVIEWUPDATE = 1076,
  ORV_IDC_SET_PREVIEWSTEPS = 1088,
  ORV_IDC_SET_USEGAMMA = 1075,
  ORV_IDC_SET_GAMMA = 1086,
  ORV_IDC_SET_AMBIENT = 1079,
  ORV_IDC_SET_NORMALIZE = 1080,
  ORV_IDC_SET_AUTOCOLORS = 1267,
  ORV_IDC_SET_EXCLUDEPARTICLES = 1078,
  ORV_IDC_SET_VALIDATE = 1336,
  ORV_IDC_SET_GLOBALEXCLUDE = 1091,
  ORV_IDC_SET_IMPORT = 1097,
  ORV_IDC_SET_IMPORTBROWSE = 1102,
  ORV_IDC_SET_IMPORTFILE = 1144,
  ORV_IDC_SET_EXPORT = 1104,
  ORV_IDC_SET_EXPORTBROWSE = 1106,
  ORV_IDC_SET_EXPORTFILE = 1145,
  ORV_IDC_SET_USEPRIORITY = 1146,
  ORV_IDC_SET_PRIORITYLIST = 1092,
  ORV_IDC_SET_ONLYPRIORITY = 1147,
  ORV_IDC_SET_DIRECT = 1343,
  ORV_IDC_SET_INDIRECT = 1344,
  ORV_IDC_SET_SPECULAR = 1077,
  ORV_IDC_SET_SPECULARDIRECT = 1333,
  ORV_IDC_SET_SPECULARLIMIT = 1090,
  ORV_IDC_SET_SPECULARSAMPLES = 1094,
  ORV_IDC_SET_DECAY = 1334,
  // 1402.
  ORV_IDC_MESH_ENABLE = 1266,
  ORV_IDC_MESH_DIRECTONLY = 1335,
  ORV_IDC_MESH_USEMINSUBS = 1221,
  ORV_IDC_MESH_MINSUBS = 1162,
  ORV_IDC_MESH_USEMAXAREA = 1148,
  ORV_IDC_MESH_MAXAREA = 1166,
  ORV_IDC_MESH_ADAPTIVE = 1222,
  ORV_IDC_MESH_TOLERANCE = 1163,
  ORV_IDC_MESH_MINAREA = 1167,
  // 1392.
  ORV_IDC_COMP_SOURCEPATCH = 2147,
  ORV_IDC_COMP_OVERLAYWIRE = 1149,
  ORV_IDC_COMP_UNSENT = 1150,
  ORV_IDC_COMP_FRONTSHADING = 1151,
  ORV_IDC_COMP_BACKSHADING = 1152,
  ORV_IDC_COMP_DISTRIBUTION = 1120,
  ORV_IDC_COMP_RAYACCEL = 1121,
  // 1404.
  ORV_IDC_FLOAT_CONTINUE = 1225,
  ORV_IDC_FLOAT_RESET = 1222,
  ORV_IDC_FLOAT_KEEPMESH = 1303,
  ORV_IDC_FLOAT_LOAD = 1223,
  ORV_IDC_FLOAT_SAVE = 1224,
  ORV_IDC_FLOAT_UPDATECOLORS = 1304,
  ORV_IDC_FLOAT_REMOVECOLORS = 1101
};

// The template of dialogId, null when the library has none.
const ORV_DialogTemplate* Orv_FindDialogTemplate(int dialogId);
// The ids of every template, in increasing order.
std::vector<int> Orv_DialogTemplateIds();
