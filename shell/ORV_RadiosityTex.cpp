/*
 * Evaluates the wrapped map, or the opaque diffuse parameter without one.
 */
#include "shell/ORV_RadiosityTex.h"

AColor ORV_RadiosityTex::EvalColor(ShadeContext& sc) {
  return GetMap() ? GetMap()->EvalColor(sc) : AColor(Values(sc.CurTime()).m_Diffuse, 1.0f);
}
