#pragma once
// ORV_Ray: an origin and a direction. The direction need not be of unit
// length; a ray parameter t names the point m_Origin + t * m_Direction.

#include "foundation/ORV_Vector3.h"

class ORV_Ray {
 public:
  ORV_Vector3 m_Origin;
  ORV_Vector3 m_Direction;

  ORV_Ray() = default;
  constexpr ORV_Ray(const ORV_Vector3& origin, const ORV_Vector3& direction)
      : m_Origin(origin), m_Direction(direction) {}

  constexpr ORV_Vector3 PointAt(float t) const { return m_Origin + m_Direction * t; }
};
