#pragma once
// ORV_AppRadiosityMtl: the command line's radiosity material. A standard
// material that also answers the engine's surface-definition operations, so
// that what a scene file says about light reaches the calculation: its
// self-illumination becomes emission, its mirror reflectivity specular
// reflectance, its transparency (opacity and filter colour) specular
// transmission with its index of refraction. Everything else, and the way the
// renderer shades it, is the standard material's.
//
// Orv_AppUseRadiosityMaterials replaces, throughout the scene, each standard
// material that emits, reflects or transmits light by one of these with the
// same settings and maps; every other material is left as it is, since the
// engine reads plain materials the same way itself.

#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "host/StdMat.h"

class Interface;

class ORV_AppRadiosityMtl : public StdMat, public ORV_SurfaceDefinition {
 public:
  // The engine recognises a radiosity material by the second part.
  static Class_ID GetClassID() { return Class_ID(0x4f52564e, ORV_RADIOSITYMTL_CLASSID_B); }
  Class_ID ClassID() override { return GetClassID(); }

  // A material with the settings and maps of from.
  static ORV_AppRadiosityMtl* CopyOf(StdMat* from);

  void UpdateSurface(ORV_Surface* surface, TimeValue t) override;
  int IsDiffuse(TimeValue) override { return 1; }
  int IsReflective(TimeValue) override;
  int IsRefractive(TimeValue) override;
  float GetIOR() override { return StdMat::GetIOR(0); }
  Color GetSpecReflectance(ShadeContext&) override { return GetReflectivity(); }
  Color GetSpecTransmission(ShadeContext&) override { return Transmission(); }
  Color GetDiffuse(ShadeContext& sc) override { return DiffuseAt(sc); }
  Color GetEmission(ShadeContext&) override { return StdMat::GetEmission(); }
  bool GetBumpedNormal(ShadeContext&, ORV_Vector3&) override { return false; }
  float GetDiffuseStrength(TimeValue) override { return 1.0f; }

  // The light that passes through: the filter colour times the transparency.
  Color Transmission() const;
  using StdMat::GetDiffuse;
  using StdMat::GetEmission;
};

// True when the standard material emits, reflects or transmits light.
bool Orv_AppNeedsRadiosityMaterial(const StdMat& mtl);

// Replaces those materials in the whole scene (node materials and their
// sub-materials, shared ones once); returns the number replaced.
int Orv_AppUseRadiosityMaterials(Interface* ip);
