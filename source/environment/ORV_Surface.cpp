/*
 * Keeps the vertices and edges of one surface, and decides which meshing limits apply to it. An
 * edge is recorded both in the surface's table, which owns it, and at its endpoints, which is
 * where GetEdge searches, so the two records have to change together. CreateEdge searches before
 * it allocates, so that meshing neighbouring triangles can share an edge. The criteria methods
 * read the system's settings afresh on each call, so a changed setting takes effect at the next
 * query.
 */
#include "environment/ORV_Surface.h"

#include "environment/ORV_Edge.h"
#include "environment/ORV_EnvironmentSettings.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Vertex.h"

ORV_POOLED_CLASS_POOL(ORV_Surface);

ORV_Environment* ORV_Surface::GetEnvironment() const { return m_Instance ? m_Instance->GetEnvironment() : nullptr; }

ORV_System* ORV_Surface::GetSystem() const { return m_Instance ? m_Instance->GetSystem() : nullptr; }

// Compares positions exactly in a linear scan, so nearby points stay distinct and the cost grows
// with the vertex count.
ORV_Vertex* ORV_Surface::GetVertex(const ORV_Vector3& p) const {
  for (ORV_Vertex* v : m_Vertices)
    if (v->m_Position == p) return v;
  return nullptr;
}

ORV_Vertex* ORV_Surface::CreateVertex(const ORV_Vector3& p) {
  ORV_Vertex* v = new ORV_Vertex(p, this);
  if (v) m_Vertices.Append(v);
  return v;
}

ORV_Edge* ORV_Surface::GetEdge(const ORV_Vertex* a, const ORV_Vertex* b) const {
  if (!a || !b) return nullptr;
  // If edge (a, b) was split at m, a lists the half (a, m) rather than the whole; UsesVertices
  // climbs from that half to the edge asked for.
  for (const ORV_Vertex* end : {a, b})
    for (ORV_Edge* leaf : end->m_Edges)
      if (ORV_Edge* found = leaf->UsesVertices(a, b)) return found;
  return nullptr;
}

ORV_Edge* ORV_Surface::CreateEdge(ORV_Vertex* a, ORV_Vertex* b, bool* created) {
  // Cleared first so that the failure and reuse paths all report false.
  if (created) *created = false;
  if (!a || !b) return nullptr;
  if (ORV_Edge* found = GetEdge(a, b)) return found;
  ORV_Edge* e = new ORV_Edge(a, b);
  if (!e) return nullptr;
  m_Edges.Append(e);
  a->AddEdge(e);
  b->AddEdge(e);
  if (created) *created = true;
  return e;
}

// Edges made by meshing are appended, and the ones removed again are the
// recent ones: search from the end.
static int FindFromEnd(const ORV_Table<ORV_Edge*>& edges, const ORV_Edge* e) {
  for (int i = edges.Count() - 1; i >= 0; --i)
    if (edges[i] == e) return i;
  return -1;
}

// An edge the surface does not list is left alone, endpoints included. After a removal the caller
// holds the only duty to delete e.
void ORV_Surface::RemoveEdge(ORV_Edge* e) {
  const int i = FindFromEnd(m_Edges, e);
  if (i < 0) return;
  for (ORV_Vertex* end : e->m_Vertex)
    if (end) end->RemoveEdge(e);
  m_Edges.Delete(i, 1);
}

// Only the surface's slot is filled: e is not added to its endpoints' lists here, and GetEdge
// cannot reach it through them until that is done. The old edge is not deleted.
void ORV_Surface::ReplaceEdge(ORV_Edge* old, ORV_Edge* e) {
  const int i = FindFromEnd(m_Edges, old);
  if (i < 0) return;
  for (ORV_Vertex* end : old->m_Vertex)
    if (end) end->RemoveEdge(old);
  m_Edges[i] = e;
}

// Vertices go before edges, so an edge's destructor must not follow its endpoint pointers.
void ORV_Surface::FreeMemory() {
  for (ORV_Vertex* v : m_Vertices) delete v;
  m_Vertices.Clear();
  for (ORV_Edge* e : m_Edges) delete e;
  m_Edges.Clear();
  m_BaseVertexCount = 0;
  m_TotalArea = 0.0f;
}

// The default flags 0x601 are 1024 + 512 + 1, which includes the system bit 512, so a new surface
// follows the system and its own MAXAREA bit counts only once that bit is cleared.
bool ORV_Surface::UseMaxArea() const {
  const ORV_EnvironmentSettings s = Orv_GetEnvironmentSettings(GetSystem());
  if (!s.DoMeshing) return false;
  return (m_Flags & ORV_SURFACE_SYSTEMMESHING) ? s.UseMaxArea : (m_Flags & ORV_SURFACE_MAXAREA) != 0;
}

bool ORV_Surface::UseMaxGradient() const {
  const ORV_EnvironmentSettings s = Orv_GetEnvironmentSettings(GetSystem());
  if (!s.DoMeshing) return false;
  // The system's switch for this criterion is DoAdaptiveMeshing, and its limit is
  // AdaptiveTolerance.
  return (m_Flags & ORV_SURFACE_SYSTEMMESHING) ? s.DoAdaptiveMeshing : (m_Flags & ORV_SURFACE_MAXGRADIENT) != 0;
}

bool ORV_Surface::UseMinSubdivisions() const {
  const ORV_EnvironmentSettings s = Orv_GetEnvironmentSettings(GetSystem());
  if (!s.DoMeshing) return false;
  return (m_Flags & ORV_SURFACE_SYSTEMMESHING) ? s.UseMinSubs : (m_Flags & ORV_SURFACE_MINSUBDIVISIONS) != 0;
}

// Returns a limit even when UseMaxArea is false, so callers must ask that first. The 1000 is
// merely what is returned with meshing off.
float ORV_Surface::GetMaxArea() const {
  const ORV_EnvironmentSettings s = Orv_GetEnvironmentSettings(GetSystem());
  if (!s.DoMeshing) return 1000.0f;
  return (m_Flags & ORV_SURFACE_SYSTEMMESHING) ? s.MaxSurfaceArea : m_MaxArea;
}

float ORV_Surface::GetMaxGradient() const {
  const ORV_EnvironmentSettings s = Orv_GetEnvironmentSettings(GetSystem());
  if (!s.DoMeshing) return 1.0f;
  return (m_Flags & ORV_SURFACE_SYSTEMMESHING) ? s.AdaptiveTolerance : m_MaxGradient;
}

int32_t ORV_Surface::GetMinSubdivisions() const {
  const ORV_EnvironmentSettings s = Orv_GetEnvironmentSettings(GetSystem());
  if (!s.DoMeshing) return 0;
  return (m_Flags & ORV_SURFACE_SYSTEMMESHING) ? s.MinSubdivisions : m_MinSubdivisions;
}

// Unlike the other limits, this one has no matching Use method or flag bit; it is governed by
// DoMeshing alone.
float ORV_Surface::GetMinArea() const {
  const ORV_EnvironmentSettings s = Orv_GetEnvironmentSettings(GetSystem());
  if (!s.DoMeshing) return 1000.0f;
  return (m_Flags & ORV_SURFACE_SYSTEMMESHING) ? s.MinSurfaceArea : m_MinArea;
}
