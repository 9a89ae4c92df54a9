#pragma once
// ORV_SpecularRay: one segment of a specular (caustic) light path: the ray
// with the energy it carries, the patch it leaves (whose face the query
// skips), the element it hits (filled by the query) and the number of
// reflections and refractions behind it.
//
// Contract: a plain record built on the stack of whoever traces it; owns
// nothing. The direction is of unit length, so hit distances are lengths.

#include <cstdint>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Ray.h"

class ORV_Element;
class ORV_Patch;

class ORV_SpecularRay : public ORV_Ray {
 public:
  ORV_SpecularRay() = default;
  ORV_SpecularRay(const ORV_Vector3& origin, const ORV_Vector3& direction) : ORV_Ray(origin, direction) {}

  ORV_Color3 m_Energy{0.0f, 0.0f, 0.0f};
  ORV_Patch* m_Patch = nullptr;
  ORV_Element* m_Element = nullptr;
  int32_t m_Depth = 0;
};
