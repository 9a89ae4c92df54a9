#pragma once
// ORV_RadiosityTex: the shell's radiosity texture map. It wraps a host map
// (normally a bitmap; sub-map 0) and, placed in any map slot of a host
// material, makes that material answer the engine's surface-definition
// operations through it (ORV_RadiosityBase): the diffuse reflectance is the
// wrapped map's colour composited over the diffuse colour parameter, and the
// other properties come from the same parameter block as the radiosity
// material's. For the host renderer it evaluates to the wrapped map's colour
// (the diffuse colour, opaque, without one).

#include "shell/ORV_RadiosityBase.h"

class ORV_RadiosityTex : public ORV_RadiosityBase<Texmap> {
 public:
  static Class_ID GetClassID() { return Class_ID(0x5c3e91d8, ORV_RADIOSITYTEX_CLASSID_B); }

  Class_ID ClassID() override { return GetClassID(); }
  AColor EvalColor(ShadeContext& sc) override;
};
