#pragma once
// The setup program's texts: its string table (dialog titles and button
// texts by id) and the captions of its questions.

// The text of a string id, null when the table has none.
const char* Orv_SetupString(int id);

enum : int {
  ORV_SETUP_IDS_OK = 1,
  ORV_SETUP_IDS_CANCEL = 2,
  ORV_SETUP_IDS_PRODUCT = 3,
  ORV_SETUP_IDS_NEXT = 4,
  ORV_SETUP_IDS_BACK = 5,
  ORV_SETUP_IDS_FINISH = 7,
  ORV_SETUP_IDS_README = 8,
  ORV_SETUP_IDS_LICENSE = 9,
  ORV_SETUP_IDS_AGREE = 10,
  ORV_SETUP_IDS_DISAGREE = 11,
};

inline constexpr const char* ORV_SETUP_WINDOW_TITLE = "Orvane Global Illumination Tools 1.0 Setup";
inline constexpr const char* ORV_SETUP_PAGE_TITLE = "Orvane Global Illumination Tools Setup";
inline constexpr const char* ORV_SETUP_QUESTION_TITLE = "Orvane Setup";
inline constexpr const char* ORV_SETUP_BROWSE_TITLE = "Where is your base 3D Studio directory?";
