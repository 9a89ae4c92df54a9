#pragma once
// The host's standard lights: omni, spot (hotspot and falloff cone, full
// angles in degrees) and directional (parallel light along the node's -Z
// axis; hotspot and falloff are radii in world units when overshoot is off).
// Each has a colour and multiplier, an on switch, near and far attenuation
// ranges, distance decay and ray-traced hard shadows.

#include "host/LightObject.h"

class GenLight : public LightObject {
 public:
  static Class_ID OmniClassID() { return Class_ID(0x4f2a2001, 0x0b1e0001); }
  static Class_ID SpotClassID() { return Class_ID(0x4f2a2001, 0x0b1e0002); }
  static Class_ID DirClassID() { return Class_ID(0x4f2a2001, 0x0b1e0003); }

  explicit GenLight(LightType type = OMNI_LGT);
  Class_ID ClassID() override;
  const char* GetObjectName() override;

  LightType Type() const { return m_State.type; }
  void SetRGBColor(TimeValue, const Color& c) { m_State.color = c; }
  Color GetRGBColor(TimeValue = 0) const { return m_State.color; }
  void SetIntensity(TimeValue, float v) { m_State.intens = v; }
  float GetIntensity(TimeValue = 0) const { return m_State.intens; }
  // Hotspot stays inside the falloff.
  void SetHotspot(TimeValue, float v);
  void SetFallsize(TimeValue, float v);
  float GetHotspot(TimeValue = 0) const { return m_State.hotsize; }
  float GetFallsize(TimeValue = 0) const { return m_State.fallsize; }
  void SetOvershoot(bool on) { m_State.overshoot = on; }
  void SetUseNearAtten(bool on) { m_State.useNearAtten = on; }
  void SetUseAtten(bool on) { m_State.useAtten = on; }
  void SetNearAtten(float start, float end);
  void SetFarAtten(float start, float end);
  void SetDecay(int type, float radius);
  void SetShadow(bool on) { m_State.shadow = on; }
  bool GetShadow() const { return m_State.shadow; }
  void SetAffectDiffuse(bool on) { m_State.affectDiffuse = on; }
  void SetAffectSpecular(bool on) { m_State.affectSpecular = on; }
  void SetAmbientOnly(bool on) { m_State.ambientOnly = on; }

  void EvalLightState(TimeValue t, Interval& valid, LightState* ls) override;
  ObjLightDesc* CreateLightDesc(INode* node) override;

 private:
  LightState m_State;
};
