#pragma once
// Test stand-ins for the plug-in shell's radiosity material and radiosity
// texture (answering every extended operation from settable fields, counting
// surface updates) and a texture map whose colour steps with the sample's
// object-space x, for tests of surface properties and the parser.

#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "environment/ORV_Surface.h"
#include "foundation/Orv_HostColor.h"
#include "host/Mtl.h"
#include "host/ShadeContext.h"
#include "host/Texmap.h"

#include <vector>

// Answers shared by the two definition kinds.
struct ORV_TestDefinitionValues {
  int m_Diffuse = 1, m_Reflective = 0, m_Refractive = 0;
  float m_IOR = 1.33f, m_Strength = 0.75f;
  Color m_SpecReflect{0.1f, 0.2f, 0.3f}, m_SpecTransmit{0.4f, 0.5f, 0.6f};
  Color m_DiffuseColor{0.7f, 0.6f, 0.5f}, m_Emission{2.0f, 3.0f, 4.0f};
  bool m_Bumps = false;
  ORV_Vector3 m_BumpNormal{0.0f, 1.0f, 0.0f};
  uint32_t m_SurfaceFlags = ORV_SURFACE_DIFFUSE | ORV_SURFACE_SPECULARREFLECT;
  int m_Updates = 0;
};

// The surface definition's answers, from the settable values. Kept apart
// from the host base so that its GetDiffuse does not hide the material's.
class ORV_TestSurfaceDefinition : public ORV_SurfaceDefinition, public ORV_TestDefinitionValues {
 public:
  void UpdateSurface(ORV_Surface* s, TimeValue) override {
    ++m_Updates;
    s->m_Flags = m_SurfaceFlags;
    s->m_Diffuse = Orv_MAXColorToColor3(m_DiffuseColor);
  }
  int IsDiffuse(TimeValue) override { return m_Diffuse; }
  int IsReflective(TimeValue) override { return m_Reflective; }
  int IsRefractive(TimeValue) override { return m_Refractive; }
  float GetIOR() override { return m_IOR; }
  Color GetSpecReflectance(ShadeContext&) override { return m_SpecReflect; }
  Color GetSpecTransmission(ShadeContext&) override { return m_SpecTransmit; }
  Color GetDiffuse(ShadeContext&) override { return m_DiffuseColor; }
  Color GetEmission(ShadeContext&) override { return m_Emission; }
  bool GetBumpedNormal(ShadeContext&, ORV_Vector3& n) override {
    if (m_Bumps) n = m_BumpNormal;
    return m_Bumps;
  }
  float GetDiffuseStrength(TimeValue) override { return m_Strength; }
};

template <class Base>
class ORV_TestDefinition : public Base, public ORV_TestSurfaceDefinition {};

class ORV_TestRadiosityMtlBase : public Mtl {
 public:
  Class_ID ClassID() override { return Class_ID(0x11, ORV_RADIOSITYMTL_CLASSID_B); }
  Color GetAmbient(int) override { return Color(); }
  Color GetDiffuse(int) override { return Color(0.9f, 0.9f, 0.9f); }
  Color GetSpecular(int) override { return Color(); }
  float GetShininess(int) override { return 0.0f; }
  float GetShinStr(int) override { return 0.0f; }
  float GetXParency(int) override { return 0.0f; }
  void Shade(ShadeContext& sc) override { sc.out.c = Color(0.9f, 0.9f, 0.9f); }
};

class ORV_TestRadiosityTexBase : public Texmap {
 public:
  Class_ID ClassID() override { return Class_ID(0x12, ORV_RADIOSITYTEX_CLASSID_B); }
  AColor EvalColor(ShadeContext&) override { return AColor(1, 1, 1, 1); }
};

using ORV_TestRadiosityMtl = ORV_TestDefinition<ORV_TestRadiosityMtlBase>;
using ORV_TestRadiosityTex = ORV_TestDefinition<ORV_TestRadiosityTexBase>;

// A map of one colour and alpha, optionally with sub-maps of its own.
class ORV_TestColorMap : public Texmap {
 public:
  explicit ORV_TestColorMap(AColor c = AColor(), Class_ID cid = Class_ID(0x13, 0x1)) : m_Color(c), m_Class(cid) {}
  // The sub-maps are held only here.
  ~ORV_TestColorMap() override {
    for (Texmap* m : m_Subs) delete m;
  }
  Class_ID ClassID() override { return m_Class; }
  AColor EvalColor(ShadeContext&) override { return m_Color; }
  int NumSubTexmaps() override { return int(m_Subs.size()); }
  Texmap* GetSubTexmap(int i) override { return i >= 0 && i < int(m_Subs.size()) ? m_Subs[size_t(i)] : nullptr; }
  AColor m_Color;
  Class_ID m_Class;
  std::vector<Texmap*> m_Subs;
};

// Opaque white where the sample's object-space x is 0.5 or more, black
// elsewhere: a colour that no blend of corner colours reproduces.
class ORV_TestStepMap : public Texmap {
 public:
  Class_ID ClassID() override { return Class_ID(0x14, 0x1); }
  AColor EvalColor(ShadeContext& sc) override {
    const float v = sc.PObj().x >= 0.5f ? 1.0f : 0.0f;
    return AColor(v, v, v, 1.0f);
  }
};
