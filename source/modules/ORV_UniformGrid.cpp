#include "modules/ORV_UniformGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <thread>

#include "environment/ORV_TraceContext.h"
#include "foundation/ORV_FaceRefList.h"
#include "foundation/ORV_NameTable.h"
#include "foundation/Orv_Triangle.h"
#include "modules/ORV_ProgressBar.h"
#include "modules/ORV_UniformGridModule.h"
#include "modules/Orv_SceneObjects.h"

// World corners of one face and the plane n.x + d = 0 through them.
struct ORV_UniformGrid::ORV_GridFace {
  ORV_Vector3 m_Corner[3];
  ORV_Vector3 m_Normal;
  float m_Offset;
};

// Counts a query in for its lifetime; waits while a rebuild runs.
class ORV_UniformGrid::ORV_ReadGuard {
 public:
  explicit ORV_ReadGuard(const ORV_UniformGrid& grid) : m_Stripe(ThreadStripe(grid.m_Stripes)) {
    for (;;) {
      m_Stripe.m_Readers.fetch_add(1, std::memory_order_seq_cst);
      if (!grid.m_Writing.load(std::memory_order_seq_cst)) break;
      m_Stripe.m_Readers.fetch_sub(1, std::memory_order_seq_cst);
      while (grid.m_Writing.load(std::memory_order_acquire)) std::this_thread::yield();
    }
  }
  ~ORV_ReadGuard() { m_Stripe.m_Readers.fetch_sub(1, std::memory_order_release); }
  ORV_GridStripe& Stripe() { return m_Stripe; }

 private:
  ORV_GridStripe& m_Stripe;
};

// Keeps queries out and waits for those running, then owns the grid.
class ORV_UniformGrid::ORV_WriteGuard {
 public:
  explicit ORV_WriteGuard(ORV_UniformGrid& grid) : m_Grid(grid), m_Lock(grid.m_WriteLock) {
    grid.m_Writing.store(true, std::memory_order_seq_cst);
    for (const ORV_GridStripe& stripe : grid.m_Stripes)
      while (stripe.m_Readers.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  }
  ~ORV_WriteGuard() { m_Grid.m_Writing.store(false, std::memory_order_release); }

 private:
  ORV_UniformGrid& m_Grid;
  std::lock_guard<std::mutex> m_Lock;
};

struct ORV_UniformGrid::ORV_VoxelHit {
  const ORV_FaceRef* m_Face = nullptr;
  float m_Distance = 1e10f;
  ORV_Vector3 m_Point;
  ORV_Vector3 m_BaryCoords;
};

// Per axis: the voxel, the step to the next one, the cell where the ray
// leaves, the distance to its next boundary and the distance across one
// voxel; and the rounding scale of a hit distance.
struct ORV_UniformGrid::ORV_GridWalk {
  int32_t cell[3], step[3], out[3];
  double next[3], delta[3];
  double scaleDistance = 0.0;
};

namespace {

// How far the scene bounds grow on every side.
constexpr float kBoundsMargin = 5.0f;
// A face is listed in every voxel whose box, grown by this fraction of the
// voxel's size plus kScaleMargin of the scene's largest coordinate, it
// touches. A face lying on a voxel plane is then listed on both sides of it,
// and the float rounding of the corners, the boxes and the hit point (which
// grows with the coordinates, not with the voxel) cannot decide on which side
// a hit is looked for.
constexpr float kVoxelMargin = 1e-4f;
constexpr float kScaleMargin = 1e-5f;
// A hit counts as inside a voxel up to this fraction of the distance along
// the ray beyond the voxel's exit (that distance counted from the start of
// the ray and at least the scene's largest coordinate): the float hit
// distance of a face carries a rounding that grows with the distance.
constexpr double kExitTolerance = 1e-5;

template <typename Real>
int32_t Truncate(Real value, int32_t resolution) {
  // Truncation toward zero, clamped into the grid.
  if (!(value > Real(0))) return 0;
  if (value >= Real(resolution)) return resolution - 1;
  return std::min(int32_t(value), resolution - 1);
}

// ORV_NameTable::ExcludeObject without making a string of the name: this
// runs for every object on every ray.
bool Excludes(const ORV_NameTable& names, const char* name) {
  bool listed = false;
  const bool emptyName = !name || !*name;
  for (const ORV_String& entry : names)
    if (entry.Length() == 0 ? emptyName : entry.Compare(name)) {
      listed = true;
      break;
    }
  return names.m_Include ? !listed : listed;
}

}  // namespace

ORV_UniformGrid::ORV_UniformGrid(ORV_UniformGridModule* module, ORV_System* system)
    : m_Module(module), m_System(system) {
  m_Validity.Set(0, -1);
  m_Bounds.SetEmpty();
}

ORV_UniformGrid::~ORV_UniformGrid() {
  ORV_WriteGuard guard(*this);
  CloseLocked();
}

ORV_UniformGrid::ORV_GridStripe& ORV_UniformGrid::ThreadStripe(ORV_GridStripe* stripes) {
  static std::atomic<unsigned> next{0};
  thread_local const unsigned index = next.fetch_add(1, std::memory_order_relaxed) % ORV_GRID_STRIPES;
  return stripes[index];
}

int32_t ORV_UniformGrid::SumStatistic(std::atomic<int64_t> ORV_GridStripe::*member) const {
  int64_t sum = 0;
  for (const ORV_GridStripe& stripe : m_Stripes) sum += (stripe.*member).load(std::memory_order_relaxed);
  return int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

void ORV_UniformGrid::ClearStatistics() {
  for (ORV_GridStripe& stripe : m_Stripes) {
    stripe.m_Rays.store(0, std::memory_order_relaxed);
    stripe.m_Tests.store(0, std::memory_order_relaxed);
    stripe.m_Hits.store(0, std::memory_order_relaxed);
  }
}

void ORV_UniformGrid::Close() {
  ORV_WriteGuard guard(*this);
  CloseLocked();
}

void ORV_UniformGrid::CloseLocked() {
  m_Voxels.clear();
  m_Voxels.shrink_to_fit();
  m_FaceRefs.clear();
  m_FaceRefs.shrink_to_fit();
  m_Faces.clear();
  m_Faces.shrink_to_fit();
  m_FaceStart.clear();
  m_VoxelCount = 0;
  m_FaceCount = 0;
  for (ORV_ObjectRef* ref : m_ObjectRefs) Orv_DeleteObjectRef(ref);
  m_ObjectRefs.Clear();
  // A closed grid holds for no time, so the next query builds it again.
  m_Validity.Set(0, -1);
  ClearStatistics();
}

bool ORV_UniformGrid::IsValid(int32_t time) {
  ORV_ReadGuard guard(*this);
  return m_Validity.Contains(time);
}

// ---------------------------------------------------------------------- setup

bool ORV_UniformGrid::Setup(int32_t time, ORV_NameTable* exclusions) {
  ORV_WriteGuard guard(*this);
  const std::unique_ptr<ORV_ProgressBar> box = Orv_CreateProgressBar(m_System);
  ORV_ProgressBar& progress = *box;
  progress.StartProgress("Ray Trace Acceleration", "Setting Up Uniform Spatial Subdivision", 0);

  CloseLocked();
  if (m_Module) {
    m_XResolution = m_Module->m_XResolution;
    m_YResolution = m_Module->m_YResolution;
    m_ZResolution = m_Module->m_ZResolution;
    m_ObjectSpace = m_Module->m_ObjectSpace;
  }
  m_XResolution = std::max(m_XResolution, 1);
  m_YResolution = std::max(m_YResolution, 1);
  m_ZResolution = std::max(m_ZResolution, 1);

  bool built = false;
  if (Orv_GetSceneObjects(m_System, time, m_ObjectRefs, m_Bounds, m_Validity)) {
    for (int a = 0; a < 3; ++a) {
      m_Bounds.m_Min[a] -= kBoundsMargin;
      m_Bounds.m_Max[a] += kBoundsMargin;
    }
    if (m_ObjectRefs.Count() > 0 && m_ObjectRefs.Count() <= ORV_GRID_MAXOBJECTS) {
      if (!m_ObjectSpace)
        for (ORV_ObjectRef* ref : m_ObjectRefs)
          if (ref) Orv_SetObjectWorldSpace(ref);
      try {
        built = BuildVoxels(progress) && FillVoxels(exclusions, progress);
      } catch (const std::bad_alloc&) {
        built = false;
      }
    }
  }
  if (!built) {
    // Keep the validity the host gave: the scene will not build any better
    // before it changes.
    const ORV_Interval validity = m_Validity;
    CloseLocked();
    m_Validity = validity;
  }
  progress.EndProgress();
  return built;
}

bool ORV_UniformGrid::BuildVoxels(ORV_ProgressBar& progress) {
  const int32_t resolution[3] = {m_XResolution, m_YResolution, m_ZResolution};
  for (int a = 0; a < 3; ++a) {
    m_VoxelSize[a] = (m_Bounds.m_Max[a] - m_Bounds.m_Min[a]) / float(resolution[a]);
    // Zero extent, or no bounds at all (every reference without a mesh).
    if (!(m_VoxelSize[a] > 0.0f) || !std::isfinite(m_VoxelSize[a])) return false;
    m_InvVoxelSize[a] = 1.0f / m_VoxelSize[a];
  }
  float scale = 0.0f;
  for (int a = 0; a < 3; ++a) scale = std::max({scale, std::fabs(m_Bounds.m_Min[a]), std::fabs(m_Bounds.m_Max[a])});
  for (int a = 0; a < 3; ++a) m_ListMargin[a] = m_VoxelSize[a] * kVoxelMargin + scale * kScaleMargin;
  m_ScaleDistance = scale;
  const int64_t count = int64_t(m_XResolution) * m_YResolution * m_ZResolution;
  if (count > std::numeric_limits<int32_t>::max()) return false;
  m_Voxels.assign(size_t(count), ORV_Voxel());
  m_VoxelCount = int32_t(count);
  // The voxel boxes follow from the index: nothing more to lay out.
  progress.SetPercent(100);
  return true;
}

ORV_BoundBox ORV_UniformGrid::GetVoxelBox(int32_t i, int32_t j, int32_t k) const {
  const ORV_Vector3& lo = m_Bounds.m_Min;
  return ORV_BoundBox(
      ORV_Vector3(lo.x + float(i) * m_VoxelSize[0], lo.y + float(j) * m_VoxelSize[1], lo.z + float(k) * m_VoxelSize[2]),
      ORV_Vector3(lo.x + float(i + 1) * m_VoxelSize[0], lo.y + float(j + 1) * m_VoxelSize[1],
                  lo.z + float(k + 1) * m_VoxelSize[2]));
}

ORV_BoundBox ORV_UniformGrid::GetListBox(int32_t i, int32_t j, int32_t k) const {
  ORV_BoundBox box = GetVoxelBox(i, j, k);
  for (int a = 0; a < 3; ++a) {
    box.m_Min[a] -= m_ListMargin[a];
    box.m_Max[a] += m_ListMargin[a];
  }
  return box;
}

bool ORV_UniformGrid::FillVoxels(ORV_NameTable* exclusions, ORV_ProgressBar& progress) {
  progress.StartProgress("Ray Trace Acceleration", "Preparing Environment For Acceleration", 0);
  const int objects = m_ObjectRefs.Count();

  // The world corners and plane of every face of every object that takes part.
  m_FaceStart.assign(size_t(objects), -1);
  int64_t faces = 0;
  for (int o = 0; o < objects; ++o) {
    const ORV_ObjectRef* ref = m_ObjectRefs[o];
    const char* name = Orv_GetObjectName(ref);
    if (!name) continue;
    if (exclusions && exclusions->ExcludeObject(name)) continue;
    m_FaceStart[size_t(o)] = faces;
    faces += Orv_GetObjectFaceCount(ref);
  }
  m_Faces.resize(size_t(faces));
  m_FaceCount = int32_t(std::min<int64_t>(faces, std::numeric_limits<int32_t>::max()));
  for (int o = 0; o < objects; ++o) {
    if (m_FaceStart[size_t(o)] < 0) continue;
    const ORV_ObjectRef* ref = m_ObjectRefs[o];
    ORV_GridFace* face = &m_Faces[size_t(m_FaceStart[size_t(o)])];
    for (int f = 0; f < Orv_GetObjectFaceCount(ref); ++f, ++face) {
      for (int k = 0; k < 3; ++k) face->m_Corner[k] = Orv_GetObjectFaceVertex(ref, f, k);
      Orv_CompPlaneEqn(face->m_Normal, face->m_Offset, face->m_Corner[0], face->m_Corner[1], face->m_Corner[2]);
    }
  }

  // Two passes over the faces' voxel ranges: count the references of every
  // voxel, then place them, so each voxel's run is contiguous.
  const int32_t resolution[3] = {m_XResolution, m_YResolution, m_ZResolution};
  auto forEachOverlap = [&](auto&& visit) {
    for (int o = 0; o < objects; ++o) {
      if (m_FaceStart[size_t(o)] < 0) continue;
      const int count = Orv_GetObjectFaceCount(m_ObjectRefs[o]);
      const ORV_GridFace* face = &m_Faces[size_t(m_FaceStart[size_t(o)])];
      for (int f = 0; f < count; ++f, ++face) {
        int32_t first[3], last[3];
        for (int a = 0; a < 3; ++a) {
          float lo = face->m_Corner[0][a], hi = lo;
          for (int k = 1; k < 3; ++k) {
            lo = std::min(lo, face->m_Corner[k][a]);
            hi = std::max(hi, face->m_Corner[k][a]);
          }
          first[a] = Truncate((lo - m_ListMargin[a] - m_Bounds.m_Min[a]) * m_InvVoxelSize[a], resolution[a]);
          last[a] = Truncate((hi + m_ListMargin[a] - m_Bounds.m_Min[a]) * m_InvVoxelSize[a], resolution[a]);
        }
        for (int32_t i = first[0]; i <= last[0]; ++i)
          for (int32_t j = first[1]; j <= last[1]; ++j)
            for (int32_t k = first[2]; k <= last[2]; ++k) {
              ORV_Voxel& voxel = m_Voxels[size_t(VoxelIndex(i, j, k))];
              if (GetListBox(i, j, k).ContainsTri(face->m_Corner[0], face->m_Corner[1], face->m_Corner[2]))
                visit(voxel, o, f);
            }
      }
      progress.SetPercent(int(int64_t(o + 1) * 50 / objects));
    }
  };

  forEachOverlap([](ORV_Voxel& voxel, int, int) { ++voxel.m_Count; });
  int64_t total = 0;
  for (ORV_Voxel& voxel : m_Voxels) {
    voxel.m_First = total;
    total += voxel.m_Count;
    voxel.m_Count = 0;
  }
  m_FaceRefs.resize(size_t(total));
  forEachOverlap([this](ORV_Voxel& voxel, int o, int f) {
    m_FaceRefs[size_t(voxel.m_First + voxel.m_Count++)] = ORV_FaceRef(int16_t(o), f);
  });
  progress.SetPercent(100);
  return true;
}

// ------------------------------------------------------------------ queries

int ORV_UniformGrid::FindObject(const ORV_String& name) const {
  for (int o = 0; o < m_ObjectRefs.Count(); ++o) {
    const char* object = Orv_GetObjectName(m_ObjectRefs[o]);
    if (object && name.Compare(object)) return o;
  }
  return -1;
}

bool ORV_UniformGrid::TestVoxel(const ORV_Voxel& voxel, const ORV_Ray& ray, ORV_FaceRefList& skip, bool useSkip,
                                float exitDistance, ORV_VoxelHit& best, int32_t& tests, int32_t& hits) const {
  bool found = false;
  const ORV_FaceRef* refs = m_FaceRefs.data() + voxel.m_First;
  for (int32_t i = 0; i < voxel.m_Count; ++i) {
    const ORV_FaceRef& ref = refs[i];
    if (useSkip && skip.SkipFace(ref)) continue;
    ++tests;
    const ORV_GridFace& face = m_Faces[size_t(m_FaceStart[size_t(ref.m_Object)] + ref.m_Face)];
    const float denom = face.m_Normal % ray.m_Direction;
    if (!(denom < 0.0f)) continue;  // back face, parallel or degenerate
    const float t = -(face.m_Normal % ray.m_Origin + face.m_Offset) / denom;
    if (!(t >= 0.0f && t < best.m_Distance && t <= exitDistance)) continue;
    const ORV_Vector3 point = ray.PointAt(t);
    const ORV_Vector3 bc = Orv_BaryCoords(face.m_Corner[0], face.m_Corner[1], face.m_Corner[2], point);
    if (!Orv_ValidBaryCoords(bc)) continue;
    ++hits;
    best.m_Face = &ref;
    best.m_Distance = t;
    best.m_Point = point;
    best.m_BaryCoords = bc;
    found = true;
  }
  return found;
}

void ORV_UniformGrid::FillSkipList(const ORV_TraceContext& from, ORV_NameTable* exclusions,
                                   ORV_FaceRefList& skip) const {
  if (from.m_ObjectName.Length() > 0) {
    const int object = FindObject(from.m_ObjectName);
    if (object >= 0) skip.Append(ORV_FaceRef(int16_t(object), from.m_FaceIndex));
  }
  // An empty exclude list (the usual global one) excludes nothing.
  if (exclusions && (exclusions->m_Include || exclusions->Count() > 0)) {
    for (int obj = 0; obj < m_ObjectRefs.Count(); ++obj) {
      const char* name = Orv_GetObjectName(m_ObjectRefs[obj]);
      if (name && Excludes(*exclusions, name))
        skip.Append(ORV_FaceRef(int16_t(obj), ORV_FaceRef::ORV_FACEREF_ALLFACES));
    }
  }
}

bool ORV_UniformGrid::StartWalk(const ORV_Ray& ray, float t0, ORV_GridWalk& walk) const {
  const ORV_Vector3& o = ray.m_Origin;
  const ORV_Vector3& d = ray.m_Direction;
  // The walk's start: the voxel of the entry point and, per axis, the distance
  // to its next boundary, the distance across one voxel and where it leaves.
  // The walk runs in double: summed in float, its boundary distances drift by
  // rounding that grows with the distance from the ray's origin, and a hit on
  // a voxel plane would be looked for in the wrong voxel.
  const int32_t resolution[3] = {m_XResolution, m_YResolution, m_ZResolution};
  int32_t(&cell)[3] = walk.cell;
  int32_t(&step)[3] = walk.step;
  int32_t(&out)[3] = walk.out;
  double(&next)[3] = walk.next;
  double(&delta)[3] = walk.delta;
  double minDelta = std::numeric_limits<double>::infinity();
  float maxDirection = 0.0f;
  for (int a = 0; a < 3; ++a) {
    const double lo = m_Bounds.m_Min[a], size = m_VoxelSize[a], da = d[a];
    const double pa = double(o[a]) + double(t0) * da;
    cell[a] = Truncate((pa - lo) / size, resolution[a]);
    maxDirection = std::max(maxDirection, std::fabs(d[a]));
    if (d[a] != 0.0f) {
      const double inverse = 1.0 / da;
      step[a] = d[a] > 0.0f ? 1 : -1;
      out[a] = d[a] > 0.0f ? resolution[a] : -1;
      next[a] = (lo + double(cell[a] + (d[a] > 0.0f ? 1 : 0)) * size - double(o[a])) * inverse;
      delta[a] = size * std::fabs(inverse);
    } else {
      step[a] = 0;
      out[a] = -2;
      next[a] = std::numeric_limits<double>::infinity();
      delta[a] = std::numeric_limits<double>::infinity();
    }
    minDelta = std::min(minDelta, delta[a]);
  }
  if (!std::isfinite(minDelta)) return false;
  // The rounding of a float hit distance: relative to the distance travelled,
  // and never below that of the scene's coordinates.
  walk.scaleDistance = double(m_ScaleDistance) / double(maxDirection);
  return true;
}

bool ORV_UniformGrid::Intersect(const ORV_Ray& ray, ORV_TraceContext& from, ORV_TraceContext& hit,
                                ORV_NameTable* exclusions) {
  ORV_ReadGuard guard(*this);
  ORV_GridStripe& stripe = guard.Stripe();
  stripe.m_Rays.fetch_add(1, std::memory_order_relaxed);
  if (m_VoxelCount == 0) return false;

  const ORV_Vector3& o = ray.m_Origin;
  float t0 = 0.0f;
  const bool inside = o.x >= m_Bounds.m_Min.x && o.x <= m_Bounds.m_Max.x && o.y >= m_Bounds.m_Min.y &&
                      o.y <= m_Bounds.m_Max.y && o.z >= m_Bounds.m_Min.z && o.z <= m_Bounds.m_Max.z;
  if (!inside) {
    float tNear = 0.0f, tFar = 0.0f;
    if (!m_Bounds.RayIntersect(ray, tNear, tFar)) return false;
    t0 = std::max(tNear, 0.0f);
  }

  ORV_FaceRefList skip;
  FillSkipList(from, exclusions, skip);
  const bool useSkip = skip.Count() > 0;

  ORV_GridWalk walk;
  if (!StartWalk(ray, t0, walk)) return false;  // a ray of zero direction

  int32_t tests = 0, hits = 0;
  ORV_VoxelHit best;
  bool found = false;
  for (;;) {
    const int32_t index = VoxelIndex(walk.cell[0], walk.cell[1], walk.cell[2]);
    if (index < 0 || index >= m_VoxelCount) break;
    const int axis =
        walk.next[0] < walk.next[1] ? (walk.next[0] < walk.next[2] ? 0 : 2) : (walk.next[1] < walk.next[2] ? 1 : 2);
    const ORV_Voxel& voxel = m_Voxels[size_t(index)];
    if (voxel.m_Count > 0) {
      const double exit = walk.next[axis];
      const float limit = float(exit + kExitTolerance * (std::fabs(exit) + walk.scaleDistance));
      if (TestVoxel(voxel, ray, skip, useSkip, limit, best, tests, hits)) {
        found = true;
        break;
      }
    }
    walk.cell[axis] += walk.step[axis];
    if (walk.cell[axis] == walk.out[axis]) break;
    walk.next[axis] += walk.delta[axis];
  }
  if (tests) stripe.m_Tests.fetch_add(tests, std::memory_order_relaxed);
  if (hits) stripe.m_Hits.fetch_add(hits, std::memory_order_relaxed);
  if (!found) return false;

  hit.m_ObjectName = Orv_GetObjectName(m_ObjectRefs[best.m_Face->m_Object]);
  hit.m_FaceIndex = best.m_Face->m_Face;
  hit.m_BaryCoords = best.m_BaryCoords;
  hit.m_HitPoint = best.m_Point;
  hit.m_Distance = best.m_Distance;
  return true;
}

// -------------------------------------------------------------- statistics

float ORV_UniformGrid::GetEfficiency() {
  const double rays = GetRaysEvaluated();
  const double faces = m_FaceCount;
  if (rays == 0.0 || faces == 0.0) return 0.0f;
  return float((1.0 - double(GetIntersectionTests()) / (rays * faces)) * 100.0);
}

ORV_String ORV_UniformGrid::GetLogText() {
  ORV_ReadGuard guard(*this);
  ORV_String text;
  if (m_VoxelCount == 0) return text;
  int32_t empty = 0, most = 0;
  for (const ORV_Voxel& voxel : m_Voxels) {
    if (voxel.m_Count == 0) ++empty;
    most = std::max(most, voxel.m_Count);
  }
  const int32_t rays = GetRaysEvaluated(), tests = GetIntersectionTests(), hits = GetRayIntersections();
  // Faces times rays passes 32 bits on large scenes.
  const long long possible = (long long)m_FaceCount * (long long)rays;
  const char* rule = "=================================================\r\n";
  const struct {
    const char* format;
    int32_t value;
  } lines[] = {
      {"Objects:\t\t\t%d\r\n", m_ObjectRefs.Count()},
      {"Faces:\t\t\t%d\r\n", m_FaceCount},
      {"Width Subdivisions:\t\t%d\r\n", m_XResolution},
      {"Height Subdivisions:\t%d\r\n", m_YResolution},
      {"Depth Subdivisions:\t\t%d\r\n", m_ZResolution},
      {"Total Voxels:\t\t%d\r\n", m_VoxelCount},
      {"Empty Voxels:\t\t%d\r\n", empty},
      {"Max Voxel Faces:\t\t%d\r\n", most},
      {"Rays Evaluated:\t\t%d\r\n", rays},
      {"Intersection Tests:\t\t%d\r\n", tests},
      {"Ray Intersections:\t\t%d\r\n", hits},
  };
  ORV_String line;
  text = "Ray-Trace Accelaration: Uniform Space Subdivision\r\n";
  text += rule;
  for (const auto& entry : lines) {
    line.Format(entry.format, entry.value);
    text += line;
  }
  if (tests != 0) {
    const double efficiency = possible > 0 ? (1.0 - double(tests) / double(possible)) * 100.0 : 0.0;
    line.Format("Acceleration Efficiency:\t%.5g %% (%d Tests / %lld Possible)\r\n", efficiency, tests, possible);
    text += line;
  }
  text += rule;
  return text;
}
