/*
 * Shades a point by resetting the output, then writing only its diffuse colour.
 */
#include "MAXSystem/ORV_RenderDumMtl.h"

#include "host/LightDesc.h"
#include "host/ShadeContext.h"

void ORV_RenderDumMtl::Shade(ShadeContext& sc) {
  sc.ResetOutput();
  sc.out.c = DiffuseIllumination(sc, sc.Normal(), DiffuseColor());
}
