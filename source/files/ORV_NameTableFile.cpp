// ORV_NameTable in chunked block files: the table's storage lives with the
// file format, so the foundation class needs nothing of the files layer.
#include "files/ORV_CBFile.h"
#include "foundation/ORV_NameTable.h"

void ORV_NameTable::Save(ORV_CBFile& file) const {
  file.WriteByte(m_Include ? 1 : 0);
  file.WriteInt(Count());
  for (int i = 0; i < Count(); ++i) file.WriteString((*this)[i]);
}

bool ORV_NameTable::Load(ORV_CBFile& file) {
  Clear();
  uint8_t include = 0;
  int32_t count = 0;
  if (!file.ReadByte(include) || !file.ReadInt(count) || count < 0) return false;
  m_Include = include != 0;
  for (int32_t i = 0; i < count; ++i) {
    ORV_String name;
    if (!file.ReadString(name)) {
      Clear();
      return false;
    }
    Append(name, 0);
  }
  Shrink();
  return true;
}
