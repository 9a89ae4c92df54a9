#include "host/GenLight.h"

#include <algorithm>

#include "host/StdLightDesc.h"

GenLight::GenLight(LightType type) {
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

void GenLight::SetHotspot(TimeValue, float v) {
  float limit = m_State.type == SPOT_LGT ? 179.0f : 1e30f;
  m_State.hotsize = std::clamp(v, 0.5f, limit);
  if (m_State.fallsize < m_State.hotsize + 0.1f) m_State.fallsize = std::min(limit + 0.5f, m_State.hotsize + 2.0f);
}

void GenLight::SetFallsize(TimeValue, float v) {
  float limit = m_State.type == SPOT_LGT ? 179.5f : 1e30f;
  m_State.fallsize = std::clamp(v, 1.0f, limit);
  if (m_State.hotsize > m_State.fallsize - 0.1f) m_State.hotsize = std::max(0.5f, m_State.fallsize - 2.0f);
}

void GenLight::SetNearAtten(float start, float end) {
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
  if (type >= DECAY_NONE && type <= DECAY_INVSQ) m_State.decayType = type;
  if (radius > 0.0f) m_State.decayRadius = radius;
}

void GenLight::EvalLightState(TimeValue, Interval& valid, LightState* ls) {
  valid &= FOREVER();
  if (!ls) return;
  *ls = m_State;
  ls->on = GetUseLight() != 0;
}

ObjLightDesc* GenLight::CreateLightDesc(INode* node) { return new StdLightDesc(node); }
