/*
 * Finds geometry nodes that share a name and has the host rename them. A scene walk collects the
 * nodes, a count of exact names picks the clashing ones, and these go to a question for the user
 * or straight into the renaming loop. The installed dialog, the progress window factory and the
 * stop flag are function-local statics, so they persist between calls. The flag links the window's
 * button to the loop, which polls it after dispatching messages.
 */
#include "MAXSystem/Orv_ObjectNames.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "MAXSystem/ORV_DuplicatesDlg.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "foundation/ORV_String.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"

namespace {

// Constructed on the first call, so a front end can install its dialog even during static
// initialisation.
ORV_DuplicatesDlgProc& DuplicatesDlg() {
  static ORV_DuplicatesDlgProc dialog;
  return dialog;
}

ORV_RenameProgressFactory& RenameProgressFactory() {
  static ORV_RenameProgressFactory factory;
  return factory;
}

// Set by the progress window's button, cleared by the renaming loop.
bool& StopRequest() {
  static bool stop = false;
  return stop;
}

// Null nodes and null names both become "", so the result can go straight into a std::string or a
// comparison.
const char* NameOf(INode* node) {
  const char* name = node ? node->GetName() : nullptr;
  return name ? name : "";
}

// The casts matter because tolower is undefined for negative char values. A name that is a prefix
// of the other sorts first: "Box" against "box01" ends at 0 - '0' = -48.
int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// The duplicates among nodes, sorted by name (ignoring case).
ORV_Table<INode*> SortedDuplicates(const ORV_Table<INode*>& nodes) {
  ORV_Table<INode*> duplicates;
  if (nodes.Count() >= 2) Orv_FindDuplicateNames(nodes, duplicates);
  Orv_SortNodesByName(duplicates);
  return duplicates;
}

}  // namespace

void Orv_CollectNamedGeometry(TimeValue t, ORV_Table<INode*>& nodes, INode* root) {
  if (!root) root = GetCOREInterface()->GetRootNode();
  Orv_EnumerateGeometry(t, root, nodes, true);
}

void Orv_FindDuplicateNames(const ORV_Table<INode*>& nodes, ORV_Table<INode*>& duplicates) {
  // Counting names once keeps large scenes linear; the result is that of
  // comparing every node with every other.
  std::unordered_map<std::string, int> counts;
  counts.reserve(size_t(nodes.Count()));
  // Counting must finish before the first node is judged. For Box, Box, Cone the counts are 2 and
  // 1, so both Box nodes are appended, the first one included.
  for (INode* node : nodes) ++counts[NameOf(node)];
  for (INode* node : nodes)
    if (counts[NameOf(node)] > 1) duplicates.Append(node);
}

void Orv_SortNodesByName(ORV_Table<INode*>& nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](INode* a, INode* b) { return CompareNoCase(NameOf(a), NameOf(b)) < 0; });
}

ORV_DuplicatesDlgProc Orv_SetDuplicatesDlg(ORV_DuplicatesDlgProc dialog) {
  ORV_DuplicatesDlgProc previous = std::move(DuplicatesDlg());
  DuplicatesDlg() = std::move(dialog);
  return previous;
}

bool Orv_OpenDuplicatesDlg(ORV_System* system, const ORV_Table<INode*>& nodes) {
  const ORV_DuplicatesDlgProc& dialog = DuplicatesDlg();
  // An installed dialog goes first, works without a system and gets the nodes in the caller's
  // order.
  if (dialog) return dialog(nodes);
  if (!system) return false;
  if (ORV_DuplicatesDlg::CanOpen(system)) return ORV_DuplicatesDlg(system).Open(&nodes);
  ORV_Table<INode*> sorted = nodes;
  Orv_SortNodesByName(sorted);
  std::string text = "The following objects have duplicate names:\n";
  // With 23 nodes the text lists 20 names and then "... and 3 more", which keeps the message box
  // to a bounded height.
  constexpr int kListed = 20;
  for (int i = 0; i < sorted.Count() && i < kListed; ++i) {
    const std::string name = NameOf(sorted[i]);
    text += "    " + (name.empty() ? std::string("[Untitled]") : name.substr(0, 255)) + "\n";
  }
  if (sorted.Count() > kListed) text += "    ... and " + std::to_string(sorted.Count() - kListed) + " more\n";
  text +=
      "Orvane can't process the scene until all objects in the scene have a unique name.\n"
      "Fix the object names?";
  if (Orv_MessageBox(system->GetRootWindow(), text.c_str(), "Orvane Global Illumination Tools",
                     ORV_MB_YESNO | ORV_MB_ICONQUESTION | ORV_MB_DEFBUTTON2) != ORV_IDYES)
    return false;
  system->GetHostInterface()->FixObjectNames(false);
  return true;
}

ORV_RenameProgressFactory Orv_SetRenameProgressFactory(ORV_RenameProgressFactory factory) {
  ORV_RenameProgressFactory previous = std::move(RenameProgressFactory());
  RenameProgressFactory() = std::move(factory);
  return previous;
}

void Orv_RequestStopRenaming() { StopRequest() = true; }

void Orv_FixObjectNames(ORV_System* system, bool showProgress) {
  Interface* ip = GetCOREInterface();
  ORV_Table<INode*> nodes;
  Orv_CollectNamedGeometry(ip->GetTime(), nodes);
  if (nodes.Count() == 0) return;

  std::unique_ptr<ORV_RenameProgressView> view;
  // An installed factory wins over the built-in window. If that window did not open, view stays
  // null and the renaming runs silently.
  if (showProgress && RenameProgressFactory()) {
    view = RenameProgressFactory()();
  } else if (showProgress && system) {
    auto window = std::make_unique<ORV_FixDuplicatesView>(system);
    if (window->IsOpen()) view = std::move(window);
  }
  if (view) {
    view->SetTitle("Orvane Global Illumination Tools: Fix Duplicates");
    view->SetButtonText(1, "Stop");
  }
  // Drops a press left over from before this run, which would otherwise raise the stop question
  // after the first row.
  StopRequest() = false;

  const ORV_Table<INode*> duplicates = SortedDuplicates(nodes);
  bool completed = true;
  for (int k = 0; k < duplicates.Count(); ++k) {
    INode* node = duplicates[k];
    std::string name = NameOf(node);
    if (view) view->InsertRow(k, name.empty() ? "[Untitled]" : name.c_str());
    // The host changes this copy of the name in place, and the node gets it only through SetName.
    ip->MakeNameUnique(name);
    node->SetName(name.c_str());
    if (!view) continue;
    view->SetNewName(k, node->GetName());
    // The button's handler runs while messages are dispatched, so without this call a press could
    // not reach the test below.
    system->DispatchMessages();
    if (StopRequest()) {
      if (Orv_MessageBox(system->GetRootWindow(), "Are you sure you want to stop the name conversions?",
                         "Stop Converting", ORV_MB_YESNO) == ORV_IDYES) {
        completed = false;
        break;
      }
      // After any answer but Yes the request is withdrawn, or the question would return after the
      // next row.
      StopRequest() = false;
    }
  }

  // A stopped run skips the wait, and its window goes away with view on return. Names changed
  // before the stop stay changed.
  if (view && completed) {
    ORV_String title;
    title.Format("Conversion Complete: %d Object Names Converted.", int(duplicates.Count()));
    view->SetTitle(title.GetText());
    view->SetButtonText(1, "Close");
    // Wait for "Close"; a host that is quitting ends the wait too.
    while (!StopRequest())
      if (!system->DispatchMessages()) break;
  }
  StopRequest() = false;
}

bool Orv_CheckObjectNames(ORV_System* system, bool askUser) {
  ORV_Table<INode*> nodes, duplicates;
  Orv_CollectNamedGeometry(GetCOREInterface()->GetTime(), nodes);
  if (nodes.Count() < 2) return false;
  Orv_FindDuplicateNames(nodes, duplicates);
  if (duplicates.Count() == 0) return false;
  if (!askUser) return true;
  // The dialog reports true for "fixed" while this function reports true for "still clashing",
  // hence the negation.
  return !Orv_OpenDuplicatesDlg(system, duplicates);
}
