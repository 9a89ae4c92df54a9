#pragma once
// ORV_EdgeClipper: one stage of a Sutherland-Hodgman clipping pipeline in
// homogeneous coordinates. A point p is inside when plane . p >= 0. Vertices
// come in one at a time through Clip; what survives goes on to the next stage
// or, at the last stage (no next), is divided by w and appended to the
// polygon. Close ends the polygon: it emits the closing edge's crossing and
// closes the next stage, ready for the next polygon.

#include "foundation/ORV_Vector4.h"

class ORV_ScanPolygon;

class ORV_EdgeClipper {
 public:
  ORV_EdgeClipper() = default;
  ORV_EdgeClipper(const ORV_Vector4& plane, ORV_EdgeClipper* next) : m_Next(next), m_Plane(plane) {}

  void SetPlane(const ORV_Vector4& plane) { m_Plane = plane; }
  void SetNext(ORV_EdgeClipper* next) { m_Next = next; }
  const ORV_Vector4& GetPlane() const { return m_Plane; }
  const ORV_EdgeClipper* GetNext() const { return m_Next; }

  // Takes the next vertex of the polygon.
  void Clip(const ORV_Vector4& v, ORV_ScanPolygon& poly);
  // Ends the polygon at this stage and the stages after it.
  void Close(ORV_ScanPolygon& poly);
  // The point where the segment a-b meets the plane (b when the segment runs
  // parallel to it).
  ORV_Vector4 Intersect(const ORV_Vector4& a, const ORV_Vector4& b) const;
  // Passes v on to the next stage, or stores it in the polygon.
  void Output(const ORV_Vector4& v, ORV_ScanPolygon& poly);

 private:
  bool Inside(const ORV_Vector4& v) const { return (m_Plane % v) >= 0.0f; }

  ORV_EdgeClipper* m_Next = nullptr;
  ORV_Vector4 m_Plane{0.0f, 0.0f, 0.0f, 0.0f};
  ORV_Vector4 m_Previous{0.0f, 0.0f, 0.0f, 0.0f};
  bool m_PreviousInside = false;
  ORV_Vector4 m_First{0.0f, 0.0f, 0.0f, 0.0f};
  bool m_FirstInside = false;
  bool m_HaveFirst = false;
};
