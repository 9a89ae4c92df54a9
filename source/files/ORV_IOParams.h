#pragma once
// ORV_IOParams: one request to read or write a solution file, handed to the
// Open operation of an importer or exporter, which keeps a copy. A plain
// value: copying copies all seven fields.

#include <cstdint>

#include "foundation/ORV_String.h"

class ORV_System;
ORV_System* Orv_GetSharedSystem();

class ORV_IOParams {
 public:
  ORV_IOParams() : m_System(Orv_GetSharedSystem()) {}
  explicit ORV_IOParams(ORV_System* system) : m_System(system) {}

  // The file to read or write.
  ORV_String m_FileName;
  // Set for the requests of a render cycle; the workers do not consult it.
  bool m_ForRender = false;
  // Set: m_FirstFrame to m_LastFrame is a range; clear: the single frame
  // m_FirstFrame.
  bool m_UseRange = false;
  int32_t m_FirstFrame = 0;
  int32_t m_LastFrame = 100;
  // Exporting: ask before an existing file is replaced. Clear when the user
  // named the file for this very purpose (the command line's --save).
  bool m_AskBeforeReplacing = true;
  // Where settings are read from and written to, and whose host gives the
  // parent window of message boxes.
  ORV_System* m_System;
};
