#include "interface/ORV_DialogTemplates.h"

#include <iterator>

#include "interface/ORV_StringTable.h"

namespace {

using C = ORV_ControlClass;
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
    {S, C::Static, "Scene Objects", {7, 5, 100, 9}},
    {ORV_IDC_EXCL_SCENE, C::ListBox, nullptr, {7, 15, 100, 150}, ORV_CTL_MULTISELECT},
    {ORV_IDC_EXCL_ADD, C::Button, ">", {112, 45, 39, 14}},
    {ORV_IDC_EXCL_REMOVE, C::Button, "<", {112, 63, 39, 14}},
    {S, C::Static, "Selection", {112, 100, 39, 8}},
    {S, C::Static, "Sets", {112, 108, 39, 8}},
    {ORV_IDC_EXCL_SELSETS, C::ComboBox, nullptr, {112, 118, 39, 13}},
    {ORV_IDC_EXCL_MODETEXT, C::Static, "Exclude Objects", {156, 5, 100, 9}},
    {ORV_IDC_EXCL_LIST, C::ListBox, nullptr, {156, 15, 100, 150}, ORV_CTL_MULTISELECT},
    {ORV_IDC_EXCL_EXCLUDE, C::RadioButton, "Exclude", {7, 170, 50, 10}, ORV_CTL_GROUP},
    {ORV_IDC_EXCL_INCLUDE, C::RadioButton, "Include", {60, 170, 50, 10}},
    {ORV_IDC_EXCL_GEOMETRY, C::CheckBox, "Geometry", {7, 184, 50, 10}},
    {ORV_IDC_EXCL_LIGHTS, C::CheckBox, "Lights", {60, 184, 50, 10}},
    {ORV_IDC_EXCL_CLEAR, C::Button, "Clear", {156, 168, 48, 14}},
    {ORV_IDC_EXCL_OK, C::DefButton, "OK", {156, 191, 48, 14}},
    {ORV_IDC_EXCL_CANCEL, C::Button, "Cancel", {208, 191, 48, 14}},
};

// Sorted by id.
constexpr ORV_DialogTemplate kTemplates[] = {
    {ORV_IDD_PROGRESS, "Orvane Progress...", 186, 62, kProgress, std::size(kProgress), Orv_LoadString},
    {ORV_IDD_ABOUT, "About Orvane Global Illumination Tools", 307, 170, nullptr, 0, Orv_LoadString},
    {ORV_IDD_EXCLUDE, "Exclude/Include", 263, 212, kExclude, std::size(kExclude), Orv_LoadString},
    {ORV_IDD_RADPROGRESS, "Orvane Radiosity Solver Progress...", 455, 210, kRadProgress, std::size(kRadProgress),
     Orv_LoadString},
};

}  // namespace

const ORV_DialogTemplate* Orv_FindDialogTemplate(int dialogId) {
  for (const ORV_DialogTemplate& dialog : kTemplates)
    if (dialog.id == dialogId) return &dialog;
  return nullptr;
}

std::vector<int> Orv_DialogTemplateIds() {
  std::vector<int> ids;
  for (const ORV_DialogTemplate& dialog : kTemplates) ids.push_back(dialog.id);
  return ids;
}
