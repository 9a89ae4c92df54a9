/*
 * Writes strings and name tables to the host's save stream and reads them back. The host form goes
 * through a temporary NameTab, while the "Ex" form builds on the single-string functions. Loads
 * fill temporaries first and assign to the caller's object only once the reads have succeeded.
 */
#include "MAXSystem/Orv_SceneStrings.h"

#include <algorithm>

#include "foundation/ORV_NameTable.h"
#include "host/GenLight.h"
#include "host/ILoad.h"
#include "host/NameTab.h"

uint32_t Orv_SaveString(ISave* isave, const ORV_String& text) {
  if (!isave) return 0;
  // Clamped before narrowing to a byte: length 300 is stored as 255, where a bare cast would give
  // 44.
  const int length = std::clamp(int(text.Length()), 0, ORV_SCENE_STRING_MAX);
  const uint8_t count = uint8_t(length);
  uint32_t written = 0;
  isave->Write(&count, 1, &written);
  const char* chars = text.GetText();
  for (int i = 0; i < length && chars; ++i) isave->Write(&chars[i], 1, &written);
  return written;
}

IOResult Orv_LoadString(ILoad* iload, ORV_String& text) {
  if (!iload) return IO_ERROR;
  uint8_t count = 0;
  uint32_t read = 0;
  IOResult r = iload->Read(&count, 1, &read);
  if (r != IO_OK) return r;
  // One byte more than the largest count and zero-filled, so even 255 characters stay terminated.
  // A zero byte inside the data ends the text early.
  char chars[ORV_SCENE_STRING_MAX + 1] = {};
  r = iload->Read(chars, count, &read);
  if (r != IO_OK) return r;
  text = chars;
  return IO_OK;
}

uint32_t Orv_SaveNameTable(ISave* isave, const ORV_NameTable& table) {
  NameTab names;
  Orv_NameTableToMAXNameTab(table, names);
  return uint32_t(names.Save(isave));
}

IOResult Orv_LoadNameTable(ILoad* iload, ORV_NameTable& table) {
  if (!iload) return IO_ERROR;
  NameTab names;
  const IOResult r = IOResult(names.Load(iload));
  if (r == IO_OK) Orv_MAXNameTabToNameTable(names, table);
  return r;
}

uint32_t Orv_SaveNameTableEx(ISave* isave, const ORV_NameTable& table) {
  if (!isave) return 0;
  const int32_t count = table.Count();
  uint32_t written = 0;
  isave->Write(&count, sizeof count, &written);
  for (const ORV_String& name : table) Orv_SaveString(isave, name);
  return 0;
}

IOResult Orv_LoadNameTableEx(ILoad* iload, ORV_NameTable& table) {
  if (!iload) return IO_ERROR;
  int32_t count = 0;
  uint32_t read = 0;
  if (iload->Read(&count, sizeof count, &read) != IO_OK) return IO_ERROR;
  // Every name takes at least its length byte.
  if (count < 0 || uint64_t(count) > iload->BytesLeft()) return IO_ERROR;
  // Names gather in a local table, so a failure halfway leaves the caller's table intact.
  ORV_NameTable names;
  for (int32_t i = 0; i < count; ++i) {
    ORV_String name;
    if (Orv_LoadString(iload, name) != IO_OK) return IO_ERROR;
    names.Append(name);
  }
  // The mode is not in the stream and the move would replace it with that of the local table, so
  // it is carried across.
  const bool include = table.m_Include;
  table = std::move(names);
  table.m_Include = include;
  return IO_OK;
}

void Orv_NameTableToMAXNameTab(const ORV_NameTable& table, NameTab& names) {
  names.Clear();
  names.SetFlag(NT_INCLUDE, table.m_Include);
  // A null text becomes an empty entry instead of being skipped, which keeps positions aligned
  // with the table.
  for (const ORV_String& name : table) names.AddName(name.GetText() ? name.GetText() : "");
}

void Orv_MAXNameTabToNameTable(const NameTab& names, ORV_NameTable& table) {
  table.Clear();
  for (int i = 0; i < names.Count(); ++i) table.Append(ORV_String(names[i]));
  table.m_Include = names.TstFlag(NT_INCLUDE);
}
