#pragma once
// ORV_Clipper: projects a triangle with a 4x4 view-projection matrix (points
// as column vectors, no division) and runs it through a chain of
// ORV_EdgeClipper stages into an ORV_ScanPolygon. The chain belongs to the
// derived class, which points m_First at its first stage; without a chain
// the projected points are divided by w and stored unclipped.

#include <cstdint>

#include "foundation/ORV_Matrix4.h"
#include "foundation/ORV_Vector3.h"

class ORV_EdgeClipper;
class ORV_Element;
class ORV_ScanPolygon;

class ORV_Clipper {
 public:
  ORV_Clipper() = default;
  ORV_Clipper(const ORV_Clipper&) = delete;
  ORV_Clipper& operator=(const ORV_Clipper&) = delete;

  void SetViewMatrix(const ORV_Matrix4& m) { m_ViewMatrix = m; }
  const ORV_Matrix4& GetViewMatrix() const { return m_ViewMatrix; }

  // Clips the element's triangle into poly, which is emptied first and given
  // the element number. Returns the polygon's vertex count (0 for an element
  // without its three corners).
  int Clip(const ORV_Element* e, ORV_ScanPolygon& poly, int32_t number);
  // The same for a triangle given by its corner positions.
  int ClipTriangle(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, ORV_ScanPolygon& poly,
                   int32_t number);

 protected:
  ORV_Matrix4 m_ViewMatrix{true};
  ORV_EdgeClipper* m_First = nullptr;
};
