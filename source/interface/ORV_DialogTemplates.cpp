/*
 * Holds the layout of the library's dialogs and rollups as constant tables and finds a layout by
 * its number. Each control array here becomes one row of kTemplates, together with the template's
 * id, caption, size, control count and Orv_LoadString. The lookup functions walk that one table
 * and hand out pointers into it, so no template is copied or freed. A caller such as
 * ORV_ExcludeDialog::Display fetches a template by id, passes it to the command panel and then
 * reaches the controls by the ids stored in it. The row order of kTemplates matters, because the
 * list of ids is produced in that order.
 */
#include "interface/ORV_DialogTemplates.h"

#include <iterator>

#include "interface/ORV_StringTable.h"
#include "modules/ORV_HemicubeModule.h"
#include "modules/ORV_UniformGridModule.h"
#include "system/ORV_SystemDialogs.h"

namespace {

using C = ORV_ControlClass;
// Controls that share this id cannot be told apart by it, so one whose text changes at run time
// needs its own: in the Steps row of kRadProgress the label uses S and the value beside it
// ORV_IDC_RAD_STEPS. Rectangles are x, y, width, height, and rows are placed by hand. The Solution
// box starts at y 27 and is 112 high, so it ends at 139; its last row, at 127 and 10 high, ends at
// 137. One more row would end at 147, inside the Environment box, which starts at 141.
constexpr int S = ORV_IDC_STATIC;

// Dialog 1246: statistics on the left; the preview, its navigation buttons
// and the settings that act while the calculation runs on the right.
constexpr ORV_DialogControl kRadProgress[] = {
    {ORV_IDC_CANCEL, C::Button, "Stop", {5, 190, 80, 15}, 0, 1611},
    {ORV_IDC_RAD_PAUSE, C::CustButton, "Pause", {90, 190, 60, 15}, ORV_CTL_CHECKTYPE},
    {S, C::GroupBox, "Status", {5, 3, 195, 22}},
    {ORV_IDC_RAD_STATUS, C::Static, "Idle", {10, 12, 185, 10}},
    {S, C::GroupBox, "Solution", {5, 27, 195, 112}},
    {S, C::Static, "Steps:", {10, 37, 70, 10}},
    {ORV_IDC_RAD_STEPS, C::Static, "0  (Out Of 1000)", {82, 37, 113, 10}},
    {S, C::Static, "Completion:", {10, 47, 70, 10}},
    {ORV_IDC_RAD_COMPLETION, C::Static, "0 %  [Max:  100 %]", {82, 47, 113, 10}},
    {S, C::Static, "Elapsed Time:", {10, 57, 70, 10}},
    {ORV_IDC_RAD_ELAPSED, C::Static, "0:00:00", {82, 57, 113, 10}},
    {S, C::Static, "Avg. Step Time:", {10, 67, 70, 10}},
    {ORV_IDC_RAD_AVERAGESTEP, C::Static, "0:00:00", {82, 67, 113, 10}},
    {S, C::Static, "Source Object:", {10, 77, 70, 10}},
    {ORV_IDC_RAD_SOURCEOBJECT, C::Static, "[None]", {82, 77, 113, 10}},
    {S, C::Static, "Source Patch:", {10, 87, 70, 10}},
    {ORV_IDC_RAD_SOURCEPATCH, C::Static, "[None]", {82, 87, 113, 10}},
    {S, C::Static, "Source Energy:", {10, 97, 70, 10}},
    {ORV_IDC_RAD_SOURCEENERGY, C::Static, "0.0", {82, 97, 113, 10}},
    {S, C::Static, "Rays Cast:", {10, 107, 70, 10}},
    {ORV_IDC_RAD_RAYSCAST, C::Static, "0", {82, 107, 113, 10}},
    {S, C::Static, "Efficiency:", {10, 117, 70, 10}},
    {ORV_IDC_RAD_EFFICIENCY, C::Static, "0 %", {82, 117, 113, 10}},
    {S, C::Static, "Frame:", {10, 127, 70, 10}},
    {ORV_IDC_RAD_FRAME, C::Static, "0", {82, 127, 113, 10}},
    {S, C::GroupBox, "Environment", {5, 141, 195, 44}},
    {S, C::Static, "Objects:", {10, 150, 42, 10}},
    {ORV_IDC_RAD_OBJECTS, C::Static, "0", {52, 150, 46, 10}},
    {S, C::Static, "Surfaces:", {100, 150, 42, 10}},
    {ORV_IDC_RAD_SURFACES, C::Static, "0", {142, 150, 53, 10}},
    {S, C::Static, "Patches:", {10, 160, 42, 10}},
    {ORV_IDC_RAD_PATCHES, C::Static, "0", {52, 160, 46, 10}},
    {S, C::Static, "Elements:", {100, 160, 42, 10}},
    {ORV_IDC_RAD_ELEMENTS, C::Static, "0", {142, 160, 53, 10}},
    {S, C::Static, "Vertices:", {10, 170, 42, 10}},
    {ORV_IDC_RAD_VERTICES, C::Static, "0", {52, 170, 46, 10}},
    {ORV_IDC_RAD_PREVIEWFRAME, C::Frame, nullptr, {205, 5, 245, 128}},
    {ORV_IDC_RAD_MOVE, C::CustButton, nullptr, {205, 136, 14, 14}, ORV_CTL_CHECKTYPE, 0, 26, "Move"},
    {ORV_IDC_RAD_ROTATE, C::CustButton, nullptr, {221, 136, 14, 14}, ORV_CTL_CHECKTYPE, 0, 18, "Rotate"},
    {ORV_IDC_RAD_TILT, C::CustButton, nullptr, {237, 136, 14, 14}, ORV_CTL_CHECKTYPE, 0, 30, "Tilt"},
    {ORV_IDC_RAD_FOV, C::CustButton, nullptr, {253, 136, 14, 14}, ORV_CTL_CHECKTYPE, 0, 24, "Field Of View"},
    {ORV_IDC_RAD_PAN, C::CustButton, nullptr, {269, 136, 14, 14}, ORV_CTL_CHECKTYPE, 0, 14, "Pan"},
    {ORV_IDC_RAD_RESETVIEW, C::CustButton, nullptr, {289, 136, 14, 14}, 0, 0, 22, "Reset View"},
    {ORV_IDC_RAD_REFRESH, C::CustButton, nullptr, {305, 136, 14, 14}, 0, 0, 38, "Refresh Preview"},
    {S, C::GroupBox, "Preview", {205, 153, 120, 52}},
    {ORV_IDC_RAD_OVERLAYWIRE, C::CheckBox, "Overlay Wire", {210, 163, 112, 10}, 0, 1604},
    {ORV_IDC_RAD_UNSENTENERGY, C::CheckBox, "Unsent Energy", {210, 175, 112, 10}, 0, 1605},
    {ORV_IDC_RAD_SHADING, C::ComboBox, "Wireframe\nShaded", {210, 188, 80, 13}, 0, 1606},
    {S, C::GroupBox, "Calculation", {330, 153, 120, 52}},
    {ORV_IDC_RAD_GAMMA, C::CheckBox, "Gamma", {335, 163, 55, 10}, 0, 1561},
    {ORV_IDC_RAD_AMBIENT, C::CheckBox, "Ambient", {392, 163, 55, 10}, 0, 1564},
    {ORV_IDC_RAD_NORMALIZE, C::CheckBox, "Normalize", {335, 175, 55, 10}, 0, 1565},
    {ORV_IDC_RAD_MESHING, C::CheckBox, "Meshing", {392, 175, 55, 10}, 0, 1619},
    {ORV_IDC_RAD_SPECULAR, C::CheckBox, "Specular", {335, 187, 55, 10}, 0, 1563},
};

// Dialog 105: two title lines, the bar and Cancel.
constexpr ORV_DialogControl kProgress[] = {
    {ORV_IDC_PROGRESS_TITLE1, C::Static, "Function:", {7, 6, 172, 9}},
    {ORV_IDC_PROGRESS_TITLE2, C::Static, "Text:", {7, 17, 172, 9}},
    {ORV_IDC_PROGRESS_BAR, C::ProgressBar, nullptr, {7, 29, 172, 10}},
    {ORV_IDC_CANCEL, C::Button, "Cancel", {68, 43, 50, 14}},
};

// Dialog 124: scene objects on the left, the list on the right.
constexpr ORV_DialogControl kExclude[] = {
    {S, C::Static, "Scene Objects", {7, 5, 95, 9}},
    {ORV_IDC_EXCL_SCENE, C::ListBox, nullptr, {7, 15, 95, 150}, ORV_CTL_MULTISELECT},
    {ORV_IDC_EXCL_ADD, C::Button, ">", {108, 45, 47, 14}},
    {ORV_IDC_EXCL_REMOVE, C::Button, "<", {108, 63, 47, 14}},
    {S, C::Static, "Selection", {108, 100, 47, 8}},
    {S, C::Static, "Sets", {108, 108, 47, 8}},
    {ORV_IDC_EXCL_SELSETS, C::ComboBox, nullptr, {108, 118, 47, 13}},
    {ORV_IDC_EXCL_MODETEXT, C::Static, "Exclude Objects", {161, 5, 95, 9}},
    {ORV_IDC_EXCL_LIST, C::ListBox, nullptr, {161, 15, 95, 150}, ORV_CTL_MULTISELECT},
    {ORV_IDC_EXCL_EXCLUDE, C::RadioButton, "Exclude", {7, 170, 55, 10}, ORV_CTL_GROUP},
    {ORV_IDC_EXCL_INCLUDE, C::RadioButton, "Include", {64, 170, 55, 10}},
    {ORV_IDC_EXCL_GEOMETRY, C::CheckBox, "Geometry", {7, 184, 55, 10}},
    {ORV_IDC_EXCL_LIGHTS, C::CheckBox, "Lights", {64, 184, 55, 10}},
    {ORV_IDC_EXCL_CLEAR, C::Button, "Clear", {161, 168, 48, 14}},
    {ORV_IDC_EXCL_OK, C::DefButton, "OK", {161, 191, 46, 14}},
    {ORV_IDC_EXCL_CANCEL, C::Button, "Cancel", {210, 191, 46, 14}},
};

// Spinners with their range and step.
constexpr ORV_DialogControl Spinner(int id, C type, ORV_DialogRect rect, int tooltip, double low, double high,
                                    double step = 1.0) {
  // Fills the fields by position, so the order must match ORV_DialogControl: after the rectangle
  // come no style flags, the tooltip's string id, -1 in the slot where the textless buttons carry
  // a number, no literal tooltip, then range and step. The text is null because a spinner's
  // caption is a separate label or check box before it. Range and step are doubles for both
  // spinner classes. Completion runs from 0 to 100 by 0.01; Max Steps leaves out the step and
  // moves by 1 from 1 to 1000000. The function must stay constexpr, since the arrays that call it
  // are.
  return {id, type, nullptr, rect, 0, tooltip, -1, nullptr, low, high, step};
}

// Rollup 1390: the master switches and the main commands.
constexpr ORV_DialogControl kPanelControls[] = {
    {ORV_IDC_SYS_ENABLE, C::CheckBox, "Enable Orvane", {4, 4, 84, 10}, 0, 1559},
    {ORV_IDC_SYS_FLOATING, C::CustButton, nullptr, {90, 4, 14, 14}, ORV_CTL_CHECKTYPE, 1587, 2},
    {ORV_IDC_SYS_RADIOSITY, C::CheckBox, "Enable Radiosity", {4, 15, 84, 10}, 0, 1627},
    {ORV_IDC_SYS_CONTINUE, C::CheckBox, "Continue Calculations", {4, 26, 100, 10}, 0, 1586},
    {ORV_IDC_SYS_RESET, C::Button, "Reset All", {4, 40, 48, 14}, 0, 1588},
    {ORV_IDC_SYS_KEEPMESH, C::Button, "Keep Mesh", {56, 40, 48, 14}, 0, 1589},
    {ORV_IDC_SYS_LOAD, C::Button, "Load Solution...", {4, 58, 100, 14}, 0, 1590},
    {ORV_IDC_SYS_SAVE, C::Button, "Save Solution...", {4, 74, 100, 14}, 0, 1591},
    {ORV_IDC_SYS_UPDATECOLORS, C::Button, "Update Vertex Colors", {4, 92, 100, 14}, 0, 1592},
    {ORV_IDC_SYS_REMOVECOLORS, C::Button, "Remove Vertex Colors", {4, 108, 100, 14}},
    {ORV_IDC_SYS_LOG, C::Button, "System Log...", {4, 126, 100, 14}, 0, 1593},
    {ORV_IDC_SYS_ABOUT, C::Button, "About Orvane...", {4, 142, 100, 14}, 0, 1594},
};

// Rollup 1383: presets, the calculation's settings, solution files, lists, specular light.
constexpr ORV_DialogControl kPanelSettings[] = {
    {ORV_IDC_SET_PRESETS, C::ComboBox, nullptr, {4, 4, 100, 13}, ORV_CTL_EDITABLE, 1556},
    {ORV_IDC_SET_LOADPRESETS, C::Button, "Load", {4, 20, 48, 14}, 0, 1557},
    {ORV_IDC_SET_SAVEPRESETS, C::Button, "Save", {56, 20, 48, 14}, 0, 1558},
    {ORV_IDC_SET_USECOMPLETION, C::CheckBox, "Completion.......", {4, 38, 58, 10}, 0, 1560},
    Spinner(ORV_IDC_SET_COMPLETION, C::FloatSpinner, {64, 37, 40, 12}, 1571, 0.0, 100.0, 0.01),
    {ORV_IDC_STATIC, C::Static, "Max Steps:", {4, 52, 58, 10}},
    Spinner(ORV_IDC_SET_STEPS, C::IntSpinner, {64, 51, 40, 12}, 1570, 1.0, 1000000.0),
    {ORV_IDC_SET_PREVIEWUPDATE, C::CheckBox, "Preview Steps..", {4, 66, 58, 10}, 0, 1562},
    Spinner(ORV_IDC_SET_PREVIEWSTEPS, C::IntSpinner, {64, 65, 40, 12}, 1573, 1.0, 1000000.0),
    {ORV_IDC_SET_USEGAMMA, C::CheckBox, "Gamma:", {4, 80, 58, 10}, 0, 1561},
    Spinner(ORV_IDC_SET_GAMMA, C::FloatSpinner, {64, 79, 40, 12}, 1572, 0.0, 100.0, 0.01),
    {ORV_IDC_SET_AMBIENT, C::CheckBox, "Add Ambient Energy", {4, 94, 100, 10}, 0, 1564},
    {ORV_IDC_SET_NORMALIZE, C::CheckBox, "Normalize Output", {4, 105, 100, 10}, 0, 1565},
    {ORV_IDC_SET_AUTOCOLORS, C::CheckBox, "Auto Vertex Colors", {4, 116, 100, 10}, 0, 1566},
    {ORV_IDC_SET_EXCLUDEPARTICLES, C::CheckBox, "Exclude Particle Systems", {4, 127, 100, 10}, 0, 1567},
    {ORV_IDC_SET_VALIDATE, C::CheckBox, "Validate Geometry", {4, 138, 100, 10}, 0, 1626},
    {ORV_IDC_SET_GLOBALEXCLUDE, C::Button, "Global Exclude...", {4, 151, 100, 14}, 0, 1569},
    {ORV_IDC_SET_IMPORT, C::CheckBox, "Import Solution", {4, 169, 80, 10}, 0, 1576},
    {ORV_IDC_SET_IMPORTBROWSE, C::Button, "...", {88, 168, 16, 12}, 0, 1577},
    {ORV_IDC_SET_IMPORTFILE, C::CustEdit, nullptr, {4, 181, 100, 12}},
    {ORV_IDC_SET_EXPORT, C::CheckBox, "Export Solution", {4, 197, 80, 10}, 0, 1578},
    {ORV_IDC_SET_EXPORTBROWSE, C::Button, "...", {88, 196, 16, 12}, 0, 1579},
    {ORV_IDC_SET_EXPORTFILE, C::CustEdit, nullptr, {4, 209, 100, 12}},
    {ORV_IDC_SET_USEPRIORITY, C::CheckBox, "Use Priority List", {4, 225, 100, 10}, 0, 1580},
    {ORV_IDC_SET_PRIORITYLIST, C::Button, "Priority List...", {4, 236, 100, 14}, 0, 1581},
    {ORV_IDC_SET_ONLYPRIORITY, C::CheckBox, "Use Only Priority List", {4, 252, 100, 10}, 0, 1582},
    {ORV_IDC_SET_DIRECT, C::CheckBox, "Distribute Direct Energy", {4, 263, 100, 10}, 0, 1583},
    {ORV_IDC_SET_INDIRECT, C::CheckBox, "Distribute Indirect Energy", {4, 274, 100, 10}, 0, 1584},
    {ORV_IDC_SET_SPECULAR, C::CheckBox, "Enable Specular Surfaces", {4, 287, 100, 10}, 0, 1563},
    {ORV_IDC_SET_SPECULARDIRECT, C::CheckBox, "Direct Illumination Only", {4, 298, 100, 10}, 0, 1624},
    {ORV_IDC_STATIC, C::Static, "Limit:", {4, 311, 58, 10}},
    Spinner(ORV_IDC_SET_SPECULARLIMIT, C::IntSpinner, {64, 310, 40, 12}, 1574, 1.0, 1000.0),
    {ORV_IDC_STATIC, C::Static, "Samples:", {4, 325, 58, 10}},
    Spinner(ORV_IDC_SET_SPECULARSAMPLES, C::IntSpinner, {64, 324, 40, 12}, 1575, 1.0, 1000000.0),
    {ORV_IDC_STATIC, C::Static, "Decay:", {4, 340, 30, 10}},
    {ORV_IDC_SET_DECAY, C::ComboBox, "None\nInverse\nInverse Square", {36, 338, 68, 13}, 0, 1623},
};

// Rollup 1402: meshing before and during the calculation.
constexpr ORV_DialogControl kPanelMeshing[] = {
    {ORV_IDC_MESH_ENABLE, C::CheckBox, "Enable Meshing", {4, 4, 100, 10}, 0, 1595},
    {ORV_IDC_MESH_DIRECTONLY, C::CheckBox, "Direct Illumination Only", {4, 15, 100, 10}, 0, 1625},
    {ORV_IDC_MESH_USEMINSUBS, C::CheckBox, "Min Subdivisions:", {4, 28, 58, 10}, 0, 1596},
    Spinner(ORV_IDC_MESH_MINSUBS, C::IntSpinner, {64, 27, 40, 12}, 1597, 0.0, 1000.0),
    {ORV_IDC_MESH_USEMAXAREA, C::CheckBox, "Max Surface Area:", {4, 42, 58, 10}, 0, 1598},
    Spinner(ORV_IDC_MESH_MAXAREA, C::FloatSpinner, {64, 41, 40, 12}, 1599, 0.01, 999999.0, 0.1),
    {ORV_IDC_MESH_ADAPTIVE, C::CheckBox, "Adaptive Tolerance:", {4, 56, 58, 10}, 0, 1600},
    Spinner(ORV_IDC_MESH_TOLERANCE, C::FloatSpinner, {64, 55, 40, 12}, 1601, 0.0001, 999999.0, 0.1),
    {ORV_IDC_STATIC, C::Static, "Min Surface Area:", {4, 70, 58, 10}},
    Spinner(ORV_IDC_MESH_MINAREA, C::FloatSpinner, {64, 69, 40, 12}, 1602, 0.0, 999999.0, 0.1),
};

// Rollup 1392: the preview's options and the chosen modules.
constexpr ORV_DialogControl kPanelComponents[] = {
    {ORV_IDC_COMP_SOURCEPATCH, C::CheckBox, "Show Source Patch", {4, 4, 100, 10}, 0, 1603},
    {ORV_IDC_COMP_OVERLAYWIRE, C::CheckBox, "Overlay Wireframe", {4, 15, 100, 10}, 0, 1604},
    {ORV_IDC_COMP_UNSENT, C::CheckBox, "Show Unsent Energy", {4, 26, 100, 10}, 0, 1605},
    {ORV_IDC_STATIC, C::Static, "Front Shading:", {4, 40, 50, 10}},
    {ORV_IDC_COMP_FRONTSHADING, C::ComboBox, "Wireframe\nShaded", {56, 39, 48, 13}, 0, 1606},
    {ORV_IDC_STATIC, C::Static, "Back Shading:", {4, 55, 50, 10}},
    {ORV_IDC_COMP_BACKSHADING, C::ComboBox, "Culled\nWireframe\nShaded", {56, 54, 48, 13}, 0, 1607},
    {ORV_IDC_STATIC, C::Static, "Distribution Method:", {4, 70, 100, 9}},
    {ORV_IDC_COMP_DISTRIBUTION, C::ComboBox, nullptr, {4, 80, 100, 13}, 0, 1609},
    {ORV_IDC_STATIC, C::Static, "Ray-Trace Acceleration:", {4, 96, 100, 9}},
    {ORV_IDC_COMP_RAYACCEL, C::ComboBox, nullptr, {4, 106, 100, 13}, 0, 1610},
};

// Dialog 1404: the floating panel repeats the main commands.
constexpr ORV_DialogControl kFloatingPanel[] = {
    {ORV_IDC_FLOAT_CONTINUE, C::CheckBox, "Continue Calculations", {4, 4, 100, 10}, 0, 1586},
    {ORV_IDC_FLOAT_RESET, C::Button, "Reset All", {4, 18, 48, 14}, 0, 1588},
    {ORV_IDC_FLOAT_KEEPMESH, C::Button, "Keep Mesh", {56, 18, 48, 14}, 0, 1589},
    {ORV_IDC_FLOAT_LOAD, C::Button, "Load Solution...", {4, 36, 100, 14}, 0, 1590},
    {ORV_IDC_FLOAT_SAVE, C::Button, "Save Solution...", {4, 52, 100, 14}, 0, 1591},
    {ORV_IDC_FLOAT_UPDATECOLORS, C::Button, "Update Vertex Colors", {4, 70, 100, 14}, 0, 1592},
    {ORV_IDC_FLOAT_REMOVECOLORS, C::Button, "Remove Vertex Colors", {4, 86, 100, 14}},
};

// Rollup 101: the renderer's settings.
constexpr ORV_DialogControl kRenderer[] = {
    {S, C::GroupBox, "Options", {3, 2, 102, 40}},
    {S, C::Static, "RayTrace Depth:", {7, 13, 66, 10}},
    {ORV_IDC_REND_DEPTH, C::IntSpinner, nullptr, {73, 12, 29, 12}, 0, 0, -1, nullptr, 0, 25, 1},
    {ORV_IDC_REND_REFLECT, C::CheckBox, "Reflect environment", {7, 27, 96, 10}},
    {S, C::GroupBox, "Antialiasing", {3, 45, 102, 46}},
    {ORV_IDC_REND_AANONE, C::RadioButton, "None", {7, 55, 94, 10}, ORV_CTL_GROUP},
    {ORV_IDC_REND_AAMEDIUM, C::RadioButton, "Medium", {7, 66, 94, 10}},
    {ORV_IDC_REND_AAHIGH, C::RadioButton, "High", {7, 77, 94, 10}},
};

// Rollup 6155: the renderer's settings while a render runs, values in bold.
constexpr ORV_DialogControl kRendererBusy[] = {
    {S, C::Static, "RayTrace Depth:", {4, 5, 84, 10}},
    {ORV_IDC_REND_SHOWDEPTH, C::Static, "0", {89, 3, 18, 14}, ORV_CTL_BOLD},
    {S, C::Static, "Anti-Alias Level:", {4, 21, 84, 10}},
    {ORV_IDC_REND_SHOWAA, C::Static, "0", {89, 19, 18, 14}, ORV_CTL_BOLD},
    {S, C::Static, "Reflect Environment", {4, 37, 84, 10}},
    {ORV_IDC_REND_SHOWREFLECT, C::Static, "No", {89, 35, 18, 14}, ORV_CTL_BOLD},
};

// Rollup 102: the vertex-colour modifier has no controls of its own.
constexpr ORV_DialogControl kVertexColor[] = {
    {ORV_IDC_VC_TEXT,
     C::Static,
     "Orvane Global Illumination Tools Vertex Color Modifier.  All Controls Are Handled Through The Orvane System.",
     {4, 4, 100, 54}},
};

// Dialog 1409: the objects whose names clash, and the offer to fix them.
constexpr ORV_DialogControl kDuplicates[] = {
    {S, C::Static, "The fallowing objects have duplicate names:", {7, 6, 296, 9}},
    {ORV_IDC_DUP_LIST, C::ListView, nullptr, {7, 17, 296, 110}},
    {S, C::Static, "Orvane can't process the scene until all objects in the scene have a", {7, 131, 296, 9}},
    {S, C::Static, "unique name.", {7, 140, 296, 9}},
    {ORV_IDC_DUP_FIX, C::Button, "Fix Object Names", {7, 154, 80, 14}},
    {ORV_IDC_DUP_CLOSE, C::DefButton, "Close", {253, 154, 50, 14}},
};

// Dialog 6154: the renaming as it goes.
constexpr ORV_DialogControl kFixDuplicates[] = {
    {S, C::Static, "Duplicate Object Name Fixes", {7, 6, 160, 9}},
    {ORV_IDC_DUP_RENAMES, C::ListView, nullptr, {7, 17, 160, 120}},
    {ORV_IDC_DUP_CLOSE, C::DefButton, "Stop", {117, 142, 50, 14}},
};

// Dialog 121: the system log with Close and Save.
constexpr ORV_DialogControl kInfoWindow[] = {
    {ORV_IDC_INFO_CLOSE, C::DefButton, "Close", {218, 150, 50, 14}},
    {ORV_IDC_INFO_TEXT, C::Edit, nullptr, {5, 3, 264, 141}, ORV_CTL_READONLY | ORV_CTL_MULTILINE | ORV_CTL_NOWRAP},
    {ORV_IDC_INFO_SAVE, C::Button, "Save Info...", {161, 150, 50, 14}},
};

// Dialog 107: the about picture at the top, the product's name below it.
constexpr ORV_DialogControl kAbout[] = {
    {ORV_IDC_ABOUT_PICTURE, C::Picture, nullptr, {0, 0, 307, 148}},
    {S, C::Static, "Orvane Global Illumination Tools", {6, 153, 295, 12}},
};

// A module's spinner with its tooltip text.
constexpr ORV_DialogControl ModuleSpinner(int id, ORV_DialogRect rect, const char* tip, double low, double high) {
  // Like Spinner, but for whole numbers only, with the step fixed at 1 and the tooltip given as
  // literal text: the string id stays 0 and the text goes in the slot that Spinner leaves null. A
  // module's panel can thus gain a spinner without a new tooltip string id. The resolution runs
  // from 10 to 2000 and each grid axis from 1 to 2000. The rectangles must fit the 108 unit wide
  // rollups: the grid's spinners start at 68, are 36 wide and end at 104, and the last one, at y
  // 33 and 12 high, ends at 45 within the panel's 50.
  return {id, C::IntSpinner, nullptr, rect, 0, 0, -1, tip, low, high, 1.0};
}

// Rollup 1405: the hemicube module's resolution.
constexpr ORV_DialogControl kHemicubePanel[] = {
    {S, C::Static, "Resolution:", {4, 6, 58, 10}},
    ModuleSpinner(ORV_IDC_HEMICUBE_RESOLUTION, {64, 5, 40, 12}, "Hemicube Resolution", 10, 2000),
};

// Rollup 1406: the uniform grid's subdivisions.
constexpr ORV_DialogControl kGridPanel[] = {
    {S, C::Static, "X Subdivisions:", {4, 6, 64, 10}},
    ModuleSpinner(ORV_IDC_GRID_X, {68, 5, 36, 12}, "Width Subdivisions", 1, 2000),
    {S, C::Static, "Y Subdivisions:", {4, 20, 64, 10}},
    ModuleSpinner(ORV_IDC_GRID_Y, {68, 19, 36, 12}, "Height Subdivisions", 1, 2000),
    {S, C::Static, "Z Subdivisions:", {4, 34, 64, 10}},
    ModuleSpinner(ORV_IDC_GRID_Z, {68, 33, 36, 12}, "Depth Subdivisions", 1, 2000),
};

// Sorted by id.
constexpr ORV_DialogTemplate kTemplates[] = {
    {ORV_IDD_RENDERER, "Orvane Renderer", 108, 94, kRenderer, std::size(kRenderer), Orv_LoadString},
    {ORV_IDD_VERTEXCOLOR, "Orvane Vertex Color", 108, 62, kVertexColor, std::size(kVertexColor), Orv_LoadString},
    {ORV_IDD_PROGRESS, "Orvane Progress...", 186, 62, kProgress, std::size(kProgress), Orv_LoadString},
    {ORV_IDD_ABOUT, "About Orvane Global Illumination Tools", 307, 170, kAbout, std::size(kAbout), Orv_LoadString},
    {ORV_IDD_INFOWINDOW, "Orvane Global Illumination Tools:  Summary Information", 276, 173, kInfoWindow,
     std::size(kInfoWindow), Orv_LoadString},
    {ORV_IDD_EXCLUDE, "Exclude/Include", 263, 212, kExclude, std::size(kExclude), Orv_LoadString},
    {ORV_IDD_RADPROGRESS, "Orvane Radiosity Solver Progress...", 455, 210, kRadProgress, std::size(kRadProgress),
     Orv_LoadString},
    {ORV_IDD_PANEL_SETTINGS, "System Settings", 108, 356, kPanelSettings, std::size(kPanelSettings), Orv_LoadString},
    {ORV_IDD_PANEL_CONTROLS, "System Controls", 108, 160, kPanelControls, std::size(kPanelControls), Orv_LoadString},
    {ORV_IDD_PANEL_COMPONENTS, "Component Settings", 108, 124, kPanelComponents, std::size(kPanelComponents),
     Orv_LoadString},
    {ORV_IDD_PANEL_MESHING, "Global Meshing Options", 108, 86, kPanelMeshing, std::size(kPanelMeshing), Orv_LoadString},
    {ORV_IDD_FLOATING_PANEL, "Orvane System Controls", 108, 104, kFloatingPanel, std::size(kFloatingPanel),
     Orv_LoadString},
    {ORV_IDD_HEMICUBE_PANEL, "Hemicube", 108, 22, kHemicubePanel, std::size(kHemicubePanel), Orv_LoadString},
    {ORV_IDD_GRID_PANEL, "Uniform Space Subdivision", 108, 50, kGridPanel, std::size(kGridPanel), Orv_LoadString},
    {ORV_IDD_DUPLICATES, "Orvane Global Illumination Tools", 310, 174, kDuplicates, std::size(kDuplicates),
     Orv_LoadString},
    {ORV_IDD_FIXDUPLICATES, "Orvane Global Illumination Tools: Fix Duplicates", 174, 162, kFixDuplicates,
     std::size(kFixDuplicates), Orv_LoadString},
    {ORV_IDD_RENDERER_BUSY, "Orvane Renderer", 108, 52, kRendererBusy, std::size(kRendererBusy), Orv_LoadString},
};

}  // namespace

// Compares dialogId with the rows one after another and returns the first match, so it does not
// depend on the table being sorted; only Orv_DialogTemplateIds does. Looking up 124 passes 101,
// 102, 105, 107 and 121 and stops at the sixth row, the Exclude/Include dialog of 263 by 212
// units. The result points into constant data with static storage: the caller may keep it, must
// not free it, and gets the same address on each call for the same id. Two rows with one id would
// leave the second out of reach.
const ORV_DialogTemplate* Orv_FindDialogTemplate(int dialogId) {
  // The loop variable has to be a reference, because the address taken below is returned. With a
  // copy, the pointer would lead to a local object that is gone once the function returns. A row
  // points to its control array and takes the count from std::size, so a control added to an array
  // is reached through the same row without changing a count. The template's height, however, is
  // written by hand and may have to grow with the array.
  for (const ORV_DialogTemplate& dialog : kTemplates)
    if (dialog.id == dialogId) return &dialog;
  // An id without a row, for example 103 between 102 and 105, is an ordinary outcome here: nothing
  // is logged or thrown. Callers have to test for null before they dereference.
  // ORV_ExcludeDialog::Display does so and returns 0 without opening a window, the same value it
  // gives for Cancel. Adding an id to the ORV_IDD enum is therefore not enough; the lookup finds
  // it only once kTemplates has a row for it too.
  return nullptr;
}

// Gives the same lookup a second name, which ORV_DialogTemplates.h does not declare. Both names
// search the one table, so they return the same pointer for the same id, and null for an unknown
// one here as well. Keep it a plain forward: a separate search or table would let the two names
// disagree about which dialogs exist. Ownership is the same too: the template stays with
// kTemplates.
const ORV_DialogTemplate* Orv_SystemDialogTemplate(int dialogId) { return Orv_FindDialogTemplate(dialogId); }

// Copies the ids from kTemplates in row order. The header promises increasing order and nothing is
// sorted here, so the promise rests entirely on where the rows stand in the table. The result
// begins 101, 102, 105, 107, 121, 124, 1246 and ends 1409, 6154, 6155. A new template 1395 would
// have to go between 1392 and 1402; put at the end it would follow 6155 and break the order,
// although Orv_FindDialogTemplate would still find it.
std::vector<int> Orv_DialogTemplateIds() {
  // Built anew on each call and owned by the caller, who can sort or shorten it without any effect
  // on the table. Nothing is cached between calls, so keep the result if it is needed repeatedly.
  std::vector<int> ids;
  // One id per row, with no check for repeats: a doubled id would show up twice here while the
  // lookup returned only its first row. An id taken from this list resolves to a non-null pointer
  // in Orv_FindDialogTemplate, because both functions read the same table. These are dialog ids.
  // Control ids are a separate matter and repeat between templates: 1222 is Adaptive Tolerance in
  // 1402 and Reset All in 1404, so a control is identified only together with its dialog.
  for (const ORV_DialogTemplate& dialog : kTemplates) ids.push_back(dialog.id);
  // The list is not empty, as the table's rows are fixed at compile time, so the first and last
  // elements can be read directly. They are the smallest and largest ids, 101 and 6155, as long as
  // the rows stay sorted.
  return ids;
}
