#pragma once
// Orv_ModuleParams: how modules keep their integer parameters in a scene-file
// chunk and in a preset section. Scene values are written raw, 4 bytes each,
// into the chunk the caller has opened; they are read back all or nothing, so
// a damaged chunk changes no parameter. A preset key the section lacks reads
// as absent and leaves its parameter as it is.

#include <cstdint>

class ILoad;
class ISave;
class ORV_INIFile;

// Writes count values into the open chunk; true when every byte was written.
bool Orv_SaveSceneInts(ISave* isave, const int32_t* values, int count);
// Reads count values from the open chunk into values; true when all were
// read. On false the contents of values are unspecified (callers read into a
// copy and store it only on success).
bool Orv_LoadSceneInts(ILoad* iload, int32_t* values, int count);
// The integer key of the current section into value; true when the key was
// there (and value set), false with value unchanged otherwise.
bool Orv_LoadPresetInt(const ORV_INIFile& ini, const char* key, int32_t& value);
