/*
 * Keeps the element lists of an edge correct while the edge is halved again and again into a
 * binary tree, and finds vertices and sub-edges in that tree. Additions and replacements go down
 * from the edge they are called on to its leaves, while removal also climbs through the parents
 * and so reaches the whole family.
 */
#include "environment/ORV_Edge.h"

#include "environment/ORV_Element.h"
#include "environment/ORV_EntityLists.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"

ORV_POOLED_CLASS_POOL(ORV_Edge);

ORV_Surface* ORV_Edge::GetSurface() const { return m_Vertex[0] ? m_Vertex[0]->GetSurface() : nullptr; }

ORV_Environment* ORV_Edge::GetEnvironment() const {
  ORV_Surface* s = GetSurface();
  return s ? s->GetEnvironment() : nullptr;
}

ORV_System* ORV_Edge::GetSystem() const {
  ORV_Surface* s = GetSurface();
  return s ? s->GetSystem() : nullptr;
}

ORV_Edge* ORV_Edge::UsesVerticesSub(const ORV_Vertex* a, const ORV_Vertex* b) {
  if (HasEndpoints(a, b)) return this;
  for (ORV_Edge* child : m_Child)
    if (child)
      if (ORV_Edge* found = child->UsesVerticesSub(a, b)) return found;
  return nullptr;
}

bool ORV_Edge::UsesVertexSub(const ORV_Vertex* v) const {
  if (m_Vertex[0] == v || m_Vertex[1] == v) return true;
  for (const ORV_Edge* child : m_Child)
    if (child && child->UsesVertexSub(v)) return true;
  return false;
}

void ORV_Edge::AddElement(ORV_Element* e) {
  if (IsSplit()) {
    m_Elements.Clear();
    m_Child[0]->AddElement(e);
    m_Child[1]->AddElement(e);
    return;
  }
  if (m_Elements.Find(e) < 0) m_Elements.Append(e);
}

void ORV_Edge::ReplaceElement(ORV_Element* old, ORV_Element* e) {
  if (IsSplit()) {
    // Entries from before the split would be stale here, since only leaves are kept up to date.
    m_Elements.Clear();
    m_Child[0]->ReplaceElement(old, e);
    m_Child[1]->ReplaceElement(old, e);
    return;
  }
  const int i = m_Elements.Find(old);
  if (i < 0) {
    AddElement(e);
  } else if (m_Elements.Find(e) >= 0) {
    Orv_RemoveFromTable(m_Elements, i);  // e is listed already: never list it twice
  } else {
    m_Elements[i] = e;
  }
}

void ORV_Edge::RemoveElement(ORV_Element* e, ORV_Edge* from) {
  if (IsSplit()) {
    // Skipping from keeps the walk from turning back. Called on child 0, it clears that subtree,
    // then the parent clears child 1 and passes the call further up.
    for (ORV_Edge* child : m_Child)
      if (child != from) child->RemoveElement(e, this);
  } else {
    const int i = m_Elements.Find(e);
    if (i >= 0) Orv_RemoveFromTable(m_Elements, i);
  }
  if (m_Parent && m_Parent != from) m_Parent->RemoveElement(e, this);
}

int ORV_Edge::NumSubdivisions() const {
  if (!IsSplit()) return 0;
  // An edge split once, with one half split again, counts 1 + 1 + 0 = 2.
  return 1 + m_Child[0]->NumSubdivisions() + m_Child[1]->NumSubdivisions();
}

void ORV_Edge::GetElementList(ORV_Table<ORV_Element*>& list, const ORV_Vertex* v) {
  if (IsSplit()) {
    m_Elements.Clear();
    // A midpoint belongs to both children, so both are searched; the Find below keeps an element
    // from being listed twice.
    for (ORV_Edge* child : m_Child)
      if (child->UsesVertexSub(v)) child->GetElementList(list, v);
    return;
  }
  for (ORV_Element* e : m_Elements)
    if (e && e->m_Area > 0.0f && e->UsesVertex(v, true) && list.Find(e) < 0) list.Append(e);
}
