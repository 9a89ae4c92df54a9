#pragma once
// The host's generic light: omni, spot (hotspot and falloff cone, full angles
// in degrees) and directional (parallel light along the node's -Z axis;
// hotspot and falloff are radii in world units when overshoot is off), each
// with a colour and multiplier, an on switch, near and far attenuation
// ranges, distance decay, ray-traced hard shadows and an exclusion list. The
// accessors are virtual so that a plug-in light can keep its parameters its
// own way and still be driven like a standard light.

#include "host/Color.h"
#include "host/LightObject.h"
#include "host/NameTab.h"

// Attenuation range ends (GetAtten/SetAtten).
constexpr int ATTEN1_START = 0;  // near start
constexpr int ATTEN1_END = 1;    // near end
constexpr int ATTEN_START = 2;   // far start
constexpr int ATTEN_END = 3;     // far end

// Exclusion-list flag: the list names the only nodes lit (otherwise the nodes
// not lit).
constexpr uint32_t NT_INCLUDE = 0x1;

class GenLight : public LightObject {
 public:
  static Class_ID OmniClassID() { return Class_ID(0x4f2a2001, 0x0b1e0001); }
  static Class_ID SpotClassID() { return Class_ID(0x4f2a2001, 0x0b1e0002); }
  static Class_ID DirClassID() { return Class_ID(0x4f2a2001, 0x0b1e0003); }

  explicit GenLight(LightType type = OMNI_LGT);
  Class_ID ClassID() override;
  const char* GetObjectName() override;

  virtual LightType Type() { return m_State.type; }
  virtual void SetRGBColor(TimeValue t, const Color& c);
  virtual Color GetRGBColor(TimeValue t = 0, Interval* valid = nullptr);
  // Hue, saturation and value in [0, 1].
  virtual void SetHSVColor(TimeValue t, const Color& hsv);
  virtual Color GetHSVColor(TimeValue t = 0, Interval* valid = nullptr);
  virtual void SetIntensity(TimeValue t, float v);
  virtual float GetIntensity(TimeValue t = 0, Interval* valid = nullptr);
  // Hotspot stays inside the falloff.
  virtual void SetHotspot(TimeValue t, float v);
  virtual float GetHotspot(TimeValue t = 0, Interval* valid = nullptr);
  virtual void SetFallsize(TimeValue t, float v);
  virtual float GetFallsize(TimeValue t = 0, Interval* valid = nullptr);
  // Ends of the attenuation ranges (ATTEN*_START/END); a value that would
  // put a start past its end is refused.
  virtual void SetAtten(TimeValue t, int which, float v);
  virtual float GetAtten(TimeValue t, int which, Interval* valid = nullptr);
  virtual void SetUseAtten(int on);
  virtual int GetUseAtten();
  virtual void SetUseAttenNear(int on);
  virtual int GetUseAttenNear();
  virtual void SetDecayType(int type);
  virtual int GetDecayType();
  virtual void SetDecayRadius(TimeValue t, float r);
  virtual float GetDecayRadius(TimeValue t = 0, Interval* valid = nullptr);
  virtual void SetOvershoot(int on);
  virtual int GetOvershoot();
  virtual void SetShadow(int on);
  virtual int GetShadow();
  virtual void SetAffectDiffuse(int on);
  virtual int GetAffectDiffuse();
  virtual void SetAffectSpecular(int on);
  virtual int GetAffectSpecular();
  virtual void SetAmbientOnly(int on);
  virtual int GetAmbientOnly();
  // Spot outline: 0 circle, 1 rectangle of the given aspect.
  virtual void SetSpotShape(int shape);
  virtual int GetSpotShape();
  virtual void SetAspect(TimeValue t, float a);
  virtual float GetAspect(TimeValue t = 0, Interval* valid = nullptr);
  virtual void SetTDist(TimeValue t, float d);
  virtual float GetTDist(TimeValue t = 0, Interval* valid = nullptr);
  // Nodes this light leaves out (or, with NT_INCLUDE, the only ones it lights).
  virtual NameTab& GetExclList() { return m_Excl; }

  // Conveniences for both range ends at once.
  void SetNearAtten(float start, float end);
  void SetFarAtten(float start, float end);
  void SetDecay(int type, float radius);

  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  void EvalLightState(TimeValue t, Interval& valid, LightState* ls) override;
  ObjLightDesc* CreateLightDesc(INode* node) override;

 private:
  LightState m_State;
  float m_TDist = 240.0f;
  NameTab m_Excl;
};
