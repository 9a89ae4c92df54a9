#pragma once
// ORV_MAXInterface: the host interface of the system over the modelling host
// (host/): scene walks, environment validation, the global illumination
// light's node, the render-cycle bookkeeping, the preview view, vertex
// colours and duplicate names.
//
// Contract: the system creates one at its construction and deletes it at its
// destruction. Between RenderBegin and RenderEnd it holds the standard lights
// of the scene that are switched on (from RenderBegin) and the object
// references of the current frame (from FrameBegin), and owns both; RenderEnd
// and the next RenderBegin free them. m_RenderSC is the renderer's shading
// context of the latest illumination call (set by the global illumination
// light before every radiance query); it is forgotten when a render begins or
// ends, so it never outlives the render that recorded it. The render-cycle
// operations run under the system's render lock; the rest run on the host's
// user-interface thread.

#include <atomic>
#include <cstdint>

#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Interval.h"
#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"
#include "host/ILoad.h"
#include "host/Matrix3.h"
#include "system/ORV_HostInterface.h"

class INode;
struct NotifyInfo;
class ORV_MAXLight;
struct ORV_SceneSetting;
class ORV_System;
class ShadeContext;

// The validity of an interface without references.
inline constexpr int32_t ORV_NOVALIDITY = -999999;

class ORV_MAXInterface : public ORV_HostInterface {
 public:
  explicit ORV_MAXInterface(ORV_System* system);
  ~ORV_MAXInterface() override;
  ORV_MAXInterface(const ORV_MAXInterface&) = delete;
  ORV_MAXInterface& operator=(const ORV_MAXInterface&) = delete;

  // 0: value x the length of one system unit in metres.
  float ConvertSystemMetric(float value) override;
  // 1: deletes the environment's contents and parses the current frame's
  // object references at the host's current time; false when that fails.
  bool PrepareEnvironment() override;
  // 2: the standard-light pass over the renderer's lights; without a
  // recorded render shading context, over the scene lights this render
  // collected, placed in world space.
  void AddStandardLights() override;
  // 3: compares the environment with the scene at time (instance and node
  // counts, names, face counts and, with the system's ValidateGeometry,
  // every face corner) under a progress box; stores and returns the state.
  uint8_t ValidateEnvironment(int32_t time) override;
  // 4: the host's main window.
  ORV_WindowHandle GetRootWindow() override;
  // 5: keeps exactly one global illumination light in the scene: creates one
  // (placed where that light reports its position) when there is none, deletes all but the first.
  void SetupGlobalIllumLight() override;
  // 6: deletes every global illumination light node.
  void RemoveGlobalIllumLight() override;
  // 7: frees the previous render's state; false when duplicate names remain
  // (after offering to fix them); collects the standard lights.
  bool RenderBegin(int32_t time) override;
  // 8: frees the render's state.
  void RenderEnd(int32_t time) override;
  // 9: updates the lights for the frame and gathers its object references.
  void FrameBegin(int32_t time, const RendContext* rc, RenderGlobalContext* rgc) override;
  // 10: the active viewport's camera into the system's preview view state.
  void UpdateSystemView(int32_t width, int32_t height) override;
  void SystemRegisterDialog(ORV_WindowHandle window) override;
  void SystemUnRegisterDialog(ORV_WindowHandle window) override;
  void DisableKeyboardShortcuts() override;
  void EnableKeyboardShortcuts() override;
  int32_t GetSystemTime() override;
  int32_t GetTicksPerFrame() override;
  // 17: takes every vertex-colour modifier off the scene's geometry.
  void RemoveAllVertexColors() override;
  // 18: writes the solution's vertex exitance into a vertex-colour modifier
  // on each object of the environment; false (nothing written) without an
  // environment or when it no longer matches the scene at time.
  bool UpdateVertexColors(int32_t time, bool requested) override;
  bool DispatchMessages() override;
  // 20: the host's plug-in configuration directory, then "orvane.cfg".
  ORV_String GetConfigureFileName() override;
  void FixObjectNames(bool showProgress) override;
  bool CheckObjectNames(bool askUser) override;
  void GetObjectReferences(int32_t time, ORV_Table<ORV_ObjectRef*>& refs, ORV_BoundBox& bounds,
                           ORV_Interval& valid) override;
  const ORV_Table<ORV_ObjectRef*>* GetFrameObjectRefs() const override { return &m_ObjectRefs; }
  // The host's core interface, its command panel and accelerators, and
  // theHold for the panels' parameter changes.
  Interface* GetCoreInterface() override;
  ORV_CommandPanel* GetCommandPanel() override;
  void DisableAccelerators() override;
  void EnableAccelerators() override;
  void HoldBegin() override;
  bool IsHolding() override;
  void HoldPut(const std::function<void()>& undo, const std::function<void()>& redo) override;
  void HoldAccept(const char* name) override;
  void HoldCancel() override;
  void GetSceneObjectNames(int32_t time, bool geometry, bool lights, ORV_Table<ORV_String>& names) override;
  void GetSelectionSetNames(ORV_Table<ORV_String>& names) override;
  void GetSelectionSetObjects(int index, ORV_Table<ORV_String>& names) override;

  // The system's chunks (ORV_SceneChunks) into a main scene file, once per
  // save object: a save object seen last time (the file holds them already)
  // or another kind of file gets none. Always IO_OK.
  IOResult Save(ISave* isave);
  // One chunk that the caller has opened. The first chunk of a load object
  // other than the last one begins a new scene: the system is reset (the
  // solution and environment go; settings stay until their chunks arrive).
  // A damaged chunk is skipped and counted, its setting unchanged; unknown
  // chunks are skipped. IO_OK except for a null load object.
  IOResult Load(ILoad* iload);
  // Damaged chunks skipped since the current scene began loading.
  int SkippedChunks() const { return m_SkippedChunks; }

  // The direct light of the same lights into the vertices' exitance only
  // (Orv_AddStandardLightsAtVertices), between FrameBegin and RenderEnd.
  void AddStandardLightsAtVertices();
  // The current frame's reference of the node named name, or null.
  ORV_ObjectRef* GetObjectRef(const ORV_String& name);
  ORV_System* GetSystem() const { return m_System; }

  ORV_System* m_System;
  // Atomic: every rendering thread records its context; the calculation
  // reads it.
  std::atomic<ShadeContext*> m_RenderSC{nullptr};
  ORV_Table<ORV_ObjectRef*> m_ObjectRefs;  // owned
  ORV_BoundBox m_Bounds;
  ORV_Interval m_Validity{ORV_NOVALIDITY, ORV_NOVALIDITY};
  int32_t m_Time = 0;
  ORV_Table<ORV_MAXLight*> m_Lights;  // owned
  Matrix3 m_IdentityTM;

 private:
  // Deletes the references and lights and resets validity and bounds.
  void FreeRenderState();
  // Runs pass over the recorded render context's lights, else over m_Lights.
  void WithStandardLights(void (*pass)(ORV_System*, ShadeContext*));
  // False when the open chunk's content does not suit the setting.
  bool LoadSetting(ILoad* iload, const ORV_SceneSetting& setting);
  // A save or load object may come back at the same address for another
  // file: the host's announcements of a new file make them new again.
  void WatchSceneFiles();
  void UnwatchSceneFiles();
  static void OnScenePreSave(void* param, NotifyInfo* info);
  static void OnScenePreOpen(void* param, NotifyInfo* info);

  ISave* m_LastSave = nullptr;  // compared by identity only
  ILoad* m_LastLoad = nullptr;
  int m_SkippedChunks = 0;
};
