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

}  // namespace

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
  m_Spans = new (std::nothrow) Span[m_FullRes];
  if (!m_TopTable || !m_SideTable || !m_Spans || !m_ItemBuffer.CreateBuffer(m_FullRes, m_FullRes)) {
    Close();
    return false;
  }
  Orv_FillDeltaFormFactors(m_TopTable, m_SideTable, m_HalfRes);
  return true;
}

void ORV_HemicubeDistribution::Close() { FreeBuffers(); }

void ORV_HemicubeDistribution::FreeBuffers() {
  delete[] m_TopTable;
  delete[] m_SideTable;
  delete[] m_Spans;
  delete[] m_Factors;
  m_TopTable = m_SideTable = nullptr;
  m_Spans = nullptr;
  m_Factors = nullptr;
  m_FactorCount = 0;
  m_ItemBuffer.DestroyBuffer();
  m_VertexElements = {};
}

bool ORV_HemicubeDistribution::ResizeFactors(int32_t count) {
  if (count < 0) count = 0;
  if (count != m_FactorCount || !m_Factors) {
    delete[] m_Factors;
    m_FactorCount = 0;
    m_Factors = new (std::nothrow) float[count > 0 ? count : 1];
    if (!m_Factors) return false;
    m_FactorCount = count;
  }
  std::fill(m_Factors, m_Factors + m_FactorCount, 0.0f);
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
}

void ORV_HemicubeDistribution::ClearFace() { m_ItemBuffer.Clear(0xFF, m_FaceRows); }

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
  if (m_LowestRow >= endRow) return;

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

int32_t ORV_HemicubeDistribution::ElementsAround(ORV_Vertex* v) {
  auto [entry, added] = m_VertexElements.try_emplace(v, 0);
  if (added) entry->second = v->GetNumElements();
  return entry->second;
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
  const ORV_Vector3 shooterCentre = PatchCentre(shooter);
  const float shooterArea = shooter->m_Area;
  ORV_Color3 unsentPower(0.0f, 0.0f, 0.0f);
  float capturedPower = 0.0f;  // of the shot, what reached a receiver
  m_VertexElements.clear();
  int32_t number = 0;
  for (ORV_Instance* instance : env->m_Instances) {
    if (!instance) continue;
    for (ORV_Patch* p : instance->m_Patches) {
      if (!p) continue;
      m_System->DispatchMessages();
      const int32_t elementCount = p->m_Elements.Count();
      const ORV_Surface* surface = p->m_Surface;
      bool passOver = p == shooter || !surface || !(surface->m_Flags & ORV_SURFACE_DIFFUSE) || !HasCorners(p);
      if (!passOver && !(surface->m_Flags & ORV_SURFACE_RECEIVEBACK)) {
        const ORV_Vector3 toShooter = (shooterCentre - PatchCentre(p)).Normalized();
        passOver = PatchNormal(p) % toShooter < 1e-10f;
      }
      if (!passOver) {
        for (int32_t k = 0; k < elementCount; ++k) {
          const int32_t n = number + k;
          ORV_Element* e = p->m_Elements[k];
          if (n >= m_FactorCount || !e || !e->m_Vertex[0] || !e->m_Vertex[1] || !e->m_Vertex[2]) continue;
          const float f = m_Factors[n];
          if (!(f > 0.0f)) continue;
          // Energy is per unit area: the receiver takes the reciprocal form
          // factor, so a finer mesh does not dim it.
          const float share = e->m_Area > 0.0f ? std::min(f * shooterArea / e->m_Area, 1.0f) : 1.0f;
          const ORV_Color3 delta = source * share;
          capturedPower += Power(delta) * e->m_Area;
          ORV_Color3 rho(0.0f, 0.0f, 0.0f);
          for (ORV_Vertex* v : e->m_Vertex) {
            const int32_t around = ElementsAround(v);
            v->m_Exitance += delta * (1.0f / static_cast<float>(around > 0 ? around : 1));
            rho += static_cast<ORV_Color3>(v->m_Color);
          }
          rho *= 0.333f;
          ORV_Color3 reflected = delta * rho;
          if (elementCount > 1) reflected *= e->m_Area / p->m_Area;
          p->m_Unshot += reflected;
        }
      }
      number += elementCount;
      unsentPower += p->m_Unshot * p->m_Area;
    }
  }

  // Ambient term: the unsent energy spread evenly over the environment.
  env->UpdateAmbient(unsentPower, Power(source) * shooterArea, capturedPower);

  if (specular) {
    SetStatus(m_System, "Distributing Specular Energy...");
    DistributeSpecular(shooter);
  }

  SetStatus(m_System, "Calculating Global Illumination Step...");
}

void ORV_HemicubeDistribution::DistributeSpecular(ORV_Patch* shooter) {
  Orv_DistributeSpecular(m_System, shooter, m_Factors, m_FactorCount);
}
