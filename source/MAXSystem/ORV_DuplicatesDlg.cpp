/*
 * Shows name clashes in a modal list and renaming progress in a modeless window, both built from
 * dialog templates on the host's command panel. The modal dialog reports the user's choice through
 * its end code, while the progress window only passes on a stop request. Its setters do nothing
 * when the window could not be created, so the renaming code can call them regardless.
 */
#include "MAXSystem/ORV_DuplicatesDlg.h"

#include "host/INode.h"
#include "interface/ORV_DialogTemplates.h"
#include "platform/Orv_CommandPanel.h"
#include "system/ORV_System.h"

namespace {

ORV_CommandPanel* PanelOf(ORV_System* system) {
  ORV_HostInterface* host = system ? system->GetHostInterface() : nullptr;
  return host ? host->GetCommandPanel() : nullptr;
}

std::string NameOf(INode* node) {
  const char* name = node ? node->GetName() : nullptr;
  return name ? name : "";
}

}  // namespace

bool ORV_DuplicatesDlg::CanOpen(ORV_System* system) {
  return PanelOf(system) && Orv_FindDialogTemplate(ORV_IDD_DUPLICATES);
}

bool ORV_DuplicatesDlg::Open(const ORV_Table<INode*>* list) {
  ORV_CommandPanel* panel = PanelOf(m_System);
  const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(ORV_IDD_DUPLICATES);
  if (!panel || !dialog || !list) return false;
  // The list is only borrowed while the modal dialog runs. DialogProc reads it on Init, so it must
  // be set before RunModalDialog, and it is cleared afterwards so that no stale pointer remains.
  m_List = list;
  const int code = panel->RunModalDialog(
      *dialog, m_System->GetRootWindow(),
      [this](ORV_DialogPage& page, const ORV_DialogMessage& message) { return DialogProc(page, message); });
  m_List = nullptr;
  // Code 1 comes from the fix button alone; the Close button ends with 2.
  return code == 1;
}

bool ORV_DuplicatesDlg::DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  switch (message.type) {
    case ORV_DialogMessageType::Init: {
      page.AddColumn(ORV_IDC_DUP_LIST, "Object Name", 200);
      // Sorting works on a copy, which leaves the caller's table in its own order.
      ORV_Table<INode*> sorted = *m_List;
      Orv_SortNodesByName(sorted);
      for (INode* node : sorted) page.AddRow(ORV_IDC_DUP_LIST, {NameOf(node)});
      return true;
    }
    case ORV_DialogMessageType::Command:
      if (message.id == ORV_IDC_DUP_FIX) {
        m_System->GetHostInterface()->FixObjectNames(false);
        page.EndDialog(1);
      } else if (message.id == ORV_IDC_DUP_CLOSE) {
        page.EndDialog(2);
      }
      return true;
    default: return false;
  }
}

ORV_FixDuplicatesView::ORV_FixDuplicatesView(ORV_System* system) : m_System(system) {
  ORV_CommandPanel* panel = PanelOf(m_System);
  const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(ORV_IDD_FIXDUPLICATES);
  if (!panel || !dialog) return;
  // The handler captures nothing, so it does not depend on the view's address or lifetime.
  m_Page = panel->CreateDialog(*dialog, m_System->GetRootWindow(), [](ORV_DialogPage&, const ORV_DialogMessage& m) {
    // The button, and the close box, ask the renaming to stop (or, at the
    // end, to close the window).
    const bool stop = (m.type == ORV_DialogMessageType::Command && m.id == ORV_IDC_DUP_CLOSE) ||
                      m.type == ORV_DialogMessageType::Close;
    if (stop) Orv_RequestStopRenaming();
    return stop;
  });
  if (!m_Page) return;
  m_Page->AddColumn(ORV_IDC_DUP_RENAMES, "Object Name", 100);
  m_Page->AddColumn(ORV_IDC_DUP_RENAMES, "New Name", 100);
  m_Registered = m_Page->Handle();
  m_System->SystemRegisterDialog(m_Registered);
  panel->ShowDialog(*m_Page, true);
}

ORV_FixDuplicatesView::~ORV_FixDuplicatesView() {
  // Runs before m_Page is destroyed as a member, so the handle is unregistered while its page
  // still exists.
  if (m_Registered) m_System->SystemUnRegisterDialog(m_Registered);
}

void ORV_FixDuplicatesView::SetTitle(const char* text) {
  if (m_Page) m_Page->SetCaption(text ? text : "");
}

void ORV_FixDuplicatesView::SetButtonText(int id, const char* text) {
  if (m_Page) m_Page->SetItemText(id, text ? text : "");
}

// The row argument is ignored and rows are appended, so callers must insert rows 0, 1, 2 in order
// for SetNewName to reach the right one.
void ORV_FixDuplicatesView::InsertRow(int, const char* oldName) {
  if (m_Page) m_Page->AddRow(ORV_IDC_DUP_RENAMES, {oldName ? oldName : "", ""});
}

void ORV_FixDuplicatesView::SetNewName(int row, const char* newName) {
  if (m_Page) m_Page->SetCell(ORV_IDC_DUP_RENAMES, row, 1, newName ? newName : "");
}
