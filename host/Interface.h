#pragma once
// The host application as plug-ins see it (GetCOREInterface): the scene's root
// node, the time slider and animation range, the render time-range setting,
// the system unit, the host directories under the installation directory, the
// main window and its modeless dialogs, message processing, redraw, node
// creation and deletion with unique names, named selection sets and the
// active viewport.

#include <functional>
#include <string>
#include <vector>

#include "host/Interval.h"
#include "host/ViewExp.h"
#include "platform/ORV_WindowHandle.h"
#include "platform/Orv_CommandPanel.h"

class INode;
class Object;
class ReferenceTarget;
class Renderer;
class ReferenceTarget;

// Host time: 4800 ticks a second.
constexpr int TIME_TICKSPERSEC = 4800;

// Length units (GetMasterScale, system unit).
enum {
  UNITS_INCHES = 0,
  UNITS_FEET = 1,
  UNITS_MILES = 2,
  UNITS_MILLIMETERS = 3,
  UNITS_CENTIMETERS = 4,
  UNITS_METERS = 5,
  UNITS_KILOMETERS = 6,
};

// The render time-range setting.
enum {
  REND_TIMESINGLE = 0,   // the current frame
  REND_TIMESEGMENT = 1,  // the active time segment (animation range)
  REND_TIMERANGE = 2,    // render start to render end
  REND_TIMEPICKUP = 3,   // picked frames
};

// Host directories.
enum {
  APP_SCENE_DIR = 0,
  APP_PLUGCFG_DIR = 1,
  APP_PLUGIN_DIR = 2,
  APP_MAP_DIR = 3,
  APP_NUM_DIRS = 4,
};

class Interface {
 public:
  Interface();
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;
  ~Interface();

  // Deletes every node and restores every setting to its default.
  void Reset();

  // Scene.
  INode* GetRootNode() { return m_Root; }
  // Path of the scene file the scene was last loaded from or saved to; empty
  // for a new scene (Reset clears it).
  const std::string& GetCurFilePath() const { return m_CurFilePath; }
  void SetCurFilePath(const std::string& path) { m_CurFilePath = path; }
  // Makes a node for obj under the root. The name (default "Object") is made
  // unique among the scene's nodes.
  INode* CreateObjectNode(Object* obj, const char* name = nullptr);
  // Takes node out of the scene and deletes it; its children move to its
  // parent. The root cannot be deleted.
  void DeleteNode(INode* node, bool redraw = true, bool overrideSlaves = false);
  // The first node (depth first) with that name, or null.
  INode* GetINodeByName(const char* name);
  // Changes name, when a node already has it, to its base (trailing digits
  // removed) followed by the first free two-digit number: "Box" -> "Box01".
  void MakeNameUnique(std::string& name);

  // The selection: one node or none. While a node is selected the command
  // panel edits its object: selecting another ends that editing
  // (EndEditParams) before the new object's begins (BeginEditParams).
  // Deleting the selected node (or a node above it) and Reset clear the
  // selection first. The hook hears every change of the selection.
  void SelectNode(INode* node);
  void ClearSelection() { SelectNode(nullptr); }
  INode* GetSelNode() const { return m_Selected; }
  void SetSelectionHook(std::function<void(INode*)> hook) { m_SelectionHook = std::move(hook); }

  // Named selection sets.
  int GetNumNamedSelSets() const { return int(m_SelSets.size()); }
  const char* GetNamedSelSetName(int i) const;
  int GetNamedSelSetItemCount(int i) const;
  INode* GetNamedSelSetItem(int i, int j) const;
  // Adds a set; an existing set of that name is replaced. False for an empty name.
  bool AddNewNamedSelSet(const std::vector<INode*>& nodes, const char* name);
  bool RemoveNamedSelSet(const char* name);

  // Time.
  TimeValue GetTime() const { return m_Time; }
  void SetTime(TimeValue t, bool redraw = true);
  int GetFrameRate() const { return m_FrameRate; }
  // Frame rates that divide 4800 evenly; false for any other.
  bool SetFrameRate(int fps);
  int GetTicksPerFrame() const { return TIME_TICKSPERSEC / m_FrameRate; }
  Interval GetAnimRange() const { return m_AnimRange; }
  void SetAnimRange(Interval range);

  // Render time range.
  int GetRendTimeType() const { return m_RendTimeType; }
  void SetRendTimeType(int type);
  TimeValue GetRendStart() const { return m_RendStart; }
  TimeValue GetRendEnd() const { return m_RendEnd; }
  void SetRendStart(TimeValue t) { m_RendStart = t; }
  void SetRendEnd(TimeValue t) { m_RendEnd = t; }
  // Picked frames as text: frame numbers and ranges, "1,3,5-7". False (and the
  // old list kept) for malformed text.
  bool SetRendPickFramesString(const char* text);
  const std::string& GetRendPickFramesString() const { return m_PickFramesText; }
  const std::vector<int>& GetRendPickFrames() const { return m_PickFrames; }

  // Units: the system unit is systemScale units of kind systemType.
  void SetSystemUnits(int systemType, float systemScale);
  int GetSystemUnitType() const { return m_UnitType; }
  float GetSystemUnitScale() const { return m_UnitScale; }
  // The length of one system unit in the unit `type` names.
  float GetMasterScale(int type) const;

  // Directories. Relative host directories live under the installation
  // directory.
  void SetInstallDir(const std::string& dir);
  const std::string& GetInstallDir() const { return m_InstallDir; }
  const char* GetDir(int which) const;
  // Puts one host directory elsewhere than under the installation directory
  // for the life of the interface (Reset keeps it); an empty dir brings it
  // back under the installation directory.
  void SetDirOverride(int which, const std::string& dir);
  // Extra places where texture maps are looked for, after the map directory.
  void AddMapDir(const std::string& dir);
  int GetMapDirCount() const { return int(m_MapDirs.size()) + 1; }
  const char* GetMapDir(int i) const;

  // Windows, messages, redraw.
  ORV_WindowHandle GetMAXHWnd() const { return m_MainWindow; }
  void SetMAXHWnd(ORV_WindowHandle w) { m_MainWindow = w; }
  void RegisterDlgWnd(ORV_WindowHandle w);
  bool UnRegisterDlgWnd(ORV_WindowHandle w);
  bool IsDlgWndRegistered(ORV_WindowHandle w) const;
  void DisableAccelerators() { ++m_AccelDisabled; }
  void EnableAccelerators() {
    if (m_AccelDisabled > 0) --m_AccelDisabled;
  }
  bool AcceleratorsEnabled() const { return m_AccelDisabled == 0; }
  // The command panel where plug-ins show their rollup pages: the desktop
  // window's, or a headless one on servers and in tests. Not owned; null
  // until the application installs one, and then the rollup calls fail.
  void SetCommandPanel(ORV_CommandPanel* panel) { m_CommandPanel = panel; }
  ORV_CommandPanel* GetCommandPanel() const { return m_CommandPanel; }
  // Adds a page at the bottom of the command panel (flags ORV_ROLLUP_OPEN or
  // ORV_ROLLUP_CLOSED); null without a panel or for a faulty template.
  ORV_DialogPage* AddRollupPage(const ORV_DialogTemplate& dialog, const std::string& title,
                                ORV_DialogPageHandler handler, int flags = ORV_ROLLUP_OPEN);
  void DeleteRollupPage(ORV_DialogPage* page);
  // The object the user edits in the command panel (its modify panel): the
  // one edited before ends (EndEditParams), then target begins
  // (BeginEditParams). Null ends the editing. Not owned; the caller ends
  // the editing before the target goes.
  void BeginEditing(ReferenceTarget* target);
  void EndEditing() { BeginEditing(nullptr); }
  // The object the command panel edits (the selected node's, or one given
  // to BeginEditing), or null.
  ReferenceTarget* GetEditObject() const { return m_Edited; }
  // Handles pending user-interface events; false when the application is
  // quitting. Without a message pump there is nothing to do.
  bool ProcessPendingMessages();
  void SetMessagePump(std::function<bool()> pump) { m_Pump = std::move(pump); }
  void RedrawViews(TimeValue t);
  void SetRedrawHook(std::function<void(TimeValue)> hook) { m_RedrawHook = std::move(hook); }

  // The host's log: a line per message (missing maps of a render without a
  // user, for instance). Without a sink lines go to standard error.
  void Log(const std::string& line);
  void SetLogSink(std::function<void(const std::string&)> sink) { m_LogSink = std::move(sink); }

  // The production renderer: its settings travel with the scene file. The
  // interface holds a reference to it (Reset lets it go); null for none.
  void SetProductionRenderer(Renderer* renderer);
  Renderer* GetProductionRenderer() const { return m_Renderer; }

  // Viewports.
  ViewExp* GetActiveViewport();
  void ReleaseViewport(ViewExp* vp);

 private:
  struct SelSet {
    std::string name;
    std::vector<INode*> nodes;
  };
  int FindSelSet(const char* name) const;
  void ForgetNode(INode* node);

  INode* m_Root = nullptr;
  INode* m_Selected = nullptr;
  ReferenceTarget* m_SelectionHold = nullptr;  // the selected node's object, held while selected
  std::function<void(INode*)> m_SelectionHook;
  TimeValue m_Time = 0;
  int m_FrameRate = 30;
  Interval m_AnimRange;
  int m_RendTimeType = REND_TIMESINGLE;
  TimeValue m_RendStart = 0, m_RendEnd = 0;
  std::string m_PickFramesText;
  std::vector<int> m_PickFrames;
  int m_UnitType = UNITS_INCHES;
  float m_UnitScale = 1.0f;
  std::string m_InstallDir;
  std::string m_CurFilePath;
  std::string m_Dirs[APP_NUM_DIRS];
  std::string m_DirOverrides[APP_NUM_DIRS];
  std::vector<std::string> m_MapDirs;
  ORV_WindowHandle m_MainWindow = nullptr;
  std::vector<ORV_WindowHandle> m_Dialogs;
  int m_AccelDisabled = 0;
  ORV_CommandPanel* m_CommandPanel = nullptr;
  ReferenceTarget* m_Edited = nullptr;
  std::function<bool()> m_Pump;
  std::function<void(TimeValue)> m_RedrawHook;
  std::function<void(const std::string&)> m_LogSink;
  std::vector<SelSet> m_SelSets;
  ViewExp m_Viewport;
  Renderer* m_Renderer = nullptr;
};

// The one host interface of the process.
Interface* GetCOREInterface();
// Convenience forms of the core interface's settings.
int GetTicksPerFrame();
float GetMasterScale(int type);
