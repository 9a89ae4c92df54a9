#pragma once
// ORV_SpinnerRollup: a module's rollup of integer spinners, each showing one
// parameter of the module. At Init every spinner gets its range and value
// and the page joins the system's repainted dialogs; a spinner's change is
// stored in its parameter (an undoable step) and repaints every dialog;
// a repaint shows the parameters again; Destroy leaves the dialogs.
//
// Contract: Add shows the rollup unless it is shown; Remove takes it away.
// The parameters must outlive the rollup. Host user-interface thread only.

#include <cstdint>
#include <vector>

#include "platform/Orv_DialogPage.h"

class ORV_System;

struct ORV_RollupSpinner {
  int id;  // the spinner's control id in the template
  int32_t* value;
  int32_t low, high;
};

class ORV_SpinnerRollup {
 public:
  ORV_SpinnerRollup(int dialogId, const char* title, std::vector<ORV_RollupSpinner> spinners)
      : m_DialogId(dialogId), m_Title(title), m_Spinners(std::move(spinners)) {}
  ~ORV_SpinnerRollup() { Remove(); }
  ORV_SpinnerRollup(const ORV_SpinnerRollup&) = delete;
  ORV_SpinnerRollup& operator=(const ORV_SpinnerRollup&) = delete;

  // Shows the rollup for system (null: the shared system).
  void Add(ORV_System* system);
  void Remove();
  ORV_DialogPage* GetPage() const { return m_Page; }

 private:
  bool PanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message);
  const ORV_RollupSpinner* Find(int id) const;

  int m_DialogId;
  const char* m_Title;
  std::vector<ORV_RollupSpinner> m_Spinners;
  ORV_System* m_System = nullptr;
  ORV_DialogPage* m_Page = nullptr;
};
