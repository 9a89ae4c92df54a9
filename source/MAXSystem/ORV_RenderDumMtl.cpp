#include "MAXSystem/ORV_RenderDumMtl.h"

#include "host/LightDesc.h"
#include "host/ShadeContext.h"

void ORV_RenderDumMtl::Shade(ShadeContext& sc) {
  sc.ResetOutput();
  const Color diffuse = DiffuseColor();
  Color result = diffuse * sc.ambientLight;
  const Point3 n = sc.Normal();
  for (int i = 0; i < sc.nLights; ++i) {
    LightDesc* light = sc.Light(i);
    Color c;
    Point3 dir;
    float dotNL = 0.0f, coef = 0.0f;
    if (!light || !light->Illuminate(sc, n, c, dir, dotNL, coef)) continue;
    if (light->ambientOnly)
      result += diffuse * c;
    else if (light->affectDiffuse)
      result += diffuse * c * coef;
  }
  sc.out.c = result;
}
