#pragma once
// ORV_DuplicatesDlg: the modal dialog (1409) that lists the geometry nodes
// whose names clash, sorted by name ignoring case, and offers to fix them;
// and ORV_FixDuplicatesView, the renaming progress window (6154) with its
// "Object Name" and "New Name" columns and its Stop / Close button.
//
// Contract: Open returns true only when the user pressed "Fix Object Names"
// (the names are then fixed through the system's host interface, without a
// progress window); "Close" and the close box leave the names as they are.
// Both need the host's command-panel toolkit: Open answers false and the
// view stays closed without it (Orv_ObjectNames.cpp then asks through a
// message box or renames silently). Host user-interface thread only.

#include <memory>
#include <string>

#include "MAXSystem/Orv_ObjectNames.h"
#include "platform/Orv_DialogPage.h"

class ORV_DuplicatesDlg {
 public:
  explicit ORV_DuplicatesDlg(ORV_System* system) : m_System(system) {}
  // Whether the host has the toolkit the dialog needs.
  static bool CanOpen(ORV_System* system);
  bool Open(const ORV_Table<INode*>* list);

 private:
  bool DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message);

  ORV_System* m_System;
  const ORV_Table<INode*>* m_List = nullptr;
};

class ORV_FixDuplicatesView : public ORV_RenameProgressView {
 public:
  // Shows dialog 6154 owned by the host's root window; IsOpen tells whether it could.
  explicit ORV_FixDuplicatesView(ORV_System* system);
  ~ORV_FixDuplicatesView() override;
  bool IsOpen() const { return m_Page != nullptr; }
  ORV_DialogPage* GetPage() const { return m_Page.get(); }

  void SetTitle(const char* text) override;
  void SetButtonText(int id, const char* text) override;
  void InsertRow(int row, const char* oldName) override;
  void SetNewName(int row, const char* newName) override;

 private:
  ORV_System* m_System;
  std::unique_ptr<ORV_DialogPage> m_Page;
  ORV_WindowHandle m_Registered = nullptr;
};
