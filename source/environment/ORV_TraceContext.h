#pragma once
// ORV_TraceContext: the query and answer record of one ray query. As the
// "from" side it names the object and face the ray leaves (an empty name for
// none); as the answer it receives the object and face hit, the hit point, its
// barycentric coordinates in the face and the distance along the ray in
// multiples of the ray's direction (1e10 while nothing was hit). The normal is
// filled by callers that map the hit to an environment element.

#include <cstdint>

#include "foundation/ORV_String.h"
#include "foundation/ORV_Vector3.h"

class ORV_TraceContext {
 public:
  ORV_String m_ObjectName;
  int32_t m_FaceIndex = -1;
  ORV_Vector3 m_HitPoint{0.0f, 0.0f, 0.0f};
  ORV_Vector3 m_BaryCoords{0.0f, 0.0f, 0.0f};
  ORV_Vector3 m_Normal{0.0f, 0.0f, 0.0f};
  uint8_t m_Flag = 0;
  float m_Distance = 1e10f;
};
