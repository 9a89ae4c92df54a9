/*
 * Answers geometric and refinement questions about one triangle of a patch. Surface and system are
 * reached through the patch, and the edges are looked up in the surface by corner pairs rather
 * than stored. The splits counted on those edges decide between bisecting and subdividing, while
 * the partner link ties two bisection halves together through their shared edge.
 */
#include "environment/ORV_Element.h"

#include <algorithm>
#include <cmath>

#include "environment/ORV_Edge.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_TriangleSampling.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Triangle.h"

ORV_POOLED_CLASS_POOL(ORV_Element);

ORV_Surface* ORV_Element::GetSurface() const { return m_Patch ? m_Patch->GetSurface() : nullptr; }

ORV_Instance* ORV_Element::GetInstance() const { return m_Patch ? m_Patch->GetInstance() : nullptr; }

ORV_Environment* ORV_Element::GetEnvironment() const { return m_Patch ? m_Patch->GetEnvironment() : nullptr; }

ORV_System* ORV_Element::GetSystem() const { return m_Patch ? m_Patch->GetSystem() : nullptr; }

ORV_Vector3 ORV_Element::UVPoint(float u, float v) const { return Orv_TriangleUVPoint(m_Vertex, u, v); }

ORV_Vector3 ORV_Element::GetRandomSample() const { return Orv_TriangleRandomSample(m_Vertex); }

bool ORV_Element::UsesVertex(const ORV_Vertex* v, bool deep) const {
  if (IsDead()) return false;
  if (!deep) return m_Vertex[0] == v || m_Vertex[1] == v || m_Vertex[2] == v;
  ORV_Surface* s = GetSurface();
  if (!s) return false;
  ORV_Edge* edges[3] = {s->GetEdge(m_Vertex[0], m_Vertex[1]), s->GetEdge(m_Vertex[0], m_Vertex[2]),
                        s->GetEdge(m_Vertex[1], m_Vertex[2])};
  if (!edges[0] || !edges[1] || !edges[2]) return false;
  // Searching below the corner edges also finds vertices that splits placed along the sides, which
  // are no corners of this element.
  for (const ORV_Edge* edge : edges)
    if (edge->UsesVertexSub(v)) return true;
  return false;
}

bool ORV_Element::UsesEdge(const ORV_Vertex* a, const ORV_Vertex* b) const {
  int found = 0;
  for (const ORV_Vertex* corner : m_Vertex)
    if (corner == a || corner == b) ++found;
  // Counting matches makes the order of a and b irrelevant; equal vertices are refused because
  // they join no edge.
  return a != b && found == 2;
}

float ORV_Element::GetGradient() const {
  float gradient = 0.0f;
  if (!m_Vertex[0] || !m_Vertex[1] || !m_Vertex[2]) return gradient;
  // Channels are compared separately and never summed: corner reds of 0.2, 0.5 and 0.9 with equal
  // greens and blues give 0.7.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      for (int c = 0; c < 3; ++c)
        gradient = std::max(gradient, std::fabs(m_Vertex[i]->m_Exitance[c] - m_Vertex[j]->m_Exitance[c]));
  return gradient;
}

ORV_Vector3 ORV_Element::GetPatchBC() const {
  // The corners, the patch and the patch's corners must all be set before this is called.
  const ORV_Vector3 centre = m_Vertex[0]->m_Position * ORV_CENTERBC.x + m_Vertex[1]->m_Position * ORV_CENTERBC.y +
                             m_Vertex[2]->m_Position * ORV_CENTERBC.z;
  const ORV_Vertex* const* p = m_Patch->m_Vertex;
  return Orv_BaryCoords(p[0]->m_Position, p[1]->m_Position, p[2]->m_Position, centre);
}

bool ORV_Element::IsSpecular() const {
  const ORV_Surface* s = GetSurface();
  return s && (s->m_Flags & (ORV_SURFACE_SPECULARREFLECT | ORV_SURFACE_SPECULARTRANSMIT)) != 0;
}

void ORV_Element::CheckConsistancy() {
  if (!m_Patch) return;
  const ORV_Vertex* const* p = m_Patch->m_Vertex;
  for (int i = 0; i < 3; ++i)
    if (!m_Vertex[i] || !p[i]) return;
  const ORV_Vector3 mine =
      (m_Vertex[0]->m_Position - m_Vertex[1]->m_Position) ^ (m_Vertex[0]->m_Position - m_Vertex[2]->m_Position);
  const ORV_Vector3 patch = (p[0]->m_Position - p[1]->m_Position) ^ (p[0]->m_Position - p[2]->m_Position);
  // Only the sign of the dot product matters, so the normals need no unit length. The swap also
  // exchanges edges 0 and 1, so an edge number from GetSharedEdge does not hold across this call.
  if (mine % patch < 0.0f) std::swap(m_Vertex[1], m_Vertex[2]);
}

int ORV_Element::GetSharedEdge(ORV_Vertex*& a, ORV_Vertex*& b) const {
  if (!m_Partner) return -1;
  // GetNonSharedVertex relies on this order: edge i leaves out corner 2 - i.
  static constexpr int kCorners[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int edge = 0; edge < 3; ++edge) {
    ORV_Vertex* first = m_Vertex[kCorners[edge][0]];
    ORV_Vertex* second = m_Vertex[kCorners[edge][1]];
    if (m_Partner->UsesEdge(first, second)) {
      a = first;
      b = second;
      return edge;
    }
  }
  return -1;
}

ORV_Vertex* ORV_Element::GetNonSharedVertex() const {
  ORV_Vertex* a = nullptr;
  ORV_Vertex* b = nullptr;
  switch (GetSharedEdge(a, b)) {
    case 0: return m_Vertex[2];
    case 1: return m_Vertex[1];
    case 2: return m_Vertex[0];
    default: return nullptr;
  }
}

int ORV_Element::CountEdgeSubdivisions() const {
  const ORV_Surface* s = GetSurface();
  if (!s) return -1;
  const ORV_Edge* edges[3] = {s->GetEdge(m_Vertex[0], m_Vertex[1]), s->GetEdge(m_Vertex[0], m_Vertex[2]),
                              s->GetEdge(m_Vertex[1], m_Vertex[2])};
  int total = 0;
  for (const ORV_Edge* edge : edges) {
    // One missing edge voids the whole count, and -1 makes both NeedsBisect and NeedsSubdivision
    // answer false.
    if (!edge) return -1;
    total += edge->NumSubdivisions();
  }
  return total;
}

bool ORV_Element::NeedsBisect() const { return CountEdgeSubdivisions() == 1; }

bool ORV_Element::NeedsSubdivision() const {
  const int total = CountEdgeSubdivisions();
  // Two split edges, or one edge split twice, give 2 and call for subdivision. A bisection half
  // with a single split answers true here and in NeedsBisect alike, so a caller has to ask this
  // first to avoid bisecting a half again.
  return total > 1 || (total == 1 && m_Partner != nullptr);
}
