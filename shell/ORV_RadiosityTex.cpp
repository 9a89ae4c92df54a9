#include "shell/ORV_RadiosityTex.h"

#include "MAXSystem/Orv_SurfaceProperties.h"
#include "environment/ORV_Surface.h"
#include "host/BitmapTex.h"
#include "host/ChunkIO.h"
#include "host/IParamBlock.h"
#include "host/Interface.h"
#include "host/ShadeContext.h"

namespace {
TimeValue Now() { return GetCOREInterface()->GetTime(); }
}  // namespace

ORV_RadiosityTex::ORV_RadiosityTex() { ReplaceReference<IParamBlock>(this, m_PBlock, Orv_CreateRadiosityParamBlock()); }

ORV_RadiosityTex::~ORV_RadiosityTex() {
  ReplaceReference<Texmap>(this, m_Map, nullptr);
  ReplaceReference<IParamBlock>(this, m_PBlock, nullptr);
}

ORV_RadiosityValues ORV_RadiosityTex::Values(TimeValue t, Interval* valid) const {
  return Orv_GetRadiosityValues(m_PBlock, t, valid);
}

void ORV_RadiosityTex::SetMap(Texmap* map) {
  if (map != this) ReplaceReference<Texmap>(this, m_Map, map);
}

void ORV_RadiosityTex::SetBitmapFile(const std::string& name) {
  auto* bitmap = new BitmapTex;
  bitmap->SetMapName(name);
  bitmap->SetMapChannel(GetMapChannel());
  SetMap(bitmap);
}

void ORV_RadiosityTex::SetSubTexmap(int i, Texmap* map) {
  if (i == 0) SetMap(map);
}

ReferenceTarget* ORV_RadiosityTex::GetReference(int i) {
  if (i == 0) return m_PBlock;
  return i == 1 ? m_Map : nullptr;
}

AColor ORV_RadiosityTex::EvalColor(ShadeContext& sc) {
  return m_Map ? m_Map->EvalColor(sc) : AColor(Values(sc.CurTime()).m_Diffuse, 1.0f);
}

void ORV_RadiosityTex::Update(TimeValue t, Interval& valid) {
  Values(t, &valid);
  if (m_Map) m_Map->Update(t, valid);
}

IOResult ORV_RadiosityTex::Save(ISave* s) {
  IOResult r = PutString(s, GetName());
  if (r == IO_OK) r = PutValue(s, int32_t(GetMapChannel()));
  if (r == IO_OK) r = PutRef(s, m_PBlock);
  if (r == IO_OK) r = PutRef(s, m_Map);
  return r;
}

IOResult ORV_RadiosityTex::Load(ILoad* l) {
  std::string name;
  int32_t channel = 1;
  IParamBlock* pb = nullptr;
  Texmap* map = nullptr;
  IOResult r = GetString(l, name);
  if (r == IO_OK) r = GetValue(l, channel);
  if (r == IO_OK) r = GetRef(l, pb);
  if (r == IO_OK) r = GetRef(l, map);
  if (r != IO_OK) return r;
  SetName(name.c_str());
  if (channel >= 0 && channel < 100) SetMapChannel(channel);
  if (Orv_IsRadiosityParamBlock(pb)) ReplaceReference<IParamBlock>(this, m_PBlock, pb);
  SetMap(map);
  return IO_OK;
}

void ORV_RadiosityTex::UpdateSurface(ORV_Surface* surface, TimeValue t) {
  if (!surface) return;
  const ORV_RadiosityValues v = Values(t);
  v.FillSurface(*surface, v.m_Diffuse);
}

int ORV_RadiosityTex::IsDiffuse(TimeValue t) { return Values(t).ReflectsDiffusely() ? 1 : 0; }
int ORV_RadiosityTex::IsReflective(TimeValue t) { return Values(t).Reflects() ? 1 : 0; }
int ORV_RadiosityTex::IsRefractive(TimeValue t) { return Values(t).Transmits() ? 1 : 0; }
float ORV_RadiosityTex::GetIOR() { return Values(Now()).m_IOR; }
Color ORV_RadiosityTex::GetSpecReflectance(ShadeContext& sc) { return Values(sc.CurTime()).m_Reflectance; }
Color ORV_RadiosityTex::GetSpecTransmission(ShadeContext& sc) { return Values(sc.CurTime()).m_Transmission; }

Color ORV_RadiosityTex::GetDiffuse(ShadeContext& sc) {
  const ORV_RadiosityValues v = Values(sc.CurTime());
  const Color base = m_Map && sc.doMaps ? Orv_AlphaComp(m_Map->EvalColor(sc), v.m_Diffuse) : v.m_Diffuse;
  return v.DiffuseReflectance(base);
}

Color ORV_RadiosityTex::GetEmission(ShadeContext& sc) { return Values(sc.CurTime()).Emission(); }
bool ORV_RadiosityTex::GetBumpedNormal(ShadeContext&, ORV_Vector3&) { return false; }
float ORV_RadiosityTex::GetDiffuseStrength(TimeValue t) { return Values(t).m_DiffuseStrength; }
