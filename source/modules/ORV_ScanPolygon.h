#pragma once
// ORV_ScanPolygon: a clipped polygon on a hemicube face, ready for scan
// conversion: up to ORV_SCANPOLYGON_MAXVERTICES vertices of (screen x, screen
// y, depth), screen coordinates in [0, 1], with the number of the element it
// was made from. A triangle clipped by five planes has at most eight
// vertices; vertices beyond the capacity are dropped, never written past it.

#include <cstdint>

#include "foundation/ORV_Vector3.h"
#include "foundation/ORV_Vector4.h"

inline constexpr int ORV_SCANPOLYGON_MAXVERTICES = 10;

class ORV_ScanPolygon {
 public:
  // Empties the polygon and gives it the element number.
  void Reset(int32_t element) {
    m_Count = 0;
    m_Element = element;
  }
  // Appends a vertex; false (and nothing stored) when the polygon is full.
  bool AddVertex(const ORV_Vector3& v) {
    if (m_Count >= ORV_SCANPOLYGON_MAXVERTICES) return false;
    m_Vertex[m_Count++] = v;
    return true;
  }
  // Appends the homogeneous point divided by w (undivided when w is 0).
  bool AddHomogeneous(const ORV_Vector4& h) {
    return AddVertex(h.w != 0.0f ? ORV_Vector3(h.x / h.w, h.y / h.w, h.z / h.w) : ORV_Vector3(h.x, h.y, h.z));
  }

  ORV_Vector3 m_Vertex[ORV_SCANPOLYGON_MAXVERTICES];
  int32_t m_Count = 0;
  int32_t m_Element = -1;
};
