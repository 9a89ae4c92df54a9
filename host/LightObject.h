#pragma once
// Base of the host's light objects: an on switch, the light's state at a time
// and the light descriptor the renderer uses for one node.

#include "host/LightState.h"
#include "host/Object.h"

class INode;
class ObjLightDesc;

class LightObject : public Object {
 public:
  SClass_ID SuperClassID() override { return LIGHT_CLASS_ID; }
  virtual int GetUseLight() { return m_On ? 1 : 0; }
  virtual void SetUseLight(int on) { m_On = on != 0; }
  // Fills ls for time t and narrows valid to how long it holds.
  virtual void EvalLightState(TimeValue t, Interval& valid, LightState* ls) = 0;
  // A new descriptor for node; the caller deletes it.
  virtual ObjLightDesc* CreateLightDesc(INode* node) = 0;

 private:
  bool m_On = true;
};
