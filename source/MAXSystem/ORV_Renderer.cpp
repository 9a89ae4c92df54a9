/*
 * Renders the scene to a bitmap by casting rays into the system's world-space geometry and shading
 * the hits in camera space. Open gathers instances, lights, materials and maps; each Render sets
 * up the view, refreshes that state and sends rows to the thread pool; Close gives it all back.
 * RenderRow calls CastRay, which recurses for reflections, and finished rows are written to the
 * bitmap on the calling thread. Object names tie the two sides together: a hit carries a name,
 * which leads to its render instance. Settings and the system's state also pass to and from scene
 * files.
 */
#include "MAXSystem/ORV_Renderer.h"

#include <algorithm>

#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/ORV_RenderInstance.h"
#include "MAXSystem/ORV_RenderLight.h"
#include "MAXSystem/ORV_RenderMapEnums.h"
#include "MAXSystem/ORV_RenderParamDlg.h"
#include "MAXSystem/ORV_RenderShadeContext.h"
#include "MAXSystem/Orv_RenderHelpers.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "environment/ORV_TraceContext.h"
#include "foundation/ORV_Ray.h"
#include "foundation/Orv_HostValues.h"
#include "host/Bitmap.h"
#include "host/BitmapTex.h"
#include "host/ChunkIO.h"
#include "host/GenCamera.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/LightObject.h"
#include "host/Mesh.h"
#include "host/Notify.h"
#include "host/Texmap.h"
#include "platform/ORV_ThreadPool.h"
#include "platform/Orv_MessageBox.h"
#include "system/ORV_System.h"

namespace {

ORV_RenderStateSaveProc g_StateSave = nullptr;
ORV_RenderStateLoadProc g_StateLoad = nullptr;
// The save object that last received the system state from a renderer;
// forgotten when the host starts writing a scene file, so that a new save
// object at a reused address still gets the state.
const ISave* g_LastSave = nullptr;
void ForgetLastSave(void*, NotifyInfo*) { g_LastSave = nullptr; }

// Surfaces of nodes without a render instance that one ray passes.
constexpr int kMaxPassThrough = 16;

// Rows between two refreshes of the bitmap's window.
constexpr int kRefreshRows = 10;

// Sub-pixel offsets of the samples: the centre, the four quarter points
// (medium) and the four corners (high).
constexpr float kSamples[9][2] = {{0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f},
                                  {0.0f, 0.0f}, {1.0f, 0.0f},   {0.0f, 1.0f},   {1.0f, 1.0f}};
// Each level takes a prefix of kSamples, so entry 0, the pixel centre, is part of every level and
// the order of that table matters.
constexpr int kSampleCount[3] = {1, 5, 9};

}  // namespace

ORV_Renderer::ORV_Renderer(ORV_System* system) : m_System(system ? system : Orv_GetSharedSystem()) {
  // Once for the library; a second registration is refused by the host.
  static const bool registered = RegisterNotification(ForgetLastSave, nullptr, NOTIFY_FILE_PRE_SAVE);
  (void)registered;
}

ORV_Renderer::~ORV_Renderer() {
  if (m_Open) Close(nullptr);
}

ORV_Renderer* ORV_Renderer::Clone() const {
  auto* r = new ORV_Renderer(m_System);
  r->m_Params.m_RayTraceDepth = m_Params.m_RayTraceDepth;
  r->m_Params.m_AntiAliasLevel = m_Params.m_AntiAliasLevel;
  r->m_Params.m_ReflectEnvironment = m_Params.m_ReflectEnvironment;
  return r;
}

// -------------------------------------------------------------- open/close

int ORV_Renderer::Open(INode* scene, INode* viewNode, ViewParams* viewPar, RendParams& rp, ORV_WindowHandle,
                       DefaultLight* defaultLights, int numDefLights) {
  // Opening twice without Close would leave the earlier instances allocated and send render-begin
  // without its end.
  if (m_Open) Close(nullptr);
  if (!scene) return 0;
  m_Scene = scene;
  m_ViewNode = viewNode;
  m_HasViewParams = viewPar != nullptr;
  if (viewPar) m_ViewParams = *viewPar;
  m_RendParams = rp;
  m_OpenTime = GetCOREInterface()->GetTime();
  m_Params.m_UseBackground = rp.useBackground;
  m_Params.background = rp.background;
  m_Params.envMap = rp.envMap;
  m_Params.devAspect = rp.devAspect > 0.0f ? rp.devAspect : 1.0f;
  m_Params.m_Instances = &m_Instances;
  m_PrimaryRays = m_ReflectedRays = 0;

  NodeEnum(scene);
  // Default lights count only when the scene walk found no light, so NodeEnum has to come first.
  if (m_Lights.empty()) {
    if (defaultLights && numDefLights > 0) {
      for (int i = 0; i < numDefLights; ++i) m_Lights.push_back(std::make_unique<ORV_RenderLight>(defaultLights[i]));
    } else {
      // No light anywhere: one directional light from the viewer, so that
      // the image shows what the camera sees.
      ComputeView(m_OpenTime, nullptr);
      DefaultLight viewer;
      viewer.ls.type = DIRECT_LGT;
      viewer.ls.intens = 1.0f;
      viewer.tm = m_Params.camToWorld;
      m_Lights.push_back(std::make_unique<ORV_RenderLight>(viewer));
    }
  }
  // The instances keep pointers taken from the lights, so the light list must be complete here and
  // must not shrink before Close has deleted the instances.
  for (ORV_RenderInstance* instance : m_Instances)
    for (auto& light : m_Lights)
      if (light->GetDesc()) instance->lights.push_back(light->GetDesc());

  // The maps of every material, for the missing-map check of each frame.
  ORV_RenderGetMaps maps;
  for (Mtl* mtl : m_Materials) maps.Collect(mtl);
  m_Maps = maps.m_Maps;

  m_Open = true;
  BeginThings();
  return 1;
}

// Walks with its own stack, so a deep hierarchy can't exhaust the call stack. Children are pushed
// last to first and thus come off in their own order. A hidden or invisible node gives no
// instance, yet its children are still visited.
void ORV_Renderer::NodeEnum(INode* node) {
  std::vector<INode*> stack{node};
  while (!stack.empty()) {
    INode* n = stack.back();
    stack.pop_back();
    if (!n->IsRootNode() && !n->IsHidden() && n->GetVisibility(m_OpenTime) >= 0.0f) {
      ObjectState os = n->EvalWorldState(m_OpenTime);
      if (os.obj && os.obj->SuperClassID() == LIGHT_CLASS_ID) {
        auto light = std::make_unique<ORV_RenderLight>(n, m_OpenTime);
        if (light->GetDesc()) m_Lights.push_back(std::move(light));
      } else if (os.obj && os.obj->IsRenderable()) {
        AddInstance(n);
      }
    }
    for (int i = n->NumberOfChildren() - 1; i >= 0; --i)
      if (INode* child = n->GetChildNode(i)) stack.push_back(child);
  }
}

void ORV_Renderer::AddInstance(INode* node) {
  auto* instance = new ORV_RenderInstance(node);
  // The index stored is the one push_back fills next, so the two lines must keep this order.
  m_InstanceByName.emplace(node->GetName(), m_Instances.size());  // the first of a name wins
  m_Instances.push_back(instance);
  if (Mtl* mtl = node->GetMtl(); mtl && std::find(m_Materials.begin(), m_Materials.end(), mtl) == m_Materials.end())
    m_Materials.push_back(mtl);
}

void ORV_Renderer::BeginThings() {
  ORV_RenderBeginEnum::Send(m_Scene, m_OpenTime);
  m_System->RenderBegin(m_OpenTime, 0);
}

void ORV_Renderer::EndThings() {
  m_System->UpdateSystemLog();
  m_System->RenderEnd(m_OpenTime);
  ORV_RenderEndEnum::Send(m_Scene, m_OpenTime);
}

void ORV_Renderer::Close(ORV_WindowHandle) {
  if (!m_Open) return;
  EndThings();
  for (ORV_RenderInstance* instance : m_Instances) {
    instance->FreeAll();
    delete instance;
  }
  m_Instances.clear();
  m_InstanceByName.clear();
  m_Lights.clear();
  m_Maps.clear();
  m_Materials.clear();
  m_Open = false;
}

// ------------------------------------------------------------------- frame

void ORV_Renderer::ComputeView(TimeValue t, ViewParams* viewPar) {
  // A view node takes precedence over any view parameters. The starting fov of 0.785398 is 45
  // degrees and serves nodes that are not cameras.
  if (m_ViewNode) {
    ObjectState os = m_ViewNode->EvalWorldState(t);
    const Matrix3 camToWorld = Orv_RenderRemoveScaling(m_ViewNode->GetObjectTM(t));
    float fov = 0.785398f, zoom = 1.0f;
    int projection = PROJ_PERSPECTIVE;
    if (os.obj && os.obj->SuperClassID() == CAMERA_CLASS_ID && os.obj->ClassID() == GenCamera::GetClassID()) {
      auto* camera = static_cast<GenCamera*>(os.obj);
      fov = camera->GetFOV(t);
      if (camera->IsOrtho()) {
        projection = PROJ_PARALLEL;
        // ComputeViewParams multiplies zoom by 400 again, so an ortho width of 200 gives zoom 0.5
        // and, 640 pixels wide, 3.2 pixels a unit.
        zoom = camera->GetOrthoWidth() / 400.0f;
      }
    }
    m_Params.ComputeViewParams(camToWorld.Inverse(), projection, fov, zoom);
    return;
  }
  const ViewParams& vp = viewPar ? *viewPar : m_ViewParams;
  m_Params.ComputeViewParams(vp.affineTM, vp.projType, vp.fov, vp.zoom);
}

bool ORV_Renderer::LoadMapFiles(ORV_WindowHandle hwnd) {
  ORV_RenderCheckFileNames check(m_Maps);
  if (!check.m_Missing.empty()) {
    if (m_RendParams.nonInteractive) {
      for (const std::string& name : check.m_Missing) GetCOREInterface()->Log("Missing map: " + name);
      return false;
    }
    if (Orv_MessageBox(hwnd, "There are missing maps.\nDo you want to render anyway?", "Warning!", ORV_MB_YESNO) !=
        ORV_IDYES)
      return false;
  }
  ORV_RenderMapLoadEnum::Load(m_Maps);
  return true;
}

void ORV_Renderer::BuildMapFiles(TimeValue t) {
  for (Mtl* mtl : m_Materials) ORV_RenderMapSetupEnum::Setup(mtl, t);
}

// Returns 0 without an open scene, for an empty bitmap, when LoadMapFiles refuses, or when the
// progress callback aborts. The steps build on one another: size, view, region, maps, scene
// update, camera transforms, system, rows.
int ORV_Renderer::Render(TimeValue t, Bitmap* tobm, FrameRendParams& frp, ORV_WindowHandle hwnd,
                         RendProgressCallback* prog, ViewParams* viewPar) {
  if (!m_Open || !tobm || tobm->Empty()) return 0;
  m_RendContext.time = t;
  m_RendContext.progCallback = prog;
  m_RendContext.SetTitle("Preparing to render...");

  // The bitmap sets the image size.
  m_Params.devWidth = tobm->Width();
  m_Params.devHeight = tobm->Height();
  m_Params.time = t;
  if (viewPar) {
    m_ViewParams = *viewPar;
    m_HasViewParams = true;
  }
  ComputeView(t, nullptr);
  // SetParams copies the size and the matrix, so it must follow ComputeView and come before the
  // instances are updated with m_View.
  m_View.SetParams(&m_Params);
  int x0 = 0, x1 = tobm->Width() - 1, y0 = 0, y1 = tobm->Height() - 1;
  // Both ends are inclusive. A region of 600 to 700 on a 640 wide image is cut to 600 to 639; one
  // wholly outside ends with x0 > x1.
  if (m_RendParams.rendType == RENDTYPE_REGION) {
    x0 = std::max(x0, m_RendParams.regxmin);
    x1 = std::min(x1, m_RendParams.regxmax);
    y0 = std::max(y0, m_RendParams.regymin);
    y1 = std::min(y1, m_RendParams.regymax);
  }
  m_Params.m_RegionX0 = x0;
  m_Params.m_RegionX1 = x1;
  m_Params.m_RegionY0 = y0;
  m_Params.m_RegionY1 = y1;
  m_Ambient = frp.ambient;

  if (m_RendParams.extraChannels) tobm->CreateChannels(m_RendParams.extraChannels);

  if (!LoadMapFiles(hwnd)) return 0;

  for (ORV_RenderInstance* instance : m_Instances) instance->Update(t, m_View);
  m_Params.InvalidateShadowScene();
  for (auto& light : m_Lights) light->Update(t, m_RendContext, &m_Params);
  for (ORV_RenderInstance* instance : m_Instances) {
    instance->UpdateViewTM(m_Params.worldToCam);
    instance->TransformGeometry(true);
  }
  BuildMapFiles(t);

  m_System->FrameBegin(t, &m_RendContext, &m_Params);

  m_RendContext.SetTitle("Rendering...");
  // An empty region skips the rows and still counts as done; this also keeps RenderRow from a
  // width of 0 or less.
  const bool done = x0 > x1 || y0 > y1 || RenderImage(tobm, prog);

  for (ORV_RenderInstance* instance : m_Instances) instance->TransformGeometry(false);
  tobm->RefreshWindow(y0, y1);
  m_RendContext.SetTitle("Done.");
  return done ? 1 : 0;
}

// Runs on pool threads, several rows at once: it puts pixels, centre hits and ray counts into its
// own row and leaves the bitmap and the totals to RenderImage.
void ORV_Renderer::RenderRow(int y, Row& row) {
  const int x0 = m_Params.m_RegionX0, x1 = m_Params.m_RegionX1;
  const int samples = kSampleCount[std::clamp(m_Params.m_AntiAliasLevel, 0, 2)];
  // One sample's share; it also scales the hit count to a coverage, so 3 hits out of 5 samples
  // give 0.6.
  const float weight = 1.0f / float(samples);
  const int width = x1 - x0 + 1;
  row.pixels.resize(size_t(width));
  row.centres.assign(size_t(width), RayHit());
  row.rays = RayCounts();
  for (int x = x0; x <= x1; ++x) {
    Color sum;
    int hits = 0;
    for (int s = 0; s < samples; ++s) {
      const float sx = float(x) + kSamples[s][0], sy = float(y) + kSamples[s][1];
      Color c;
      RayHit info;
      if (CastRay(m_Params.RayOrigin(sx, sy), m_Params.RayDirection(sx, sy), 0, sx, sy, nullptr, c, &info, row.rays))
        ++hits;
      // Depth and ids come from the centre sample alone, as averaging ids across an edge would
      // give an id of neither object.
      if (s == 0) row.centres[size_t(x - x0)] = info;
      sum += c;
    }
    // Float pixels keep light above 1 for the high-dynamic-range formats.
    row.pixels[size_t(x - x0)] = Orv_RenderColToPixel(sum * weight, float(hits) * weight);
  }
}

void ORV_Renderer::WriteRow(Bitmap* bitmap, int y, const Row& row) const {
  const int x0 = m_Params.m_RegionX0, x1 = m_Params.m_RegionX1;
  const uint32_t channels = bitmap->ChannelsPresent();
  for (int x = x0; x <= x1; ++x) {
    // Cleared before the hit test, so a pixel that now misses keeps no depth or id from an earlier
    // frame.
    if (channels) bitmap->ClearChannels(x, y);
    bitmap->SetPixel(x, y, row.pixels[size_t(x - x0)]);
    const RayHit& centre = row.centres[size_t(x - x0)];
    if (centre.hit && channels) {
      if (channels & BMM_CHAN_Z) bitmap->SetDepth(x, y, centre.depth);
      if (channels & BMM_CHAN_MTL_ID) bitmap->SetMtlID(x, y, uint16_t(centre.mtlID));
      if (channels & BMM_CHAN_NODE_ID) bitmap->SetNodeID(x, y, uint16_t(centre.nodeID));
    }
  }
}

bool ORV_Renderer::QueriesRadiance() const {
  for (const auto& light : m_Lights) {
    const Object* object = light->GetNode() ? light->GetNode()->GetObjectRef() : nullptr;
    if (object && const_cast<Object*>(object)->ClassID() == ORV_GLOBALILLUMLIGHTCLASSID) return true;
  }
  return false;
}

bool ORV_Renderer::RenderImage(Bitmap* bitmap, RendProgressCallback* prog) {
  const int y0 = m_Params.m_RegionY0, y1 = m_Params.m_RegionY1;
  const std::shared_ptr<ORV_ThreadPool> pool = m_System->GetThreadPool();
  // Rows go out in groups. While the calculation is still to run, one row
  // at a time on this thread: the frame's first radiance query runs it
  // (spread over the threads itself), and the light gives nothing while it
  // runs.
  const bool radiance = QueriesRadiance();
  // A group ends when its slowest row does: groups of many rows a thread
  // leave the threads idle less often.
  const int groupRows = std::max(kRefreshRows, 16 * pool->GetThreadCount());
  // One Row for each line of the group, reused between groups. With 8 threads a full group has 128
  // rows, with one thread 16.
  std::vector<Row> rows;
  int refreshFrom = y0;
  for (int first = y0; first <= y1;) {
    // Asked anew for each group, because a single row rendered alone may have completed the
    // calculation; the next group then takes full size.
    const bool pending = m_System->IsSolvePending(m_Params.time);
    const bool alone = radiance && pending;
    const int last = alone ? first : std::min(y1, first + groupRows - 1);
    const int count = last - first + 1;
    rows.resize(size_t(count));
    // With the solution current the rows' queries only read.
    if (!pending) m_System->BeginReadOnlyQueries();
    // The read-only mode has to end on both paths, or an exception from a row would leave the
    // system in it.
    try {
      pool->Run(last - first + 1, [&](int32_t i) { RenderRow(first + i, rows[size_t(i)]); });
    } catch (...) {
      if (!pending) m_System->EndReadOnlyQueries();
      throw;
    }
    if (!pending) m_System->EndReadOnlyQueries();
    // Rows are written in order after the whole group has finished, so the bitmap and the counters
    // need no lock.
    for (int y = first; y <= last; ++y) {
      const Row& row = rows[size_t(y - first)];
      WriteRow(bitmap, y, row);
      m_PrimaryRays += row.rays.primary;
      m_ReflectedRays += row.rays.reflected;
      // Counted from the region's top: with y0 = 5 the refreshes fall after rows 14, 24 and so on,
      // and after y1 for the remainder.
      if ((y - y0 + 1) % kRefreshRows == 0 || y == y1) {
        bitmap->RefreshWindow(refreshFrom, y);
        bitmap->ShowProgressLine(y < y1 ? y + 1 : -1);
        refreshFrom = y + 1;
      }
      if (prog && prog->Progress(y - y0 + 1, y1 - y0 + 1) == RENDPROG_ABORT) return false;
    }
    first = last + 1;
  }
  return true;
}

ORV_RenderInstance* ORV_Renderer::FindInstance(const char* name) const {
  auto it = m_InstanceByName.find(name);
  return it == m_InstanceByName.end() ? nullptr : m_Instances[it->second];
}

Color ORV_Renderer::NoHitColour(const Point3& direction, float sx, float sy, bool reflected) {
  if (m_Params.envMap) {
    ORV_RenderBGContext bg(&m_Params);
    bg.m_Time = m_Params.time;
    bg.Set(sx, sy, direction, reflected);
    const AColor c = m_Params.envMap->EvalColor(bg);
    return Color(c.r, c.g, c.b);
  }
  if (m_Params.m_UseBackground) return m_Params.background;
  return Color(0.0f, 0.0f, 0.0f);
}

// Traces one camera-space ray and shades what it meets. The result is false for a miss, though
// colour is set in either case; info is filled on a hit alone. With a depth setting of 2, rays of
// depth 0 and 1 may reflect and those of depth 2 don't.
bool ORV_Renderer::CastRay(const Point3& origin, const Point3& direction, int depth, float sx, float sy,
                           const ORV_RenderSC* from, Color& colour, RayHit* info, RayCounts& rays) {
  if (depth == 0)
    ++rays.primary;
  else
    ++rays.reflected;
  const Point3 worldOrigin = origin * m_Params.camToWorld;
  const Point3 worldDir = m_Params.camToWorld.VectorTransform(direction);
  const ORV_Ray ray(Orv_MAXPoint3ToVector3(worldOrigin), Orv_MAXPoint3ToVector3(worldDir));
  ORV_TraceContext source, hit;
  // Names the face the reflected ray leaves, so that the query can tell it from a new hit;
  // rounding could otherwise place the start point on that face again.
  if (from && from->GetInstance()) {
    source.m_ObjectName = from->GetInstance()->GetINode()->GetName();
    source.m_FaceIndex = const_cast<ORV_RenderSC*>(from)->FaceNumber();
  }
  // A surface of a node the render leaves out (visibility below 0, for
  // instance) does not stop the ray: it goes on from there, leaving that
  // face, so such nodes leave no hole. A bounded number of such surfaces is
  // passed; beyond it the ray counts as a miss.
  ORV_RenderInstance* instance = nullptr;
  ORV_Ray query = ray;
  for (int pass = 0; pass < kMaxPassThrough && m_System->RayIntersect(query, source, hit, m_Params.time, nullptr);
       ++pass) {
    instance = FindInstance(hit.m_ObjectName.GetText());
    // The face index is checked as well: the instance has its own mesh, and the lookups by face
    // further down must stay inside it.
    if (instance && hit.m_FaceIndex >= 0 && hit.m_FaceIndex < instance->NumFaces()) break;
    instance = nullptr;
    source.m_ObjectName = hit.m_ObjectName;
    source.m_FaceIndex = hit.m_FaceIndex;
    query.m_Origin = hit.m_HitPoint;
    hit = ORV_TraceContext();
  }
  if (!instance) {
    colour = NoHitColour(direction, sx, sy, depth > 0);
    return false;
  }

  const int face = hit.m_FaceIndex;
  Mtl* mtl = instance->mtl ? instance->mtl : &m_DumMtl;
  const int subs = mtl->NumSubMtls();
  // Ids beyond the sub-materials wrap round: id 5 with 3 sub-materials picks 2. A material without
  // any uses 0.
  const int mtlNum = subs > 0 ? int(instance->GetMesh().getFaceMtlIndex(face)) % subs : 0;
  const Point3 p = Orv_Vector3ToMAXPoint3(hit.m_HitPoint) * m_Params.worldToCam;

  ORV_RenderSC sc(&m_Params);
  sc.m_Time = m_Params.time;
  sc.ambientLight = m_Ambient;
  sc.rayLevel = depth;
  sc.SetScreen(sx, sy);
  sc.SetHit(instance, mtlNum, face, p, Orv_Vector3ToMAXPoint3(hit.m_BaryCoords), Normalize(direction), origin);
  sc.CalcNormals();
  mtl->Shade(sc);
  const Color local = sc.out.c;

  float s = mtl->GetShininess(mtlNum);
  Color reflected;
  if (depth < m_Params.m_RayTraceDepth && s > 0.0f) {
    // A miss with the environment setting off drops the reflection, so the surface keeps its full
    // local colour instead of being mixed with the background.
    if (!CastRay(p, sc.ReflectVector(), depth + 1, sx, sy, &sc, reflected, nullptr, rays) &&
        !m_Params.m_ReflectEnvironment)
      s = 0.0f;
  } else {
    s = 0.0f;
  }
  // With s = 0.3 the local colour counts 0.7 and the reflection 0.3; at the depth limit s is 0 and
  // the weights still sum to 1.
  colour = local * (1.0f - s) + reflected * s;
  if (info) {
    info->hit = true;
    // The camera looks down -Z, so points in front have negative z and get a positive depth.
    info->depth = -p.z;
    info->mtlID = instance->GetMesh().getFaceMtlIndex(face);
    info->nodeID = instance->nodeID;
  }
  return true;
}

// -------------------------------------------------------------- scene file

void ORV_Renderer::SetSceneStateIO(ORV_RenderStateSaveProc save, ORV_RenderStateLoadProc load) {
  g_StateSave = save;
  g_StateLoad = load;
  g_LastSave = nullptr;
}

IOResult ORV_Renderer::Save(ISave* isave) {
  if (!isave) return IO_ERROR;
  const int32_t depth = m_Params.m_RayTraceDepth, level = m_Params.m_AntiAliasLevel;
  isave->BeginChunk(ORV_RENDER_DEPTH_CHUNK);
  IOResult r = PutValue(isave, depth);
  // Closed before the result is tested, so a failed write leaves no chunk open.
  isave->EndChunk();
  if (r != IO_OK) return r;
  isave->BeginChunk(ORV_RENDER_ANTIALIAS_CHUNK);
  r = PutValue(isave, level);
  isave->EndChunk();
  if (r != IO_OK) return r;
  auto* host = dynamic_cast<ORV_MAXInterface*>(m_System->GetHostInterface());
  // Several renderers may be saved to one save object, and the state belongs to the system, so the
  // first one to meet that object writes it. A procedure that was set takes precedence over the
  // host interface.
  if ((g_StateSave || host) && isave != g_LastSave) {
    g_LastSave = isave;
    r = g_StateSave ? g_StateSave(isave) : host->Save(isave);
  }
  return r;
}

// Reads chunks in whatever order they come until IO_END. Stored values pass through the clamping
// setters: a depth of 40 becomes 25.
IOResult ORV_Renderer::Load(ILoad* iload) {
  if (!iload) return IO_ERROR;
  for (;;) {
    IOResult r = iload->OpenChunk();
    if (r == IO_END) return IO_OK;
    if (r != IO_OK) return r;
    int32_t value = 0;
    switch (iload->CurChunkID()) {
      case ORV_RENDER_DEPTH_CHUNK:
        r = GetValue(iload, value);
        if (r == IO_OK) m_Params.SetRayTraceDepth(value);
        break;
      case ORV_RENDER_ANTIALIAS_CHUNK:
        r = GetValue(iload, value);
        if (r == IO_OK) m_Params.SetAntiAliasLevel(value);
        break;
      default:
        // Any other chunk goes to the state reader; with no reader r is still IO_OK and the chunk
        // is closed unread.
        if (g_StateLoad)
          r = g_StateLoad(iload);
        else if (auto* host = dynamic_cast<ORV_MAXInterface*>(m_System->GetHostInterface()))
          r = host->Load(iload);
        break;
    }
    const IOResult closed = iload->CloseChunk();
    if (r != IO_OK) return r;
    if (closed != IO_OK) return closed;
  }
}

// -------------------------------------------------------- class descriptor

namespace {

class ORV_RenderClassDesc : public ClassDesc {
 public:
  int IsPublic() override { return 1; }
  // The cast comes before the conversion to void*, which drops the type: the address handed out is
  // that of the ReferenceTarget base, and it must be cast back to that type.
  void* Create(bool) override { return static_cast<ReferenceTarget*>(new ORV_Renderer); }
  const char* ClassName() override { return "Orvane Renderer"; }
  SClass_ID SuperClassID() override { return RENDERER_CLASS_ID; }
  Class_ID ClassID() override { return ORV_RENDERERCLASSID(); }
  const char* Category() override { return "Quenfor Graphics"; }
};

ORV_RenderClassDesc orv_RenderClassDesc;

}  // namespace

ClassDesc* Orv_GetRenderClassDesc() { return &orv_RenderClassDesc; }

RenderParamDialog* ORV_Renderer::CreateParamDialog(RenderParamPanel* panel, bool inProgress) {
  return new ORV_RenderParamDlg(m_Params, panel, inProgress);
}
