// Shared parameters of the radiosity material and texture: block layout,
// sanitised values and the surface data they give.

#include "shell/ORV_RadiosityParams.h"

#include <algorithm>
#include <cmath>

#include "environment/ORV_Surface.h"
#include "foundation/Orv_HostColor.h"
#include "host/IParamBlock.h"
#include "modules/ORV_HemicubeDistribution.h"

namespace {

// Entry i must describe parameter i of the enum, because Orv_IsRadiosityParamBlock compares type
// and id by position.
const ParamBlockDescID kDesc[ORV_RP_COUNT] = {
    {TYPE_RGBA, nullptr, true, ORV_RP_DIFFUSE},       {TYPE_FLOAT, nullptr, true, ORV_RP_DIFFUSESTRENGTH},
    {TYPE_RGBA, nullptr, true, ORV_RP_EMISSIONCOLOR}, {TYPE_FLOAT, nullptr, true, ORV_RP_EMISSIONSTRENGTH},
    {TYPE_RGBA, nullptr, true, ORV_RP_REFLECTANCE},   {TYPE_RGBA, nullptr, true, ORV_RP_TRANSMISSION},
    {TYPE_FLOAT, nullptr, true, ORV_RP_IOR},          {TYPE_INT, nullptr, false, ORV_RP_TWOSIDED},
};

// NaN and negative values count as 0; hi bounds the value.
float Sane(float v, float hi) { return std::isfinite(v) ? std::clamp(v, 0.0f, hi) : (v > 0.0f ? hi : 0.0f); }

// Channels are bounded one by one, so the hue can shift when just one exceeds hi. Positive
// infinity becomes hi rather than 0.
Color Sane(const Color& c, float hi) { return Color(Sane(c.r, hi), Sane(c.g, hi), Sane(c.b, hi)); }

float MaxOf(const Color& c) { return std::max({c.r, c.g, c.b}); }

}  // namespace

Color ORV_RadiosityValues::Emission() const { return m_EmissionColor * m_EmissionStrength; }

Color ORV_RadiosityValues::DiffuseReflectance(const Color& base) const {
  Color d = Sane(base, ORV_MAXREFLECTANCE) * m_DiffuseStrength;
  // Mirror reflectance and transmission are served first and diffuse gets the rest: with 0.5 and
  // 0.3 in a channel, 0.98 - 0.8 leaves 0.18, so a base of 0.6 at full strength drops to 0.18.
  for (int i = 0; i < 3; ++i) d[i] = std::min(d[i], ORV_MAXREFLECTANCE - m_Reflectance[i] - m_Transmission[i]);
  // The second clamp catches a remainder that rounding pushed just below zero when the specular
  // parts already use up the whole 0.98.
  return Sane(d, ORV_MAXREFLECTANCE);
}

bool ORV_RadiosityValues::Emits() const { return MaxOf(Emission()) > 0.0f; }
bool ORV_RadiosityValues::Reflects() const { return MaxOf(m_Reflectance) > 0.0f; }
bool ORV_RadiosityValues::Transmits() const { return MaxOf(m_Transmission) > 0.0f; }
bool ORV_RadiosityValues::ReflectsDiffusely() const { return MaxOf(DiffuseReflectance(m_Diffuse)) > 0.0f; }

void ORV_RadiosityValues::FillSurface(ORV_Surface& s, const Color& base) const {
  s.m_Flags = ORV_SURFACE_SYSTEMMESHING | ORV_SURFACE_MATERIAL1 | ORV_SURFACE_MATERIAL2;
  if (ReflectsDiffusely()) s.m_Flags |= ORV_SURFACE_DIFFUSE;
  if (Reflects()) s.m_Flags |= ORV_SURFACE_SPECULARREFLECT;
  if (Transmits()) s.m_Flags |= ORV_SURFACE_SPECULARTRANSMIT;
  if (m_TwoSided) s.m_Flags |= ORV_SURFACE_RECEIVEBACK;
  s.m_IOR = m_IOR;
  s.m_Param = 0;
  // The most transparent channel decides: a transmission of (0.2, 0.7, 0.1) gives an opacity of
  // 0.3.
  s.m_Opacity = 1.0f - MaxOf(m_Transmission);
  s.m_Params[0] = m_DiffuseStrength;
  s.m_Params[1] = 0.0f;
  s.m_Params[2] = 0.0f;
  s.m_MinSubdivisions = 0;
  s.m_MaxArea = 1e10f;
  s.m_MaxGradient = 1e10f;
  s.m_MinArea = 1e10f;
  s.m_Diffuse = Orv_MAXColorToColor3(DiffuseReflectance(base));
  s.m_Colors[0] = Orv_MAXColorToColor3(Emission());
  s.m_Colors[1] = Orv_MAXColorToColor3(m_Reflectance);
  s.m_Colors[2] = Orv_MAXColorToColor3(m_Transmission);
}

IParamBlock* Orv_CreateRadiosityParamBlock() {
  IParamBlock* pb = CreateParameterBlock(kDesc, ORV_RP_COUNT, ORV_RADIOSITYPARAMS_VERSION);
  // The struct's member initialisers are the single source of the defaults, so a new block and the
  // fallback in Orv_GetRadiosityValues agree. Change a default there, not here.
  const ORV_RadiosityValues d;
  pb->SetValue(ORV_RP_DIFFUSE, 0, d.m_Diffuse);
  pb->SetValue(ORV_RP_DIFFUSESTRENGTH, 0, d.m_DiffuseStrength);
  pb->SetValue(ORV_RP_EMISSIONCOLOR, 0, d.m_EmissionColor);
  pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, d.m_EmissionStrength);
  pb->SetValue(ORV_RP_REFLECTANCE, 0, d.m_Reflectance);
  pb->SetValue(ORV_RP_TRANSMISSION, 0, d.m_Transmission);
  pb->SetValue(ORV_RP_IOR, 0, d.m_IOR);
  pb->SetValue(ORV_RP_TWOSIDED, 0, d.m_TwoSided ? 1 : 0);
  return pb;
}

bool Orv_IsRadiosityParamBlock(const IParamBlock* block) {
  // The count is checked before the loop so that each index used below exists in both the block
  // and kDesc.
  if (!block || block->NumParams() != ORV_RP_COUNT) return false;
  for (int i = 0; i < ORV_RP_COUNT; ++i)
    if (block->GetParameterType(i) != kDesc[i].type || block->GetParamID(i) != kDesc[i].id) return false;
  return true;
}

ORV_RadiosityValues Orv_GetRadiosityValues(const IParamBlock* block, TimeValue t, Interval* valid) {
  ORV_RadiosityValues v;
  // A null or foreign block returns early with the defaults and leaves valid untouched.
  if (!Orv_IsRadiosityParamBlock(block)) return v;
  Interval iv = FOREVER();
  int twoSided = 0;
  block->GetValue(ORV_RP_DIFFUSE, t, v.m_Diffuse, iv);
  block->GetValue(ORV_RP_DIFFUSESTRENGTH, t, v.m_DiffuseStrength, iv);
  block->GetValue(ORV_RP_EMISSIONCOLOR, t, v.m_EmissionColor, iv);
  block->GetValue(ORV_RP_EMISSIONSTRENGTH, t, v.m_EmissionStrength, iv);
  block->GetValue(ORV_RP_REFLECTANCE, t, v.m_Reflectance, iv);
  block->GetValue(ORV_RP_TRANSMISSION, t, v.m_Transmission, iv);
  block->GetValue(ORV_RP_IOR, t, v.m_IOR, iv);
  block->GetValue(ORV_RP_TWOSIDED, t, twoSided, iv);
  if (valid) *valid &= iv;
  // Each value is bounded before channels are added up, so the sums below are finite and not
  // negative.
  v.m_Diffuse = Sane(v.m_Diffuse, ORV_MAXREFLECTANCE);
  v.m_DiffuseStrength = Sane(v.m_DiffuseStrength, 1.0f);
  v.m_EmissionColor = Sane(v.m_EmissionColor, 1e30f);
  v.m_EmissionStrength = Sane(v.m_EmissionStrength, 1e30f);
  // Specular reflection and transmission share what a surface can give back.
  v.m_Reflectance = Sane(v.m_Reflectance, ORV_MAXREFLECTANCE);
  v.m_Transmission = Sane(v.m_Transmission, ORV_MAXREFLECTANCE);
  for (int i = 0; i < 3; ++i) {
    const float sum = v.m_Reflectance[i] + v.m_Transmission[i];
    // Both parts shrink by the same factor and keep their ratio: 0.98 and 0.98 add up to 1.96, so
    // each is halved to 0.49. A sum of 0 does not get here, so nothing is divided by zero.
    if (sum > ORV_MAXREFLECTANCE) {
      v.m_Reflectance[i] *= ORV_MAXREFLECTANCE / sum;
      v.m_Transmission[i] *= ORV_MAXREFLECTANCE / sum;
    }
  }
  // An unusable index becomes 1, which does not bend light, and not the block default of 1.5.
  if (!std::isfinite(v.m_IOR) || v.m_IOR <= 0.0f || v.m_IOR > 10.0f) v.m_IOR = 1.0f;
  v.m_TwoSided = twoSided != 0;
  return v;
}
