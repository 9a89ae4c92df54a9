/*
 * Decides by exact name lookup whether an object is excluded.
 */
#include "foundation/ORV_NameTable.h"

bool ORV_NameTable::ExcludeObject(const char* name) const {
  const bool listed = Find(ORV_String(name)) >= 0;
  return m_Include ? !listed : listed;
}
