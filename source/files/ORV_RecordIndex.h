#pragma once
// ORV_RecordIndex: the table positions that an instance's records refer to
// by index, looked up in constant time while the instance is written: each
// surface's position in the instance, each vertex's and edge's position in
// its surface, each element's position in its patch. Built once per instance
// from its tables; an entity of no table (or of another surface than the one
// asked for) gives -1.

#include <cstdint>
#include <unordered_map>

class ORV_Edge;
class ORV_Element;
class ORV_Instance;
class ORV_Surface;
class ORV_Vertex;

class ORV_RecordIndex {
 public:
  explicit ORV_RecordIndex(const ORV_Instance& instance);

  int32_t Surface(const ORV_Surface* s) const { return Find(m_Surfaces, s); }
  // The vertex's index in the table of surface s (its own surface).
  int32_t Vertex(const ORV_Vertex* v, const ORV_Surface* s) const;
  int32_t Edge(const ORV_Edge* e) const { return Find(m_Edges, e); }
  int32_t Element(const ORV_Element* e) const { return Find(m_Elements, e); }

 private:
  static int32_t Find(const std::unordered_map<const void*, int32_t>& map, const void* key) {
    if (!key) return -1;
    auto it = map.find(key);
    return it == map.end() ? -1 : it->second;
  }

  std::unordered_map<const void*, int32_t> m_Surfaces;
  std::unordered_map<const void*, int32_t> m_Vertices;
  std::unordered_map<const void*, int32_t> m_Edges;
  std::unordered_map<const void*, int32_t> m_Elements;
};
