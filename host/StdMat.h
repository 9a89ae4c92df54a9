#pragma once
// The host's standard material: ambient, diffuse and specular colours, a
// Blinn highlight (shininess and strength), opacity with a filter colour,
// index of refraction, self-illumination (an amount of the diffuse colour, or
// an emission colour of its own), a mirror reflectivity, and eleven map slots
// each with an on switch and an amount.

#include "host/Mtl.h"

class Texmap;

// Map slots of the standard material, in sub-map order.
enum {
  ID_AM = 0,   // ambient
  ID_DI = 1,   // diffuse
  ID_SP = 2,   // specular
  ID_SH = 3,   // shininess
  ID_SS = 4,   // shininess strength
  ID_SI = 5,   // self-illumination
  ID_OP = 6,   // opacity
  ID_FI = 7,   // filter colour
  ID_BU = 8,   // bump
  ID_RL = 9,   // reflection
  ID_RR = 10,  // refraction
  STD_NUM_MAPS = 11,
};

class StdMat : public Mtl {
 public:
  static Class_ID GetClassID() { return Class_ID(2, 0); }
  StdMat();
  ~StdMat() override;

  Class_ID ClassID() override { return GetClassID(); }
  Color GetAmbient(int = 0) override { return m_Ambient; }
  Color GetDiffuse(int = 0) override { return m_Diffuse; }
  Color GetSpecular(int = 0) override { return m_Specular; }
  float GetShininess(int = 0) override { return m_Shininess; }
  float GetShinStr(int = 0) override { return m_ShinStr; }
  float GetXParency(int = 0) override { return 1.0f - m_Opacity; }
  Color GetEmittedLight(int = 0) override { return GetEmission(); }
  void Shade(ShadeContext& sc) override;
  int NumRefs() override { return STD_NUM_MAPS; }
  ReferenceTarget* GetReference(int i) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  void SetAmbient(const Color& c, TimeValue = 0) { m_Ambient = c; }
  void SetDiffuse(const Color& c, TimeValue = 0) { m_Diffuse = c; }
  void SetSpecular(const Color& c, TimeValue = 0) { m_Specular = c; }
  void SetShininess(float v, TimeValue = 0);
  void SetShinStr(float v, TimeValue = 0);
  float GetOpacity(TimeValue = 0) const { return m_Opacity; }
  void SetOpacity(float v, TimeValue = 0);
  Color GetFilter(TimeValue = 0) const { return m_Filter; }
  void SetFilter(const Color& c, TimeValue = 0) { m_Filter = c; }
  float GetIOR(TimeValue = 0) const { return m_IOR; }
  void SetIOR(float v, TimeValue = 0);
  // Self-illumination: an amount 0..1 of the diffuse colour, or, with the
  // colour switch on, an emission colour (any brightness).
  float GetSelfIllum(TimeValue = 0) const { return m_SelfIllum; }
  void SetSelfIllum(float v, TimeValue = 0);
  bool GetSelfIllumColorOn() const { return m_SelfIllumColorOn; }
  void SetSelfIllumColorOn(bool on) { m_SelfIllumColorOn = on; }
  Color GetSelfIllumColor(TimeValue = 0) const { return m_SelfIllumColor; }
  void SetSelfIllumColor(const Color& c, TimeValue = 0) { m_SelfIllumColor = c; }
  // The light the surface emits on its own.
  Color GetEmission() const;
  // Mirror reflectivity per channel, 0..1.
  Color GetReflectivity() const { return m_Reflect; }
  void SetReflectivity(const Color& c) { m_Reflect = c; }
  bool IsTwoSided() const { return m_TwoSided; }
  void SetTwoSided(bool on) { m_TwoSided = on; }

  // Map slots.
  int NumSubTexmaps() override { return STD_NUM_MAPS; }
  Texmap* GetSubTexmap(int i) override;
  void SetSubTexmap(int i, Texmap* map) override;
  bool MapEnabled(int i) const { return i >= 0 && i < STD_NUM_MAPS && m_MapOn[i]; }
  void EnableMap(int i, bool on);
  float GetTexmapAmt(int i) const { return i >= 0 && i < STD_NUM_MAPS ? m_MapAmount[i] : 0.0f; }
  void SetTexmapAmt(int i, float amount);

  // The diffuse colour at sc: the diffuse map, when on, composited over the
  // diffuse colour by its alpha and blended in by its amount.
  Color DiffuseAt(ShadeContext& sc);

 private:
  Color m_Ambient{0.1f, 0.1f, 0.1f};
  Color m_Diffuse{0.5f, 0.5f, 0.5f};
  Color m_Specular{0.9f, 0.9f, 0.9f};
  float m_Shininess = 0.1f;
  float m_ShinStr = 0.0f;
  float m_Opacity = 1.0f;
  Color m_Filter{0.5f, 0.5f, 0.5f};
  float m_IOR = 1.5f;
  float m_SelfIllum = 0.0f;
  bool m_SelfIllumColorOn = false;
  Color m_SelfIllumColor;
  Color m_Reflect;
  bool m_TwoSided = false;
  Texmap* m_Maps[STD_NUM_MAPS] = {};
  bool m_MapOn[STD_NUM_MAPS] = {};
  float m_MapAmount[STD_NUM_MAPS] = {1, 1, 1, 1, 1, 1, 1, 1, 0.3f, 1, 1};
};
