#pragma once
// Duplicate object names: the system identifies scene objects by name, so two
// geometry nodes with one name make a scene unusable. These helpers find the
// nodes whose names clash and rename them through the host's unique-name
// operation; they are the work behind the host interface's CheckObjectNames
// and FixObjectNames.
//
// The two windows involved are the duplicates dialog (1409: it lists the
// clashing nodes and offers to fix them) and the renaming progress window
// (6154), both in ORV_DuplicatesDlg.h; a front end may install others here.
// Without the host's command-panel toolkit the same question goes through the
// system's message box (the names listed, "No" as the default answer, as the
// dialog's "Close" is), and the renaming runs silently and cannot be stopped.
// Host's user-interface thread only.

#include <functional>
#include <memory>

#include "foundation/ORV_Table.h"
#include "host/Interval.h"

class INode;
class ORV_System;

// Every geometry node under root at t, hidden ones included (root defaults to
// the host's root node).
void Orv_CollectNamedGeometry(TimeValue t, ORV_Table<INode*>& nodes, INode* root = nullptr);
// Appends to duplicates every node of nodes whose exact (case-sensitive) name
// another node of nodes has, in the order of nodes; a missing name counts as
// empty.
void Orv_FindDuplicateNames(const ORV_Table<INode*>& nodes, ORV_Table<INode*>& duplicates);
// Sorts nodes by name ignoring ASCII case; equal names keep their order.
void Orv_SortNodesByName(ORV_Table<INode*>& nodes);

// The duplicates dialog: shows the nodes and returns true when the user had
// the names fixed ("Fix Object Names"), false for "Close".
using ORV_DuplicatesDlgProc = std::function<bool(const ORV_Table<INode*>& nodes)>;
// Installs the dialog and returns the previous one; an empty function removes it.
ORV_DuplicatesDlgProc Orv_SetDuplicatesDlg(ORV_DuplicatesDlgProc dialog);
// Runs the installed dialog, or else asks through the message box whether to
// fix the names and, on Yes, fixes them through system's host interface.
// True when the names were fixed.
bool Orv_OpenDuplicatesDlg(ORV_System* system, const ORV_Table<INode*>& nodes);

// The renaming progress window: a list with the columns "Object Name" and
// "New Name" and one button (1), first "Stop", later "Close". Pressing the
// button calls Orv_RequestStopRenaming.
class ORV_RenameProgressView {
 public:
  virtual ~ORV_RenameProgressView() = default;
  virtual void SetTitle(const char* text) = 0;
  virtual void SetButtonText(int id, const char* text) = 0;
  // Inserts row row with oldName in the first column.
  virtual void InsertRow(int row, const char* oldName) = 0;
  virtual void SetNewName(int row, const char* newName) = 0;
};
using ORV_RenameProgressFactory = std::function<std::unique_ptr<ORV_RenameProgressView>()>;
ORV_RenameProgressFactory Orv_SetRenameProgressFactory(ORV_RenameProgressFactory factory);

// The stop request of the renaming progress window.
void Orv_RequestStopRenaming();

// Renames every node of the scene whose name another geometry node shares.
// With showProgress and an installed progress window, shows the renaming,
// lets the user stop it (after a "Stop Converting" question) and waits for
// "Close" at the end; the host processes its messages meanwhile.
void Orv_FixObjectNames(ORV_System* system, bool showProgress);
// True when duplicate names remain; with askUser the duplicates dialog is
// offered first and false is returned when the user had the names fixed.
bool Orv_CheckObjectNames(ORV_System* system, bool askUser);
