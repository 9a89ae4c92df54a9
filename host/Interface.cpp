/*
 * Holds the host session's state: the node tree, the selection and edited object, time and render
 * settings, units, directories and dialogs. Nodes belong to the tree under m_Root, while
 * m_Selected and the selection sets keep plain pointers into it, so deletion and Reset must drop
 * those pointers too. Selecting drives editing: SelectNode takes a reference on the node's object
 * and gives it to BeginEditing, which ends the old editing before starting the next. The
 * constructor gets its defaults by running Reset. The free functions at the end forward to one
 * process-wide instance.
 */
#include "host/Interface.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "host/Hold.h"
#include "host/HostInstallation.h"
#include "host/INode.h"
#include "host/Notify.h"
#include "host/Object.h"
#include "host/Renderer.h"

namespace {

// Names longer than this are cut; the host keeps names bounded.
constexpr size_t kMaxNameLength = 255;

// Indexed by the APP_ directory codes, so the order must follow that enum.
const char* const kDirNames[APP_NUM_DIRS] = {"scenes", "plugcfg", "plugins", "maps"};

// Zero marks an unknown code; callers test for it before they divide.
double MetresPerUnit(int type) {
  switch (type) {
    case UNITS_INCHES: return 0.0254;
    case UNITS_FEET: return 0.3048;
    case UNITS_MILES: return 1609.344;
    case UNITS_MILLIMETERS: return 0.001;
    case UNITS_CENTIMETERS: return 0.01;
    case UNITS_METERS: return 1.0;
    case UNITS_KILOMETERS: return 1000.0;
    default: return 0.0;
  }
}

// The root's own name does not count, so a scene node may also be called "Scene Root". The
// comparison is case-sensitive.
bool NameInUse(INode* n, const std::string& name) {
  if (!n->IsRootNode() && name == n->GetName()) return true;
  for (int i = 0; i < n->NumberOfChildren(); ++i)
    if (NameInUse(n->GetChildNode(i), name)) return true;
  return false;
}

INode* FindByName(INode* n, const char* name) {
  if (!n->IsRootNode() && std::strcmp(n->GetName(), name) == 0) return n;
  for (int i = 0; i < n->NumberOfChildren(); ++i)
    if (INode* r = FindByName(n->GetChildNode(i), name)) return r;
  return nullptr;
}

// Climbs the parent links from n. A node counts as part of its own subtree, and a null n gives
// false.
bool IsInSubtree(INode* root, INode* n) {
  for (INode* p = n; p; p = p->GetParentNode())
    if (p == root) return true;
  return false;
}

}  // namespace

Interface::Interface() { Reset(); }

Interface::~Interface() {
  // The panels are gone by now: the edited object is let go without them.
  if (m_SelectionHold) m_SelectionHold->Release();
  SetProductionRenderer(nullptr);
  delete m_Root;
}

// The new renderer is referenced and stored before the old one is released, so m_Renderer does not
// point at a released object while Release runs.
void Interface::SetProductionRenderer(Renderer* renderer) {
  if (renderer == m_Renderer) return;
  if (renderer) renderer->AddRef();
  Renderer* old = m_Renderer;
  m_Renderer = renderer;
  if (old) old->Release();
}

void Interface::Reset() {
  // Selection and editing must end while the old nodes and their objects still exist, since
  // EndEditParams is called on the edited object.
  ClearSelection();
  EndEditing();
  if (m_Root) BroadcastNotification(NOTIFY_SYSTEM_PRE_RESET);
  // m_Root is null only when the constructor calls, so construction sends neither the pre-reset
  // nor the post-reset notification.
  bool notify = m_Root != nullptr;
  delete m_Root;
  m_Root = new INode("Scene Root");
  m_Root->MarkRoot();
  SetProductionRenderer(nullptr);
  m_SelSets.clear();
  m_CurFilePath.clear();
  m_Time = 0;
  m_FrameRate = 30;
  // Needs m_FrameRate set first: 4800 / 30 is 160 ticks a frame, so the range ends at 16000. The
  // name resolves to the member function; the free function would call GetCOREInterface while its
  // static instance is still being constructed.
  m_AnimRange = Interval(0, 100 * GetTicksPerFrame());
  m_RendTimeType = REND_TIMESINGLE;
  m_RendStart = 0;
  m_RendEnd = 100 * GetTicksPerFrame();
  m_PickFramesText.clear();
  m_PickFrames.clear();
  m_UnitType = UNITS_INCHES;
  m_UnitScale = 1.0f;
  m_MapDirs.clear();
  m_Dialogs.clear();
  m_AccelDisabled = 0;
  // The pump, redraw hook and log sink are dropped, so the application must install them again
  // after a Reset. The selection hook, command panel and main window stay.
  m_Pump = nullptr;
  m_RedrawHook = nullptr;
  m_Viewport = ViewExp();
  // The named installation, or the working folder when none is named.
  const std::string home = Orv_HostInstallFolder();
  std::error_code ec;
  // Rebuilds the directory paths as well; overrides are applied again there, which is how they
  // outlive a Reset.
  SetInstallDir(!home.empty() ? home : std::filesystem::current_path(ec).string());
  m_LogSink = nullptr;
  theHold.Reset();  // its restore objects refer to the old scene
  if (notify) BroadcastNotification(NOTIFY_SYSTEM_POST_RESET);
}

void Interface::Log(const std::string& line) {
  std::string bounded = line.size() > 4096 ? line.substr(0, 4096) : line;
  if (m_LogSink)
    m_LogSink(bounded);
  else
    std::fprintf(stderr, "%s\n", bounded.c_str());
}

// The name is made unique before the node joins the tree, so the node does not collide with
// itself. Two unnamed objects in a new scene become "Object" and "Object01". Listeners are told
// once the node is attached.
INode* Interface::CreateObjectNode(Object* obj, const char* name) {
  std::string n = name && *name ? name : "Object";
  MakeNameUnique(n);
  INode* node = new INode(n.c_str());
  node->SetObjectRef(obj);
  m_Root->AttachChild(node, false);
  BroadcastNotification(NOTIFY_SCENE_ADDED_NODE, node);
  return node;
}

// DeleteNode calls this after the children have moved away, so only node itself matches and its
// former children stay in their sets. A set left empty is kept.
void Interface::ForgetNode(INode* node) {
  for (SelSet& s : m_SelSets)
    s.nodes.erase(std::remove_if(s.nodes.begin(), s.nodes.end(), [node](INode* n) { return IsInSubtree(node, n); }),
                  s.nodes.end());
}

// Null, the root and nodes outside this scene are ignored. The notification goes out before the
// tree changes, so listeners still see the node in place with its children.
void Interface::DeleteNode(INode* node, bool redraw, bool) {
  if (!node || node->IsRootNode() || !IsInSubtree(m_Root, node)) return;
  if (m_Selected && IsInSubtree(node, m_Selected)) ClearSelection();
  BroadcastNotification(NOTIFY_SCENE_PRE_DELETED_NODE, node);
  INode* parent = node->GetParentNode();
  while (node->NumberOfChildren() > 0) parent->AttachChild(node->GetChildNode(0), true);
  node->Detach();
  ForgetNode(node);
  delete node;
  if (redraw) RedrawViews(m_Time);
}

void Interface::SelectNode(INode* node) {
  // A root or a node outside the scene counts as no selection.
  if (node && (node->IsRootNode() || !m_Root || !IsInSubtree(m_Root, node))) node = nullptr;
  if (node == m_Selected) return;
  // The selected node's object is held while edited, so that a change of
  // the node's object cannot delete it under its own rollups.
  ReferenceTarget* held = m_SelectionHold;
  ReferenceTarget* next = node ? node->GetObjectRef() : nullptr;
  m_Selected = node;
  // The new object is referenced before the old one is released at the end. When both nodes share
  // one object its count cannot reach zero in between, and BeginEditing sees the same target and
  // leaves the editing running.
  if (next) next->AddRef();
  m_SelectionHold = next;
  BeginEditing(next);
  if (held) held->Release();
  if (m_SelectionHook) m_SelectionHook(m_Selected);
}

INode* Interface::GetINodeByName(const char* name) { return name ? FindByName(m_Root, name) : nullptr; }

// Cuts the name to 255 characters, then looks for a free number. If "Box07" is taken, the base is
// "Box" and the search starts at "Box01", not "Box08". Numbers above 99 simply grow a digit.
void Interface::MakeNameUnique(std::string& name) {
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  if (!NameInUse(m_Root, name)) return;
  std::string base = name;
  while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
  // Leaves room for ten digits, the most a positive int needs, so the result stays within the name
  // limit.
  if (base.size() > kMaxNameLength - 10) base.resize(kMaxNameLength - 10);
  for (int i = 1;; ++i) {
    char num[16];
    std::snprintf(num, sizeof num, "%02d", i);
    std::string candidate = base + num;
    if (!NameInUse(m_Root, candidate)) {
      name = candidate;
      return;
    }
  }
}

int Interface::FindSelSet(const char* name) const {
  for (size_t i = 0; i < m_SelSets.size(); ++i)
    if (m_SelSets[i].name == name) return int(i);
  return -1;
}

const char* Interface::GetNamedSelSetName(int i) const {
  return i >= 0 && i < GetNumNamedSelSets() ? m_SelSets[size_t(i)].name.c_str() : nullptr;
}

int Interface::GetNamedSelSetItemCount(int i) const {
  return i >= 0 && i < GetNumNamedSelSets() ? int(m_SelSets[size_t(i)].nodes.size()) : 0;
}

INode* Interface::GetNamedSelSetItem(int i, int j) const {
  if (i < 0 || i >= GetNumNamedSelSets()) return nullptr;
  const auto& nodes = m_SelSets[size_t(i)].nodes;
  return j >= 0 && j < int(nodes.size()) ? nodes[size_t(j)] : nullptr;
}

// Null entries, the root, nodes outside the scene and repeats are left out; a set with no nodes
// remaining is still stored. The name is cut before the lookup so that it compares with names as
// stored. Replacing a set keeps its index.
bool Interface::AddNewNamedSelSet(const std::vector<INode*>& nodes, const char* name) {
  if (!name || !*name) return false;
  SelSet s{std::string(name).substr(0, kMaxNameLength), {}};
  for (INode* n : nodes)
    if (n && !n->IsRootNode() && IsInSubtree(m_Root, n) &&
        std::find(s.nodes.begin(), s.nodes.end(), n) == s.nodes.end())
      s.nodes.push_back(n);
  int i = FindSelSet(s.name.c_str());
  if (i >= 0)
    m_SelSets[size_t(i)] = std::move(s);
  else
    m_SelSets.push_back(std::move(s));
  return true;
}

bool Interface::RemoveNamedSelSet(const char* name) {
  int i = name ? FindSelSet(name) : -1;
  if (i < 0) return false;
  // Later sets move down by one, so indices held by callers change.
  m_SelSets.erase(m_SelSets.begin() + i);
  return true;
}

void Interface::SetTime(TimeValue t, bool redraw) {
  m_Time = t;
  if (redraw) RedrawViews(t);
}

// The exact division keeps whole ticks per frame: 24 gives 200 and 25 gives 192, while 29 is
// refused.
bool Interface::SetFrameRate(int fps) {
  if (fps <= 0 || TIME_TICKSPERSEC % fps != 0) return false;
  m_FrameRate = fps;
  return true;
}

void Interface::SetAnimRange(Interval range) {
  if (range.Start() > range.End()) range = Interval(range.End(), range.Start());
  m_AnimRange = range;
}

void Interface::SetRendTimeType(int type) {
  if (type >= REND_TIMESINGLE && type <= REND_TIMEPICKUP) m_RendTimeType = type;
}

// Parses into a local list and stores it only when the whole text is good. "1,3,5-7" gives 1, 3,
// 5, 6, 7; empty text gives an empty list, and a trailing comma is refused.
bool Interface::SetRendPickFramesString(const char* text) {
  if (!text) return false;
  std::vector<int> frames;
  const char* p = text;
  auto skip = [&p] {
    while (*p == ' ' || *p == '\t') ++p;
  };
  auto number = [&p](long& out) {
    char* end = nullptr;
    out = std::strtol(p, &end, 10);
    // No digits at the position, or a number beyond 100000 either way, fails; strtol clamps
    // overflowing input, so that is caught here too.
    if (end == p || out < -100000 || out > 100000) return false;
    p = end;
    return true;
  };
  skip();
  while (*p) {
    long a = 0, b = 0;
    if (!number(a)) return false;
    skip();
    b = a;
    // A minus after a number means a range, while a sign before one belongs to the number: "-3--1"
    // gives -3, -2, -1.
    if (*p == '-') {
      ++p;
      skip();
      if (!number(b) || b < a || b - a > 100000) return false;
      skip();
    }
    for (long f = a; f <= b; ++f) frames.push_back(int(f));
    if (*p == ',') {
      ++p;
      skip();
      if (!*p) return false;
    } else if (*p) {
      return false;
    }
  }
  m_PickFrames = std::move(frames);
  m_PickFramesText = text;
  return true;
}

void Interface::SetSystemUnits(int systemType, float systemScale) {
  // Written as a negated comparison so that a NaN scale is refused along with zero and negative
  // ones.
  if (MetresPerUnit(systemType) <= 0.0 || !(systemScale > 0.0f)) return;
  m_UnitType = systemType;
  m_UnitScale = systemScale;
}

float Interface::GetMasterScale(int type) const {
  double to = MetresPerUnit(type);
  if (to <= 0.0) return 1.0f;  // unknown unit code: system units
  // Goes through metres: with a system unit of one inch, asking for feet gives 0.0254 / 0.3048,
  // about 0.083.
  return float(double(m_UnitScale) * MetresPerUnit(m_UnitType) / to);
}

void Interface::SetInstallDir(const std::string& dir) {
  m_InstallDir = dir;
  for (int i = 0; i < APP_NUM_DIRS; ++i)
    m_Dirs[i] = m_DirOverrides[i].empty() ? (std::filesystem::path(dir) / kDirNames[i]).string() : m_DirOverrides[i];
}

void Interface::SetDirOverride(int which, const std::string& dir) {
  if (which < 0 || which >= APP_NUM_DIRS) return;
  m_DirOverrides[which] = dir;
  SetInstallDir(m_InstallDir);
}

// The pointer is into a stored string, so it holds only until SetInstallDir, SetDirOverride or
// Reset rebuilds the paths.
const char* Interface::GetDir(int which) const {
  return which >= 0 && which < APP_NUM_DIRS ? m_Dirs[which].c_str() : nullptr;
}

void Interface::AddMapDir(const std::string& dir) {
  if (!dir.empty() && std::find(m_MapDirs.begin(), m_MapDirs.end(), dir) == m_MapDirs.end()) m_MapDirs.push_back(dir);
}

const char* Interface::GetMapDir(int i) const {
  // Index 0 is the host's map directory; added ones follow from 1, hence the i - 1 below.
  if (i == 0) return m_Dirs[APP_MAP_DIR].c_str();
  return i > 0 && i <= int(m_MapDirs.size()) ? m_MapDirs[size_t(i - 1)].c_str() : nullptr;
}

void Interface::RegisterDlgWnd(ORV_WindowHandle w) {
  if (w && !IsDlgWndRegistered(w)) m_Dialogs.push_back(w);
}

bool Interface::UnRegisterDlgWnd(ORV_WindowHandle w) {
  auto it = std::find(m_Dialogs.begin(), m_Dialogs.end(), w);
  if (it == m_Dialogs.end()) return false;
  m_Dialogs.erase(it);
  return true;
}

ORV_DialogPage* Interface::AddRollupPage(const ORV_DialogTemplate& dialog, const std::string& title,
                                         ORV_DialogPageHandler handler, int flags) {
  return m_CommandPanel ? m_CommandPanel->AddRollupPage(dialog, title, std::move(handler), flags) : nullptr;
}

// m_Edited is null while the old object ends, so an EndEditing call made from EndEditParams
// returns at once instead of ending it twice. The new target is stored before its BeginEditParams,
// so GetEditObject already names it there.
void Interface::BeginEditing(ReferenceTarget* target) {
  ReferenceTarget* previous = m_Edited;
  if (previous == target) return;
  m_Edited = nullptr;
  if (previous) previous->EndEditParams(this, 0, target);
  m_Edited = target;
  if (target) target->BeginEditParams(this, 0, previous);
}

void Interface::DeleteRollupPage(ORV_DialogPage* page) {
  if (m_CommandPanel) m_CommandPanel->DeleteRollupPage(page);
}

bool Interface::IsDlgWndRegistered(ORV_WindowHandle w) const {
  return std::find(m_Dialogs.begin(), m_Dialogs.end(), w) != m_Dialogs.end();
}

bool Interface::ProcessPendingMessages() { return m_Pump ? m_Pump() : true; }

void Interface::RedrawViews(TimeValue t) {
  if (m_RedrawHook) m_RedrawHook(t);
}

ViewExp* Interface::GetActiveViewport() { return &m_Viewport; }

// The viewport is a member of the interface, so there is nothing to give back.
void Interface::ReleaseViewport(ViewExp*) {}

Interface* GetCOREInterface() {
  // Constructed on the first call and kept until the process exits.
  static Interface theInterface;
  return &theInterface;
}

int GetTicksPerFrame() { return GetCOREInterface()->GetTicksPerFrame(); }

float GetMasterScale(int type) { return GetCOREInterface()->GetMasterScale(type); }
