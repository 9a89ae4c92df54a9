/*
 * Default answers derived from the virtual queries V, Normal, PObj, DPObj and ObjectBox, so a
 * context that overrides those gets matching results here.
 */
#include "host/ShadeContext.h"

#include <cmath>

void ShadeContext::GetBGColor(Color& bg, Color& transp, bool) {
  bg.Black();
  transp.Black();
}

Point3 ShadeContext::ReflectVector() {
  Point3 v = V(), n = Normal();
  return Normalize(v + n * (2.0f * -(v % n)));
}

Point3 ShadeContext::RefractVector(float ior) {
  Point3 v = V(), n = Normal();
  float eta = ior == 0.0f ? 1.0f : 1.0f / ior;
  float c = -(v % n);
  // Squared cosine of the refracted angle: ior 0.5 and c 0.5 give 1 - 4 * 0.75 = -2, so the ray
  // reflects.
  float k = 1.0f - eta * eta * (1.0f - c * c);
  if (k <= 0.0f) return ReflectVector();
  return v * eta + n * (eta * c - std::sqrt(k));
}

Point3 ShadeContext::PObjRelBox() {
  Box3 b = ObjectBox();
  Point3 p = PObj(), size = b.pmax - b.pmin, r;
  // With bounds 0 and 10, 7.5 maps to 0.5; a flat axis gives 0.
  for (int i = 0; i < 3; ++i) r[i] = size[i] != 0.0f ? 2.0f * (p[i] - b.pmin[i]) / size[i] - 1.0f : 0.0f;
  return r;
}

Point3 ShadeContext::DPObjRelBox() {
  Box3 b = ObjectBox();
  Point3 d = DPObj(), size = b.pmax - b.pmin, r;
  for (int i = 0; i < 3; ++i) r[i] = size[i] != 0.0f ? 2.0f / size[i] * d[i] : 0.0f;
  return r;
}
