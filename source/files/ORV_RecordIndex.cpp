/*
 * Numbers an instance's surfaces, vertices, edges and elements by table position, in maps keyed by
 * address. Vertex and edge numbers restart at 0 in each surface and element numbers in each patch,
 * so an index identifies a record only together with its owner.
 */
#include "files/ORV_RecordIndex.h"

#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"

namespace {

template <class T>
void Number(std::unordered_map<const void*, int32_t>& map, const ORV_Table<T*>& table) {
  // emplace keeps the first position if a pointer occurs twice.
  for (int32_t i = 0; i < table.Count(); ++i) map.emplace(table[i], i);
}

}  // namespace

ORV_RecordIndex::ORV_RecordIndex(const ORV_Instance& instance) {
  // Totals come first so that the maps need no rehashing while they fill.
  size_t vertices = 0, edges = 0, elements = 0;
  for (const ORV_Surface* s : instance.m_Surfaces) {
    vertices += static_cast<size_t>(s->m_Vertices.Count());
    edges += static_cast<size_t>(s->m_Edges.Count());
  }
  for (const ORV_Patch* p : instance.m_Patches) elements += static_cast<size_t>(p->m_Elements.Count());
  m_Vertices.reserve(vertices);
  m_Edges.reserve(edges);
  m_Elements.reserve(elements);
  Number(m_Surfaces, instance.m_Surfaces);
  for (const ORV_Surface* s : instance.m_Surfaces) {
    Number(m_Vertices, s->m_Vertices);
    Number(m_Edges, s->m_Edges);
  }
  for (const ORV_Patch* p : instance.m_Patches) Number(m_Elements, p->m_Elements);
}

int32_t ORV_RecordIndex::Vertex(const ORV_Vertex* v, const ORV_Surface* s) const {
  // Without the owner check, a vertex of another surface would yield its index there.
  if (!v || v->m_Surface != s) return -1;
  return Find(m_Vertices, v);
}
