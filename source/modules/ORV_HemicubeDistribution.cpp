#include "modules/ORV_HemicubeDistribution.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <set>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "foundation/ORV_Color3.h"
#include "foundation/Orv_Triangle.h"
#include "modules/ORV_SolveProgress.h"
#include "modules/ORV_SystemState.h"
#include "modules/Orv_DeltaFormFactors.h"
#include "modules/Orv_DistributeSpecular.h"
#include "modules/Orv_HemicubeFaces.h"
#include "modules/Orv_PolygonFormFactor.h"
#include "platform/ORV_ThreadPool.h"
#include "platform/Orv_Rand.h"

namespace {

// Barycentric blend of the patch's corner positions or normals at ORV_CENTERBC.
ORV_Vector3 PatchCentre(const ORV_Patch* p) {
  return p->m_Vertex[0]->m_Position * ORV_CENTERBC.x + p->m_Vertex[1]->m_Position * ORV_CENTERBC.y +
         p->m_Vertex[2]->m_Position * ORV_CENTERBC.z;
}

ORV_Vector3 PatchNormal(const ORV_Patch* p) {
  return p->m_Vertex[0]->m_Normal * ORV_CENTERBC.x + p->m_Vertex[1]->m_Normal * ORV_CENTERBC.y +
         p->m_Vertex[2]->m_Normal * ORV_CENTERBC.z;
}

// A colour's power as one figure: the mean of its channels.
float Power(const ORV_Color3& c) { return (c.r + c.g + c.b) / 3.0f; }

bool HasCorners(const ORV_Patch* p) { return p && p->m_Vertex[0] && p->m_Vertex[1] && p->m_Vertex[2]; }

void SetStatus(ORV_System* system, const char* text) {
  if (ORV_SolveProgress* progress = Orv_GetSolveProgress(system)) progress->SetStatusText(text);
}

// A component of the random turn: 2 * rand / ORV_RAND_MAX - 1, in [-1, 1].
float RandomComponent() { return 2.0f * static_cast<float>(Orv_Rand()) / static_cast<float>(ORV_RAND_MAX) - 1.0f; }

ORV_Vector3 ElementCentre(const ORV_Element* e) {
  return (e->m_Vertex[0]->m_Position + e->m_Vertex[1]->m_Position + e->m_Vertex[2]->m_Position) * (1.0f / 3.0f);
}

bool HasCorners(const ORV_Element* e) { return e && e->m_Vertex[0] && e->m_Vertex[1] && e->m_Vertex[2]; }

// An element that has received light in this calculation.
bool IsLit(const ORV_Element* e) { return HasCorners(e) && e->m_Lit && !e->m_Hidden && !e->IsDead(); }

// Whether a shooter sends from its lit elements only: it holds received
// light (not its own emission), and some of its elements have received
// none (a floor patch reaching under a block, or in a shadow no shot has
// reached yet), so its energy lies on the others.
// The most lit elements a shooter sends from one by one.
constexpr std::ptrdiff_t kMaxShootingParts = 8;

bool ShootsFromLitPart(const ORV_Patch* p) {
  if ((p->m_State & ORV_PATCH_DIRECTSOURCE) || p->m_Elements.Count() < 2) return false;
  bool lit = false, unlit = false;
  for (const ORV_Element* e : p->m_Elements) {
    if (IsLit(e))
      lit = true;
    else if (HasCorners(e) && !e->IsDead())
      unlit = true;
  }
  return lit && unlit;
}

// The hemicube's eye: the patch's centre, or, for a shooter that sends from
// its lit part, the centre of the lit element nearest that part's centroid
// (the patch's centre may lie under the block).
ORV_Vector3 ShootingEye(const ORV_Patch* p) {
  if (!ShootsFromLitPart(p)) return PatchCentre(p);
  ORV_Vector3 centroid(0.0f, 0.0f, 0.0f);
  float area = 0.0f;
  for (const ORV_Element* e : p->m_Elements)
    if (IsLit(e)) {
      centroid += ElementCentre(e) * e->m_Area;
      area += e->m_Area;
    }
  centroid *= 1.0f / area;
  ORV_Vector3 eye = PatchCentre(p);
  float nearest = -1.0f;
  for (const ORV_Element* e : p->m_Elements)
    if (IsLit(e)) {
      const float d = (ElementCentre(e) - centroid).Magnitude();
      if (nearest < 0.0f || d < nearest) {
        nearest = d;
        eye = ElementCentre(e);
      }
    }
  return eye;
}

// Fills the running sums of every unfolded row of a quadrant table: entry
// (i, c) of a row of 2h + 1 sums holds the first c pixels of row i.
void FillRowSums(float* sums, const float* table, int32_t h) {
  for (int32_t i = 0; i < h; ++i) {
    float* row = sums + static_cast<size_t>(i) * (2 * h + 1);
    row[0] = 0.0f;
    const float* quadrant = table + static_cast<size_t>(i) * h;
    for (int32_t x = 0; x < 2 * h; ++x) row[x + 1] = row[x] + quadrant[Orv_FoldHemicubeIndex(x, h)];
  }
}

// The largest distance of a triangle's corner from its centroid.
float TriangleSize(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, const ORV_Vector3& centroid) {
  return std::max({(a - centroid).Magnitude(), (b - centroid).Magnitude(), (c - centroid).Magnitude()});
}

// A triangle within this many times its size of the other one of a shot is
// averaged over a subdivision: the factor changes too much across it for a
// rule on its corners and centre.
constexpr float kNearSize = 3.0f;

// The divisions a side for a triangle of the size at the distance.
int Divisions(float size, float distance) {
  return distance * ORV_TRIANGLEFACTOR_MAXDIVISIONS > kNearSize * size
             ? std::max(static_cast<int>(std::ceil(kNearSize * size / distance)), 1)
             : ORV_TRIANGLEFACTOR_MAXDIVISIONS;
}

// How far a vertex in the shooter's plane is moved into its element before
// the factor is taken: there the factor jumps at the shooter's edges, and
// the element sees the limit from its inside.
constexpr double kPlanePull = 1e-4;
// Heights above the shooter's plane below this share of its size count as in it.
constexpr float kPlaneTolerance = 1e-5f;

// Rows of the five faces stacked in one buffer: the top face, then the four
// sides.
int32_t StackedRows(int32_t fullRes, int32_t halfRes) { return fullRes + 4 * halfRes; }
int32_t FirstStackedRow(int face, int32_t fullRes, int32_t halfRes) {
  return face == 0 ? 0 : fullRes + (face - 1) * halfRes;
}

// Judges the point samples of one face in drawing order. A sample is seen
// where the face shows nothing, or nothing nearer (neighbours in the
// sample's own plane reach the same depth but for rounding), unless a sample
// in the very same place came first: of two coincident polygons the one
// drawn first keeps what they cover, as on the pixels.
class SampleJudge {
 public:
  bool Seen(const ORV_HemicubeRaster::PointSample& s, uint32_t shown, float depth) {
    const Middle middle{std::bit_cast<uint32_t>(s.middle[0]), std::bit_cast<uint32_t>(s.middle[1]),
                        std::bit_cast<uint32_t>(s.middle[2])};
    if (!m_Middles.insert(middle).second) return false;
    return shown == ORV_INDEXBUFFER_EMPTY || shown == static_cast<uint32_t>(s.element) ||
           s.depth <= depth + 1e-6f * std::fabs(depth);
  }

 private:
  using Middle = std::array<uint32_t, 3>;
  std::set<Middle> m_Middles;
};

// The fewest elements a drawing chunk gets: fewer do not pay for the merge.
constexpr int32_t kChunkElements = 1000;

// Calls f(begin, end) for parts [begin, end) that cover [0, count) on the
// pool's threads, each of at least grain indices.
template <class F>
void ForEachRange(ORV_ThreadPool& pool, size_t count, size_t grain, F&& f) {
  const size_t parts = std::clamp<size_t>(count / grain, 1, static_cast<size_t>(pool.GetThreadCount()) * 8);
  pool.Run(static_cast<int32_t>(parts), [&](int32_t part) {
    f(count * static_cast<size_t>(part) / parts, count * static_cast<size_t>(part + 1) / parts);
  });
}

// Calls f(i) for every i in [0, count) on the pool's threads, in parts of at
// least grain indices.
template <class F>
void ForEachIndex(ORV_ThreadPool& pool, size_t count, size_t grain, F&& f) {
  ForEachRange(pool, count, grain, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) f(i);
  });
}

// Calls f(item, k, i) for the i-th of the items that a table of groups
// gives out in turn, the k-th of its group item, on the pool's threads: group
// g holds items [g.*first, g.*first + count(g)), the firsts rising with g.
// Groups of any size share the work evenly.
template <class Group, class Count, class F>
void ForEachGroupItem(ORV_ThreadPool& pool, std::vector<Group>& groups, int32_t Group::*first, size_t items,
                      size_t grain, Count&& count, F&& f) {
  ForEachRange(pool, items, grain, [&](size_t begin, size_t end) {
    if (begin >= end) return;
    // The last group starting at or before begin holds it.
    auto g = std::upper_bound(groups.begin(), groups.end(), static_cast<int32_t>(begin),
                              [first](int32_t i, const Group& group) { return i < group.*first; });
    --g;
    for (size_t i = begin; i < end; ++i) {
      while (static_cast<int32_t>(i) >= (*g).*first + count(*g)) ++g;
      f(*g, static_cast<int32_t>(i) - (*g).*first, i);
    }
  });
}

}  // namespace

// The shooting triangle: its corners, its plane and the centre the
// facing test looks at.
struct ORV_HemicubeDistribution::ShooterShape {
  ORV_Vector3 corner[3];
  ORV_Vector3 centre;    // the hemicube's eye point
  ORV_Vector3 centroid;  // of the corners
  ORV_Vector3 normal;    // of the triangle, on the side it shoots to
  float size = 0.0f;     // TriangleSize
  float area = 0.0f;
  float planeTolerance = 0.0f;
};

// A triangle the shot sends from, and how much more than the patch's
// unshot exitance it sends.
struct ORV_HemicubeDistribution::ShootingPart {
  ShooterShape shape;
  float scale = 1.0f;
};

ORV_HemicubeDistribution::~ORV_HemicubeDistribution() { FreeBuffers(); }

void ORV_HemicubeDistribution::SetResolution(int32_t r) {
  if (r < ORV_HEMICUBE_MINRESOLUTION) r = ORV_HEMICUBE_MINRESOLUTION;
  if ((r & ~1) == m_FullRes && r / 2 == m_HalfRes) return;
  m_FullRes = r & ~1;
  m_HalfRes = r / 2;
  // The buffers are sized for the resolution: an initialised worker starts
  // over at the new one (and is closed if that fails).
  if (IsInitialized()) Init(m_System);
}

bool ORV_HemicubeDistribution::IsInitialized() { return m_TopTable && m_SideTable; }

bool ORV_HemicubeDistribution::Init(ORV_System* system) {
  if (IsInitialized()) Close();
  m_System = system;
  m_State = system ? Orv_GetSystemState(system) : nullptr;
  const size_t quadrant = static_cast<size_t>(m_HalfRes) * static_cast<size_t>(m_HalfRes);
  m_TopTable = new (std::nothrow) float[quadrant];
  m_SideTable = new (std::nothrow) float[quadrant];
  const size_t rowSums = static_cast<size_t>(m_HalfRes) * static_cast<size_t>(2 * m_HalfRes + 1);
  m_TopRowSums = new (std::nothrow) float[rowSums];
  m_SideRowSums = new (std::nothrow) float[rowSums];
  if (!m_TopTable || !m_SideTable || !m_TopRowSums || !m_SideRowSums || !m_Raster.Init(m_FullRes, m_HalfRes) ||
      !m_ItemBuffer.CreateBuffer(m_FullRes, m_FullRes)) {
    Close();
    return false;
  }
  Orv_FillDeltaFormFactors(m_TopTable, m_SideTable, m_HalfRes);
  FillRowSums(m_TopRowSums, m_TopTable, m_HalfRes);
  FillRowSums(m_SideRowSums, m_SideTable, m_HalfRes);
  m_FaceRowSums = m_TopRowSums;
  return true;
}

void ORV_HemicubeDistribution::Close() { FreeBuffers(); }

void ORV_HemicubeDistribution::FreeBuffers() {
  delete[] m_TopTable;
  delete[] m_SideTable;
  delete[] m_TopRowSums;
  delete[] m_SideRowSums;
  m_Raster = ORV_HemicubeRaster();
  delete[] m_Factors;
  delete[] m_Coverage;
  m_TopTable = m_SideTable = nullptr;
  m_TopRowSums = m_SideRowSums = nullptr;
  m_FaceRowSums = nullptr;
  m_Factors = m_Coverage = nullptr;
  m_FactorCount = 0;
  m_ItemBuffer.DestroyBuffer();
  m_Parts.clear();
  m_ChunkBuffers.clear();
  m_Chunks = 0;
  for (std::vector<float>& coverage : m_FaceCoverage) coverage = {};
  m_RowRuns = {};
  m_Drawn = {};
  m_PatchShots = {};
  m_ListedFor = nullptr;
  m_ElementShots = {};
  m_Gathers = {};
  m_VertexFactors = {};
}

bool ORV_HemicubeDistribution::ResizeFactors(int32_t count) {
  if (count < 0) count = 0;
  if (count != m_FactorCount || !m_Factors || !m_Coverage) {
    delete[] m_Factors;
    delete[] m_Coverage;
    m_FactorCount = 0;
    m_Factors = new (std::nothrow) float[count > 0 ? count : 1];
    m_Coverage = new (std::nothrow) float[count > 0 ? count : 1];
    if (!m_Factors || !m_Coverage) {
      delete[] m_Factors;
      delete[] m_Coverage;
      m_Factors = m_Coverage = nullptr;
      return false;
    }
    m_FactorCount = count;
  }
  std::fill(m_Factors, m_Factors + m_FactorCount, 0.0f);
  std::fill(m_Coverage, m_Coverage + m_FactorCount, 0.0f);
  return true;
}

bool ORV_HemicubeDistribution::SetupFrame(const ORV_Vector3& centre, const ORV_Vector3& normal) {
  // The blend of corner normals is shorter than 1 on curved surfaces; the
  // cube's axis must be a unit vector or every face is widened.
  const float length = normal.Magnitude();
  if (!(length >= 1e-10f)) return false;
  const ORV_Vector3 n = normal * (1.0f / length);
  ORV_Vector3 u;
  for (;;) {
    ORV_Vector3 r;
    r.z = RandomComponent();
    r.y = RandomComponent();
    r.x = RandomComponent();
    u = n ^ r;
    if (u.Magnitude() >= 1e-10f) break;
  }
  u.Normalize();
  m_N = n;
  m_U = u;
  m_V = (n ^ u).Normalize();
  m_Centre = centre;
  return true;
}

void ORV_HemicubeDistribution::SetupFaceClipper(ORV_HemiClipper& clipper, int face, const ORV_Vector3& eye,
                                                const ORV_Vector3& u, const ORV_Vector3& v, const ORV_Vector3& n) {
  switch (face) {
    case 0: clipper.UpdateView(eye, u, v, n); break;
    case 1: clipper.UpdateView(eye, -u, -n, v); break;
    case 2: clipper.UpdateView(eye, u, -n, -v); break;
    case 3: clipper.UpdateView(eye, -v, -n, -u); break;
    default: clipper.UpdateView(eye, v, -n, u); break;
  }
}

void ORV_HemicubeDistribution::SetupFace(int face) {
  SetupFaceClipper(m_Clipper, face, m_Centre, m_U, m_V, m_N);
  m_FaceRows = GetFaceRows(face);
  m_FaceRowSums = face == 0 ? m_TopRowSums : m_SideRowSums;
}

void ORV_HemicubeDistribution::ClearFace() {
  m_ItemBuffer.Clear(0xFF, m_FaceRows);
  m_PointSamples.clear();
}

void ORV_HemicubeDistribution::DrawTriangle(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c,
                                            int32_t number) {
  if (m_Clipper.ClipTriangle(a, b, c, m_Polygon, number) >= 3) ScanConvert(m_Polygon);
}

void ORV_HemicubeDistribution::ScanConvert(const ORV_ScanPolygon& poly) {
  if (!m_ItemBuffer.IsAllocated()) return;
  const uint32_t element = static_cast<uint32_t>(poly.m_Element);
  const bool counted = m_Coverage && m_FaceRowSums && element < static_cast<uint32_t>(m_FactorCount);
  m_Raster.SetTarget(m_ItemBuffer.GetElements(), m_ItemBuffer.GetDepths(), m_ItemBuffer.GetWidth(),
                     std::min(m_FaceRows, m_ItemBuffer.GetHeight()), counted ? m_FaceRowSums : nullptr);
  m_Raster.SetPointSamples(counted ? &m_PointSamples : nullptr);
  const float covered = m_Raster.Scan(poly);
  if (counted) m_Coverage[element] += covered;
}

void ORV_HemicubeDistribution::ResolvePointSamples() {
  const size_t width = static_cast<size_t>(m_ItemBuffer.GetWidth());
  const uint32_t* items = m_ItemBuffer.GetElements();
  const float* depths = m_ItemBuffer.GetDepths();
  SampleJudge judge;
  for (const PointSample& s : m_PointSamples) {
    const size_t i = static_cast<size_t>(s.row) * width + static_cast<size_t>(s.column);
    m_Coverage[s.element] += s.weight;
    if (judge.Seen(s, items[i], depths[i])) m_Factors[s.element] += s.weight;
  }
  m_PointSamples.clear();
}

void ORV_HemicubeDistribution::AddFaceFactors(int face) {
  if (!m_Factors || !m_TopTable || !m_SideTable || !m_ItemBuffer.IsAllocated()) return;
  const float* table = face == 0 ? m_TopTable : m_SideTable;
  const int32_t rows = std::min(GetFaceRows(face), m_ItemBuffer.GetHeight());
  const int32_t columns = m_ItemBuffer.GetWidth();
  const int32_t h = m_HalfRes;
  const uint32_t count = static_cast<uint32_t>(m_FactorCount);
  const uint32_t* items = m_ItemBuffer.GetElements();
  for (int32_t y = 0; y < rows; ++y) {
    const float* tableRow = table + static_cast<size_t>(Orv_FoldHemicubeIndex(y, h)) * h;
    const uint32_t* itemRow = items + static_cast<size_t>(y) * columns;
    // Neighbouring pixels mostly show the same element: sum each run before
    // adding it. The row's two halves read the quadrant forwards and mirrored.
    uint32_t run = ORV_INDEXBUFFER_EMPTY;
    float sum = 0.0f;
    const int32_t end = std::min(columns, 2 * h);
    for (int32_t x = 0; x < end; ++x) {
      const uint32_t n = itemRow[x];
      if (n != run) {
        if (run < count) m_Factors[run] += sum;
        run = n;
        sum = 0.0f;
      }
      sum += tableRow[x < h ? x : 2 * h - 1 - x];
    }
    if (run < count) m_Factors[run] += sum;
  }
}

void ORV_HemicubeDistribution::ListShotPatches(const ORV_Environment& env, const ORV_Patch* shooter) {
  m_PatchShots.clear();
  m_ListedFor = nullptr;
  // Every patch in order with the number of its first element.
  int32_t number = 0;
  for (ORV_Instance* instance : env.m_Instances) {
    if (!instance) continue;
    // Objects the shooter excludes neither block nor receive.
    const bool excluded = shooter->CheckExclusion(instance->m_Name.GetText());
    for (ORV_Patch* p : instance->m_Patches) {
      if (!p) continue;
      m_PatchShots.push_back({p, number, excluded});
      number += p->m_Elements.Count();
    }
    m_State->DispatchMessages();
  }
  m_ListedFor = shooter;
}

void ORV_HemicubeDistribution::ListDrawnElements(const ORV_Patch* shooter, ORV_ThreadPool& pool) {
  // Where each patch's elements start among the drawn ones; then every
  // patch lists its own, moved into the current frame, on any thread.
  int32_t drawn = 0;
  for (PatchShot& patchShot : m_PatchShots) {
    patchShot.firstDrawn = drawn;
    if (!patchShot.excluded && patchShot.patch != shooter) drawn += patchShot.patch->m_Elements.Count();
  }
  m_Drawn.resize(static_cast<size_t>(drawn));
  const auto drawnCount = [shooter](const PatchShot& patchShot) {
    return patchShot.excluded || patchShot.patch == shooter ? 0 : patchShot.patch->m_Elements.Count();
  };
  ForEachGroupItem(pool, m_PatchShots, &PatchShot::firstDrawn, m_Drawn.size(), 1024, drawnCount,
                   [&](const PatchShot& patchShot, int32_t k, size_t i) {
                     DrawnElement& d = m_Drawn[i];
                     d.element = patchShot.patch->m_Elements[k];
                     d.number = patchShot.firstNumber + k;
                     TransformDrawnElement(d);
                   });
}

void ORV_HemicubeDistribution::TransformDrawnElement(DrawnElement& d) const {
  const ORV_Element* e = d.element;
  d.faces = 0;
  if (!e || !e->m_Vertex[0] || !e->m_Vertex[1] || !e->m_Vertex[2]) return;
  for (int k = 0; k < 3; ++k) {
    const ORV_Vector3 r = e->m_Vertex[k]->m_Position - m_Centre;
    d.corner[k] = ORV_Vector3(m_U % r, m_V % r, m_N % r);
  }
  d.faces = Orv_HemicubeFaces(d.corner);
}

bool ORV_HemicubeDistribution::PrepareParts(int32_t chunks) {
  if (chunks == m_Chunks) return true;
  m_Parts.clear();
  m_ChunkBuffers.clear();
  m_Chunks = 0;
  const int32_t rows = StackedRows(m_FullRes, m_HalfRes);
  for (int32_t k = 0; k < chunks; ++k) {
    auto buffer = std::make_unique<ORV_IndexBuffer>();
    if (!buffer->CreateBuffer(m_FullRes, rows)) return false;
    m_ChunkBuffers.push_back(std::move(buffer));
  }
  for (int32_t i = 0; i < chunks * 5; ++i) {
    auto part = std::make_unique<FacePart>();
    if (!part->raster.Init(m_FullRes, m_HalfRes)) return false;
    // A new buffer holds anything: its first drawing clears every row whole.
    part->extents.assign(static_cast<size_t>(GetFaceRows(i % 5)), RowExtent{0, m_FullRes});
    m_Parts.push_back(std::move(part));
  }
  m_RowRuns.resize(static_cast<size_t>(rows));
  m_Chunks = chunks;
  return true;
}

void ORV_HemicubeDistribution::DrawPart(int32_t chunk, int face) {
  FacePart& part = *m_Parts[static_cast<size_t>(chunk) * 5 + static_cast<size_t>(face)];
  ORV_IndexBuffer& buffer = *m_ChunkBuffers[static_cast<size_t>(chunk)];
  const int32_t rows = GetFaceRows(face);
  const size_t offset = static_cast<size_t>(FirstStackedRow(face, m_FullRes, m_HalfRes)) * m_FullRes;
  uint32_t* items = buffer.GetElements() + offset;
  float* depths = buffer.GetDepths() + offset;
  // Only what the last drawing wrote needs clearing: the rest stayed empty.
  for (int32_t r = 0; r < rows; ++r) {
    RowExtent& extent = part.extents[static_cast<size_t>(r)];
    const size_t row = static_cast<size_t>(r) * m_FullRes;
    if (extent.begin < extent.end) {
      std::fill(items + row + extent.begin, items + row + extent.end, ORV_INDEXBUFFER_EMPTY);
      std::fill(depths + row + extent.begin, depths + row + extent.end, ORV_INDEXBUFFER_FARDEPTH);
    }
    extent = {m_FullRes, 0};
  }
  SetupFaceClipper(part.clipper, face, ORV_Vector3(0.0f, 0.0f, 0.0f), ORV_Vector3(1.0f, 0.0f, 0.0f),
                   ORV_Vector3(0.0f, 1.0f, 0.0f), ORV_Vector3(0.0f, 0.0f, 1.0f));
  part.raster.SetTarget(items, depths, m_FullRes, rows, face == 0 ? m_TopRowSums : m_SideRowSums);
  part.samples.clear();
  part.raster.SetPointSamples(&part.samples);
  part.raster.SetRowExtents(part.extents.data());
  float* coverage = m_FaceCoverage[face].data();
  const uint32_t count = static_cast<uint32_t>(m_FactorCount);
  const size_t drawn = m_Drawn.size();
  const size_t end = drawn * static_cast<size_t>(chunk + 1) / static_cast<size_t>(m_Chunks);
  for (size_t i = drawn * static_cast<size_t>(chunk) / static_cast<size_t>(m_Chunks); i < end; ++i) {
    const DrawnElement& d = m_Drawn[i];
    if (!(d.faces & (1u << face)) ||
        part.clipper.ClipTriangle(d.corner[0], d.corner[1], d.corner[2], part.polygon, d.number) < 3)
      continue;
    const float covered = part.raster.Scan(part.polygon);
    if (static_cast<uint32_t>(d.number) < count) coverage[d.number] += covered;
  }
}

void ORV_HemicubeDistribution::NearestAt(size_t pixel, uint32_t& element, float& depth) const {
  element = m_ChunkBuffers[0]->GetElements()[pixel];
  depth = m_ChunkBuffers[0]->GetDepths()[pixel];
  for (int32_t k = 1; k < m_Chunks; ++k) {
    const ORV_IndexBuffer& chunk = *m_ChunkBuffers[static_cast<size_t>(k)];
    const float d = chunk.GetDepths()[pixel];
    if (d < depth) {
      depth = d;
      element = chunk.GetElements()[pixel];
    }
  }
}

void ORV_HemicubeDistribution::MergeRow(int32_t row) {
  const int32_t h = m_HalfRes;
  const int face = row < m_FullRes ? 0 : 1 + (row - m_FullRes) / h;
  const int32_t y = face == 0 ? row : (row - m_FullRes) % h;
  // A run's delta form factors from the row's running sums, as the raster
  // sums a span's: an element nothing hides gets a factor equal to its
  // coverage.
  const float* sums = (face == 0 ? m_TopRowSums : m_SideRowSums) +
                      static_cast<size_t>(Orv_FoldHemicubeIndex(y, h)) * static_cast<size_t>(2 * h + 1);
  const size_t start = static_cast<size_t>(row) * m_FullRes;
  const uint32_t count = static_cast<uint32_t>(m_FactorCount);
  std::vector<Run>& runs = m_RowRuns[static_cast<size_t>(row)];
  runs.clear();
  // Neighbouring pixels mostly show the same element: one run each. The
  // chunks' buffers are merged a tile of pixels at a time, each pixel
  // keeping the nearest element and, at equal depths, the earlier chunk's;
  // a chunk's row counts only where its drawing wrote (elsewhere it is
  // empty).
  constexpr int32_t kTile = 256;
  uint32_t merged[kTile];
  float nearest[kTile];
  uint32_t run = ORV_INDEXBUFFER_EMPTY;
  int32_t runStart = 0;
  for (int32_t x0 = 0; x0 < 2 * h; x0 += kTile) {
    const int32_t n = std::min(kTile, 2 * h - x0);
    const size_t first = start + static_cast<size_t>(x0);
    const uint32_t* items = m_ChunkBuffers[0]->GetElements() + first;
    if (m_Chunks > 1) {
      std::fill(merged, merged + n, ORV_INDEXBUFFER_EMPTY);
      std::fill(nearest, nearest + n, ORV_INDEXBUFFER_FARDEPTH);
      for (int32_t k = 0; k < m_Chunks; ++k) {
        const RowExtent& extent =
            m_Parts[static_cast<size_t>(k) * 5 + static_cast<size_t>(face)]->extents[static_cast<size_t>(y)];
        const int32_t begin = std::max(extent.begin - x0, 0), end = std::min(extent.end - x0, n);
        const ORV_IndexBuffer& chunk = *m_ChunkBuffers[static_cast<size_t>(k)];
        const uint32_t* chunkItems = chunk.GetElements() + first;
        const float* chunkDepths = chunk.GetDepths() + first;
        for (int32_t i = begin; i < end; ++i) {
          const bool nearer = chunkDepths[i] < nearest[i];
          nearest[i] = nearer ? chunkDepths[i] : nearest[i];
          merged[i] = nearer ? chunkItems[i] : merged[i];
        }
      }
      items = merged;
    }
    for (int32_t i = 0; i < n; ++i) {
      if (items[i] == run) continue;
      if (run < count) runs.push_back({run, sums[x0 + i] - sums[runStart]});
      run = items[i];
      runStart = x0 + i;
    }
  }
  if (run < count) runs.push_back({run, sums[static_cast<size_t>(2) * h] - sums[runStart]});
}

void ORV_HemicubeDistribution::ResolvePartSamples() {
  const uint32_t count = static_cast<uint32_t>(m_FactorCount);
  for (int face = 0; face < 5; ++face) {
    const size_t first = static_cast<size_t>(FirstStackedRow(face, m_FullRes, m_HalfRes));
    float* coverage = m_FaceCoverage[face].data();
    SampleJudge judge;
    for (int32_t chunk = 0; chunk < m_Chunks; ++chunk)
      for (const PointSample& s : m_Parts[static_cast<size_t>(chunk) * 5 + static_cast<size_t>(face)]->samples) {
        if (static_cast<uint32_t>(s.element) >= count) continue;
        const size_t i = (first + static_cast<size_t>(s.row)) * m_FullRes + static_cast<size_t>(s.column);
        uint32_t shown;
        float depth;
        NearestAt(i, shown, depth);
        coverage[s.element] += s.weight;
        if (judge.Seen(s, shown, depth)) m_Factors[s.element] += s.weight;
      }
  }
}

void ORV_HemicubeDistribution::ComputeFactors(ORV_Patch* shooter) {
  m_Shooter = shooter;
  m_ListedFor = nullptr;
  if (!IsInitialized() || !m_Factors) return;
  std::fill(m_Factors, m_Factors + m_FactorCount, 0.0f);
  if (m_Coverage) std::fill(m_Coverage, m_Coverage + m_FactorCount, 0.0f);
  ORV_Environment* env = m_State ? m_State->GetEnvironment() : nullptr;
  if (!env || !HasCorners(shooter)) return;
  const ORV_Vector3 eye = ShootingEye(shooter);
  if (!SetupFrame(eye, PatchNormal(shooter))) {
    // Degenerate shading normal: fall back to the triangle's own.
    if (!SetupFrame(eye, Orv_CalcGeometricNormal(shooter->m_Vertex[0]->m_Position, shooter->m_Vertex[1]->m_Position,
                                                 shooter->m_Vertex[2]->m_Position)))
      return;
  }
  try {
    const std::shared_ptr<ORV_ThreadPool> pool = m_State->GetThreadPool();
    ListShotPatches(*env, shooter);
    ListDrawnElements(shooter, *pool);
    const int32_t drawn = static_cast<int32_t>(m_Drawn.size());
    const int32_t chunks = std::clamp((pool->GetThreadCount() + 2) / 3, 1, std::max(drawn / kChunkElements, 1));
    if (!PrepareParts(chunks) && !PrepareParts(1)) return;
    for (std::vector<float>& coverage : m_FaceCoverage) coverage.resize(static_cast<size_t>(m_FactorCount));
    ForEachIndex(*pool, static_cast<size_t>(m_FactorCount), 16384, [this](size_t n) {
      for (std::vector<float>& coverage : m_FaceCoverage) coverage[n] = 0.0f;
    });
    pool->Run(m_Chunks * 5, [this](int32_t i) { DrawPart(i / 5, i % 5); });
    m_State->DispatchMessages();
    const int32_t rows = StackedRows(m_FullRes, m_HalfRes);
    ForEachIndex(*pool, static_cast<size_t>(rows), 16, [this](size_t r) { MergeRow(static_cast<int32_t>(r)); });
    // Faces in order, rows in order: the sums of one buffer drawn in order.
    for (const std::vector<Run>& runs : m_RowRuns)
      for (const Run& run : runs) m_Factors[run.element] += run.sum;
    ResolvePartSamples();
    ForEachIndex(*pool, static_cast<size_t>(m_FactorCount), 4096, [this](size_t n) {
      float coverage = m_Coverage[n];
      for (const std::vector<float>& face : m_FaceCoverage) coverage += face[n];
      m_Coverage[n] = coverage;
    });
  } catch (const std::bad_alloc&) {
    // Out of memory: the shot sees nothing rather than half a hemicube.
    std::fill(m_Factors, m_Factors + m_FactorCount, 0.0f);
    std::fill(m_Coverage, m_Coverage + m_FactorCount, 0.0f);
  }
}

void ORV_HemicubeDistribution::Distribute(ORV_Patch* shooter) {
  if (!IsInitialized() || !m_State || !HasCorners(shooter)) return;
  ORV_Environment* env = m_State->GetEnvironment();
  if (!env) return;
  if (m_FactorCount != env->m_NumElements || !m_Factors) {
    if (!ResizeFactors(env->m_NumElements)) return;
  }

  // Whether the shot also goes through the specular tracer.
  const bool specular = m_State->m_DoSpecular && (env->m_Flags & ORV_CRITERIA_SPECULAR) &&
                        !(m_State->m_SpecularDirectOnly && !(shooter->m_State & ORV_PATCH_DIRECTSOURCE));

  SetStatus(m_System, "Calculating Environment Factors...");
  ComputeFactors(shooter);

  SetStatus(m_System, "Distributing Diffuse Energy...");
  const ORV_Color3 source = m_State->m_SourceEnergy;
  ORV_Color3 unsentPower(0.0f, 0.0f, 0.0f);
  float capturedPower = 0.0f;  // of the shot, what reached a receiver
  for (const ShootingPart& part : ShootingParts(shooter)) {
    // Every part adds to the patches' unshot energy: the sum after the last
    // one is the shot's.
    unsentPower = ORV_Color3(0.0f, 0.0f, 0.0f);
    capturedPower += HandOut(part.shape, shooter, source * part.scale, unsentPower);
  }

  // Ambient term: the unsent energy spread over the environment.
  env->UpdateAmbient(unsentPower, Power(source) * shooter->m_Area, capturedPower);

  if (specular) {
    SetStatus(m_System, "Distributing Specular Energy...");
    DistributeSpecular(shooter);
  }

  SetStatus(m_System, "Calculating Global Illumination Step...");
}

ORV_HemicubeDistribution::ShooterShape ORV_HemicubeDistribution::MakeShape(const ORV_Vector3 (&corner)[3],
                                                                           const ORV_Vector3& facing,
                                                                           const ORV_Vector3& eye, float area) {
  ShooterShape shape;
  for (int k = 0; k < 3; ++k) shape.corner[k] = corner[k];
  shape.centre = eye;
  shape.centroid = (corner[0] + corner[1] + corner[2]) * (1.0f / 3.0f);
  shape.normal = Orv_CalcGeometricNormal(corner[0], corner[1], corner[2]);
  if (shape.normal % facing < 0.0f) shape.normal = -shape.normal;
  shape.size = TriangleSize(corner[0], corner[1], corner[2], shape.centroid);
  shape.area = area;
  shape.planeTolerance =
      kPlaneTolerance * std::max({(corner[1] - corner[0]).Magnitude(), (corner[2] - corner[1]).Magnitude(),
                                  (corner[0] - corner[2]).Magnitude()});
  return shape;
}

std::vector<ORV_HemicubeDistribution::ShootingPart> ORV_HemicubeDistribution::ShootingParts(const ORV_Patch* shooter) {
  const ORV_Vector3 eye = ShootingEye(shooter);
  const ORV_Vector3 facing = PatchNormal(shooter);
  std::vector<ShootingPart> parts;
  // Each part is a hand-out over every receiver: beyond a few lit elements
  // (a finely meshed patch) the whole patch sends, from the lit part's eye,
  // so that the shot's cost does not grow with the patch's elements.
  const auto lit = std::count_if(shooter->m_Elements.begin(), shooter->m_Elements.end(), IsLit);
  if (!ShootsFromLitPart(shooter) || lit > kMaxShootingParts) {
    const ORV_Vector3 corner[3] = {shooter->m_Vertex[0]->m_Position, shooter->m_Vertex[1]->m_Position,
                                   shooter->m_Vertex[2]->m_Position};
    parts.push_back({MakeShape(corner, facing, eye, shooter->m_Area), 1.0f});
    return parts;
  }
  // The patch's energy came in on its lit elements only: they send it all,
  // at the patch's exitance times its area over theirs.
  float litArea = 0.0f;
  for (const ORV_Element* e : shooter->m_Elements)
    if (IsLit(e)) {
      const ORV_Vector3 corner[3] = {e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position,
                                     e->m_Vertex[2]->m_Position};
      parts.push_back({MakeShape(corner, facing, eye, e->m_Area), 1.0f});
      litArea += e->m_Area;
    }
  for (ShootingPart& part : parts) part.scale = shooter->m_Area / litArea;
  return parts;
}
float ORV_HemicubeDistribution::HandOut(const ShooterShape& shape, ORV_Patch* shooter, const ORV_Color3& source,
                                        ORV_Color3& unsentPower) {
  ORV_Environment* env = m_State->GetEnvironment();
  float capturedPower = 0.0f;
  // Vertices give their slots back however the hand-out ends: a slot left
  // behind would be taken as given in the next shot.
  struct SlotsGiveBack {
    ORV_HemicubeDistribution& worker;
    ~SlotsGiveBack() { worker.ForgetVertexSlots(); }
  } giveBack{*this};
  try {
    // The work per element runs on every thread; what adds up (a patch's
    // unshot energy, a vertex's gathered factors, the shot's totals) is
    // added afterwards in element order, so the sums do not depend on the
    // number of threads.
    const std::shared_ptr<ORV_ThreadPool> pool = m_State->GetThreadPool();
    ListPatches(*env, shooter, shape, *pool);
    ForEachIndex(*pool, m_ElementShots.size(), 256, [&](size_t i) { PrepareElement(m_ElementShots[i], shape); });
    GiveVertexSlots(*pool);
    ForEachIndex(*pool, m_VertexFactors.size(), 256, [&](size_t i) {
      VertexFactor& known = m_VertexFactors[i];
      if (known.asked && m_SlotVertices[i])
        known.factor =
            Orv_PointPolygonFactor(m_SlotVertices[i]->m_Position, known.normal, shape.corner, 3, shape.normal);
    });
    ForEachIndex(*pool, m_ElementShots.size(), 64, [&](size_t i) { ReceiveElement(m_ElementShots[i], shape, source); });
    capturedPower = AddShots(*pool, unsentPower);
    // Each vertex takes the area-weighted mean over every element around it
    // but hidden ones, the shooter's own and those facing away counting with
    // nothing: a vertex beside them must not take the light of its other
    // elements for all.
    for (const ORV_Patch* p : m_PassedOver)
      for (const ORV_Element* e : p->m_Elements) {
        if (!e || e->m_Hidden) continue;
        for (ORV_Vertex* v : e->m_Vertex)
          if (v && v->m_ShotSlot >= 0) m_Gathers[static_cast<size_t>(v->m_ShotSlot)].weight += e->m_Area;
      }
    if (m_State->m_ElementLight)
      ForEachIndex(*pool, m_ElementShots.size(), 256, [&](size_t i) { AddMeanExcess(m_ElementShots[i], source); });
    ForEachIndex(*pool, m_SlotVertices.size(), 1024, [&](size_t i) {
      const Gather& gather = m_Gathers[i];
      if (gather.weight > 0.0 && m_SlotVertices[i])
        m_SlotVertices[i]->m_Exitance += source * static_cast<float>(gather.sum / gather.weight);
    });
  } catch (const std::bad_alloc&) {
    // Out of memory before anything was handed out: this part gives nothing.
  }
  return capturedPower;
}

void ORV_HemicubeDistribution::ListPatches(const ORV_Environment& env, const ORV_Patch* shooterPatch,
                                           const ShooterShape& shooter, ORV_ThreadPool& pool) {
  m_PassedOver.clear();
  // The factors' own list of the shot's patches, unless they were not taken.
  if (m_ListedFor != shooterPatch) ListShotPatches(env, shooterPatch);
  // Which patches receive: those facing the shooter (or receiving from
  // behind), diffuse, whole and not the shooter.
  ForEachIndex(pool, m_PatchShots.size(), 256, [&](size_t i) {
    PatchShot& patchShot = m_PatchShots[i];
    const ORV_Patch* p = patchShot.patch;
    const ORV_Surface* surface = p->m_Surface;
    bool passOver = patchShot.excluded || p == shooterPatch || !surface || !(surface->m_Flags & ORV_SURFACE_DIFFUSE) ||
                    !HasCorners(p);
    if (!passOver && !(surface->m_Flags & ORV_SURFACE_RECEIVEBACK)) {
      const ORV_Vector3 toShooter = (shooter.centre - PatchCentre(p)).Normalized();
      passOver = PatchNormal(p) % toShooter < 1e-10f;
    }
    patchShot.receives = !passOver;
  });
  int32_t shots = 0;
  for (PatchShot& patchShot : m_PatchShots) {
    patchShot.firstShot = shots;
    if (patchShot.receives) {
      patchShot.shotCount = patchShot.patch->m_Elements.Count();
      shots += patchShot.shotCount;
    } else if (!patchShot.excluded) {
      m_PassedOver.push_back(patchShot.patch);
    }
  }
  m_ElementShots.resize(static_cast<size_t>(shots));
  ForEachGroupItem(
      pool, m_PatchShots, &PatchShot::firstShot, m_ElementShots.size(), 1024,
      [](const PatchShot& patchShot) { return patchShot.shotCount; },
      [&](const PatchShot& patchShot, int32_t k, size_t i) {
        ElementShot& shot = m_ElementShots[i];
        shot = ElementShot();
        shot.element = patchShot.patch->m_Elements[k];
        shot.patch = patchShot.patch;
        shot.number = patchShot.firstNumber + k;
      });
}

void ORV_HemicubeDistribution::PrepareElement(ElementShot& shot, const ShooterShape& shooter) const {
  shot.state = 0;
  ORV_Element* e = shot.element;
  if (shot.number >= m_FactorCount || !e || !e->m_Vertex[0] || !e->m_Vertex[1] || !e->m_Vertex[2]) return;
  // An element no pixel shows takes nothing, but still counts at its
  // vertices: most often it lies in the shooter's plane, where the factor
  // is 0 anyway.
  const float coverage = m_Coverage[shot.number];
  double visible = coverage > 0.0f ? std::min(m_Factors[shot.number] / coverage, 1.0f) : 0.0f;
  // Nor does one wholly in or behind the shooter's plane: the hemicube may
  // show it when it lies just above within rounding.
  bool inFront = false;
  for (const ORV_Vertex* v : e->m_Vertex)
    inFront = inFront || (v->m_Position - shooter.corner[0]) % shooter.normal > shooter.planeTolerance;
  if (!inFront) visible = 0.0;
  // A hidden element takes no part in its corners' light until a shot
  // reaches it after all. Only this element's shot writes its flags.
  if (visible > 0.0) {
    e->m_Lit = true;
    e->m_Hidden = false;
  } else if (e->m_Hidden) {
    return;
  }

  // The element's own plane, on the side its shading normals face (or the
  // shooter's side when it receives from behind as well).
  ORV_Vector3 normal =
      Orv_CalcGeometricNormal(e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position, e->m_Vertex[2]->m_Position);
  if (!(normal.Magnitude() > 0.5f)) return;
  if (normal % (e->m_Vertex[0]->m_Normal + e->m_Vertex[1]->m_Normal + e->m_Vertex[2]->m_Normal) < 0.0f)
    normal = -normal;
  const bool receiveBack = shot.patch->m_Surface->m_Flags & ORV_SURFACE_RECEIVEBACK;
  if (receiveBack && normal % (shooter.centre - ElementCentre(e)) < 0.0f) normal = -normal;
  shot.normal = normal;
  shot.visible = visible;
  shot.state = visible > 0.0 ? 2 : 1;
}

void ORV_HemicubeDistribution::GiveVertexSlots(ORV_ThreadPool& pool) {
  // Every vertex of a counting element takes a slot, whichever thread meets
  // it first: slot numbers vary, but nothing added up depends on them. Each
  // part takes slot numbers a block at a time, so that the threads seldom
  // meet on the counter; a slot a part does not use (the rest of its last
  // block, or one whose vertex another thread took first) stays empty.
  constexpr int32_t kSlotBlock = 256;
  const size_t shots = m_ElementShots.size();
  const size_t parts = static_cast<size_t>(pool.GetThreadCount()) * 8 + 1;
  m_SlotVertices.resize(3 * shots + parts * kSlotBlock);
  std::atomic<int32_t> next{0};
  ForEachRange(pool, shots, 256, [&](size_t begin, size_t end) {
    int32_t mine = 0, blockEnd = 0;
    for (size_t s = begin; s < end; ++s) {
      ElementShot& shot = m_ElementShots[s];
      if (shot.state == 0) continue;
      for (int i = 0; i < 3; ++i) {
        ORV_Vertex* v = shot.element->m_Vertex[i];
        std::atomic_ref<int32_t> known(v->m_ShotSlot);
        int32_t slot = known.load(std::memory_order_relaxed);
        if (slot < 0) {
          if (mine == blockEnd) {
            mine = next.fetch_add(kSlotBlock, std::memory_order_relaxed);
            blockEnd = mine + kSlotBlock;
          }
          int32_t expected = -1;
          const bool won = known.compare_exchange_strong(expected, mine, std::memory_order_relaxed);
          m_SlotVertices[static_cast<size_t>(mine)] = won ? v : nullptr;
          slot = won ? mine : expected;
          ++mine;
        }
        shot.slot[i] = slot;
      }
    }
    std::fill(m_SlotVertices.begin() + mine, m_SlotVertices.begin() + blockEnd, nullptr);
  });
  const size_t slots = static_cast<size_t>(next.load());
  m_SlotVertices.resize(slots);
  m_Gathers.resize(slots);
  m_VertexFactors.resize(slots);
  m_FirstVisible.resize(slots);
  ForEachIndex(pool, slots, 4096, [&](size_t i) {
    m_Gathers[i] = Gather();
    m_VertexFactors[i] = VertexFactor();
    m_FirstVisible[i] = INT32_MAX;
  });
  // Elements around a vertex mostly share their plane: the factor for the
  // first visible one's normal (in element order) is worked out once.
  ForEachIndex(pool, shots, 256, [&](size_t s) {
    const ElementShot& shot = m_ElementShots[s];
    if (shot.state != 2) return;
    for (int32_t slot : shot.slot) {
      std::atomic_ref<int32_t> first(m_FirstVisible[static_cast<size_t>(slot)]);
      int32_t seen = first.load(std::memory_order_relaxed);
      while (static_cast<int32_t>(s) < seen &&
             !first.compare_exchange_weak(seen, static_cast<int32_t>(s), std::memory_order_relaxed)) {
      }
    }
  });
  ForEachIndex(pool, slots, 1024, [&](size_t i) {
    if (m_FirstVisible[i] == INT32_MAX) return;
    m_VertexFactors[i].asked = true;
    m_VertexFactors[i].normal = m_ElementShots[static_cast<size_t>(m_FirstVisible[i])].normal;
  });
}

void ORV_HemicubeDistribution::ForgetVertexSlots() {
  for (ORV_Vertex* v : m_SlotVertices)
    if (v) v->m_ShotSlot = -1;
  m_SlotVertices.clear();
}

void ORV_HemicubeDistribution::ReceiveElement(ElementShot& shot, const ShooterShape& shooter,
                                              const ORV_Color3& source) const {
  if (shot.state != 2) return;
  const ORV_Element* e = shot.element;
  for (int i = 0; i < 3; ++i) shot.corner[i] = CornerFactor(shot, i, shooter);
  const double mean = MeanFactor(e, shot.normal, shot.corner, shooter);
  ORV_Color3 rho(0.0f, 0.0f, 0.0f);
  for (const ORV_Vertex* v : e->m_Vertex) rho += static_cast<ORV_Color3>(v->m_Color);
  rho *= 0.333f;
  shot.received = shot.visible * mean;
  const ORV_Color3 received = source * static_cast<float>(shot.received);
  shot.captured = Power(received) * e->m_Area;
  shot.reflected = received * rho;
  if (shot.patch->m_Elements.Count() > 1) shot.reflected *= e->m_Area / shot.patch->m_Area;
}

float ORV_HemicubeDistribution::AddShots(ORV_ThreadPool& pool, ORV_Color3& unsentPower) {
  // A patch's own sums take only its own elements: any thread adds them, in
  // element order.
  ForEachIndex(pool, m_PatchShots.size(), 256, [&](size_t i) {
    PatchShot& patchShot = m_PatchShots[i];
    ORV_Patch* p = patchShot.patch;
    float patchCaptured = 0.0f;
    for (int32_t k = 0; k < patchShot.shotCount; ++k) {
      const ElementShot& shot = m_ElementShots[static_cast<size_t>(patchShot.firstShot) + static_cast<size_t>(k)];
      if (shot.state != 2) continue;
      patchCaptured += shot.captured;
      p->m_Unshot += shot.reflected;
    }
    patchShot.captured = patchCaptured;
  });
  // A vertex gathers from the elements of several patches: in element order.
  for (const ElementShot& shot : m_ElementShots) {
    if (shot.state == 0) continue;
    const float area = shot.element->m_Area;
    for (int i = 0; i < 3; ++i) {
      Gather& gather = m_Gathers[static_cast<size_t>(shot.slot[i])];
      gather.weight += area;
      if (shot.state == 2) gather.sum += area * shot.visible * shot.corner[i];
    }
  }
  float captured = 0.0f;
  for (const PatchShot& patchShot : m_PatchShots) {
    if (patchShot.receives) captured += patchShot.captured;
    unsentPower += patchShot.patch->m_Unshot * patchShot.patch->m_Area;
  }
  return captured;
}

void ORV_HemicubeDistribution::AddMeanExcess(const ElementShot& shot, const ORV_Color3& source) const {
  if (shot.state != 2) return;
  const double excess = shot.received - shot.visible * (shot.corner[0] + shot.corner[1] + shot.corner[2]) / 3.0;
  if (excess != 0.0) shot.element->m_MeanExcess += source * static_cast<float>(excess);
}

double ORV_HemicubeDistribution::MeanFactor(const ORV_Element* e, const ORV_Vector3& normal, const double corner[3],
                                            const ShooterShape& shooter) const {
  const ORV_Vector3& a = e->m_Vertex[0]->m_Position;
  const ORV_Vector3& b = e->m_Vertex[1]->m_Position;
  const ORV_Vector3& c = e->m_Vertex[2]->m_Position;
  const ORV_Vector3 centre = ElementCentre(e);
  const float size = TriangleSize(a, b, c, centre);
  // The double integral of the kernel is the same from either side: take it
  // over the smaller triangle, to the other one in closed form.
  if (size <= shooter.size) {
    const int divisions =
        Divisions(size, Orv_PointTriangleDistance(centre, shooter.corner[0], shooter.corner[1], shooter.corner[2]));
    if (divisions > 1) return Orv_TriangleMeanFactor(a, b, c, normal, divisions, shooter.corner, 3, shooter.normal);
    // The corners are known already; the rule adds the centre.
    return (corner[0] + corner[1] + corner[2]) / 12.0 +
           0.75 * Orv_PointPolygonFactor(centre, normal, shooter.corner, 3, shooter.normal);
  }
  if (!(e->m_Area > 0.0f)) return 0.0;
  const ORV_Vector3 receiver[3] = {a, b, c};
  const int divisions = Divisions(shooter.size, Orv_PointTriangleDistance(shooter.centroid, a, b, c));
  const double fromShooter = Orv_TriangleMeanFactor(shooter.corner[0], shooter.corner[1], shooter.corner[2],
                                                    shooter.normal, divisions, receiver, 3, normal);
  return std::min(fromShooter * shooter.area / e->m_Area, 1.0);
}

double ORV_HemicubeDistribution::CornerFactor(const ElementShot& shot, int k, const ShooterShape& shooter) const {
  const ORV_Element* e = shot.element;
  const ORV_Vector3& p = e->m_Vertex[k]->m_Position;
  if (std::fabs((p - shooter.corner[0]) % shooter.normal) <= shooter.planeTolerance) {
    const ORV_Vector3 centre = ElementCentre(e);
    const double inside[3] = {p.x + kPlanePull * (static_cast<double>(centre.x) - p.x),
                              p.y + kPlanePull * (static_cast<double>(centre.y) - p.y),
                              p.z + kPlanePull * (static_cast<double>(centre.z) - p.z)};
    return Orv_PointPolygonFactor(inside, shot.normal, shooter.corner, 3, shooter.normal);
  }
  const VertexFactor& known = m_VertexFactors[static_cast<size_t>(shot.slot[k])];
  if (known.asked && known.normal == shot.normal) return known.factor;
  return Orv_PointPolygonFactor(p, shot.normal, shooter.corner, 3, shooter.normal);
}

void ORV_HemicubeDistribution::DistributeSpecular(ORV_Patch* shooter) {
  Orv_DistributeSpecular(m_System, shooter, m_Factors, m_FactorCount);
}
