/*
 * Holds five constant page layouts and finds one by id. Each control array is bound in kTemplates
 * to a page id, caption and size, together with Orv_SetupString for turning string ids into text.
 * The tables have static storage, so the reference Orv_SetupTemplate returns stays valid for the
 * whole run.
 */
#include "installer/ORV_SetupTemplates.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "installer/ORV_SetupText.h"

namespace {

using C = ORV_ControlClass;

// There is no control for the splash: the UI paints it from the pixels given to RunPage.
const ORV_DialogControl kPicture[] = {
    {ORV_IDC_BUTTON1, C::DefButton, "Next", {252, 139, 50, 14}},
    {ORV_IDC_BUTTON2, C::Button, "Cancel", {195, 139, 50, 14}},
};

const ORV_DialogControl kText[] = {
    {ORV_IDC_TEXT, C::Edit, "", {5, 3, 264, 141}, ORV_CTL_READONLY | ORV_CTL_MULTILINE},
    {ORV_IDC_BUTTON1, C::DefButton, "OK", {218, 153, 50, 14}},
    {ORV_IDC_BUTTON2, C::Button, "Cancel", {148, 153, 64, 14}},
};

// ORV_IDC_BUTTON2 is Back here but Cancel on the picture and progress pages, so a handler has to
// know which page it serves.
const ORV_DialogControl kDestination[] = {
    {ORV_IDC_STATIC,
     C::Static,
     "This version of the Orvane Global Illumination Tools requires 3D Studio MAX or VIZ in order to run.  Please "
     "indicate the base directory of your 3D Studio installation.",
     {7, 7, 246, 34}},
    {ORV_IDC_STATIC, C::Static, "3D Studio Path:", {7, 48, 120, 10}},
    {ORV_IDC_PATH, C::Edit, "", {7, 60, 190, 13}},
    {ORV_IDC_BROWSE, C::Button, "Browse", {203, 59, 50, 14}},
    {ORV_IDC_BUTTON1, C::DefButton, "Next", {203, 86, 50, 14}},
    {ORV_IDC_BUTTON2, C::Button, "Back", {147, 86, 50, 14}},
};

// Cancel and Back have ids of their own on this page, and no button is a DefButton, so neither
// release is marked as the default.
const ORV_DialogControl kVersion[] = {
    {ORV_IDC_STATIC, C::Static, "Which Version Of Orvane Would You Like To Install?", {7, 7, 246, 12}},
    {ORV_IDC_RELEASE2, C::Button, "3D Studio MAX R2.x Compatable", {30, 26, 200, 16}},
    {ORV_IDC_RELEASE3, C::Button, "3D Studio MAX R3.x Compatable", {30, 48, 200, 16}},
    {ORV_IDC_VERSION_CANCEL, C::Button, "Cancel", {203, 76, 50, 14}},
    {ORV_IDC_VERSION_BACK, C::Button, "Back", {147, 76, 50, 14}},
};

const ORV_DialogControl kProgress[] = {
    {ORV_IDC_PROGRESS_PRODUCT, C::Static, "", {7, 7, 226, 10}},
    {ORV_IDC_PROGRESS_ACTION, C::Static, "", {7, 21, 226, 10}},
    {ORV_IDC_PROGRESS_BAR, C::ProgressBar, nullptr, {7, 35, 226, 10}},
    {ORV_IDC_BUTTON2, C::Button, "Cancel", {95, 52, 50, 14}},
};

const ORV_DialogTemplate kTemplates[] = {
    {ORV_IDD_PICTURE, "Orvane Global Illumination Tools", 307, 158, kPicture, std::size(kPicture), Orv_SetupString},
    {ORV_IDD_TEXT, "Orvane Tools Readme", 276, 173, kText, std::size(kText), Orv_SetupString},
    {ORV_IDD_DESTINATION, ORV_SETUP_PAGE_TITLE, 260, 107, kDestination, std::size(kDestination), Orv_SetupString},
    {ORV_IDD_VERSION, ORV_SETUP_PAGE_TITLE, 260, 97, kVersion, std::size(kVersion), Orv_SetupString},
    {ORV_IDD_PROGRESS, "Orvane Setup Progress...", 240, 73, kProgress, std::size(kProgress), Orv_SetupString},
};

}  // namespace

// Searches the table in order; an unknown id, say 99, throws instead of giving null, so callers
// need no null check.
const ORV_DialogTemplate& Orv_SetupTemplate(int id) {
  for (const ORV_DialogTemplate& dialog : kTemplates)
    if (dialog.id == id) return dialog;
  throw std::out_of_range("no setup dialog template " + std::to_string(id));
}
