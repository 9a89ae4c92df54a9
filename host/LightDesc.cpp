/*
 * Sums the diffuse light at one shading point: ambient first, then each light whose Illuminate()
 * returns true. Null lights are skipped, and an ambient-only light ignores affectDiffuse and
 * diffCoef.
 */
#include "host/LightDesc.h"

#include "host/ShadeContext.h"

Color DiffuseIllumination(ShadeContext& sc, const Point3& n, const Color& diffuse) {
  Color result = diffuse * sc.ambientLight;
  for (int i = 0; i < sc.nLights; ++i) {
    LightDesc* light = sc.Light(i);
    Color col;
    Point3 dir;
    float dotNL = 0.0f, diffCoef = 0.0f;
    if (!light || !light->Illuminate(sc, n, col, dir, dotNL, diffCoef)) continue;
    if (light->ambientOnly)
      result += diffuse * col;
    else if (light->affectDiffuse)
      result += diffuse * col * diffCoef;
  }
  return result;
}
