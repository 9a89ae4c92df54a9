#pragma once
// ORV_MAXLight: one standard light of the scene during a render, with the
// light descriptor its light object made for it.
//
// Contract: construction evaluates the node at time 0 and, when it carries a
// light object, asks that object for a descriptor for the node. The light
// owns the descriptor and deletes it with itself. Without a light object or
// a descriptor, Update and UpdateViewDepParams do nothing.

#include "host/Interval.h"
#include "host/Matrix3.h"

class INode;
class LightObject;
class ObjLightDesc;
class RendContext;
class RenderGlobalContext;

class ORV_MAXLight {
 public:
  explicit ORV_MAXLight(INode* node);
  ~ORV_MAXLight();
  ORV_MAXLight(const ORV_MAXLight&) = delete;
  ORV_MAXLight& operator=(const ORV_MAXLight&) = delete;

  // Brings the descriptor up to date for t, shadows on and the shadow
  // geometry marked changed.
  void Update(TimeValue t, const RendContext& rc, RenderGlobalContext* gc);
  // Places the descriptor in the camera space of worldToCam.
  void UpdateViewDepParams(const Matrix3& worldToCam);

  INode* m_Node = nullptr;
  ObjLightDesc* m_Desc = nullptr;  // owned
  LightObject* m_LightObject = nullptr;
};
