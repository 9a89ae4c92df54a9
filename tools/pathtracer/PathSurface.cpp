#include "tools/pathtracer/PathSurface.h"

#include <algorithm>

#include "host/INode.h"
#include "host/LightDesc.h"
#include "host/Mtl.h"
#include "host/SampleShadeContext.h"

namespace {

// A light of unit colour arriving along the normal at full incidence: a
// diffuse surface answers it with its reflectance.
class UnitLight : public LightDesc {
 public:
  UnitLight() { affectSpecular = false; }
  bool Illuminate(ShadeContext&, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                  float& diffuseCoef) override {
    color = Color(1.0f, 1.0f, 1.0f);
    dir = normal;
    dot_nl = 1.0f;
    diffuseCoef = 1.0f;
    return true;
  }
};

// c with every channel in [0, hi]; NaN becomes 0.
Color Sane(const Color& c, float hi) {
  Color r;
  for (int i = 0; i < 3; ++i) r[i] = c[i] >= 0.0f ? std::min(c[i], hi) : 0.0f;
  return r;
}

}  // namespace

PathSurface ReadPathSurface(INode* node, int mtlID, TimeValue t) {
  PathSurface s;
  Mtl* mtl = node ? node->GetMtl() : nullptr;
  if (!mtl) {
    const uint32_t c = node ? node->GetWireColor() : 0;
    s.diffuse = Color(float(WireRed(c)), float(WireGreen(c)), float(WireBlue(c))) * (1.0f / 255.0f);
    return s;
  }
  // The front of a face in camera space: normal +Z, seen from the eye along -Z.
  SampleShadeContext sc;
  sc.node = node;
  sc.time = t;
  sc.doMaps = false;
  const int subs = mtl->NumSubMtls();
  sc.mtlNum = subs > 0 ? int(uint32_t(mtlID) % uint32_t(subs)) : 0;
  sc.ambientLight = Color(0.0f, 0.0f, 0.0f);
  sc.p = Point3(0.0f, 0.0f, -1.0f);
  sc.normal = sc.origNormal = Point3(0.0f, 0.0f, 1.0f);
  sc.view = Point3(0.0f, 0.0f, -1.0f);
  mtl->Shade(sc);
  const Color dark = sc.out.c;
  UnitLight light;
  sc.AddLight(&light);
  mtl->Shade(sc);
  s.emission = Sane(dark, 1e30f);
  s.diffuse = Sane(sc.out.c - dark, 1.0f);
  return s;
}
