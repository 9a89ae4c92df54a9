#pragma once
// ORV_RadiosityMtl: the shell's radiosity material. A host material whose
// radiosity properties (diffuse reflectance with its strength, emission as
// exitance, mirror reflectance, transmission with an index of refraction,
// two-sidedness) live in a host parameter block (ORV_RadiosityParams.h) and
// which answers the engine's surface-definition operations itself
// (ORV_RadiosityBase). Sub-map 0 is an optional diffuse map.
//
// For the host renderer it shades as a Lambertian surface that adds its
// emission (in the units of the solution's exitance, so that a lamp looks as
// bright as the light it sheds) and lets its transmission through.

#include "host/Mtl.h"
#include "shell/ORV_RadiosityBase.h"

class StdMat;

class ORV_RadiosityMtl : public ORV_RadiosityBase<Mtl> {
 public:
  static Class_ID GetClassID() { return Class_ID(0x5c3e91d7, ORV_RADIOSITYMTL_CLASSID_B); }

  // A radiosity material with the light-relevant settings of a standard
  // material: its self-illumination as emission (colour normalised to a
  // largest channel of 1, the brightness as strength), its reflectivity,
  // its transparency (filter colour times 1 - opacity) with its index of
  // refraction, its diffuse colour (times the opacity) and diffuse map, its
  // name and two-sidedness.
  static ORV_RadiosityMtl* FromStdMat(StdMat& from);

  Class_ID ClassID() override { return GetClassID(); }

  // Host material, at the host's current time.
  Color GetAmbient(int = 0) override;
  Color GetDiffuse(int = 0) override;
  Color GetSpecular(int = 0) override;
  float GetShininess(int = 0) override { return 0.0f; }
  float GetShinStr(int = 0) override { return 0.0f; }
  float GetXParency(int = 0) override;
  Color GetEmittedLight(int = 0) override;
  void Shade(ShadeContext& sc) override;

  using ORV_RadiosityBase<Mtl>::GetDiffuse;
};
