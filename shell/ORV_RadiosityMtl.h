#pragma once
// ORV_RadiosityMtl: the shell's radiosity material. A host material whose
// radiosity properties (diffuse reflectance with its strength, emission as
// exitance, mirror reflectance, transmission with an index of refraction,
// two-sidedness) live in a host parameter block (ORV_RadiosityParams.h) and
// which answers the engine's surface-definition operations itself. Sub-map 0
// is an optional diffuse map, composited over the diffuse colour by its alpha.
//
// For the host renderer it shades as a Lambertian surface that adds its
// emission (in the units of the solution's exitance) and lets its
// transmission through.
//
// References: 0 the parameter block (always present), 1 the diffuse map.

#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "host/Mtl.h"
#include "shell/ORV_RadiosityParams.h"

class IParamBlock;
class StdMat;
class Texmap;

class ORV_RadiosityMtl : public Mtl, public ORV_SurfaceDefinition {
 public:
  static Class_ID GetClassID() { return Class_ID(0x5c3e91d7, ORV_RADIOSITYMTL_CLASSID_B); }
  ORV_RadiosityMtl();
  ~ORV_RadiosityMtl() override;

  // A radiosity material with the light-relevant settings of a standard
  // material: its self-illumination as emission (colour normalised to a
  // largest channel of 1, the brightness as strength), its reflectivity,
  // its transparency (filter colour times 1 - opacity) with its index of
  // refraction, its diffuse colour (times the opacity) and diffuse map, its
  // name and two-sidedness.
  static ORV_RadiosityMtl* FromStdMat(StdMat& from);

  Class_ID ClassID() override { return GetClassID(); }
  IParamBlock* GetParamBlock() const { return m_PBlock; }
  // The sanitised parameter values at t.
  ORV_RadiosityValues Values(TimeValue t, Interval* valid = nullptr) const;
  void SetDiffuseMap(Texmap* map);
  Texmap* GetDiffuseMap() const { return m_DiffuseMap; }

  // Host material.
  Color GetAmbient(int = 0) override;
  Color GetDiffuse(int = 0) override;
  Color GetSpecular(int = 0) override;
  float GetShininess(int = 0) override { return 0.0f; }
  float GetShinStr(int = 0) override { return 0.0f; }
  float GetXParency(int = 0) override;
  void Shade(ShadeContext& sc) override;
  void Update(TimeValue t, Interval& valid) override;
  int NumSubTexmaps() override { return 1; }
  Texmap* GetSubTexmap(int i) override { return i == 0 ? m_DiffuseMap : nullptr; }
  void SetSubTexmap(int i, Texmap* map) override;
  int NumRefs() override { return 2; }
  ReferenceTarget* GetReference(int i) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  // Surface definition, in the engine's slot order.
  void UpdateSurface(ORV_Surface* surface, TimeValue t) override;
  int IsDiffuse(TimeValue t) override;
  int IsReflective(TimeValue t) override;
  int IsRefractive(TimeValue t) override;
  float GetIOR() override;
  Color GetSpecReflectance(ShadeContext& sc) override;
  Color GetSpecTransmission(ShadeContext& sc) override;
  Color GetDiffuse(ShadeContext& sc) override;
  Color GetEmission(ShadeContext& sc) override;
  bool GetBumpedNormal(ShadeContext& sc, ORV_Vector3& normal) override;
  float GetDiffuseStrength(TimeValue t) override;

 private:
  // The diffuse colour at sc before strength and energy limits.
  Color BaseDiffuse(ShadeContext& sc, const ORV_RadiosityValues& v);

  IParamBlock* m_PBlock = nullptr;
  Texmap* m_DiffuseMap = nullptr;
};
