#pragma once
// ORV_SystemControls: the floating "Orvane System Controls" panel (dialog
// 1404), which repeats the main commands of the controls rollup beside the
// host's command panel.
//
// Contract: Setup makes the panel (modeless, owned by the host's root
// window) unless it exists; it needs the host's command-panel toolkit and
// does nothing without one. The panel is registered with the system's
// repainted dialogs and with the host while it exists. Closing it destroys
// it and clears the visible flag; the next Setup makes it again. Every
// repaint re-reads the system's state (LoadDialog).

#include <cstdint>
#include <memory>

#include "platform/Orv_DialogPage.h"

class ORV_System;

class ORV_SystemControls {
 public:
  explicit ORV_SystemControls(ORV_System* system) : m_System(system) {}
  ~ORV_SystemControls() { Finish(); }
  ORV_SystemControls(const ORV_SystemControls&) = delete;
  ORV_SystemControls& operator=(const ORV_SystemControls&) = delete;

  void Setup();
  // Destroys the panel, when there is one, and clears the visible flag.
  void Finish();
  // Stores the flag; shows the panel when it is 1, hides it otherwise.
  void Show(int visible);
  int IsVisible() const { return m_Visible; }
  void Invalidate();
  // Enables and ticks the commands from the system's state.
  void LoadDialog();

  ORV_DialogPage* GetPage() const { return m_Page.get(); }

 private:
  bool PanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message);
  void Command(int id);

  ORV_System* m_System;
  std::unique_ptr<ORV_DialogPage> m_Page;
  int m_Visible = 0;
};

// The commands both the controls rollup and the floating panel carry.
enum class ORV_SystemCommand { Reset, KeepMesh, LoadSolution, SaveSolution, UpdateColors, RemoveColors };
void Orv_RunSystemCommand(ORV_System& system, ORV_SystemCommand command);
// Whether the system's environment holds at least one instance.
bool Orv_HasInstances(ORV_System& system);
