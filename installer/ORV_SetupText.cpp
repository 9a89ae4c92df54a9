/*
 * Keeps the setup's string table and finds a text by its id; the dialog templates carry this
 * lookup as their string function.
 */
#include "installer/ORV_SetupText.h"

namespace {

struct StringEntry {
  int id;
  const char* text;
};

// The ids skip 6, so entries are matched by id and not by position.
constexpr StringEntry kStrings[] = {
    {ORV_SETUP_IDS_OK, "OK"},
    {ORV_SETUP_IDS_CANCEL, "Cancel"},
    {ORV_SETUP_IDS_PRODUCT, "Orvane Global Illumination Tools"},
    {ORV_SETUP_IDS_NEXT, "Next"},
    {ORV_SETUP_IDS_BACK, "Back"},
    {ORV_SETUP_IDS_FINISH, "Finish"},
    {ORV_SETUP_IDS_README, "Orvane Tools Readme"},
    {ORV_SETUP_IDS_LICENSE, "Orvane Tools License Agreement"},
    {ORV_SETUP_IDS_AGREE, "I Agree"},
    {ORV_SETUP_IDS_DISAGREE, "I Don't Agree"},
};

}  // namespace

const char* Orv_SetupString(int id) {
  for (const StringEntry& entry : kStrings)
    if (entry.id == id) return entry.text;
  return nullptr;
}
