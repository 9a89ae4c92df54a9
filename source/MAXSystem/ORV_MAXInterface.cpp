/*
 * Connects the system to the host application: small queries are forwarded, while the larger
 * methods turn the host's scene, lights and viewport into the system's own data. A render calls
 * RenderBegin, which wraps the scene's lights, then FrameBegin, which evaluates them and binds the
 * environment's instances to fresh object references, and last RenderEnd, which frees both. The
 * light and reference tables, the validity and the bounds are shared by these steps and reset
 * together. Validation compares the environment with the scene, and the vertex colour update goes
 * ahead only on a valid result. Clearing, validating and rebinding the environment are done under
 * its lock.
 */
#include "MAXSystem/ORV_MAXInterface.h"

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_MAXLight.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/ORV_SceneGather.h"
#include "MAXSystem/ORV_StandardLights.h"
#include "MAXSystem/ORV_VertexColorMod.h"
#include "MAXSystem/Orv_ObjectNames.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_HostValues.h"
#include "host/ClassDirectory.h"
#include "host/Hold.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/ObjLightDesc.h"
#include "host/Object.h"
#include "host/RendContext.h"
#include "host/RenderGlobalContext.h"
#include "host/SampleShadeContext.h"
#include "host/ViewExp.h"
#include "interface/ORV_ProgressDlg.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"

namespace {

Interface* Host() { return GetCOREInterface(); }

// True when every face corner of mesh, placed by objectToWorld, lies exactly
// where the instance's patch has it.
bool CornersMatch(const Mesh& mesh, const Matrix3& objectToWorld, const ORV_Instance& instance) {
  // The instance must hold a patch slot for each face of the mesh, since patches are indexed by
  // face number; InstanceChanged compares the counts before it calls this.
  const int verts = mesh.getNumVerts();
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const ORV_Patch* patch = instance.m_Patches[f];
    if (!patch) return false;
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = mesh.faces[size_t(f)].v[k];
      const ORV_Vertex* corner = patch->m_Vertex[k];
      // The index is tested before getVert uses it; a face that refers past the vertices counts as
      // a mismatch.
      if (v >= uint32_t(verts) || !corner) return false;
      const Point3 p = mesh.getVert(int(v)) * objectToWorld;
      // The comparison has no tolerance: a difference in the last bit of one coordinate already
      // counts as a moved corner.
      if (p.x != corner->m_Position.x || p.y != corner->m_Position.y || p.z != corner->m_Position.z) return false;
    }
  }
  return true;
}

// True when node no longer matches instance at t: no render mesh, another
// face count or, with checkGeometry, a moved corner.
bool InstanceChanged(TimeValue t, INode* node, const ORV_Instance& instance, bool checkGeometry) {
  bool mustDelete = false;
  Mesh* mesh = Orv_GetMeshFromINode(t, node, mustDelete);
  const Matrix3 objectToWorld = node->GetObjectTM(t);
  // The order matters: a null mesh ends the test before its face count is read, and only equal
  // counts let the corner check run.
  bool changed = !mesh || mesh->getNumFaces() != instance.m_Patches.Count();
  if (!changed && checkGeometry) changed = !CornersMatch(*mesh, objectToWorld, instance);
  // The mesh belongs to this call only when mustDelete was set, and it is freed after the last
  // comparison has read it.
  if (mustDelete) delete mesh;
  return changed;
}

// Whether the environment's validity interval holds at t. An empty interval
// says nothing (the geometry check decides) and the reset interval is
// unlimited.
bool IntervalHolds(const ORV_Interval& valid, int32_t t) {
  if (valid.Start() > valid.End()) return true;
  if (valid.Start() <= ORV_ENV_INTERVALSTART && valid.End() >= ORV_ENV_INTERVALEND) return true;
  // Both ends are included: a limited interval from 0 to 4800 holds at 4800 and fails at 4801.
  return valid.Start() <= t && t <= valid.End();
}

}  // namespace

ORV_MAXInterface::ORV_MAXInterface(ORV_System* system) : m_System(system) {
  m_Bounds.SetEmpty();
  WatchSceneFiles();
}

ORV_HostInterface* Orv_CreateHostInterface(ORV_System* system) { return new ORV_MAXInterface(system); }

ORV_MAXInterface::~ORV_MAXInterface() {
  // Undoes the constructor's WatchSceneFiles before the render state goes.
  UnwatchSceneFiles();
  FreeRenderState();
}

// Called at the start and end of a render and from the destructor, so it has to work on tables
// that are already empty. If a render never reached RenderEnd, the next RenderBegin clears its
// leftovers here. The light wrappers are owned by m_Lights and deleted with it.
void ORV_MAXInterface::FreeRenderState() {
  Orv_FreeObjectReferences(m_ObjectRefs);
  for (ORV_MAXLight* light : m_Lights) delete light;
  m_Lights.Clear();
  m_Validity.Set(ORV_NOVALIDITY, ORV_NOVALIDITY);
  m_Bounds.SetEmpty();
}

// --------------------------------------------------------------- forwarding

float ORV_MAXInterface::ConvertSystemMetric(float value) { return value * Host()->GetMasterScale(UNITS_METERS); }

ORV_WindowHandle ORV_MAXInterface::GetRootWindow() { return Host()->GetMAXHWnd(); }

void ORV_MAXInterface::SystemRegisterDialog(ORV_WindowHandle window) { Host()->RegisterDlgWnd(window); }

void ORV_MAXInterface::SystemUnRegisterDialog(ORV_WindowHandle window) { Host()->UnRegisterDlgWnd(window); }

// Makes the same host call as DisableAccelerators, so the two pairs of methods switch one host
// state and not two independent ones.
void ORV_MAXInterface::DisableKeyboardShortcuts() { Host()->DisableAccelerators(); }

void ORV_MAXInterface::EnableKeyboardShortcuts() { Host()->EnableAccelerators(); }

Interface* ORV_MAXInterface::GetCoreInterface() { return Host(); }

ORV_CommandPanel* ORV_MAXInterface::GetCommandPanel() { return Host()->GetCommandPanel(); }

void ORV_MAXInterface::DisableAccelerators() { Host()->DisableAccelerators(); }

void ORV_MAXInterface::EnableAccelerators() { Host()->EnableAccelerators(); }

namespace {

// One parameter change in theHold: how to take it back and make it again.
class ORV_ParamRestore : public RestoreObj {
 public:
  ORV_ParamRestore(std::function<void()> undo, std::function<void()> redo)
      : m_Undo(std::move(undo)), m_Redo(std::move(redo)) {}
  void Restore(bool) override {
    // Either function may be empty; calling an empty std::function would throw.
    if (m_Undo) m_Undo();
  }
  void Redo() override {
    if (m_Redo) m_Redo();
  }

 private:
  std::function<void()> m_Undo, m_Redo;
};

}  // namespace

void ORV_MAXInterface::HoldBegin() { theHold.Begin(); }

bool ORV_MAXInterface::IsHolding() { return theHold.Holding(); }

void ORV_MAXInterface::HoldPut(const std::function<void()>& undo, const std::function<void()>& redo) {
  // Outside a hold nothing is recorded, so the change cannot be undone. Inside one, the restore
  // object passes to theHold, which owns it from then on.
  if (theHold.Holding()) theHold.Put(new ORV_ParamRestore(undo, redo));
}

void ORV_MAXInterface::HoldAccept(const char* name) { theHold.Accept(name); }

void ORV_MAXInterface::HoldCancel() { theHold.Cancel(); }

int32_t ORV_MAXInterface::GetSystemTime() { return Host()->GetTime(); }

int32_t ORV_MAXInterface::GetTicksPerFrame() { return Host()->GetTicksPerFrame(); }

bool ORV_MAXInterface::DispatchMessages() { return Host()->ProcessPendingMessages(); }

ORV_String ORV_MAXInterface::GetConfigureFileName() {
  ORV_String path(Host()->GetDir(APP_PLUGCFG_DIR));
  path += "/orvane.cfg";
  return path;
}

void ORV_MAXInterface::FixObjectNames(bool showProgress) { Orv_FixObjectNames(m_System, showProgress); }

bool ORV_MAXInterface::CheckObjectNames(bool askUser) { return Orv_CheckObjectNames(m_System, askUser); }

void ORV_MAXInterface::GetObjectReferences(int32_t time, ORV_Table<ORV_ObjectRef*>& refs, ORV_BoundBox& bounds,
                                           ORV_Interval& valid) {
  Orv_GetObjectReferences(time, refs, bounds, valid);
}

ORV_ObjectRef* ORV_MAXInterface::GetObjectRef(const ORV_String& name) { return Orv_GetObjectRef(m_ObjectRefs, name); }

// ------------------------------------------------------------- environment

bool ORV_MAXInterface::PrepareEnvironment() {
  const TimeValue now = GetSystemTime();
  {
    // The inner block releases the lock before parsing begins, so it is not held here for the
    // length of the parse.
    ORV_Lock lock(m_System->m_EnvironmentLock);
    m_System->GetEnvironment()->DeleteEnvironment();
  }
  return ORV_EnvironmentParser(m_System).ParseEnvironment(now);
}

void ORV_MAXInterface::AddStandardLights() { WithStandardLights(Orv_AddStandardLights); }

void ORV_MAXInterface::AddStandardLightsAtVertices() { WithStandardLights(Orv_AddStandardLightsAtVertices); }

void ORV_MAXInterface::WithStandardLights(void (*pass)(ORV_System*, ShadeContext*)) {
  // A renderer's own shading context takes precedence; the lights collected in m_Lights serve only
  // when there is none.
  if (m_RenderSC) {
    pass(m_System, m_RenderSC);
    return;
  }
  // A calculation that no renderer drives (solve, bake) still has the
  // scene's lights: those collected for this render, listed by a context
  // whose camera space is world space, the space the pass samples in then.
  SampleShadeContext lights;
  lights.time = m_Time;
  const Matrix3 world;
  for (ORV_MAXLight* light : m_Lights) {
    // A light without a descriptor has nothing to list and is left out.
    if (!light->m_Desc) continue;
    // FrameBegin may have left the light in the render camera's space, so it is recomputed with
    // the world matrix before the pass samples it.
    light->UpdateViewDepParams(world);
    lights.AddLight(light->m_Desc);
  }
  pass(m_System, &lights);
}

// Checks run from cheap to costly: the instance count, the validity interval, then names and
// geometry one instance at a time. Instances and nodes are paired by index, so a changed
// enumeration order asks for a rebuild just as a renamed node does.
uint8_t ORV_MAXInterface::ValidateEnvironment(int32_t time) {
  ORV_Environment* environment = m_System->GetEnvironment();
  ORV_Lock lock(m_System->m_EnvironmentLock);
  environment->m_Time = time;
  // The exits go through this helper, which keeps m_ValidState equal to the returned value.
  auto result = [environment](uint8_t state) {
    environment->m_ValidState = state;
    return state;
  };
  const int count = environment->m_Instances.Count();
  if (count == 0) return result(ORV_ENV_REBUILD);
  ORV_Table<INode*> nodes;
  Orv_EnumerateRadGeometry(time, Host()->GetRootNode(), nodes, m_System);
  if (nodes.Count() != count) return result(ORV_ENV_REBUILD);
  // Past its validity interval the scene has moved (animated transforms),
  // also where the geometry check would not see it.
  if (!IntervalHolds(environment->m_Interval, time)) return result(ORV_ENV_UPDATE);

  uint8_t state = ORV_ENV_VALID;
  const int32_t ticks = GetTicksPerFrame();
  ORV_String frameLine;
  // At 160 ticks per frame, time 800 shows as frame 5; a zero tick count shows frame 0 and avoids
  // the division.
  frameLine.Format("Frame: %d", ticks != 0 ? int(time / ticks) : 0);
  ORV_ProgressDlg progress(m_System);
  progress.StartProgress("Validating Environmnent:", frameLine.GetText(), 1);
  for (int i = 0; i < count; ++i) {
    // The product is formed in 64 bits because i * 100 would overflow 32 bits beyond about 21
    // million instances. Instance 3 of 8 shows 37 percent.
    progress.SetPercent(int(int64_t(i) * 100 / count));
    // Cancelling leaves the remaining instances unchecked, so the user's answer stands in for the
    // rest of the validation.
    if (progress.CheckCancel()) {
      const int answer = Orv_MessageBox(GetRootWindow(), "Is the environment valid?", "Orvane Validator", ORV_MB_YESNO);
      if (answer == ORV_IDYES)
        state = ORV_ENV_VALID;
      else
        state += ORV_ENV_REBUILD;
      break;
    }
    ORV_Instance* instance = environment->m_Instances[i];
    INode* node = nodes[i];
    // Cleared only for instances the loop reaches; those after the first difference keep their
    // earlier state.
    instance->m_State = 0;
    if (!instance->m_Name.Compare(node->GetName())) {
      state = ORV_ENV_REBUILD;
      break;
    }
    // A node that yields no render mesh any more counts as changed.
    if (InstanceChanged(time, node, *instance, m_System->m_ValidateGeometry)) {
      instance->m_State |= ORV_INSTANCE_CHANGED;
      // Whatever changes state also leaves the loop, so at most one addition is ever made to the
      // initial valid value.
      state += ORV_ENV_UPDATE;
      break;
    }
  }
  progress.EndProgress();
  return result(state);
}

// ------------------------------------------------------ illumination light

void ORV_MAXInterface::SetupGlobalIllumLight() {
  // Leaves at most one illumination light in the scene: it creates one when there is none, and
  // otherwise keeps the first and deletes the rest.
  Interface* ip = Host();
  ORV_Table<INode*> lights;
  Orv_EnumerateGlobalIllumLights(ip->GetTime(), ip->GetRootNode(), lights);
  if (lights.Count() == 0) {
    // The class comes from the plug-in shell; without it there is nothing to make.
    auto* made = static_cast<ReferenceTarget*>(CreateInstance(LIGHT_CLASS_ID, ORV_GLOBALILLUMLIGHTCLASSID));
    // The cast gives null both when nothing was created and when the result is no Object, so one
    // test covers both cases; only the second leaves something to dispose of.
    auto* light = dynamic_cast<Object*>(made);
    if (!light) {
      if (made) made->MaybeAutoDelete();
      return;
    }
    INode* node = ip->CreateObjectNode(light, "Global Illum");
    Matrix3 placement;
    placement.SetTrans(ORV_GLOBALILLUMLIGHTPOS);
    node->SetNodeTM(0, placement);
    return;
  }
  // Starts at 1 to spare the first light: of three found, those at 1 and 2 are deleted.
  for (int i = 1; i < lights.Count(); ++i) ip->DeleteNode(lights[i], false, false);
}

void ORV_MAXInterface::RemoveGlobalIllumLight() {
  Interface* ip = Host();
  ORV_Table<INode*> lights;
  Orv_EnumerateGlobalIllumLights(ip->GetTime(), ip->GetRootNode(), lights);
  // The nodes were gathered into a table first, so the scene is not being walked while nodes are
  // deleted from it.
  for (INode* node : lights) ip->DeleteNode(node, false, false);
}

// ------------------------------------------------------------ render cycle

bool ORV_MAXInterface::RenderBegin(int32_t time) {
  FreeRenderState();
  m_RenderSC = nullptr;
  // A true result from the name check refuses the render. The old state is already freed by then,
  // so no lights of an earlier render remain.
  if (CheckObjectNames(true)) return false;
  ORV_Table<INode*> lights;
  Orv_EnumerateLights(time, Host()->GetRootNode(), lights);
  m_System->m_HostFlag = lights.Count() > 0;
  // The wrappers are only created here; FrameBegin evaluates them for the frame's time.
  for (INode* node : lights) m_Lights.Append(new ORV_MAXLight(node));
  m_Validity.Set(ORV_NOVALIDITY, ORV_NOVALIDITY);
  m_Bounds.SetEmpty();
  return true;
}

// Both rc and rgc may be null. A default context at the given time then replaces rc, and the
// identity matrix replaces the camera transform, which leaves the lights in world space.
void ORV_MAXInterface::FrameBegin(int32_t time, const RendContext* rc, RenderGlobalContext* rgc) {
  m_Time = time;
  if (m_Lights.Count() > 0) {
    RendContext defaultContext;
    defaultContext.time = time;
    const RendContext& context = rc ? *rc : defaultContext;
    const Matrix3& worldToCam = rgc ? rgc->worldToCam : m_IdentityTM;
    for (ORV_MAXLight* light : m_Lights) {
      light->Update(time, context, rgc);
      light->UpdateViewDepParams(worldToCam);
    }
    m_System->m_HostFlag = true;
  } else {
    m_System->m_HostFlag = false;
  }
  GetObjectReferences(time, m_ObjectRefs, m_Bounds, m_Validity);
  // The instances refer to this frame's references from now on (the
  // previous frame's are gone).
  ORV_Lock lock(m_System->m_EnvironmentLock);
  // The name is the only link between an instance and its reference, so objects sharing a name
  // could not be told apart here.
  for (ORV_Instance* instance : m_System->GetEnvironment()->m_Instances)
    if (instance) instance->m_ObjectRef = GetObjectRef(instance->m_Name);
}

void ORV_MAXInterface::RenderEnd(int32_t) {
  FreeRenderState();
  // From here on WithStandardLights takes its fallback path, with an empty light list until the
  // next render fills it.
  m_RenderSC = nullptr;
}

// -------------------------------------------------------------------- view

void ORV_MAXInterface::UpdateSystemView(int32_t width, int32_t height) {
  Interface* ip = Host();
  ViewExp* viewport = ip->GetActiveViewport();
  // This is the only early exit, and it comes before there is a viewport to release; a return
  // added further down would have to call ReleaseViewport.
  if (!viewport) return;
  float projection[4][4];
  int perspective = 1;
  float hither = 1.0f, yon = 1000.0f;
  viewport->getGW()->getCameraMatrix(projection, nullptr, &perspective, &hither, &yon);
  // If either dimension is missing, both are taken from the viewport, so that width and height
  // describe the same window.
  if (width <= 0 || height <= 0) {
    width = viewport->GetClientWidth();
    height = viewport->GetClientHeight();
  }
  // A window without area keeps the square aspect.
  const float w = width > 0 && height > 0 ? float(width) : 1.0f;
  const float h = width > 0 && height > 0 ? float(height) : 1.0f;
  // Height over width: an 800 by 600 window gives 0.75 here and about 1.333 for m_ViewAspect.
  const float aspect = h / w;

  ORV_System& s = *m_System;
  ORV_Matrix4 camera(false);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) camera.m_Value[i][j] = projection[i][j];
  camera.CheckFlags();
  s.m_ViewProjection = camera;
  s.m_ViewMatrix = Orv_MAXMatrix3ToMatrix4(viewport->GetAffineTM());
  s.m_ViewNormalMatrix = s.m_ViewMatrix;
  // Works in place on the copy made above, so m_ViewMatrix keeps the plain view transform.
  s.m_ViewNormalMatrix.NormalTransform();
  s.m_ViewPerspective = viewport->IsPerspView();
  s.m_ViewInvAspect = aspect;
  s.m_ViewAspect = w / h;
  s.m_ViewFov = viewport->GetFOV();
  // Unlike m_ViewFov, this value is also scaled by height over width, by 0.75 for an 800 by 600
  // window.
  s.m_ViewFovDegrees = s.m_ViewFov * 57.2952f * aspect;
  s.m_ViewNear = hither;
  s.m_ViewFar = yon;
  // The scale at the world origin: the viewports look at the scene there.
  s.m_ViewFocalDistance = viewport->GetScreenScaleFactor(Point3(0.0f, 0.0f, 0.0f));
  ip->ReleaseViewport(viewport);
}

// ----------------------------------------------------------- vertex colours

void ORV_MAXInterface::RemoveAllVertexColors() {
  Interface* ip = Host();
  ORV_Table<INode*> nodes;
  Orv_EnumerateGeometry(ip->GetTime(), ip->GetRootNode(), nodes, true);
  for (INode* node : nodes) Orv_RemoveVertexColorMods(node);
  // One redraw after the loop covers all the nodes changed in it.
  ip->RedrawViews(ip->GetTime());
}

bool ORV_MAXInterface::UpdateVertexColors(int32_t time, bool) {
  ORV_Environment* environment = m_System->GetEnvironment();
  if (environment->m_Instances.Count() == 0) return false;
  // Anything but a valid state leaves the colours as they are. The validation takes the
  // environment lock itself and has released it on return, before this method locks below.
  if (ValidateEnvironment(time) != ORV_ENV_VALID) return false;
  Orv_UnshareVertexColorMods();

  Interface* ip = Host();
  // Objects are evaluated and colours written at the host's current time; the time argument serves
  // the validation alone.
  const TimeValue now = ip->GetTime();
  ORV_Lock lock(m_System->m_EnvironmentLock);
  for (ORV_Instance* instance : environment->m_Instances) {
    INode* node = ip->GetINodeByName(instance->m_Name.GetText());
    if (!node) continue;
    Object* obj = node->EvalWorldState(now).obj;
    // An instance whose node is gone, or whose object cannot become a triangle mesh, is skipped;
    // the others are still written and the method still returns true.
    if (!obj || !obj->CanConvertToType(triObjectClassID)) continue;
    Orv_WriteVertexColors(now, node, *instance);
  }
  ip->RedrawViews(now);
  return true;
}
