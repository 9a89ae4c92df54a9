#pragma once
// Small helpers for the entities' pointer tables: duplicate-free gathering
// (append the pointer unless the list already holds it) and removal in place.

#include "foundation/ORV_Table.h"

class ORV_Element;
class ORV_Patch;

template <class T>
inline void Orv_AddUniqueToList(ORV_Table<T*>& list, T* item) {
  if (list.Find(item) < 0) list.Append(item);
}

inline void Orv_AddPatchToList(ORV_Table<ORV_Patch*>& list, ORV_Patch* p) { Orv_AddUniqueToList(list, p); }
inline void Orv_AddElementToList(ORV_Table<ORV_Element*>& list, ORV_Element* e) { Orv_AddUniqueToList(list, e); }

// Removes entry i, keeping the order of the others, without reallocating:
// the adjacency tables of edges and vertices lose and gain entries all the
// time while meshing, and stay a few entries long.
template <class T>
inline void Orv_RemoveFromTable(ORV_Table<T*>& table, int i) {
  const int last = table.Count() - 1;
  for (int k = i; k < last; ++k) table[k] = table[k + 1];
  table.SetCount(last);
}
