#pragma once
// The library's string table: the texts of tooltips and messages by string
// id, as the dialog templates name them.

// The text of a string id, null when the table has none.
const char* Orv_LoadString(int stringId);
