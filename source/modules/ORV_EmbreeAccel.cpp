/*
 * Builds an Embree scene from the host's meshes and answers nearest-hit queries on it. Setup
 * copies each accepted object's corners, computes its face planes and attaches one geometry whose
 * number is also its index in m_Objects. Intersect packs the rules of a query into a QueryContext,
 * and Embree calls Filter with it for each candidate hit, so unwanted faces are dropped during
 * traversal. Queries share m_Lock and keep their working data on the stack, adding to the atomic
 * counters; Setup, Close and the destructor take the lock exclusively.
 */
#include "modules/ORV_EmbreeAccel.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

#include "environment/ORV_TraceContext.h"
#include "foundation/ORV_NameTable.h"
#include "foundation/ORV_Ray.h"
#include "foundation/Orv_Triangle.h"
#include "modules/Orv_EmbreeDevice.h"
#include "modules/Orv_SceneObjects.h"

// One query's rules for the filter: the face the ray leaves and the objects
// it passes through. Embree hands the filter the intersect context, which
// comes first, so the filter finds the rest behind it.
struct ORV_EmbreeAccel::QueryContext {
  RTCIntersectContext context;
  const ORV_EmbreeAccel* accel = nullptr;
  ORV_Vector3 direction;
  unsigned skipGeometry = RTC_INVALID_GEOMETRY_ID;
  unsigned skipFace = 0;
  const std::vector<char>* excluded = nullptr;  // per geometry; null: none
  int64_t tests = 0;
};

// The interval ends before it starts, so it contains no time and IsValid answers false until Setup
// has run.
ORV_EmbreeAccel::ORV_EmbreeAccel(ORV_System* system) : m_System(system) { m_Validity.Set(0, -1); }

ORV_EmbreeAccel::~ORV_EmbreeAccel() {
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  CloseLocked();
}

int32_t ORV_EmbreeAccel::Saturate(int64_t value) {
  // Caps large counts at 2147483647 instead of letting the conversion wrap to a negative number.
  return int32_t(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

void ORV_EmbreeAccel::Close() {
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  CloseLocked();
}

// The caller must hold m_Lock exclusively. Setup calls this with the lock already taken, and a
// std::shared_mutex must not be locked twice by one thread.
void ORV_EmbreeAccel::CloseLocked() {
  if (m_Scene) rtcReleaseScene(m_Scene);
  m_Scene = nullptr;
  // Goes before the refs are deleted, because each Object holds a pointer to one of them.
  m_Objects.clear();
  m_ObjectIndex.clear();
  for (ORV_ObjectRef* ref : m_ObjectRefs) Orv_DeleteObjectRef(ref);
  m_ObjectRefs.Clear();
  m_FaceCount = 0;
  m_Validity.Set(0, -1);
  m_Rays = 0;
  m_Tests = 0;
  m_Hits = 0;
}

bool ORV_EmbreeAccel::IsValid(int32_t time) {
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  return m_Validity.Contains(time);
}

bool ORV_EmbreeAccel::Setup(int32_t time, ORV_NameTable* exclusions) {
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  CloseLocked();
  RTCDevice device = Orv_GetEmbreeDevice();
  ORV_BoundBox bounds;
  if (!device || !Orv_GetSceneObjects(m_System, time, m_ObjectRefs, bounds, m_Validity)) return false;
  // Copied because CloseLocked resets m_Validity on the failure path below.
  const ORV_Interval validity = m_Validity;
  bool built = false;
  try {
    m_Scene = rtcNewScene(device);
    built = m_Scene != nullptr;
    for (int o = 0; built && o < m_ObjectRefs.Count(); ++o) {
      ORV_ObjectRef* ref = m_ObjectRefs[o];
      const char* name = Orv_GetObjectName(ref);
      if (!name || Orv_GetObjectFaceCount(ref) <= 0) continue;
      if (exclusions && exclusions->ExcludeObject(name)) continue;
      Object object;
      object.ref = ref;
      const int faces = Orv_GetObjectFaceCount(ref);
      // Corners are not shared between faces: face f owns entries 3f to 3f + 2, the layout
      // Intersect relies on when it looks up a hit.
      object.corners.resize(size_t(faces) * 3);
      object.normals.resize(size_t(faces));
      object.offsets.resize(size_t(faces));
      for (int f = 0; f < faces; ++f) {
        ORV_Vector3* c = &object.corners[size_t(f) * 3];
        for (int k = 0; k < 3; ++k) c[k] = Orv_GetObjectFaceVertex(ref, f, k);
        Orv_CompPlaneEqn(object.normals[size_t(f)], object.offsets[size_t(f)], c[0], c[1], c[2]);
      }
      RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
      if (!geometry) {
        built = false;
        break;
      }
      auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
          geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), size_t(faces) * 3));
      auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
          geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), size_t(faces)));
      if (!vertices || !indices) {
        rtcReleaseGeometry(geometry);
        built = false;
        break;
      }
      for (size_t i = 0; i < object.corners.size(); ++i) {
        vertices[i * 3] = object.corners[i].x;
        vertices[i * 3 + 1] = object.corners[i].y;
        vertices[i * 3 + 2] = object.corners[i].z;
        // Index i names vertex i, so face 2 uses vertices 6, 7 and 8 and Embree's primitive number
        // equals the host's face number.
        indices[i] = unsigned(i);
      }
      rtcSetGeometryIntersectFilterFunction(geometry, Filter);
      rtcCommitGeometry(geometry);
      // The number is taken before the push_back, so geometry g is m_Objects[g]. If the second of
      // three objects is skipped, the third becomes geometry 1 and m_ObjectIndex[1] is 2.
      rtcAttachGeometryByID(m_Scene, geometry, unsigned(m_Objects.size()));
      // The scene keeps its own reference once the geometry is attached, so this gives up just the
      // local one.
      rtcReleaseGeometry(geometry);
      m_Objects.push_back(std::move(object));
      m_ObjectIndex.push_back(o);
      m_FaceCount = int32_t(std::min<int64_t>(int64_t(m_FaceCount) + faces, std::numeric_limits<int32_t>::max()));
    }
    if (built) rtcCommitScene(m_Scene);
    // Embree reports failures through the device, so an error in the calls above surfaces here. A
    // scene with no accepted object also counts as not built.
    built = built && rtcGetDeviceError(device) == RTC_ERROR_NONE && !m_Objects.empty();
  } catch (const std::bad_alloc&) {
    built = false;
  }
  if (!built) {
    // Keep the validity the host gave: the scene will not build any better
    // before it changes.
    CloseLocked();
    m_Validity = validity;
  }
  return built;
}

// Intersect traces single rays, so the packet size N is 1 and slot 0 is the one to read and write.
void ORV_EmbreeAccel::Filter(const RTCFilterFunctionNArguments* args) {
  auto* query = reinterpret_cast<QueryContext*>(const_cast<RTCIntersectContext*>(args->context));
  const unsigned geometry = RTCHitN_geomID(args->hit, args->N, 0);
  const unsigned face = RTCHitN_primID(args->hit, args->N, 0);
  // Counts rejected candidates too. The count stays local to the query and is added to the shared
  // total once, after the trace.
  ++query->tests;
  bool keep = !(geometry == query->skipGeometry && face == query->skipFace);
  if (keep && query->excluded) keep = !(*query->excluded)[geometry];
  if (keep) {
    // Front faces only, the plane taken from the corners as the grid does.
    const float denom = query->accel->m_Objects[geometry].normals[face] % query->direction;
    // Strictly negative, so a face seen exactly edge-on is dropped along with back faces.
    keep = denom < 0.0f;
  }
  // Clearing the flag makes Embree carry on, so a rejected face does not hide those behind it.
  if (!keep) args->valid[0] = 0;
}

bool ORV_EmbreeAccel::Intersect(const ORV_Ray& ray, ORV_TraceContext& from, ORV_TraceContext& hit,
                                ORV_NameTable* exclusions) {
  // Held until the hit is filled in, since the lines after the trace still read m_Objects and the
  // object refs.
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  m_Rays.fetch_add(1, std::memory_order_relaxed);
  if (!m_Scene) return false;

  QueryContext query;
  rtcInitIntersectContext(&query.context);
  query.accel = this;
  query.direction = ray.m_Direction;
  if (from.m_ObjectName.Length() > 0) {
    // The first object of that name, as the grid finds it.
    for (int o = 0; o < m_ObjectRefs.Count(); ++o) {
      const char* name = Orv_GetObjectName(m_ObjectRefs[o]);
      if (!name || !from.m_ObjectName.Compare(name)) continue;
      const auto it = std::find(m_ObjectIndex.begin(), m_ObjectIndex.end(), o);
      // An object left out by Setup has no geometry to skip, and a negative face index would turn
      // into a huge unsigned one.
      if (it != m_ObjectIndex.end() && from.m_FaceIndex >= 0) {
        query.skipGeometry = unsigned(it - m_ObjectIndex.begin());
        query.skipFace = unsigned(from.m_FaceIndex);
      }
      break;
    }
  }
  // An empty exclude list (the usual global one) excludes nothing.
  std::vector<char> excluded;
  if (exclusions && (exclusions->m_Include || exclusions->Count() > 0)) {
    // Names are checked once per geometry here, so Filter reads a flag instead of comparing names
    // for each candidate. The vector must outlive the trace, as the query keeps a pointer to it.
    excluded.resize(m_Objects.size());
    for (size_t g = 0; g < m_Objects.size(); ++g)
      excluded[g] = char(exclusions->ExcludeObject(Orv_GetObjectName(m_Objects[g].ref)));
    query.excluded = &excluded;
  }

  RTCRayHit rayHit{};
  rayHit.ray.org_x = ray.m_Origin.x;
  rayHit.ray.org_y = ray.m_Origin.y;
  rayHit.ray.org_z = ray.m_Origin.z;
  rayHit.ray.dir_x = ray.m_Direction.x;
  rayHit.ray.dir_y = ray.m_Direction.y;
  rayHit.ray.dir_z = ray.m_Direction.z;
  // No offset from the origin is needed to avoid hitting the starting face again, because Filter
  // drops that face by number.
  rayHit.ray.tnear = 0.0f;
  rayHit.ray.tfar = std::numeric_limits<float>::infinity();
  rayHit.ray.mask = 0xffffffffu;
  // Embree leaves this untouched on a miss, and the zero from the initialiser would read as a hit
  // on geometry 0.
  rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(m_Scene, &query.context, &rayHit);
  m_Tests.fetch_add(query.tests, std::memory_order_relaxed);
  if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
  m_Hits.fetch_add(1, std::memory_order_relaxed);

  const Object& object = m_Objects[rayHit.hit.geomID];
  const ORV_Vector3* c = &object.corners[size_t(rayHit.hit.primID) * 3];
  // Embree shortens tfar to the hit's ray parameter, which is measured in lengths of the direction
  // vector.
  const float t = rayHit.ray.tfar;
  hit.m_ObjectName = Orv_GetObjectName(object.ref);
  hit.m_FaceIndex = int32_t(rayHit.hit.primID);
  hit.m_HitPoint = ray.PointAt(t);
  hit.m_BaryCoords = Orv_BaryCoords(c[0], c[1], c[2], hit.m_HitPoint);
  hit.m_Distance = t;
  return true;
}

float ORV_EmbreeAccel::GetEfficiency() {
  const double rays = GetRaysEvaluated();
  const double faces = m_FaceCount;
  if (rays == 0.0 || faces == 0.0) return 0.0f;
  // The share of ray-face pairs that needed no test: 100 rays, 50 faces and 500 tests give 1 - 500
  // / 5000, or 90 percent. Working in double keeps the product from overflowing.
  return float((1.0 - double(GetIntersectionTests()) / (rays * faces)) * 100.0);
}

ORV_String ORV_EmbreeAccel::GetLogText() {
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  ORV_String text;
  if (!m_Scene) return text;
  const char* rule = "=================================================\r\n";
  const struct {
    const char* format;
    int32_t value;
  } lines[] = {
      {"Objects:\t\t\t%d\r\n", int32_t(m_Objects.size())},
      {"Faces:\t\t\t%d\r\n", m_FaceCount},
      {"Rays Evaluated:\t\t%d\r\n", GetRaysEvaluated()},
      {"Intersection Tests:\t\t%d\r\n", GetIntersectionTests()},
      {"Ray Intersections:\t\t%d\r\n", GetRayIntersections()},
  };
  ORV_String line;
  text = "Ray-Trace Acceleration: Embree\r\n";
  text += rule;
  for (const auto& entry : lines) {
    line.Format(entry.format, entry.value);
    text += line;
  }
  text += rule;
  return text;
}
