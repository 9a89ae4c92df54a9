/*
 * Lets the user edit a list of object names and its include or exclude mode in a modal dialog that
 * works on a copy. Display prepares the copy, m_Work, and runs the dialog; the toolkit sends
 * messages to DialogProc, which routes them to Init and Command. Commands change m_Work or the
 * filters first and then refill the list boxes from them, so the boxes hold no state of their own
 * beyond the selected rows. The caller's list is written only on OK.
 */
#include "interface/ORV_ExcludeDialog.h"

#include <algorithm>
#include <cctype>

#include "interface/ORV_DialogTemplates.h"
#include "modules/Orv_SharedSystem.h"
#include "platform/Orv_CommandPanel.h"
#include "system/ORV_System.h"

namespace {

constexpr const char* kIncludeText = "Include Objects";
constexpr const char* kExcludeText = "Exclude Objects";

// The null check is needed because building a std::string from a null pointer is undefined.
std::string TextOf(const ORV_String& text) { return text.GetText() ? text.GetText() : std::string(); }

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts keep characters above 127 from reaching tolower as negative values, which is
    // undefined.
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

bool Holds(const ORV_NameTable& list, const std::string& name) {
  for (const ORV_String& entry : list)
    if (TextOf(entry) == name) return true;
  return false;
}

ORV_CommandPanel* PanelOf(ORV_System* system) {
  ORV_HostInterface* host = system ? system->GetHostInterface() : nullptr;
  return host ? host->GetCommandPanel() : nullptr;
}

}  // namespace

ORV_ExcludeDialog::ORV_ExcludeDialog() : m_System(Orv_GetSharedSystem()) {}

// Settles conflicting flags: geometry beats lights and exclude beats include, so Init meets at
// most one of each pair.
void ORV_ExcludeDialog::Prepare(ORV_System* system, const ORV_NameTable& list, uint8_t flags) {
  m_System = system;
  m_Work = list;
  if (flags & ORV_EXCL_GEOMETRY) flags &= uint8_t(~ORV_EXCL_LIGHTS);
  if (flags & ORV_EXCL_EXCLUDE) flags &= uint8_t(~ORV_EXCL_INCLUDE);
  m_Flags = flags;
}

int ORV_ExcludeDialog::Display(ORV_System* system, ORV_NameTable& list, ORV_WindowHandle owner, uint8_t flags) {
  Prepare(system, list, flags);
  m_List = &list;
  const ORV_DialogTemplate* dialog = Orv_FindDialogTemplate(ORV_IDD_EXCLUDE);
  ORV_CommandPanel* panel = PanelOf(system);
  if (!dialog || !panel) return 0;
  const int code = panel->RunModalDialog(
      *dialog, owner,
      [this](ORV_DialogPage& page, const ORV_DialogMessage& message) { return DialogProc(page, message); });
  m_Window = nullptr;
  m_List = nullptr;
  // A missing template or command panel also gives 0, so the caller cannot tell it from Cancel.
  return code == ORV_IDC_EXCL_OK ? 1 : 0;
}

bool ORV_ExcludeDialog::DialogProc(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  switch (message.type) {
    case ORV_DialogMessageType::Init: Init(page); return true;
    case ORV_DialogMessageType::Command: Command(page, message); return true;
    case ORV_DialogMessageType::Close: page.EndDialog(ORV_IDC_EXCL_CANCEL); return true;
    case ORV_DialogMessageType::Destroy: m_Window = nullptr; return true;
    default: return false;
  }
}

void ORV_ExcludeDialog::Init(ORV_DialogPage& page) {
  m_Window = page.Handle();
  // A filter flag fixes both boxes: the named kind is on, the other off, and both are disabled.
  // Without one, m_Geometry and m_Lights keep their values.
  const bool fixedFilters = (m_Flags & (ORV_EXCL_GEOMETRY | ORV_EXCL_LIGHTS)) != 0;
  if (fixedFilters) {
    m_Geometry = (m_Flags & ORV_EXCL_GEOMETRY) ? 1 : 0;
    m_Lights = m_Geometry ? 0 : 1;
  }
  page.EnableItem(ORV_IDC_EXCL_GEOMETRY, !fixedFilters);
  page.EnableItem(ORV_IDC_EXCL_LIGHTS, !fixedFilters);
  const bool fixedMode = (m_Flags & (ORV_EXCL_INCLUDE | ORV_EXCL_EXCLUDE)) != 0;
  if (fixedMode) m_Work.m_Include = (m_Flags & ORV_EXCL_INCLUDE) != 0;
  page.EnableItem(ORV_IDC_EXCL_EXCLUDE, !fixedMode);
  page.EnableItem(ORV_IDC_EXCL_INCLUDE, !fixedMode);

  page.CheckItem(ORV_IDC_EXCL_GEOMETRY, m_Geometry != 0);
  page.CheckItem(ORV_IDC_EXCL_LIGHTS, m_Lights != 0);
  page.CheckItem(ORV_IDC_EXCL_EXCLUDE, !m_Work.m_Include);
  page.CheckItem(ORV_IDC_EXCL_INCLUDE, m_Work.m_Include);
  ShowMode(page);
  FillScene(page);
  FillList(page);

  page.ResetContent(ORV_IDC_EXCL_SELSETS);
  ORV_HostInterface* host = m_System ? m_System->GetHostInterface() : nullptr;
  ORV_Table<ORV_String> sets;
  if (host) host->GetSelectionSetNames(sets);
  // Sets go in unsorted, because SelectSet passes the chosen row to the host as the set's index.
  for (const ORV_String& set : sets) page.AddString(ORV_IDC_EXCL_SELSETS, TextOf(set));
  // No set is chosen yet, so that choosing any one, the first too, selects it.
  page.SetSelection(ORV_IDC_EXCL_SELSETS, -1);
}

void ORV_ExcludeDialog::ShowMode(ORV_DialogPage& page) {
  const char* text = m_Work.m_Include ? kIncludeText : kExcludeText;
  page.SetItemText(ORV_IDC_EXCL_MODETEXT, text);
  page.SetCaption(text);
}

// Shows the scene names that pass the filters and are not in m_Work. Sorting ignores case but
// Holds does not, so listing Box leaves box on show.
void ORV_ExcludeDialog::FillScene(ORV_DialogPage& page) {
  page.ResetContent(ORV_IDC_EXCL_SCENE);
  ORV_HostInterface* host = m_System ? m_System->GetHostInterface() : nullptr;
  if (!host) return;
  ORV_Table<ORV_String> found;
  host->GetSceneObjectNames(m_System->m_SolutionTime, m_Geometry != 0, m_Lights != 0, found);
  std::vector<std::string> names;
  for (const ORV_String& name : found) names.push_back(TextOf(name));
  std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
  for (const std::string& name : names)
    if (!Holds(m_Work, name)) page.AddString(ORV_IDC_EXCL_SCENE, name);
}

// Rows follow the order of m_Work, which RemoveSelected relies on when it takes row i as entry i.
void ORV_ExcludeDialog::FillList(ORV_DialogPage& page) {
  page.ResetContent(ORV_IDC_EXCL_LIST);
  for (const ORV_String& name : m_Work) page.AddString(ORV_IDC_EXCL_LIST, TextOf(name));
}

void ORV_ExcludeDialog::Command(ORV_DialogPage& page, const ORV_DialogMessage& message) {
  switch (message.id) {
    case ORV_IDC_EXCL_EXCLUDE:
    case ORV_IDC_EXCL_INCLUDE:
      m_Work.m_Include = !page.IsItemChecked(ORV_IDC_EXCL_EXCLUDE);
      ShowMode(page);
      break;
    case ORV_IDC_EXCL_ADD: AddSelected(page); break;
    case ORV_IDC_EXCL_REMOVE: RemoveSelected(page); break;
    case ORV_IDC_EXCL_CLEAR:
      m_Work.Clear();
      FillScene(page);
      FillList(page);
      break;
    case ORV_IDC_EXCL_GEOMETRY:
    case ORV_IDC_EXCL_LIGHTS:
      // Only the scene side is refilled: names already listed stay, even those of a kind now
      // filtered out.
      m_Geometry = page.IsItemChecked(ORV_IDC_EXCL_GEOMETRY) ? 1 : 0;
      m_Lights = page.IsItemChecked(ORV_IDC_EXCL_LIGHTS) ? 1 : 0;
      FillScene(page);
      break;
    case ORV_IDC_EXCL_SELSETS:
      if (message.notification == ORV_NOTIFY_SELCHANGE) SelectSet(page);
      break;
    case ORV_IDC_EXCL_OK:
      // The one place where the caller's list changes; it runs before Display clears m_List.
      if (m_List) *m_List = m_Work;
      page.EndDialog(ORV_IDC_EXCL_OK);
      break;
    case ORV_IDC_EXCL_CANCEL: page.EndDialog(ORV_IDC_EXCL_CANCEL); break;
    default: break;
  }
}

void ORV_ExcludeDialog::AddSelected(ORV_DialogPage& page) {
  for (int row : page.GetSelectedItems(ORV_IDC_EXCL_SCENE)) {
    const std::string name = page.GetString(ORV_IDC_EXCL_SCENE, row);
    // The scene list never shows a listed name; a name is still never added twice.
    if (!Holds(m_Work, name)) m_Work.Append(ORV_String(name.c_str()));
  }
  // Refilling waits until the loop is done, since it would renumber the rows still to be read.
  FillScene(page);
  FillList(page);
}

void ORV_ExcludeDialog::RemoveSelected(ORV_DialogPage& page) {
  const std::vector<int> rows = page.GetSelectedItems(ORV_IDC_EXCL_LIST);
  ORV_NameTable kept;
  // The assignment below replaces the whole table, so the mode is carried over first. With entries
  // A, B, C and rows 0 and 2 selected, only B is kept.
  kept.m_Include = m_Work.m_Include;
  for (int i = 0; i < m_Work.Count(); ++i)
    if (std::find(rows.begin(), rows.end(), i) == rows.end()) kept.Append(m_Work[i]);
  m_Work = kept;
  FillScene(page);
  FillList(page);
}

void ORV_ExcludeDialog::SelectSet(ORV_DialogPage& page) {
  ORV_HostInterface* host = m_System ? m_System->GetHostInterface() : nullptr;
  const int set = page.GetSelection(ORV_IDC_EXCL_SELSETS);
  if (!host || set < 0) return;
  ORV_Table<ORV_String> objects;
  host->GetSelectionSetObjects(set, objects);
  // An empty set leaves the selection as it is.
  if (objects.Count() == 0) return;
  ORV_NameTable members;
  for (const ORV_String& name : objects) members.Append(name);
  // Sets every row on or off, so an earlier selection is replaced. Members that are filtered out
  // or already listed have no row and are passed over; nothing joins the list until the add button
  // is pressed.
  for (int row = 0; row < page.GetCount(ORV_IDC_EXCL_SCENE); ++row)
    page.SetItemSelected(ORV_IDC_EXCL_SCENE, row, Holds(members, page.GetString(ORV_IDC_EXCL_SCENE, row)));
}
