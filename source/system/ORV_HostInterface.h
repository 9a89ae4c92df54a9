#pragma once
// ORV_HostInterface: everything the engine needs of the host application that
// depends on the scene, behind 24 operations in a fixed order. The system owns
// one implementation (installed with ORV_System::SetHostInterface) and reaches
// the host only through it, mostly by the system's forwarding operations of
// the same names. Operations that take a time take host ticks.

#include <cstdint>
#include <functional>

#include "foundation/ORV_String.h"
#include "foundation/ORV_Table.h"
#include "platform/ORV_WindowHandle.h"

class Interface;            // the host's core interface (module panels take it)
class ORV_CommandPanel;     // the host's command panel (platform/Orv_CommandPanel.h)
class RendContext;          // the host renderer's per-frame context
class RenderGlobalContext;  // the host renderer's global context
class ORV_BoundBox;
class ORV_Interval;
class ORV_ObjectRef;

class ORV_HostInterface {
 public:
  // 0: a length in host units converted for the specular tracer.
  virtual float ConvertSystemMetric(float value) = 0;
  // 1: builds the environment from the scene (used inside the implementation).
  virtual bool PrepareEnvironment() = 0;
  // 2: adds the direct contribution of the scene's standard lights.
  virtual void AddStandardLights() = 0;
  // 3: the environment's validation state for the time, also stored in the
  // environment: ORV_ENV_VALID (0) when the environment built earlier still
  // matches the scene, ORV_ENV_UPDATE (2) when objects changed, ORV_ENV_REBUILD
  // (4) when it must be rebuilt.
  virtual uint8_t ValidateEnvironment(int32_t time) = 0;
  // 4: the parent window of every message box of the library.
  virtual ORV_WindowHandle GetRootWindow() = 0;
  // 5: makes sure the scene holds the global illumination light.
  virtual void SetupGlobalIllumLight() = 0;
  // 6: removes that light from the scene.
  virtual void RemoveGlobalIllumLight() = 0;
  // 7: host-side preparation of a render; false cancels the render cycle.
  virtual bool RenderBegin(int32_t time) = 0;
  // 8: host-side clean-up after a render.
  virtual void RenderEnd(int32_t time) = 0;
  // 9: host-side preparation of one frame; the contexts pass through unchanged.
  virtual void FrameBegin(int32_t time, const RendContext* rc, RenderGlobalContext* rgc) = 0;
  // 10: copies the active viewport's camera into the system's preview view
  // state, the aspect from (width, height) when both are above 0.
  virtual void UpdateSystemView(int32_t width, int32_t height) = 0;
  // 11: registers a modeless dialog of the library with the host.
  virtual void SystemRegisterDialog(ORV_WindowHandle window) = 0;
  // 12: undoes that registration.
  virtual void SystemUnRegisterDialog(ORV_WindowHandle window) = 0;
  // 13: stops the host's keyboard shortcuts while a library control takes typing.
  virtual void DisableKeyboardShortcuts() = 0;
  // 14: restores them.
  virtual void EnableKeyboardShortcuts() = 0;
  // 15: current host time in ticks.
  virtual int32_t GetSystemTime() = 0;
  // 16: ticks per frame, never 0.
  virtual int32_t GetTicksPerFrame() = 0;
  // 17: removes the vertex colours the library applied.
  virtual void RemoveAllVertexColors() = 0;
  // 18: applies the solution as vertex colours for the time; requested is set
  // for explicit requests and clear for the automatic update after a render.
  virtual bool UpdateVertexColors(int32_t time, bool requested) = 0;
  // 19: processes pending host and window messages.
  virtual bool DispatchMessages() = 0;
  // 20: full path of the presets file.
  virtual ORV_String GetConfigureFileName() = 0;
  // 21: makes duplicate object names unique.
  virtual void FixObjectNames(bool showProgress) = 0;
  // 22: true when duplicate object names remain (askUser: offer to fix them).
  virtual bool CheckObjectNames(bool askUser) = 0;
  // 23: the object references of the scene at the time (the caller owns
  // them), their bounds and the interval for which they hold.
  virtual void GetObjectReferences(int32_t time, ORV_Table<ORV_ObjectRef*>& refs, ORV_BoundBox& bounds,
                                   ORV_Interval& valid) = 0;

  // Beyond the 24: the object references the implementation gathered for the
  // current frame, which it owns until the next render begins or ends; null
  // when it keeps none. The solver and the parser read the scene through it.
  virtual const ORV_Table<ORV_ObjectRef*>* GetFrameObjectRefs() const { return nullptr; }

  // The host's core interface, which modules add their panels with; null
  // for a host without one.
  virtual Interface* GetCoreInterface() { return nullptr; }
  // The command panel the system panels go to; null when the host has none
  // (then no panel is shown).
  virtual ORV_CommandPanel* GetCommandPanel() { return nullptr; }
  // The host's accelerators (its own keyboard shortcuts), off while a combo
  // box of the components rollup takes typing. Calls nest.
  virtual void DisableAccelerators() {}
  virtual void EnableAccelerators() {}
  // The host's undo record: a hold groups changes into one step the user
  // can undo and redo. HoldPut records one change by how to take it back
  // and how to make it again; outside a hold it records nothing.
  virtual void HoldBegin() {}
  virtual bool IsHolding() { return false; }
  virtual void HoldPut(const std::function<void()>& /*undo*/, const std::function<void()>& /*redo*/) {}
  virtual void HoldAccept(const char* /*name*/) {}
  virtual void HoldCancel() {}

  // What the exclude dialog lists: the names of the scene's geometry nodes
  // (hidden ones too) and of its switched-on standard lights at the time,
  // appended in scene order.
  virtual void GetSceneObjectNames(int32_t /*time*/, bool /*geometry*/, bool /*lights*/,
                                   ORV_Table<ORV_String>& /*names*/) {}
  // The names of the host's named selection sets, in the host's order, and
  // the names of the objects of set index (none for an unknown index).
  virtual void GetSelectionSetNames(ORV_Table<ORV_String>& /*names*/) {}
  virtual void GetSelectionSetObjects(int /*index*/, ORV_Table<ORV_String>& /*names*/) {}

  // The system deletes its implementation through this interface.
  virtual ~ORV_HostInterface() = default;
};

class ORV_System;

// The host bridge's implementation for system, which the system creates at
// construction and owns. Defined by the host bridge (ORV_MAXInterface), so
// the system names no class of the layer above it.
ORV_HostInterface* Orv_CreateHostInterface(ORV_System* system);
