#pragma once
// ORV_NameTable: a list of object names in include or exclude mode.
//
// Contract: with m_Include set the table lists the only objects that take
// part; with it clear, the objects left out. Names compare exactly
// (case-sensitive ORV_String equality).

#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"

class ORV_NameTable : public ORV_Table<ORV_String> {
 public:
  // Include list: true when name is not listed. Exclude list: true when it is.
  bool ExcludeObject(const char* name) const;

  bool m_Include = false;
};
