#pragma once
// ORV_SurfaceDefinition: the radiosity properties that the plug-in shell's
// radiosity material and radiosity texture map answer themselves. The shell's
// classes derive from the host's Mtl (or Texmap) and from this interface; the
// engine recognises them by the second part of their class id and asks them
// through these operations, in this slot order, instead of reading ordinary
// host material parameters.
//
// Contract: the engine only calls the operations; their values are the
// shell's choice. Colours are host colours, times host ticks. BumpedNormal
// returns true only when it replaced the normal.

#include <cstdint>

#include "foundation/ORV_Vector3.h"
#include "host/Color.h"
#include "host/Interval.h"

class ORV_Surface;
class ShadeContext;

// Second parts of the class ids of the shell's radiosity material and map.
inline constexpr uint32_t ORV_RADIOSITYMTL_CLASSID_B = 0x2a4464f1;
inline constexpr uint32_t ORV_RADIOSITYTEX_CLASSID_B = 0x1d8c10e9;

class ORV_SurfaceDefinition {
 public:
  // 0: fills the surface's material data (flags, colours, meshing criteria).
  virtual void UpdateSurface(ORV_Surface* surface, TimeValue t) = 0;
  // 1..3: non-zero when the surface is diffuse, reflective, refractive.
  virtual int IsDiffuse(TimeValue t) = 0;
  virtual int IsReflective(TimeValue t) = 0;
  virtual int IsRefractive(TimeValue t) = 0;
  // 4: index of refraction.
  virtual float GetIOR() = 0;
  // 5..8: colours at the shading point.
  virtual Color GetSpecReflectance(ShadeContext& sc) = 0;
  virtual Color GetSpecTransmission(ShadeContext& sc) = 0;
  virtual Color GetDiffuse(ShadeContext& sc) = 0;
  virtual Color GetEmission(ShadeContext& sc) = 0;
  // 9: may replace normal by a perturbed one; true when it did.
  virtual bool GetBumpedNormal(ShadeContext& sc, ORV_Vector3& normal) = 0;
  // 10: strength of the diffuse reflection.
  virtual float GetDiffuseStrength(TimeValue t) = 0;

 protected:
  ~ORV_SurfaceDefinition() = default;
};
