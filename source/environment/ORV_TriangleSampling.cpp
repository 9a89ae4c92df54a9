/*
 * Turns two parameters, passed in or drawn at random, into a point of a triangle by weighting its
 * corner positions.
 */
#include "environment/ORV_TriangleSampling.h"

#include "environment/ORV_Vertex.h"
#include "platform/Orv_Rand.h"

ORV_Vector3 Orv_TriangleUVPoint(const ORV_Vertex* const corners[3], float u, float v) {
  const ORV_Vector3& p0 = corners[0]->m_Position;
  // At v = 1 the factor 1 - v cancels u, leaving corner 2.
  return p0 + (corners[1]->m_Position - p0) * ((1.0f - v) * u) + (corners[2]->m_Position - p0) * v;
}

ORV_Vector3 Orv_TriangleRandomSample(const ORV_Vertex* const corners[3]) {
  constexpr float kScale = 1.0f / static_cast<float>(ORV_RAND_MAX);
  const float r1 = static_cast<float>(Orv_Rand()) * kScale;
  const float r2 = static_cast<float>(Orv_Rand()) * kScale;
  const float u = r1;
  // With r1 = r2 = 0.5, s is 0.75 and the weights are 0.5, 0.25 and 0.25.
  const float s = (1.0f - r2) + r2 * u;
  const float v = 1.0f - s;
  const float w = 1.0f - (u + v);
  return corners[0]->m_Position * u + corners[1]->m_Position * v + corners[2]->m_Position * w;
}
