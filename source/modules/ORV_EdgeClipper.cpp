/*
 * Clips a polygon against one plane as its vertices stream in, remembering just the first and
 * previous ones, so Close must end each polygon before the next begins.
 */
#include "modules/ORV_EdgeClipper.h"

#include <cmath>

#include "modules/ORV_ScanPolygon.h"

void ORV_EdgeClipper::Clip(const ORV_Vector4& v, ORV_ScanPolygon& poly) {
  const bool inside = Inside(v);
  if (!m_HaveFirst) {
    m_First = v;
    m_FirstInside = inside;
    m_HaveFirst = true;
  } else if (inside != m_PreviousInside) {
    Output(Intersect(m_Previous, v), poly);
  }
  if (inside) Output(v, poly);
  m_Previous = v;
  m_PreviousInside = inside;
}

void ORV_EdgeClipper::Close(ORV_ScanPolygon& poly) {
  if (m_HaveFirst && m_FirstInside != m_PreviousInside) Output(Intersect(m_Previous, m_First), poly);
  // Follows the closing crossing, which the next stage must still receive as a vertex.
  if (m_Next) m_Next->Close(poly);
  m_HaveFirst = false;
}

ORV_Vector4 ORV_EdgeClipper::Intersect(const ORV_Vector4& a, const ORV_Vector4& b) const {
  const ORV_Vector4 ab = b - a;
  const float denom = m_Plane % ab;
  float t = 1.0f;
  if (std::fabs(denom) > 1e-10f) {
    // With plane products 3 at a and -1 at b, denom is -4 and t is 0.75.
    t = -(m_Plane % a) / denom;
    if (!(t > 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
  }
  return a + ab * t;
}

void ORV_EdgeClipper::Output(const ORV_Vector4& v, ORV_ScanPolygon& poly) {
  if (m_Next) {
    m_Next->Clip(v, poly);
    return;
  }
  poly.AddHomogeneous(v);
}
