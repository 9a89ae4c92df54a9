#pragma once
// ORV_RadiosityTex: the shell's radiosity texture map. It wraps a host map
// (normally a bitmap; sub-map 0) and, placed in any map slot of a host
// material, makes that material answer the engine's surface-definition
// operations through it: the diffuse reflectance is the wrapped map's colour
// composited over the diffuse colour parameter, and the other properties
// (emission as exitance, mirror reflectance, transmission, index of
// refraction, diffuse strength, two-sidedness) come from the same parameter
// block as the radiosity material's. For the host renderer it evaluates to
// the wrapped map's colour (the diffuse colour, opaque, without one).
//
// References: 0 the parameter block (always present), 1 the wrapped map.

#include <string>

#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "host/Texmap.h"
#include "shell/ORV_RadiosityParams.h"

class IParamBlock;

class ORV_RadiosityTex : public Texmap, public ORV_SurfaceDefinition {
 public:
  static Class_ID GetClassID() { return Class_ID(0x5c3e91d8, ORV_RADIOSITYTEX_CLASSID_B); }
  ORV_RadiosityTex();
  ~ORV_RadiosityTex() override;

  Class_ID ClassID() override { return GetClassID(); }
  IParamBlock* GetParamBlock() const { return m_PBlock; }
  ORV_RadiosityValues Values(TimeValue t, Interval* valid = nullptr) const;
  void SetMap(Texmap* map);
  Texmap* GetMap() const { return m_Map; }
  // Wraps a new bitmap map showing the image file name.
  void SetBitmapFile(const std::string& name);

  // Host texture map.
  AColor EvalColor(ShadeContext& sc) override;
  void Update(TimeValue t, Interval& valid) override;
  int NumSubTexmaps() override { return 1; }
  Texmap* GetSubTexmap(int i) override { return i == 0 ? m_Map : nullptr; }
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
  IParamBlock* m_PBlock = nullptr;
  Texmap* m_Map = nullptr;
};
