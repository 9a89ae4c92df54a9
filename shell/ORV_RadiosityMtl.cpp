#include "shell/ORV_RadiosityMtl.h"

#include <algorithm>

#include "MAXSystem/Orv_SurfaceProperties.h"
#include "environment/ORV_Surface.h"
#include "host/ChunkIO.h"
#include "host/IParamBlock.h"
#include "host/Interface.h"
#include "host/LightDesc.h"
#include "host/ShadeContext.h"
#include "host/StdMat.h"
#include "host/Texmap.h"

namespace {
// Queries without a time of their own answer for the host's current time.
TimeValue Now() { return GetCOREInterface()->GetTime(); }
}  // namespace

ORV_RadiosityMtl::ORV_RadiosityMtl() { ReplaceReference<IParamBlock>(this, m_PBlock, Orv_CreateRadiosityParamBlock()); }

ORV_RadiosityMtl::~ORV_RadiosityMtl() {
  ReplaceReference<Texmap>(this, m_DiffuseMap, nullptr);
  ReplaceReference<IParamBlock>(this, m_PBlock, nullptr);
}

ORV_RadiosityMtl* ORV_RadiosityMtl::FromStdMat(StdMat& from) {
  auto* m = new ORV_RadiosityMtl;
  m->SetName(from.GetName());
  IParamBlock* pb = m->m_PBlock;
  const float opacity = from.GetOpacity();
  pb->SetValue(ORV_RP_DIFFUSE, 0, from.StdMat::GetDiffuse() * opacity);
  const Color e = from.GetEmission();
  const float brightest = std::max({e.r, e.g, e.b});
  if (brightest > 0.0f) {
    pb->SetValue(ORV_RP_EMISSIONCOLOR, 0, e / brightest);
    pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, brightest);
  }
  pb->SetValue(ORV_RP_REFLECTANCE, 0, from.GetReflectivity());
  pb->SetValue(ORV_RP_TRANSMISSION, 0, from.GetFilter() * (1.0f - opacity));
  pb->SetValue(ORV_RP_IOR, 0, from.StdMat::GetIOR());
  pb->SetValue(ORV_RP_TWOSIDED, 0, from.IsTwoSided() ? 1 : 0);
  if (from.MapEnabled(ID_DI)) m->SetDiffuseMap(from.GetSubTexmap(ID_DI));
  return m;
}

ORV_RadiosityValues ORV_RadiosityMtl::Values(TimeValue t, Interval* valid) const {
  return Orv_GetRadiosityValues(m_PBlock, t, valid);
}

void ORV_RadiosityMtl::SetDiffuseMap(Texmap* map) { ReplaceReference<Texmap>(this, m_DiffuseMap, map); }

void ORV_RadiosityMtl::SetSubTexmap(int i, Texmap* map) {
  if (i == 0) SetDiffuseMap(map);
}

ReferenceTarget* ORV_RadiosityMtl::GetReference(int i) {
  if (i == 0) return m_PBlock;
  return i == 1 ? m_DiffuseMap : nullptr;
}

Color ORV_RadiosityMtl::BaseDiffuse(ShadeContext& sc, const ORV_RadiosityValues& v) {
  if (!m_DiffuseMap || !sc.doMaps) return v.m_Diffuse;
  return Orv_AlphaComp(m_DiffuseMap->EvalColor(sc), v.m_Diffuse);
}

// ------------------------------------------------------------ host material

Color ORV_RadiosityMtl::GetAmbient(int) { return GetDiffuse(0); }

Color ORV_RadiosityMtl::GetDiffuse(int) {
  const ORV_RadiosityValues v = Values(Now());
  return v.DiffuseReflectance(v.m_Diffuse);
}

Color ORV_RadiosityMtl::GetSpecular(int) { return Values(Now()).m_Reflectance; }

float ORV_RadiosityMtl::GetXParency(int) {
  const Color t = Values(Now()).m_Transmission;
  return std::max({t.r, t.g, t.b});
}

void ORV_RadiosityMtl::Shade(ShadeContext& sc) {
  sc.ResetOutput();
  const ORV_RadiosityValues v = Values(sc.CurTime());
  Point3 n = sc.Normal();
  if (v.m_TwoSided && n % sc.V() > 0.0f) n = -n;
  const Color diffuse = v.DiffuseReflectance(BaseDiffuse(sc, v));
  Color result = diffuse * sc.ambientLight + v.Emission();
  for (int i = 0; i < sc.nLights; ++i) {
    LightDesc* l = sc.Light(i);
    Color col;
    Point3 dir;
    float dotNL = 0, diffCoef = 0;
    if (!l || !l->Illuminate(sc, n, col, dir, dotNL, diffCoef)) continue;
    if (l->ambientOnly)
      result += diffuse * col;
    else if (l->affectDiffuse)
      result += diffuse * col * diffCoef;
  }
  sc.out.c = result;
  sc.out.t = v.m_Transmission;
  sc.out.ior = v.m_IOR;
}

void ORV_RadiosityMtl::Update(TimeValue t, Interval& valid) {
  Values(t, &valid);
  if (m_DiffuseMap) m_DiffuseMap->Update(t, valid);
}

IOResult ORV_RadiosityMtl::Save(ISave* s) {
  IOResult r = PutString(s, GetName());
  if (r == IO_OK) r = PutRef(s, m_PBlock);
  if (r == IO_OK) r = PutRef(s, m_DiffuseMap);
  return r;
}

IOResult ORV_RadiosityMtl::Load(ILoad* l) {
  std::string name;
  IParamBlock* pb = nullptr;
  Texmap* map = nullptr;
  IOResult r = GetString(l, name);
  if (r == IO_OK) r = GetRef(l, pb);
  if (r == IO_OK) r = GetRef(l, map);
  if (r != IO_OK) return r;
  SetName(name.c_str());
  // A block of another layout would answer nothing; the defaults stay then.
  if (Orv_IsRadiosityParamBlock(pb)) ReplaceReference<IParamBlock>(this, m_PBlock, pb);
  SetDiffuseMap(map);
  return IO_OK;
}

// --------------------------------------------------------- surface definition

void ORV_RadiosityMtl::UpdateSurface(ORV_Surface* surface, TimeValue t) {
  if (!surface) return;
  const ORV_RadiosityValues v = Values(t);
  v.FillSurface(*surface, v.m_Diffuse);
}

int ORV_RadiosityMtl::IsDiffuse(TimeValue t) { return Values(t).ReflectsDiffusely() ? 1 : 0; }
int ORV_RadiosityMtl::IsReflective(TimeValue t) { return Values(t).Reflects() ? 1 : 0; }
int ORV_RadiosityMtl::IsRefractive(TimeValue t) { return Values(t).Transmits() ? 1 : 0; }
float ORV_RadiosityMtl::GetIOR() { return Values(Now()).m_IOR; }
Color ORV_RadiosityMtl::GetSpecReflectance(ShadeContext& sc) { return Values(sc.CurTime()).m_Reflectance; }
Color ORV_RadiosityMtl::GetSpecTransmission(ShadeContext& sc) { return Values(sc.CurTime()).m_Transmission; }

Color ORV_RadiosityMtl::GetDiffuse(ShadeContext& sc) {
  const ORV_RadiosityValues v = Values(sc.CurTime());
  return v.DiffuseReflectance(BaseDiffuse(sc, v));
}

Color ORV_RadiosityMtl::GetEmission(ShadeContext& sc) { return Values(sc.CurTime()).Emission(); }
bool ORV_RadiosityMtl::GetBumpedNormal(ShadeContext&, ORV_Vector3&) { return false; }
float ORV_RadiosityMtl::GetDiffuseStrength(TimeValue t) { return Values(t).m_DiffuseStrength; }
