#pragma once
// Strings and name lists through the host's save and load objects, and the
// conversions between the engine's name tables and the host's name lists.
//
// A string goes out as one length byte and that many characters; a string
// longer than 255 bytes keeps its first 255 (never its length modulo 256).
// A name table goes out either as the host's own name list (its flag bit 1
// carrying m_Include) or, in the "Ex" form, as a 32-bit count and each name
// as a string, without the mode. Loads never read past the open chunk: a
// count larger than what the chunk can hold is refused before any room is
// made, and a failed load leaves the table as it was.

#include <cstdint>

#include "host/ISave.h"

class ILoad;
class NameTab;
class ORV_NameTable;
class ORV_String;

// The longest string Orv_SaveString keeps.
inline constexpr int ORV_SCENE_STRING_MAX = 255;

// The byte count the save object reported for its last write (1 when the
// string, or its length byte alone, went out).
uint32_t Orv_SaveString(ISave* isave, const ORV_String& text);
// The result of the last read; on failure text is left as it was.
IOResult Orv_LoadString(ILoad* iload, ORV_String& text);

// Through the host's name list: the result of NameTab::Save (or Load).
uint32_t Orv_SaveNameTable(ISave* isave, const ORV_NameTable& table);
IOResult Orv_LoadNameTable(ILoad* iload, ORV_NameTable& table);
// The count and the names; m_Include is neither written nor read. Save
// returns 0; Load returns IO_OK, or IO_ERROR (table unchanged) for a count
// the chunk cannot hold or a name that ends early.
uint32_t Orv_SaveNameTableEx(ISave* isave, const ORV_NameTable& table);
IOResult Orv_LoadNameTableEx(ILoad* iload, ORV_NameTable& table);

// One host entry per name in table order; flag bit 1 follows m_Include.
void Orv_NameTableToMAXNameTab(const ORV_NameTable& table, NameTab& names);
// The reverse: the names in order, m_Include from flag bit 1.
void Orv_MAXNameTabToNameTable(const NameTab& names, ORV_NameTable& table);
