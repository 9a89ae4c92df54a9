#pragma once
// ORV_ExcludeDialog: the modal "Exclude/Include" dialog (124) in which the
// user edits a name list: the scene's objects on the left, the list on the
// right, the list's mode, filters for geometry and lights, and the host's
// named selection sets to pick objects with.
//
// Contract: Display works on a copy of the caller's list; only OK copies the
// copy (names and mode) back, and Display then returns 1. Cancel, the close
// box, or a host without a command panel leave the list exactly as it was
// and return 0. The display flags restrict what the user may change (below).
// Host user-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ORV_NameTable.h"
#include "platform/ORV_WindowHandle.h"
#include "platform/Orv_DialogPage.h"

class ORV_System;

class ORV_ExcludeDialog {
 public:
  // Display flags, combined by the caller.
  enum : uint8_t {
    ORV_EXCL_GEOMETRY = 1,  // geometry only: both filter boxes fixed
    ORV_EXCL_LIGHTS = 2,    // lights only (dropped with 1)
    ORV_EXCL_INCLUDE = 4,   // include mode fixed
    ORV_EXCL_EXCLUDE = 8,   // exclude mode fixed (4 is dropped with it)
  };
  // The system panels' flags for the global exclusion list and the priority list.
  static constexpr uint8_t ORV_EXCL_GLOBAL = 0;
  static constexpr uint8_t ORV_EXCL_PRIORITY = ORV_EXCL_GEOMETRY | ORV_EXCL_INCLUDE;

  ORV_ExcludeDialog();

  // Runs dialog 124 owned by owner on a copy of list; 1 when the user pressed
  // OK (list then holds the edited names and mode), 0 otherwise.
  int Display(ORV_System* system, ORV_NameTable& list, ORV_WindowHandle owner, uint8_t flags);

  // The dialog's procedure; public so that a front end can show the dialog
  // modeless (the screenshot) with the same behaviour.
  bool DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message);
  // Prepares a Display without running it: the system, the working copy
  // and the flags as Display sets them.
  void Prepare(ORV_System* system, const ORV_NameTable& list, uint8_t flags);
  const ORV_NameTable& GetWorkingList() const { return m_Work; }

 private:
  void Init(ORV_DialogPage& page);
  void ShowMode(ORV_DialogPage& page);
  void FillScene(ORV_DialogPage& page);
  void FillList(ORV_DialogPage& page);
  void Command(ORV_DialogPage& page, const ORV_DialogMessage& message);
  void AddSelected(ORV_DialogPage& page);
  void RemoveSelected(ORV_DialogPage& page);
  void SelectSet(ORV_DialogPage& page);

  ORV_NameTable* m_List = nullptr;
  ORV_WindowHandle m_Window = nullptr;
  ORV_NameTable m_Work;
  uint8_t m_Geometry = 1;
  uint8_t m_Lights = 1;
  ORV_System* m_System;
  uint8_t m_Flags = 0;
};
