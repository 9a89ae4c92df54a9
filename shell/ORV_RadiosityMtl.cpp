/*
 * Turns a standard material into parameter-block values and answers the host's colour queries and
 * shading from them. The getters read Values at the host's current time, Shade at the context's
 * time. Both take diffuse and emission from the same ORV_RadiosityValues methods, so they follow
 * the same limits.
 */
#include "shell/ORV_RadiosityMtl.h"

#include <algorithm>

#include "host/LightDesc.h"
#include "host/StdMat.h"

namespace {
TimeValue Now() { return GetCOREInterface()->GetTime(); }
}  // namespace

ORV_RadiosityMtl* ORV_RadiosityMtl::FromStdMat(StdMat& from) {
  auto* m = new ORV_RadiosityMtl;
  m->SetName(from.GetName());
  IParamBlock* pb = m->GetParamBlock();
  const float opacity = from.GetOpacity();
  pb->SetValue(ORV_RP_DIFFUSE, 0, from.StdMat::GetDiffuse() * opacity);
  const Color e = from.GetEmission();
  const float brightest = std::max({e.r, e.g, e.b});
  // A black emission skips both writes, which also avoids a division by zero. An emission of (2,
  // 1, 0) is stored as colour (1, 0.5, 0) with strength 2.
  if (brightest > 0.0f) {
    pb->SetValue(ORV_RP_EMISSIONCOLOR, 0, e / brightest);
    pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, brightest);
  }
  pb->SetValue(ORV_RP_REFLECTANCE, 0, from.GetReflectivity());
  pb->SetValue(ORV_RP_TRANSMISSION, 0, from.GetFilter() * (1.0f - opacity));
  pb->SetValue(ORV_RP_IOR, 0, from.StdMat::GetIOR());
  pb->SetValue(ORV_RP_TWOSIDED, 0, from.IsTwoSided() ? 1 : 0);
  if (from.MapEnabled(ID_DI)) m->SetMap(from.GetSubTexmap(ID_DI));
  return m;
}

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

Color ORV_RadiosityMtl::GetEmittedLight(int) { return Values(Now()).Emission(); }

void ORV_RadiosityMtl::Shade(ShadeContext& sc) {
  sc.ResetOutput();
  const ORV_RadiosityValues v = Values(sc.CurTime());
  Point3 n = sc.Normal();
  // A positive dot product means the normal points along the view direction, so a two-sided
  // surface seen from behind is lit with the normal turned round.
  if (v.m_TwoSided && n % sc.V() > 0.0f) n = -n;
  const Color diffuse = v.DiffuseReflectance(BaseDiffuse(sc, v));
  sc.out.c = DiffuseIllumination(sc, n, diffuse) + v.Emission();
  sc.out.t = v.m_Transmission;
  sc.out.ior = v.m_IOR;
}
