#pragma once
// ORV_SolverContext: one radiance query, built by the global illumination
// light for a shading point and answered by ORV_System::FindRadiance, which
// reads the time and writes the radiance (the solvers read the rest). Points
// and vectors are in world space.

#include <cstdint>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_String.h"
#include "foundation/ORV_Vector3.h"

class ORV_SolverContext {
 public:
  int32_t m_Time = -1;                          // host time of the shading request
  ORV_String m_ObjectName;                      // name of the host node being shaded
  int32_t m_Face = -1;                          // face index within that node's mesh
  ORV_Vector3 m_Position{0.0f, 0.0f, 0.0f};     // shading point
  ORV_Vector3 m_Normal{0.0f, 0.0f, 0.0f};       // shading normal
  ORV_Vector3 m_Barycentric{0.0f, 0.0f, 0.0f};  // barycentric coordinates of the point in the face
  ORV_Vector3 m_View{0.0f, 0.0f, 0.0f};         // view direction
  ORV_Color3 m_Radiance;                        // result, black before the lookup
};
