#pragma once
// ORV_SystemPanels: the four rollups of the system in the host's command
// panel (System Controls 1390, System Settings 1383, Global Meshing Options
// 1402, Component Settings 1392), followed by the selected distribution and
// ray-acceleration modules' own rollups. Every control shows a setting of
// the system and writes a change back through the system's setters; every
// repaint re-reads all of them, so changes made elsewhere show after
// UpdateDialogs. Controls are enabled by the master switches
// (EnableGlobalRadStuff). Spinner changes are undoable steps of the host's
// undo record.
//
// Contract: the rollups exist between BeginEditParams and EndEditParams;
// without the host's command panel none is shown. LoadDialog and
// EnableGlobalRadStuff do nothing while a rollup they need is missing. The
// panels own the floating panel (ORV_SystemControls) that the controls
// rollup's toggle shows and hides. Host user-interface thread only.

#include <cstdint>
#include <memory>

#include "interface/ORV_SystemControls.h"
#include "platform/Orv_DialogPage.h"

class ORV_System;

class ORV_SystemPanels {
 public:
  // Index of the floating panel's image in the program's image list.
  static constexpr int kFloatingImage = 2;

  explicit ORV_SystemPanels(ORV_System* system) : m_System(system) {}
  ~ORV_SystemPanels();
  ORV_SystemPanels(const ORV_SystemPanels&) = delete;
  ORV_SystemPanels& operator=(const ORV_SystemPanels&) = delete;

  void BeginEditParams();
  // Adds the four rollups (the first open, the others closed) and the
  // modules' rollups.
  void BuildDialog();
  // Deletes the four rollups, then the modules' rollups.
  void EndEditParams();
  // While the components rollup exists: the selected modules' rollups.
  void AddModulePanels();
  void RemoveModulePanels();
  void LoadDialog(int unused = 0);
  void EnableGlobalRadStuff();
  // Repaints every rollup that exists.
  void Invalidate();
  // Makes the custom button id a check-type button with the floating
  // panel's image in every state.
  void SetupControlsButton(ORV_DialogPage& page, int id);

  ORV_DialogPage* GetControlsPage() const { return m_ControlsPage; }
  ORV_DialogPage* GetSettingsPage() const { return m_SettingsPage; }
  ORV_DialogPage* GetMeshingPage() const { return m_MeshingPage; }
  ORV_DialogPage* GetComponentsPage() const { return m_ComponentsPage; }
  ORV_SystemControls& GetSystemControls();

  bool ControlsPanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message);
  bool SystemPanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message);
  bool MeshingPanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message);
  bool AdvancedPanelProc(ORV_DialogPage& page, const ORV_DialogMessage& message);

 private:
  ORV_System& System() { return *m_System; }
  bool AllPages() const;
  // Messages every rollup treats alike: register at Init, LoadDialog at
  // Paint, forget the page at Destroy, spinners and edits. True when handled.
  bool CommonMessage(ORV_DialogPage*& slot, ORV_DialogPage& page, const ORV_DialogMessage& message);
  void SetupSpinners(ORV_DialogPage& page);
  void SpinnerMessage(ORV_DialogPage& page, const ORV_DialogMessage& message);
  void FileEditEntered(ORV_DialogPage& page, int id);
  void Browse(bool exportFile);
  bool CheckBoxClicked(ORV_DialogPage& page, int id);
  void ControlsCommand(ORV_DialogPage& page, int id);
  void SettingsCommand(ORV_DialogPage& page, const ORV_DialogMessage& message);
  void ComponentsCommand(ORV_DialogPage& page, const ORV_DialogMessage& message);
  void FillPresets(ORV_DialogPage& page);
  void FillModules(ORV_DialogPage& page, int id, uint32_t type);

  ORV_System* m_System;
  std::unique_ptr<ORV_SystemControls> m_Floating;  // made at first use
  ORV_DialogPage* m_ControlsPage = nullptr;
  ORV_DialogPage* m_SettingsPage = nullptr;
  ORV_DialogPage* m_MeshingPage = nullptr;
  ORV_DialogPage* m_ComponentsPage = nullptr;
};

// The library's one set of system panels, over the shared system.
ORV_SystemPanels& Orv_GetSystemPanels();
