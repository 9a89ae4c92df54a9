#include "host/StdMat.h"

#include <algorithm>
#include <cmath>

#include "host/LightDesc.h"
#include "host/ShadeContext.h"
#include "host/Texmap.h"

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

StdMat::StdMat() = default;

StdMat::~StdMat() {
  for (Texmap*& m : m_Maps) ReplaceReference<Texmap>(this, m, nullptr);
}

void StdMat::SetShininess(float v, TimeValue) { m_Shininess = Clamp01(v); }
void StdMat::SetShinStr(float v, TimeValue) { m_ShinStr = std::clamp(v, 0.0f, 10.0f); }
void StdMat::SetOpacity(float v, TimeValue) { m_Opacity = Clamp01(v); }
void StdMat::SetIOR(float v, TimeValue) {
  if (v > 0.0f && v < 10.0f) m_IOR = v;
}
void StdMat::SetSelfIllum(float v, TimeValue) { m_SelfIllum = Clamp01(v); }

Color StdMat::GetEmission() const { return m_SelfIllumColorOn ? m_SelfIllumColor : m_Diffuse * m_SelfIllum; }

Texmap* StdMat::GetSubTexmap(int i) { return i >= 0 && i < STD_NUM_MAPS ? m_Maps[i] : nullptr; }

void StdMat::SetSubTexmap(int i, Texmap* map) {
  if (i < 0 || i >= STD_NUM_MAPS) return;
  ReplaceReference<Texmap>(this, m_Maps[i], map);
  m_MapOn[i] = map != nullptr;
}

void StdMat::EnableMap(int i, bool on) {
  if (i >= 0 && i < STD_NUM_MAPS) m_MapOn[i] = on;
}

void StdMat::SetTexmapAmt(int i, float amount) {
  if (i >= 0 && i < STD_NUM_MAPS) m_MapAmount[i] = Clamp01(amount);
}

Color StdMat::DiffuseAt(ShadeContext& sc) {
  if (!sc.doMaps || !MapEnabled(ID_DI) || !m_Maps[ID_DI]) return m_Diffuse;
  AColor a = m_Maps[ID_DI]->EvalColor(sc);
  Color mapped = Color(a.r, a.g, a.b) + m_Diffuse * (1.0f - a.a);
  float amt = m_MapAmount[ID_DI];
  return mapped * amt + m_Diffuse * (1.0f - amt);
}

void StdMat::Shade(ShadeContext& sc) {
  sc.ResetOutput();
  Point3 n = sc.Normal(), v = sc.V();
  if (m_TwoSided && n % v > 0.0f) n = -n;
  Color diffuse = DiffuseAt(sc);
  Color result = m_Ambient * sc.ambientLight + GetEmission();
  float exponent = 4.0f + 196.0f * m_Shininess;
  for (int i = 0; i < sc.nLights; ++i) {
    LightDesc* l = sc.Light(i);
    Color col;
    Point3 dir;
    float dotNL = 0, diffCoef = 0;
    if (!l || !l->Illuminate(sc, n, col, dir, dotNL, diffCoef)) continue;
    if (l->ambientOnly) {
      result += m_Ambient * col;
      continue;
    }
    if (l->affectDiffuse) result += diffuse * col * diffCoef;
    if (l->affectSpecular && m_ShinStr > 0.0f && dotNL > 0.0f) {
      Point3 h = Normalize(dir - v);
      float c = n % h;
      if (c > 0.0f) result += m_Specular * col * (m_ShinStr * std::pow(c, exponent));
    }
  }
  float t = 1.0f - m_Opacity;
  sc.out.c = result * m_Opacity;
  sc.out.t = Color(t, t, t);
  sc.out.ior = m_IOR;
}
