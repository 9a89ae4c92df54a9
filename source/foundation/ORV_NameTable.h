#pragma once
// ORV_NameTable: a list of object names in include or exclude mode.
//
// Contract: with m_Include set the table lists the only objects that take
// part; with it clear, the objects left out. Names compare exactly
// (case-sensitive ORV_String equality).

#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"

class ORV_CBFile;

class ORV_NameTable : public ORV_Table<ORV_String> {
 public:
  // Include list: true when name is not listed. Exclude list: true when it is.
  bool ExcludeObject(const char* name) const;

  // Storage in a chunked block file (defined with the file format in files/).
  // Writes the mode as a byte, the count as an int, then every name.
  void Save(ORV_CBFile& file) const;
  // Clears the table and reads it back. A refused value (a negative count, a
  // file that ends early) leaves the table empty and returns false; the count
  // never sizes an allocation before the names are actually read.
  bool Load(ORV_CBFile& file);

  bool m_Include = false;
};
