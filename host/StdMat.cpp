/*
 * Turns the material's settings and the context's lights into a colour and a transparency, and
 * holds the map slots as references. Shade starts from ambient and emitted light, adds the diffuse
 * and highlight terms light by light, then scales the sum by opacity. Save and Load walk the same
 * fields in the same order, so a change to one needs the same change in the other.
 */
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
  // An index out of range is ignored and the old value kept, unlike the setters that clamp.
  if (v > 0.0f && v < 10.0f) m_IOR = v;
}
void StdMat::SetSelfIllum(float v, TimeValue) { m_SelfIllum = Clamp01(v); }

Color StdMat::GetEmission() const { return m_SelfIllumColorOn ? m_SelfIllumColor : m_Diffuse * m_SelfIllum; }

Texmap* StdMat::GetSubTexmap(int i) { return i >= 0 && i < STD_NUM_MAPS ? m_Maps[i] : nullptr; }

void StdMat::SetSubTexmap(int i, Texmap* map) {
  if (i < 0 || i >= STD_NUM_MAPS) return;
  ReplaceReference<Texmap>(this, m_Maps[i], map);
  // Setting a map also switches its slot on, and clearing it switches it off, so EnableMap must
  // come after this call, as in Load.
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
  // The map colour is added unscaled, so it is taken as already multiplied by its alpha. Map 0.4
  // with alpha 0.5 over diffuse 0.5 gives 0.65; an amount of 0.5 then gives 0.575.
  Color mapped = Color(a.r, a.g, a.b) + m_Diffuse * (1.0f - a.a);
  float amt = m_MapAmount[ID_DI];
  return mapped * amt + m_Diffuse * (1.0f - amt);
}

void StdMat::Shade(ShadeContext& sc) {
  sc.ResetOutput();
  Point3 n = sc.Normal(), v = sc.V();
  // V runs from the eye to the surface, so a positive product means the back is seen; flipping the
  // normal lights the side in view.
  if (m_TwoSided && n % v > 0.0f) n = -n;
  Color diffuse = DiffuseAt(sc);
  Color result = m_Ambient * sc.ambientLight + GetEmission();
  // Shininess 0..1 spans exponents 4 to 200; the default 0.1 gives 23.6.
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
      // Subtracting v adds the direction to the eye, which makes h the half vector.
      Point3 h = Normalize(dir - v);
      float c = n % h;
      if (c > 0.0f) result += m_Specular * col * (m_ShinStr * std::pow(c, exponent));
    }
  }
  float t = 1.0f - m_Opacity;
  // Opacity 0.25 leaves a quarter of the colour, highlights and emission included, and a
  // transparency of 0.75.
  sc.out.c = result * m_Opacity;
  sc.out.t = Color(t, t, t);
  sc.out.ior = m_IOR;
}

#include "host/ChunkIO.h"

ReferenceTarget* StdMat::GetReference(int i) { return GetSubTexmap(i); }

IOResult StdMat::Save(ISave* s) {
  IOResult r = PutString(s, GetName());
  // The helpers do nothing once r holds an error, so the chains below need no checks and the first
  // failure is returned.
  auto c = [&](const Color& v) {
    if (r == IO_OK) r = PutValue(s, v);
  };
  auto f = [&](float v) {
    if (r == IO_OK) r = PutValue(s, v);
  };
  c(m_Ambient), c(m_Diffuse), c(m_Specular), f(m_Shininess), f(m_ShinStr), f(m_Opacity), c(m_Filter), f(m_IOR);
  f(m_SelfIllum), f(m_SelfIllumColorOn ? 1.0f : 0.0f), c(m_SelfIllumColor), c(m_Reflect), f(m_TwoSided ? 1.0f : 0.0f);
  for (int i = 0; i < STD_NUM_MAPS && r == IO_OK; ++i) {
    r = PutRef(s, m_Maps[i]);
    f(m_MapOn[i] ? 1.0f : 0.0f);
    f(m_MapAmount[i]);
  }
  return r;
}

IOResult StdMat::Load(ILoad* l) {
  std::string name;
  IOResult r = GetString(l, name);
  auto c = [&](Color& v) {
    if (r == IO_OK) r = GetValue(l, v);
  };
  auto f = [&](float& v) {
    if (r == IO_OK) r = GetValue(l, v);
  };
  // Everything is read into locals first, so a failed read leaves the material unchanged.
  Color amb, dif, spe, fil, sic, refl;
  float shin = 0, str = 0, op = 1, ior = 1.5f, si = 0, sion = 0, two = 0;
  c(amb), c(dif), c(spe), f(shin), f(str), f(op), c(fil), f(ior), f(si), f(sion), c(sic), c(refl), f(two);
  Texmap* maps[STD_NUM_MAPS] = {};
  float on[STD_NUM_MAPS] = {}, amount[STD_NUM_MAPS] = {};
  for (int i = 0; i < STD_NUM_MAPS && r == IO_OK; ++i) {
    r = GetRef(l, maps[i]);
    f(on[i]);
    f(amount[i]);
  }
  if (r != IO_OK) return r;
  SetName(name.c_str());
  m_Ambient = amb, m_Diffuse = dif, m_Specular = spe, m_Filter = fil, m_SelfIllumColor = sic, m_Reflect = refl;
  // Going through the setters applies their range limits to the values read.
  SetShininess(shin), SetShinStr(str), SetOpacity(op), SetIOR(ior), SetSelfIllum(si);
  m_SelfIllumColorOn = sion != 0.0f;
  m_TwoSided = two != 0.0f;
  for (int i = 0; i < STD_NUM_MAPS; ++i) {
    SetSubTexmap(i, maps[i]);
    EnableMap(i, on[i] != 0.0f);
    SetTexmapAmt(i, amount[i]);
  }
  return IO_OK;
}
