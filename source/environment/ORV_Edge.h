#pragma once
// ORV_Edge: a segment between two vertices of one surface.
//
// Contract: an edge is split when both children are set; child 0 runs from
// endpoint 0 to the midpoint, child 1 from the midpoint to endpoint 1, and
// each child points back to its parent. Only leaf edges list elements: adding
// an element to a split edge clears the split edge's table and lists the
// element on every leaf below it. Edges never own what they list; their
// surface owns them.

#include "foundation/ORV_MemoryPool.h"
#include "foundation/ORV_Table.h"

class ORV_Element;
class ORV_CBFile;
class ORV_RecordIndex;
class ORV_Environment;
class ORV_Instance;
class ORV_Surface;
class ORV_System;
class ORV_Vertex;

class ORV_Edge {
  ORV_POOLED_CLASS(ORV_Edge)

  ORV_Edge() = default;
  ORV_Edge(ORV_Vertex* a, ORV_Vertex* b) : m_Vertex{a, b} {}
  ORV_Edge(const ORV_Edge&) = delete;
  ORV_Edge& operator=(const ORV_Edge&) = delete;

  // Owner links through endpoint 0's surface; null when a link is missing.
  ORV_Surface* GetSurface() const;
  ORV_Environment* GetEnvironment() const;
  ORV_System* GetSystem() const;

  bool IsSplit() const { return m_Child[0] != nullptr && m_Child[1] != nullptr; }
  bool HasEndpoints(const ORV_Vertex* a, const ORV_Vertex* b) const {
    return (m_Vertex[0] == a && m_Vertex[1] == b) || (m_Vertex[0] == b && m_Vertex[1] == a);
  }

  // Replaces the element table by a copy of list.
  void CopyElementList(const ORV_Table<ORV_Element*>& list) { m_Elements = list; }

  // This edge or its nearest ancestor joining a and b (either order), or null.
  ORV_Edge* UsesVertices(const ORV_Vertex* a, const ORV_Vertex* b) {
    for (ORV_Edge* e = this; e; e = e->m_Parent)
      if (e->HasEndpoints(a, b)) return e;
    return nullptr;
  }
  // This edge or its first descendant (child 0's subtree first) joining a and b.
  ORV_Edge* UsesVerticesSub(const ORV_Vertex* a, const ORV_Vertex* b);
  // v is an endpoint of this edge or of any descendant.
  bool UsesVertexSub(const ORV_Vertex* v) const;

  // Split: clears this table and adds e to both children; leaf: appends e
  // unless listed.
  void AddElement(ORV_Element* e);
  // Split: clears the tables on the way and replaces on every leaf below;
  // leaf: e takes old's place, or is added when old is not listed.
  void ReplaceElement(ORV_Element* old, ORV_Element* e);
  // Removes e from this edge's subtree (except the child from) and then from
  // the parent's family (unless the parent is from). from = null removes e
  // from the whole split family of this edge.
  void RemoveElement(ORV_Element* e, ORV_Edge* from = nullptr);

  // Number of split edges in this edge's subtree (0 for a leaf).
  int NumSubdivisions() const;

  // Descends into the children that use v and adds, at each leaf reached,
  // every live element (area above 0) that uses v deeply, without duplicates.
  void GetElementList(ORV_Table<ORV_Element*>& list, const ORV_Vertex* v);

  // Solution records: endpoints, parent and children as indices of the
  // surface's tables (-1 for none). Load resolves them against surface's
  // tables, which must hold every vertex and edge; false for an index
  // outside them.
  void Save(ORV_CBFile& file, const ORV_RecordIndex& index) const;
  bool Load(ORV_CBFile& file, ORV_Surface* surface);

  ORV_Vertex* m_Vertex[2] = {nullptr, nullptr};
  ORV_Edge* m_Child[2] = {nullptr, nullptr};
  ORV_Edge* m_Parent = nullptr;
  ORV_Table<ORV_Element*> m_Elements;
};
