/*
 * Builds a triangle's first element, keeps the table of elements that refine it, meets rays with
 * it and evaluates its light at a point. The intersection code follows the corner pointers
 * unchecked, so all three corners must be set before a ray is tested. Light lookup is a chain:
 * patch coordinates become a position, the position selects an element, and that element's own
 * barycentric coordinates weight its corners. Elements that leave the table without FreeElements
 * are not deleted here, so whoever takes them out has to see to them.
 */
#include "environment/ORV_Patch.h"

#include <algorithm>
#include <cmath>

#include "environment/ORV_Element.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_TraceContext.h"
#include "environment/ORV_TriangleSampling.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Triangle.h"

ORV_POOLED_CLASS_POOL(ORV_Patch);

ORV_Instance* ORV_Patch::GetInstance() const { return m_Surface ? m_Surface->GetInstance() : nullptr; }

ORV_Environment* ORV_Patch::GetEnvironment() const { return m_Surface ? m_Surface->GetEnvironment() : nullptr; }

ORV_System* ORV_Patch::GetSystem() const { return m_Surface ? m_Surface->GetSystem() : nullptr; }

void ORV_Patch::Setup(ORV_Vertex* a, ORV_Vertex* b, ORV_Vertex* c) {
  m_Vertex[0] = a;
  m_Vertex[1] = b;
  m_Vertex[2] = c;
  // With a corner missing the pointers stay stored, but m_Area keeps its earlier value and no
  // element is made.
  if (!a || !b || !c) return;
  const ORV_Vector3 n = (b->m_Position - a->m_Position) ^ (c->m_Position - a->m_Position);
  // The cross product's length is twice the triangle's area: legs of 3 and 4 at a right angle give
  // 12, hence an area of 6.
  m_Area = 0.5f * n.Magnitude();
  // Written as a negated comparison so that a NaN area, which fails every comparison, is raised to
  // the minimum along with degenerate triangles.
  if (!(m_Area >= ORV_DEAD_AREA)) m_Area = static_cast<float>(ORV_DEAD_AREA);
  ORV_Element* e = new ORV_Element(this);
  if (!e) return;
  e->SetCorners(a, b, c);
  e->m_Area = m_Area;
  m_Elements.Append(e);
}

bool ORV_Patch::CheckExclusion(const char* name) const {
  return m_Surface && m_Surface->m_Exclusion.ExcludeObject(name);
}

bool ORV_Patch::PlaneIntersect(const ORV_Ray& ray, float& t) const {
  const ORV_Vector3 n = m_Vertex[0]->m_Normal * ORV_CENTERBC.x + m_Vertex[1]->m_Normal * ORV_CENTERBC.y +
                        m_Vertex[2]->m_Normal * ORV_CENTERBC.z;
  const float facing = n % ray.m_Direction;
  // Negating the test also rejects a NaN, and excluding zero keeps the division below defined.
  if (!(facing < 0.0f)) return false;
  // The normal needs no unit length, because its scale cancels between numerator and divisor. With
  // normal (0,0,1), corner 0 at z = 0, origin at z = 5 and direction (0,0,-1), facing is -1 and t
  // is 5. t is written even when it is negative and the result is false.
  t = -((n % ray.m_Origin) - (n % m_Vertex[0]->m_Position)) / facing;
  return t >= 0.0f;
}

// Works directly in the context, so a miss can still overwrite the distance, the hit point and the
// barycentric coordinates. A caller looking for the nearest hit must keep its best values
// elsewhere.
bool ORV_Patch::RayIntersect(const ORV_Ray& ray, ORV_TraceContext& context) const {
  if (!PlaneIntersect(ray, context.m_Distance)) return false;
  context.m_HitPoint = ray.m_Origin + ray.m_Direction * context.m_Distance;
  const ORV_Vector3 bc =
      Orv_BaryCoords(m_Vertex[0]->m_Position, m_Vertex[1]->m_Position, m_Vertex[2]->m_Position, context.m_HitPoint);
  context.m_BaryCoords = bc;
  if (!Orv_ValidBaryCoords(bc)) return false;
  if (context.m_Flag & ORV_TRACE_WANTNORMAL)
    context.m_Normal = m_Vertex[0]->m_Normal * bc.x + m_Vertex[1]->m_Normal * bc.y + m_Vertex[2]->m_Normal * bc.z;
  return true;
}

ORV_Vector3 ORV_Patch::UVPoint(float u, float v) const { return Orv_TriangleUVPoint(m_Vertex, u, v); }

ORV_Vector3 ORV_Patch::GetRandomSample() const { return Orv_TriangleRandomSample(m_Vertex); }

int ORV_Patch::GetElementIndex(const ORV_Vector3& p) const {
  const int count = m_Elements.Count();
  // An empty table gives -1 and a single element gives 0 without testing p, so a point outside the
  // patch still gets that sole element.
  if (count <= 1) return count - 1;
  // The first match wins, so a point on an edge shared by two elements goes to the one earlier in
  // the table.
  for (int i = 0; i < count; ++i) {
    const ORV_Element* e = m_Elements[i];
    if (!e || !e->m_Vertex[0] || !e->m_Vertex[1] || !e->m_Vertex[2]) continue;
    if (Orv_ValidBaryCoords(
            Orv_BaryCoords(e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position, e->m_Vertex[2]->m_Position, p)))
      return i;
  }
  return -1;
}

ORV_Element* ORV_Patch::GetPatchElement(const ORV_Vector3& p) const {
  const int i = GetElementIndex(p);
  return i < 0 ? nullptr : m_Elements[i];
}

void ORV_Patch::AddElement(ORV_Element* e) {
  // An element already listed returns before its m_Patch is touched.
  if (m_Elements.Find(e) >= 0) return;
  e->m_Patch = this;
  m_Elements.Append(e);
}

// The old element is neither deleted nor detached: its m_Patch is left as it was.
void ORV_Patch::ReplaceElement(ORV_Element* old, ORV_Element* e) {
  e->m_Patch = this;
  const int i = m_Elements.Find(old);
  if (i < 0)
    m_Elements.Append(e);
  else
    m_Elements[i] = e;
}

void ORV_Patch::RemoveElement(ORV_Element* e) {
  const int i = m_Elements.Find(e);
  if (i >= 0) m_Elements.Delete(i, 1);
}

void ORV_Patch::FreeElements() {
  for (ORV_Element* e : m_Elements) delete e;
  m_Elements.Clear();
}

// Points on the patch's own border come out of the barycentric computation a
// rounding error outside every element; they belong to the element they are
// nearest to, within a small tolerance. Points further out stay outside.
static constexpr float kBorderTolerance = 1e-4f;

const ORV_Element* ORV_Patch::GetBorderElement(const ORV_Vector3& p) const {
  const ORV_Element* best = nullptr;
  // Starting at the negative tolerance makes one comparison do both jobs, rejecting distant
  // elements and keeping the closest. A lowest coordinate of -0.0002 is refused; -0.00005 is
  // taken, and a later -0.00002 replaces it.
  float bestMin = -kBorderTolerance;
  for (const ORV_Element* e : m_Elements) {
    if (!e || !e->m_Vertex[0] || !e->m_Vertex[1] || !e->m_Vertex[2]) continue;
    const ORV_Vector3 bc =
        Orv_BaryCoords(e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position, e->m_Vertex[2]->m_Position, p);
    const float lowest = std::min(bc.x, std::min(bc.y, bc.z));
    // The sum test drops results that are not real barycentric coordinates, NaN included.
    if (lowest >= bestMin && std::fabs(bc.x + bc.y + bc.z - 1.0f) < 0.001f) {
      best = e;
      bestMin = lowest;
    }
  }
  return best;
}

namespace {

// The light at barycentric b of a triangle with corners v: the corners'
// blend, adjusted for output as a vertex's light is. Without gamma (which
// bends the light before the blend) the element's bump is added: 60 times
// its excess times b0 b1 b2, which is 0 on its edges and over its area
// averages the excess, so the element shows the light it received.
ORV_Color3 ElementLight(const ORV_Vertex* const* v, const ORV_Element* e, const ORV_Vector3& b) {
  const ORV_ExitanceOutput output = Orv_GetExitanceOutput(v[0]->GetEnvironment());
  // Adjusted corner light is blended when there is no excess to add or when gamma applies.
  if (output.settings.UseGamma || !e || e->m_MeanExcess == ORV_Color3())
    return v[0]->GetAdjustedExitance(true, true) * b.x + v[1]->GetAdjustedExitance(true, true) * b.y +
           v[2]->GetAdjustedExitance(true, true) * b.z;
  // Border points may carry slightly negative coordinates; clamping them makes the bump zero there
  // instead of flipping its sign. At the centre, where each coordinate is 1/3, the factor is
  // 60/27, about 2.2.
  const float bump = 60.0f * std::max(b.x, 0.0f) * std::max(b.y, 0.0f) * std::max(b.z, 0.0f);
  ORV_Color3 c = v[0]->m_Exitance * b.x + v[1]->m_Exitance * b.y + v[2]->m_Exitance * b.z + e->m_MeanExcess * bump;
  // A negative excess can pull the sum below zero, so each channel is clamped before the
  // adjustment.
  for (int k = 0; k < 3; ++k) c[k] = std::max(c[k], 0.0f);
  return Orv_AdjustExitance(output, c, v[0]->m_Color, true, true);
}

}  // namespace

ORV_Color3 ORV_Patch::GetSmoothRadiance(const ORV_Vector3& bc) const {
  const ORV_Vertex* const* p = m_Vertex;
  if (!p[0] || !p[1] || !p[2]) return {};
  // With at most one element the patch's coordinates are used as they are, which relies on that
  // element having the patch's corners, as Setup gives it. Here bc is not checked for lying
  // inside.
  if (m_Elements.Count() <= 1) return ElementLight(p, m_Elements.Count() == 1 ? m_Elements[0] : nullptr, bc);
  const ORV_Vector3 point = p[0]->m_Position * bc.x + p[1]->m_Position * bc.y + p[2]->m_Position * bc.z;
  const ORV_Element* e = GetPatchElement(point);
  if (!e) e = GetBorderElement(point);
  if (!e || e->m_Patch != this || !e->m_Vertex[0] || !e->m_Vertex[1] || !e->m_Vertex[2]) return {};
  const ORV_Vertex* const* v = e->m_Vertex;
  // The weights must be recomputed for the element. If its corners are p0 and the midpoints of
  // p0p1 and p0p2, patch coordinates (0.5, 0.25, 0.25) become (0, 0.5, 0.5).
  return ElementLight(v, e, Orv_BaryCoords(v[0]->m_Position, v[1]->m_Position, v[2]->m_Position, point));
}
