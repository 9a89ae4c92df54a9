/*
 * Holds the parameters of an omni, spot or directional light in one state block whose type decides
 * the class ID, the name and the cone limits. Setters limit or refuse values on the way in, and
 * getters hand them out as valid for all time, since nothing stored here varies with it.
 * EvalLightState gives a renderer a copy of the block. Save and Load stream the same fields in the
 * same order, with the on switch, target distance and exclusion list after them.
 */
#include "host/GenLight.h"

#include <algorithm>

#include "host/StdLightDesc.h"

GenLight::GenLight(LightType type) {
  // A type other than spot or directional becomes omni, so the switches below need no error case.
  m_State.type = type == SPOT_LGT || type == DIRECT_LGT ? type : OMNI_LGT;
  if (m_State.type == DIRECT_LGT) {
    m_State.overshoot = true;
    m_State.hotsize = 100.0f;
    m_State.fallsize = 102.0f;
  }
}

Class_ID GenLight::ClassID() {
  switch (m_State.type) {
    case SPOT_LGT: return SpotClassID();
    case DIRECT_LGT: return DirClassID();
    default: return OmniClassID();
  }
}

const char* GenLight::GetObjectName() {
  switch (m_State.type) {
    case SPOT_LGT: return "Spot";
    case DIRECT_LGT: return "Direct";
    default: return "Omni";
  }
}

namespace {
template <class T>
T Valid(T v, Interval* valid) {
  // Values do not depend on the time asked for, so the caller's interval is only intersected with
  // forever. A null interval means the caller does not need the validity.
  if (valid) *valid &= FOREVER();
  return v;
}
}  // namespace

void GenLight::SetRGBColor(TimeValue, const Color& c) { m_State.color = c; }
Color GenLight::GetRGBColor(TimeValue, Interval* valid) { return Valid(m_State.color, valid); }
// Goes through the virtual RGB setter, as the HSV getter does through the RGB getter, so a
// subclass that overrides the RGB pair gets matching HSV accessors.
void GenLight::SetHSVColor(TimeValue t, const Color& hsv) { SetRGBColor(t, HSVtoRGB(hsv)); }
Color GenLight::GetHSVColor(TimeValue t, Interval* valid) { return RGBtoHSV(GetRGBColor(t, valid)); }
void GenLight::SetIntensity(TimeValue, float v) { m_State.intens = v; }
float GenLight::GetIntensity(TimeValue, Interval* valid) { return Valid(m_State.intens, valid); }

void GenLight::SetHotspot(TimeValue, float v) {
  // For a spot these are full cone angles and stay below 180 degrees; for the other types they are
  // bounded only by a very large number.
  float limit = m_State.type == SPOT_LGT ? 179.0f : 1e30f;
  m_State.hotsize = std::clamp(v, 0.5f, limit);
  // The value being set wins and pushes the falloff outwards: hotspot 45 with falloff 45 makes the
  // falloff 47. At the spot limit, hotspot 179 gives min(179.5, 181) = 179.5, which still leaves a
  // gap.
  if (m_State.fallsize < m_State.hotsize + 0.1f) m_State.fallsize = std::min(limit + 0.5f, m_State.hotsize + 2.0f);
}
float GenLight::GetHotspot(TimeValue, Interval* valid) { return Valid(m_State.hotsize, valid); }

void GenLight::SetFallsize(TimeValue, float v) {
  float limit = m_State.type == SPOT_LGT ? 179.5f : 1e30f;
  m_State.fallsize = std::clamp(v, 1.0f, limit);
  // The reverse of SetHotspot: falloff 30 with hotspot 43 pulls the hotspot in to 28. The floor of
  // 0.5 matters for tiny cones, where falloff 1 would otherwise give -1.
  if (m_State.hotsize > m_State.fallsize - 0.1f) m_State.hotsize = std::max(0.5f, m_State.fallsize - 2.0f);
}
float GenLight::GetFallsize(TimeValue, Interval* valid) { return Valid(m_State.fallsize, valid); }

void GenLight::SetAtten(TimeValue, int which, float v) {
  // Written as a negated test so that NaN is refused along with negative values.
  if (!(v >= 0.0f)) return;
  LightState& s = m_State;
  switch (which) {
    case ATTEN1_START:
      // Each end is checked against the other's present value, so order matters: to move 0 to 100
      // out to 200 to 300, set the end first, or the start of 200 is refused. Equal ends are
      // accepted here.
      if (v <= s.nearAttenEnd) s.nearAttenStart = v;
      break;
    case ATTEN1_END:
      if (v >= s.nearAttenStart) s.nearAttenEnd = v;
      break;
    case ATTEN_START:
      if (v <= s.attenEnd) s.attenStart = v;
      break;
    case ATTEN_END:
      if (v >= s.attenStart) s.attenEnd = v;
      break;
    default: break;
  }
}

float GenLight::GetAtten(TimeValue, int which, Interval* valid) {
  const LightState& s = m_State;
  switch (which) {
    case ATTEN1_START: return Valid(s.nearAttenStart, valid);
    case ATTEN1_END: return Valid(s.nearAttenEnd, valid);
    case ATTEN_START: return Valid(s.attenStart, valid);
    case ATTEN_END: return Valid(s.attenEnd, valid);
    // An unknown selector yields zero and leaves the interval alone.
    default: return 0.0f;
  }
}

void GenLight::SetUseAtten(int on) { m_State.useAtten = on != 0; }
int GenLight::GetUseAtten() { return m_State.useAtten; }
void GenLight::SetUseAttenNear(int on) { m_State.useNearAtten = on != 0; }
int GenLight::GetUseAttenNear() { return m_State.useNearAtten; }
void GenLight::SetDecayType(int type) {
  if (type >= DECAY_NONE && type <= DECAY_INVSQ) m_State.decayType = type;
}
int GenLight::GetDecayType() { return m_State.decayType; }
void GenLight::SetDecayRadius(TimeValue, float r) {
  if (r > 0.0f) m_State.decayRadius = r;
}
float GenLight::GetDecayRadius(TimeValue, Interval* valid) { return Valid(m_State.decayRadius, valid); }
void GenLight::SetOvershoot(int on) { m_State.overshoot = on != 0; }
int GenLight::GetOvershoot() { return m_State.overshoot; }
void GenLight::SetShadow(int on) { m_State.shadow = on != 0; }
int GenLight::GetShadow() { return m_State.shadow; }
void GenLight::SetAffectDiffuse(int on) { m_State.affectDiffuse = on != 0; }
int GenLight::GetAffectDiffuse() { return m_State.affectDiffuse; }
void GenLight::SetAffectSpecular(int on) { m_State.affectSpecular = on != 0; }
int GenLight::GetAffectSpecular() { return m_State.affectSpecular; }
void GenLight::SetAmbientOnly(int on) { m_State.ambientOnly = on != 0; }
int GenLight::GetAmbientOnly() { return m_State.ambientOnly; }
void GenLight::SetSpotShape(int shape) { m_State.shape = shape == 1 ? 1 : 0; }
int GenLight::GetSpotShape() { return m_State.shape; }
void GenLight::SetAspect(TimeValue, float a) {
  if (a > 0.0f) m_State.aspect = a;
}
float GenLight::GetAspect(TimeValue, Interval* valid) { return Valid(m_State.aspect, valid); }
void GenLight::SetTDist(TimeValue, float d) {
  if (d > 0.0f) m_TDist = d;
}
float GenLight::GetTDist(TimeValue, Interval* valid) { return Valid(m_TDist, valid); }

void GenLight::SetNearAtten(float start, float end) {
  // Both ends change together or not at all, which spares the caller the ordering that SetAtten
  // needs. Unlike there, an empty range with equal ends is refused.
  if (start >= 0.0f && end > start) {
    m_State.nearAttenStart = start;
    m_State.nearAttenEnd = end;
  }
}

void GenLight::SetFarAtten(float start, float end) {
  if (start >= 0.0f && end > start) {
    m_State.attenStart = start;
    m_State.attenEnd = end;
  }
}

void GenLight::SetDecay(int type, float radius) {
  // The two parts are checked separately, so a refused radius does not stop the type from being
  // set.
  SetDecayType(type);
  SetDecayRadius(0, radius);
}

void GenLight::EvalLightState(TimeValue, Interval& valid, LightState* ls) {
  valid &= FOREVER();
  if (!ls) return;
  *ls = m_State;
  // The switch is read from GetUseLight and must be written after the block is copied, or the copy
  // would overwrite it.
  ls->on = GetUseLight() != 0;
}

ObjLightDesc* GenLight::CreateLightDesc(INode* node) { return new StdLightDesc(node); }

#include "host/ChunkIO.h"

// The order of these writes is the stored format: no field is tagged, so a change here needs the
// same change in Load.
IOResult GenLight::Save(ISave* s) {
  const LightState& ls = m_State;
  IOResult r = PutValue(s, int32_t(ls.type));
  // Both helpers do nothing once a write has failed, so the long lists below need no checks and r
  // keeps the first error. The comma operator guarantees left-to-right order.
  auto f = [&](float v) {
    if (r == IO_OK) r = PutValue(s, v);
  };
  auto b = [&](bool v) {
    if (r == IO_OK) r = PutValue(s, uint8_t(v));
  };
  f(ls.color.r), f(ls.color.g), f(ls.color.b), f(ls.intens), f(ls.hotsize), f(ls.fallsize);
  b(ls.useNearAtten), f(ls.nearAttenStart), f(ls.nearAttenEnd);
  b(ls.useAtten), f(ls.attenStart), f(ls.attenEnd);
  // The decay type and shape are integers stored as floats; Load converts them back.
  f(float(ls.decayType)), f(ls.decayRadius), b(ls.overshoot), f(float(ls.shape)), f(ls.aspect);
  b(ls.shadow), b(ls.affectDiffuse), b(ls.affectSpecular), b(ls.ambientOnly), b(GetUseLight() != 0), f(m_TDist);
  if (r == IO_OK) r = IOResult(m_Excl.Save(s));
  return r;
}

IOResult GenLight::Load(ILoad* l) {
  // Everything is read into locals first, so a short or damaged stream leaves the light as it was.
  LightState ls;
  int32_t type = 0;
  IOResult r = GetValue(l, type);
  auto f = [&](float& v) {
    if (r == IO_OK) r = GetValue(l, v);
  };
  auto b = [&](bool& v) {
    uint8_t x = 0;
    if (r == IO_OK) r = GetValue(l, x);
    v = x != 0;
  };
  float decay = 0, shape = 0, tdist = 0;
  bool on = true;
  f(ls.color.r), f(ls.color.g), f(ls.color.b), f(ls.intens), f(ls.hotsize), f(ls.fallsize);
  b(ls.useNearAtten), f(ls.nearAttenStart), f(ls.nearAttenEnd);
  b(ls.useAtten), f(ls.attenStart), f(ls.attenEnd);
  f(decay), f(ls.decayRadius), b(ls.overshoot), f(shape), f(ls.aspect);
  b(ls.shadow), b(ls.affectDiffuse), b(ls.affectSpecular), b(ls.ambientOnly), b(on), f(tdist);
  NameTab excl;
  if (r == IO_OK) r = IOResult(excl.Load(l));
  if (r != IO_OK) return r;
  // The type is checked while still an integer, before it becomes an enum value and replaces the
  // light's state.
  if (type != OMNI_LGT && type != SPOT_LGT && type != DIRECT_LGT) return IO_ERROR;
  ls.type = LightType(type);
  ls.decayType = int(decay);
  ls.shape = int(shape);
  m_State = ls;
  // Out-of-range values are pulled back by the setters.
  SetDecayType(ls.decayType);
  // Falloff goes first so that the saved hotspot has the last word. With a stored hotspot of 50
  // and falloff of 40, this call pulls the hotspot to 38, then the next restores 50 and widens the
  // falloff to 52.
  SetFallsize(0, ls.fallsize);
  SetHotspot(0, ls.hotsize);
  SetUseLight(on);
  SetTDist(0, tdist);
  m_Excl = excl;
  return IO_OK;
}
