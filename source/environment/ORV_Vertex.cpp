/*
 * Keeps a vertex's edge table free of duplicates and answers mesh questions by walking it.
 * Elements and patches are gathered from the edges on each call, so the answers are only as
 * current as that table. Instance, environment and system come from the owning surface, and are
 * null without one.
 */
#include "environment/ORV_Vertex.h"

#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_EntityLists.h"
#include "environment/ORV_Surface.h"

ORV_POOLED_CLASS_POOL(ORV_Vertex);

ORV_Instance* ORV_Vertex::GetInstance() const { return m_Surface ? m_Surface->GetInstance() : nullptr; }

ORV_Environment* ORV_Vertex::GetEnvironment() const { return m_Surface ? m_Surface->GetEnvironment() : nullptr; }

ORV_System* ORV_Vertex::GetSystem() const { return m_Surface ? m_Surface->GetSystem() : nullptr; }

void ORV_Vertex::AddEdge(ORV_Edge* e) {
  if (m_Edges.Find(e) < 0) m_Edges.Append(e);
}

void ORV_Vertex::ReplaceEdge(ORV_Edge* old, ORV_Edge* e) {
  const int i = m_Edges.Find(old);
  if (i < 0) {
    AddEdge(e);
  } else if (m_Edges.Find(e) >= 0) {
    // e already has a slot, so writing it over old would list it twice.
    Orv_RemoveFromTable(m_Edges, i);
  } else {
    m_Edges[i] = e;
  }
}

void ORV_Vertex::RemoveEdge(ORV_Edge* e) {
  const int i = m_Edges.Find(e);
  if (i >= 0) Orv_RemoveFromTable(m_Edges, i);
}

void ORV_Vertex::RemoveElement(ORV_Element* e) {
  for (ORV_Edge* edge : m_Edges) edge->RemoveElement(e, nullptr);
}

int ORV_Vertex::GetNumElements() {
  ORV_Table<ORV_Element*> list;
  list.Reserve(10);
  // Unlike GetElementList, this passes over split edges and edges that do not end here.
  for (ORV_Edge* edge : m_Edges)
    if (!edge->IsSplit() && (edge->m_Vertex[0] == this || edge->m_Vertex[1] == this)) edge->GetElementList(list, this);
  return list.Count();
}

void ORV_Vertex::GetElementList(ORV_Table<ORV_Element*>& list) const {
  list.Clear();
  list.Reserve(10);
  // An element with two edges at this vertex is met twice in this walk.
  for (const ORV_Edge* edge : m_Edges)
    for (ORV_Element* e : edge->m_Elements)
      if (e) Orv_AddElementToList(list, e);
  list.Shrink();
}

void ORV_Vertex::GetPatchList(ORV_Table<ORV_Patch*>& list) const {
  list.Clear();
  list.Reserve(10);
  // Elements can share a patch, so this list may be shorter than GetElementList's.
  for (const ORV_Edge* edge : m_Edges)
    for (const ORV_Element* e : edge->m_Elements)
      if (e) Orv_AddPatchToList(list, e->m_Patch);
  list.Shrink();
}
