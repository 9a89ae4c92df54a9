#include "modules/ORV_HemicubeDistribution.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "foundation/ORV_Color3.h"
#include "foundation/Orv_Triangle.h"
#include "interface/ORV_RadProgressDlg.h"
#include "modules/Orv_DeltaFormFactors.h"
#include "modules/Orv_DistributeSpecular.h"
#include "modules/Orv_PolygonFormFactor.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_System.h"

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
  if (system && system->GetProgressDlg()) system->GetProgressDlg()->SetStatusText(text);
}

// A component of the random turn: 2 * rand / 32767 - 1, in [-1, 1].
float RandomComponent() { return 2.0f * static_cast<float>(Orv_Rand()) / 32767.0f - 1.0f; }

ORV_Vector3 ElementCentre(const ORV_Element* e) {
  return (e->m_Vertex[0]->m_Position + e->m_Vertex[1]->m_Position + e->m_Vertex[2]->m_Position) * (1.0f / 3.0f);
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
  const size_t quadrant = static_cast<size_t>(m_HalfRes) * static_cast<size_t>(m_HalfRes);
  m_TopTable = new (std::nothrow) float[quadrant];
  m_SideTable = new (std::nothrow) float[quadrant];
  const size_t rowSums = static_cast<size_t>(m_HalfRes) * static_cast<size_t>(2 * m_HalfRes + 1);
  m_TopRowSums = new (std::nothrow) float[rowSums];
  m_SideRowSums = new (std::nothrow) float[rowSums];
  m_Spans = new (std::nothrow) Span[m_FullRes];
  if (!m_TopTable || !m_SideTable || !m_TopRowSums || !m_SideRowSums || !m_Spans ||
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
  delete[] m_Spans;
  delete[] m_Factors;
  delete[] m_Coverage;
  m_TopTable = m_SideTable = nullptr;
  m_TopRowSums = m_SideRowSums = nullptr;
  m_FaceRowSums = nullptr;
  m_Spans = nullptr;
  m_Factors = m_Coverage = nullptr;
  m_FactorCount = 0;
  m_ItemBuffer.DestroyBuffer();
  m_Gathered = {};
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

void ORV_HemicubeDistribution::SetupFace(int face) {
  const ORV_Vector3& u = m_U;
  const ORV_Vector3& v = m_V;
  const ORV_Vector3& n = m_N;
  switch (face) {
    case 0: m_Clipper.UpdateView(m_Centre, u, v, n); break;
    case 1: m_Clipper.UpdateView(m_Centre, -u, -n, v); break;
    case 2: m_Clipper.UpdateView(m_Centre, u, -n, -v); break;
    case 3: m_Clipper.UpdateView(m_Centre, -v, -n, -u); break;
    default: m_Clipper.UpdateView(m_Centre, v, -n, u); break;
  }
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
  if (!m_Spans || !m_ItemBuffer.IsAllocated() || poly.m_Count < 3) return;
  const int32_t res = m_FullRes;
  const float scale = static_cast<float>(res);
  const int32_t usedRows = std::min(m_FaceRows, m_ItemBuffer.GetHeight());

  // 1. Screen vertices in pixel units and the rows the polygon covers.
  m_VertexCount = std::min<int32_t>(poly.m_Count, ORV_SCANPOLYGON_MAXVERTICES);
  m_CurrentElement = poly.m_Element;
  // Rows run from the first whose centre the polygon covers to, not
  // including, m_HighestRow.
  m_LowestRow = res;
  m_HighestRow = 0;
  for (int32_t k = 0; k < m_VertexCount; ++k) {
    ScanVertex& s = m_ScanVertex[k];
    // Clipping keeps the coordinates in [0, 1]; the bounds guard rounding
    // (and reject a NaN) so that no row or column leaves the buffer.
    float x = poly.m_Vertex[k].x * scale, y = poly.m_Vertex[k].y * scale;
    if (!(x > 0.0f)) x = 0.0f;
    if (x > scale) x = scale;
    if (!(y > 0.0f)) y = 0.0f;
    if (y > scale) y = scale;
    s.x = x;
    s.y = y;
    s.depth = poly.m_Vertex[k].z;
    const int32_t centreRow = static_cast<int32_t>(std::ceil(y - 0.5f));
    m_LowestRow = std::min(m_LowestRow, centreRow);
    m_HighestRow = std::max(m_HighestRow, centreRow);
  }
  const int32_t endRow = std::min(m_HighestRow, usedRows);
  if (m_LowestRow >= endRow) {
    AddPointSample();
    return;
  }

  // 2. The polygon's two ends on each row it covers, from its edges. Edges
  // are sampled at the centres of the rows (and spans at the centres of the
  // columns) so that two elements sharing an edge meet without a gap, however
  // clipping or splitting has cut the edge.
  for (int32_t r = m_LowestRow; r < endRow; ++r) m_Spans[r].count = 0;
  for (int32_t k = 0; k < m_VertexCount; ++k) {
    const ScanVertex* a = &m_ScanVertex[k];
    const ScanVertex* b = &m_ScanVertex[(k + 1) % m_VertexCount];
    if (a->y > b->y) std::swap(a, b);
    const float dy = b->y - a->y;
    if (!(dy > 0.0f)) continue;
    const float dx = (b->x - a->x) / dy;
    const float dz = (b->depth - a->depth) / dy;
    // Rows whose centre r + 0.5 lies in [a.y, b.y).
    const int32_t first = std::max(static_cast<int32_t>(std::ceil(a->y - 0.5f)), m_LowestRow);
    const int32_t last = std::min(static_cast<int32_t>(std::ceil(b->y - 0.5f)), endRow);
    const float offset = static_cast<float>(first) + 0.5f - a->y;
    float x = a->x + dx * offset, z = a->depth + dz * offset;
    for (int32_t r = first; r < last; ++r) {
      Span& span = m_Spans[r];
      if (span.count < 2) {
        span.x[span.count] = x;
        span.depth[span.count] = z;
        ++span.count;
      }
      x += dx;
      z += dz;
    }
  }

  // 3. Fill each row between its ends, keeping the nearer element per pixel:
  // the columns whose centre c + 0.5 lies in [left x, right x).
  const uint32_t element = static_cast<uint32_t>(m_CurrentElement);
  const bool counted = m_Coverage && m_FaceRowSums && element < static_cast<uint32_t>(m_FactorCount);
  // Row sums hold fullRes + 1 entries, so c1 <= width always reads inside.
  const int32_t rowSumsLength = 2 * m_HalfRes + 1;
  float covered = 0.0f;
  bool coversPixel = false;
  const int32_t width = m_ItemBuffer.GetWidth();
  uint32_t* const itemBase = m_ItemBuffer.GetElements();
  float* const depthBase = m_ItemBuffer.GetDepths();
  for (int32_t r = m_LowestRow; r < endRow; ++r) {
    const Span& span = m_Spans[r];
    if (span.count < 2) continue;
    const int left = span.x[0] <= span.x[1] ? 0 : 1;
    const float xl = span.x[left], xr = span.x[1 - left];
    const float zl = span.depth[left], zr = span.depth[1 - left];
    const int32_t c0 = std::max(static_cast<int32_t>(std::ceil(xl - 0.5f)), 0);
    const int32_t c1 = std::min(static_cast<int32_t>(std::ceil(xr - 0.5f)), width);
    if (c0 >= c1) continue;
    coversPixel = true;
    if (counted) {
      const float* sums = m_FaceRowSums + static_cast<size_t>(Orv_FoldHemicubeIndex(r, m_HalfRes)) * rowSumsLength;
      covered += sums[c1] - sums[c0];
    }
    const float dzdx = xr > xl ? (zr - zl) / (xr - xl) : 0.0f;
    float z = zl + dzdx * (static_cast<float>(c0) + 0.5f - xl);
    const size_t rowStart = static_cast<size_t>(r) * static_cast<size_t>(width);
    uint32_t* items = itemBase + rowStart;
    float* depths = depthBase + rowStart;
    for (int32_t c = c0; c < c1; ++c) {
      if (z < depths[c]) {
        depths[c] = z;
        items[c] = element;
      }
      z += dzdx;
    }
  }
  if (counted) m_Coverage[element] += covered;
  if (!coversPixel) AddPointSample();
}

void ORV_HemicubeDistribution::AddPointSample() {
  const uint32_t element = static_cast<uint32_t>(m_CurrentElement);
  if (!m_Coverage || !m_FaceRowSums || element >= static_cast<uint32_t>(m_FactorCount) || m_VertexCount < 3) return;
  // The middle of the polygon and its area in pixels.
  double cx = 0.0, cy = 0.0, cz = 0.0, twiceArea = 0.0;
  for (int32_t k = 0; k < m_VertexCount; ++k) {
    const ScanVertex& a = m_ScanVertex[k];
    const ScanVertex& b = m_ScanVertex[(k + 1) % m_VertexCount];
    cx += a.x;
    cy += a.y;
    cz += a.depth;
    twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  cx /= m_VertexCount;
  cy /= m_VertexCount;
  cz /= m_VertexCount;
  const int32_t rows = std::min(m_FaceRows, m_ItemBuffer.GetHeight());
  const int32_t column = std::min(static_cast<int32_t>(cx), m_ItemBuffer.GetWidth() - 1);
  const int32_t row = static_cast<int32_t>(cy);
  if (row < 0 || row >= rows || column < 0) return;
  // Depth is affine on the screen over a planar polygon: take the plane of
  // its widest corner triangle at the pixel's centre, where the drawn
  // elements' depths were taken.
  const ScanVertex& o = m_ScanVertex[0];
  double best = 0.0, depth = cz;
  for (int32_t k = 1; k + 1 < m_VertexCount; ++k) {
    const ScanVertex& a = m_ScanVertex[k];
    const ScanVertex& b = m_ScanVertex[k + 1];
    const double ax = a.x - o.x, ay = a.y - o.y, az = a.depth - o.depth;
    const double bx = b.x - o.x, by = b.y - o.y, bz = b.depth - o.depth;
    const double det = ax * by - ay * bx;
    if (!(std::fabs(det) > best)) continue;
    best = std::fabs(det);
    const double dzdx = (az * by - bz * ay) / det, dzdy = (bz * ax - az * bx) / det;
    depth = o.depth + dzdx * (column + 0.5 - o.x) + dzdy * (row + 0.5 - o.y);
  }
  if (!(best > 1e-12)) depth = cz;
  const float* sums =
      m_FaceRowSums + static_cast<size_t>(Orv_FoldHemicubeIndex(row, m_HalfRes)) * (2 * m_HalfRes + 1);
  const double pixels = std::min(std::fabs(twiceArea) * 0.5, 1.0);
  m_PointSamples.push_back({static_cast<int32_t>(element), row, column, static_cast<float>(depth),
                            static_cast<float>((sums[column + 1] - sums[column]) * pixels)});
}

void ORV_HemicubeDistribution::ResolvePointSamples() {
  const int32_t width = m_ItemBuffer.GetWidth();
  const uint32_t* items = m_ItemBuffer.GetElements();
  const float* depths = m_ItemBuffer.GetDepths();
  for (const PointSample& s : m_PointSamples) {
    const size_t i = static_cast<size_t>(s.row) * static_cast<size_t>(width) + static_cast<size_t>(s.column);
    const uint32_t shown = items[i];
    // Neighbours in the sample's own plane reach the same depth but for
    // rounding.
    const bool seen = shown == ORV_INDEXBUFFER_EMPTY || shown == static_cast<uint32_t>(s.element) ||
                      s.depth <= depths[i] + 1e-6f * std::fabs(depths[i]);
    m_Coverage[s.element] += s.weight;
    if (seen) m_Factors[s.element] += s.weight;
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

int32_t ORV_HemicubeDistribution::CountElements(const ORV_Instance* instance) {
  int32_t count = 0;
  for (const ORV_Patch* p : instance->m_Patches)
    if (p) count += p->m_Elements.Count();
  return count;
}

void ORV_HemicubeDistribution::ComputeFactors(ORV_Patch* shooter) {
  m_Shooter = shooter;
  if (!IsInitialized() || !m_Factors) return;
  std::fill(m_Factors, m_Factors + m_FactorCount, 0.0f);
  if (m_Coverage) std::fill(m_Coverage, m_Coverage + m_FactorCount, 0.0f);
  ORV_Environment* env = m_System ? m_System->GetEnvironment() : nullptr;
  if (!env || !HasCorners(shooter)) return;
  if (!SetupFrame(PatchCentre(shooter), PatchNormal(shooter))) {
    // Degenerate shading normal: fall back to the triangle's own.
    if (!SetupFrame(PatchCentre(shooter),
                    Orv_CalcGeometricNormal(shooter->m_Vertex[0]->m_Position, shooter->m_Vertex[1]->m_Position,
                                            shooter->m_Vertex[2]->m_Position)))
      return;
  }
  for (int face = 0; face < 5; ++face) {
    SetupFace(face);
    ClearFace();
    int32_t number = 0;
    for (ORV_Instance* instance : env->m_Instances) {
      if (!instance) continue;
      if (shooter->CheckExclusion(instance->m_Name.GetText())) {
        // Excluded objects neither block nor receive this shot.
        number += CountElements(instance);
        continue;
      }
      for (ORV_Patch* p : instance->m_Patches) {
        if (!p) continue;
        if (p == shooter) {
          number += p->m_Elements.Count();
          continue;
        }
        for (ORV_Element* e : p->m_Elements) {
          if (m_Clipper.Clip(e, m_Polygon, number) >= 3) ScanConvert(m_Polygon);
          ++number;
        }
      }
      m_System->DispatchMessages();
    }
    ResolvePointSamples();
    AddFaceFactors(face);
  }
}

void ORV_HemicubeDistribution::Distribute(ORV_Patch* shooter) {
  if (!IsInitialized() || !m_System || !HasCorners(shooter)) return;
  ORV_Environment* env = m_System->GetEnvironment();
  if (!env) return;
  if (m_FactorCount != env->m_NumElements || !m_Factors) {
    if (!ResizeFactors(env->m_NumElements)) return;
  }

  // Whether the shot also goes through the specular tracer.
  const bool specular = m_System->m_DoSpecular && (env->m_Flags & ORV_CRITERIA_SPECULAR) &&
                        !(m_System->m_SpecularDirectOnly && !(shooter->m_State & ORV_PATCH_DIRECTSOURCE));

  SetStatus(m_System, "Calculating Environment Factors...");
  ComputeFactors(shooter);

  SetStatus(m_System, "Distributing Diffuse Energy...");
  const ORV_Color3 source = m_System->m_SourceEnergy;
  ShooterShape shape;
  for (int k = 0; k < 3; ++k) shape.corner[k] = shooter->m_Vertex[k]->m_Position;
  shape.centre = PatchCentre(shooter);
  shape.centroid = (shape.corner[0] + shape.corner[1] + shape.corner[2]) * (1.0f / 3.0f);
  shape.normal = Orv_CalcGeometricNormal(shape.corner[0], shape.corner[1], shape.corner[2]);
  if (shape.normal % PatchNormal(shooter) < 0.0f) shape.normal = -shape.normal;
  shape.size = TriangleSize(shape.corner[0], shape.corner[1], shape.corner[2], shape.centroid);
  shape.area = shooter->m_Area;
  shape.planeTolerance = kPlaneTolerance * std::max({(shape.corner[1] - shape.corner[0]).Magnitude(),
                                                     (shape.corner[2] - shape.corner[1]).Magnitude(),
                                                     (shape.corner[0] - shape.corner[2]).Magnitude()});
  ORV_Color3 unsentPower(0.0f, 0.0f, 0.0f);
  float capturedPower = 0.0f;  // of the shot, what reached a receiver
  m_Gathered.clear();
  m_PassedOver.clear();
  int32_t number = 0;
  for (ORV_Instance* instance : env->m_Instances) {
    if (!instance) continue;
    // Objects the shooter excludes neither block nor receive.
    const bool excluded = shooter->CheckExclusion(instance->m_Name.GetText());
    for (ORV_Patch* p : instance->m_Patches) {
      if (!p) continue;
      m_System->DispatchMessages();
      const ORV_Surface* surface = p->m_Surface;
      bool passOver =
          excluded || p == shooter || !surface || !(surface->m_Flags & ORV_SURFACE_DIFFUSE) || !HasCorners(p);
      if (!passOver && !(surface->m_Flags & ORV_SURFACE_RECEIVEBACK)) {
        const ORV_Vector3 toShooter = (shape.centre - PatchCentre(p)).Normalized();
        passOver = PatchNormal(p) % toShooter < 1e-10f;
      }
      if (!passOver)
        capturedPower += ReceivePatch(p, number, shape, source);
      else if (!excluded)
        m_PassedOver.push_back(p);
      number += p->m_Elements.Count();
      unsentPower += p->m_Unshot * p->m_Area;
    }
  }
  // Each vertex takes the area-weighted mean over every element around it
  // but hidden ones, the shooter's own and those facing away counting with
  // nothing: a vertex beside them must not take the light of its other
  // elements for all.
  for (const ORV_Patch* p : m_PassedOver)
    for (const ORV_Element* e : p->m_Elements) {
      if (!e || e->m_Hidden) continue;
      for (ORV_Vertex* v : e->m_Vertex) {
        const auto gather = m_Gathered.find(v);
        if (gather != m_Gathered.end()) gather->second.weight += e->m_Area;
      }
    }
  for (auto& [v, gather] : m_Gathered)
    if (gather.weight > 0.0) v->m_Exitance += source * static_cast<float>(gather.sum / gather.weight);

  // Ambient term: the unsent energy spread evenly over the environment.
  env->UpdateAmbient(unsentPower, Power(source) * shape.area, capturedPower);

  if (specular) {
    SetStatus(m_System, "Distributing Specular Energy...");
    DistributeSpecular(shooter);
  }

  SetStatus(m_System, "Calculating Global Illumination Step...");
}

float ORV_HemicubeDistribution::ReceivePatch(ORV_Patch* p, int32_t number, const ShooterShape& shooter,
                                             const ORV_Color3& source) {
  float captured = 0.0f;
  const int32_t elementCount = p->m_Elements.Count();
  const bool receiveBack = p->m_Surface->m_Flags & ORV_SURFACE_RECEIVEBACK;
  for (int32_t k = 0; k < elementCount; ++k) {
    const int32_t n = number + k;
    ORV_Element* e = p->m_Elements[k];
    if (n >= m_FactorCount || !e || !e->m_Vertex[0] || !e->m_Vertex[1] || !e->m_Vertex[2]) continue;
    // An element no pixel shows takes nothing, but still counts at its
    // vertices: most often it lies in the shooter's plane, where the factor
    // is 0 anyway.
    const float coverage = m_Coverage[n];
    double visible = coverage > 0.0f ? std::min(m_Factors[n] / coverage, 1.0f) : 0.0f;
    // Nor does one wholly in or behind the shooter's plane: the hemicube may
    // show it when it lies just above within rounding.
    bool inFront = false;
    for (const ORV_Vertex* v : e->m_Vertex)
      inFront = inFront || (v->m_Position - shooter.corner[0]) % shooter.normal > shooter.planeTolerance;
    if (!inFront) visible = 0.0;
    // A hidden element takes no part in its corners' light until a shot
    // reaches it after all.
    if (visible > 0.0) {
      e->m_Lit = true;
      e->m_Hidden = false;
    } else if (e->m_Hidden) {
      continue;
    }

    // The element's own plane, on the side its shading normals face (or the
    // shooter's side when it receives from behind as well).
    ORV_Vector3 normal =
        Orv_CalcGeometricNormal(e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position, e->m_Vertex[2]->m_Position);
    if (!(normal.Magnitude() > 0.5f)) continue;
    if (normal % (e->m_Vertex[0]->m_Normal + e->m_Vertex[1]->m_Normal + e->m_Vertex[2]->m_Normal) < 0.0f)
      normal = -normal;
    if (receiveBack && normal % (shooter.centre - ElementCentre(e)) < 0.0f) normal = -normal;

    double corner[3];
    for (int i = 0; i < 3; ++i) {
      Gather& gather = m_Gathered[e->m_Vertex[i]];
      gather.weight += e->m_Area;
      if (!(visible > 0.0)) continue;
      corner[i] = CornerFactor(gather, e, i, normal, shooter);
      gather.sum += e->m_Area * visible * corner[i];
    }
    if (!(visible > 0.0)) continue;

    const double mean = MeanFactor(e, normal, corner, shooter);
    ORV_Color3 rho(0.0f, 0.0f, 0.0f);
    for (const ORV_Vertex* v : e->m_Vertex) rho += static_cast<ORV_Color3>(v->m_Color);
    rho *= 0.333f;
    const ORV_Color3 received = source * static_cast<float>(visible * mean);
    captured += Power(received) * e->m_Area;
    ORV_Color3 reflected = received * rho;
    if (elementCount > 1) reflected *= e->m_Area / p->m_Area;
    p->m_Unshot += reflected;
  }
  return captured;
}

double ORV_HemicubeDistribution::MeanFactor(const ORV_Element* e, const ORV_Vector3& normal, const double corner[3],
                                            const ShooterShape& shooter) {
  const ORV_Vector3& a = e->m_Vertex[0]->m_Position;
  const ORV_Vector3& b = e->m_Vertex[1]->m_Position;
  const ORV_Vector3& c = e->m_Vertex[2]->m_Position;
  const ORV_Vector3 centre = ElementCentre(e);
  const float size = TriangleSize(a, b, c, centre);
  // The double integral of the kernel is the same from either side: take it
  // over the smaller triangle, to the other one in closed form.
  if (size <= shooter.size) {
    const int divisions = Divisions(size, Orv_PointTriangleDistance(centre, shooter.corner[0], shooter.corner[1],
                                                                    shooter.corner[2]));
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

double ORV_HemicubeDistribution::CornerFactor(Gather& gather, const ORV_Element* e, int k,
                                              const ORV_Vector3& normal, const ShooterShape& shooter) {
  const ORV_Vector3& p = e->m_Vertex[k]->m_Position;
  if (std::fabs((p - shooter.corner[0]) % shooter.normal) <= shooter.planeTolerance) {
    const ORV_Vector3 centre = ElementCentre(e);
    const double inside[3] = {p.x + kPlanePull * (static_cast<double>(centre.x) - p.x),
                              p.y + kPlanePull * (static_cast<double>(centre.y) - p.y),
                              p.z + kPlanePull * (static_cast<double>(centre.z) - p.z)};
    return Orv_PointPolygonFactor(inside, normal, shooter.corner, 3, shooter.normal);
  }
  // Elements around a vertex mostly share their plane: the factor for the
  // first normal is kept.
  if (gather.factor >= 0.0 && gather.normal == normal) return gather.factor;
  const double factor = Orv_PointPolygonFactor(p, normal, shooter.corner, 3, shooter.normal);
  if (gather.factor < 0.0) {
    gather.factor = factor;
    gather.normal = normal;
  }
  return factor;
}

void ORV_HemicubeDistribution::DistributeSpecular(ORV_Patch* shooter) {
  Orv_DistributeSpecular(m_System, shooter, m_Factors, m_FactorCount);
}
