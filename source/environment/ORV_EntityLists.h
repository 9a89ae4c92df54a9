#pragma once
// Duplicate-free list gathering for patch and element tables: append the
// pointer unless the list already holds it.

#include "foundation/ORV_Table.h"

class ORV_Element;
class ORV_Patch;

template <class T>
inline void Orv_AddUniqueToList(ORV_Table<T*>& list, T* item) {
  if (list.Find(item) < 0) list.Append(item);
}

inline void Orv_AddPatchToList(ORV_Table<ORV_Patch*>& list, ORV_Patch* p) { Orv_AddUniqueToList(list, p); }
inline void Orv_AddElementToList(ORV_Table<ORV_Element*>& list, ORV_Element* e) { Orv_AddUniqueToList(list, e); }
