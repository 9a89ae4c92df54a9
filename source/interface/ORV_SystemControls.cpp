/*
 * Runs the floating panel and the commands it shares with the controls rollup. Setup creates the
 * page and registers it with the system and the host, Show makes it visible, and Finish takes it
 * down; Show without a page only stores the flag. Paint messages lead to LoadDialog, which sets
 * the items from the system, while clicks go through Command to Orv_RunSystemCommand or, for the
 * continue box, straight to the system.
 */
#include "interface/ORV_SystemControls.h"

#include <utility>

#include "environment/ORV_Environment.h"
#include "interface/ORV_DialogTemplates.h"
#include "platform/Orv_CommandPanel.h"
#include "system/ORV_System.h"

void Orv_RunSystemCommand(ORV_System& system, ORV_SystemCommand command) {
  switch (command) {
    case ORV_SystemCommand::Reset:
      system.Reset();
      system.UpdateDialogs();
      break;
    case ORV_SystemCommand::KeepMesh:
      system.ResetIllumination();
      system.UpdateDialogs();
      break;
    case ORV_SystemCommand::LoadSolution: {
      // A cancelled browse gives an empty name; nothing is loaded then, though the dialogs are
      // refreshed either way.
      const ORV_String file = system.GetIOManager()->BrowseFile(system.m_ImportFile, false);
      if (file.Length() > 0) system.LoadSolution(file, system.GetCurrentFrame());
      system.UpdateDialogs();
      break;
    }
    case ORV_SystemCommand::SaveSolution: {
      const ORV_String file = system.GetIOManager()->BrowseFile(system.m_ExportFile, true);
      if (file.Length() > 0) system.SaveSolution(file, system.GetCurrentFrame());
      break;
    }
    case ORV_SystemCommand::UpdateColors: system.UpdateVertexColors(system.GetSystemTime(), true); break;
    case ORV_SystemCommand::RemoveColors: system.RemoveAllVertexColors(); break;
  }
}

bool Orv_HasInstances(ORV_System& system) {
  const ORV_Environment* environment = system.GetEnvironment();
  return environment && environment->NumInstances() > 0;
}

void ORV_SystemControls::Setup() {
  // A repeated call keeps the page there is, so each page is registered once.
  if (m_Page) return;
  ORV_HostInterface* host = m_System->GetHostInterface();
  ORV_CommandPanel* panel = host ? host->GetCommandPanel() : nullptr;
  const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(ORV_IDD_FLOATING_PANEL);
  if (!panel || !dialog) return;
  m_Page = panel->CreateDialog(
      *dialog, host->GetRootWindow(),
      [this](ORV_DialogPage& page, const ORV_DialogMessage& message) { return PanelProc(page, message); });
  if (!m_Page) return;
  m_System->AddDialog(m_Page->Handle());
  host->SystemRegisterDialog(m_Page->Handle());
}

void ORV_SystemControls::Finish() {
  m_Visible = 0;
  if (!m_Page) return;
  // Emptying m_Page first makes Show, Invalidate and LoadDialog skip the page if the calls below
  // lead back here. The local owner destroys it on return, after it has been hidden and
  // unregistered.
  const std::unique_ptr<ORV_DialogPage> page = std::move(m_Page);
  ORV_HostInterface* host = m_System->GetHostInterface();
  if (ORV_CommandPanel* panel = host ? host->GetCommandPanel() : nullptr) panel->ShowDialog(*page, false);
  m_System->RemoveDialog(page->Handle());
  if (host) host->SystemUnRegisterDialog(page->Handle());
}

void ORV_SystemControls::Show(int visible) {
  m_Visible = visible;
  ORV_HostInterface* host = m_System->GetHostInterface();
  ORV_CommandPanel* panel = host ? host->GetCommandPanel() : nullptr;
  if (m_Page && panel) panel->ShowDialog(*m_Page, visible == 1);
}

void ORV_SystemControls::Invalidate() {
  if (m_Page) m_Page->Invalidate();
}

void ORV_SystemControls::LoadDialog() {
  if (!m_Page) return;
  const bool on = m_System->GetEnableOrvane();
  const bool instances = Orv_HasInstances(*m_System);
  // The button that removes vertex colors is left out, so it is not greyed with the rest when the
  // system is off.
  for (const ORV_DialogControl& control : m_Page->Template())
    if (control.id != ORV_IDC_FLOAT_REMOVECOLORS) m_Page->EnableItem(control.id, on);
  if (!on) return;
  // With no instances the box shows unticked even when the setting is on; the setting itself is
  // not touched.
  m_Page->CheckItem(ORV_IDC_FLOAT_CONTINUE, instances && m_System->m_ContinueCalculations);
  // Load is not in this list, so it stays enabled on an empty environment.
  for (int id : {ORV_IDC_FLOAT_RESET, ORV_IDC_FLOAT_KEEPMESH, ORV_IDC_FLOAT_CONTINUE, ORV_IDC_FLOAT_SAVE,
                 ORV_IDC_FLOAT_UPDATECOLORS})
    m_Page->EnableItem(id, instances);
}

bool ORV_SystemControls::PanelProc(ORV_DialogPage&, const ORV_DialogMessage& message) {
  switch (message.type) {
    case ORV_DialogMessageType::Paint: LoadDialog(); return true;
    case ORV_DialogMessageType::Close:
      // Destroys the panel; the controls rollup's toggle then shows released.
      Finish();
      m_System->UpdateDialogs();
      return true;
    case ORV_DialogMessageType::Command: Command(message.id); return true;
    default: return false;
  }
}

void ORV_SystemControls::Command(int id) {
  using Cmd = ORV_SystemCommand;
  const std::pair<int, Cmd> commands[] = {
      {ORV_IDC_FLOAT_RESET, Cmd::Reset},
      {ORV_IDC_FLOAT_KEEPMESH, Cmd::KeepMesh},
      {ORV_IDC_FLOAT_LOAD, Cmd::LoadSolution},
      {ORV_IDC_FLOAT_SAVE, Cmd::SaveSolution},
      {ORV_IDC_FLOAT_UPDATECOLORS, Cmd::UpdateColors},
      {ORV_IDC_FLOAT_REMOVECOLORS, Cmd::RemoveColors},
  };
  // The continue box is a setting and has no entry in the table above; its ticked state is passed
  // on as the new value.
  if (id == ORV_IDC_FLOAT_CONTINUE) m_System->SetContinueCalculations(m_Page->IsItemChecked(id));
  for (const auto& [button, command] : commands)
    if (button == id) Orv_RunSystemCommand(*m_System, command);
}
