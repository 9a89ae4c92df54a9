#pragma once
// The renderer's descriptor of one light node. Update reads the light's state
// and placement at a time; UpdateViewDepParams places it in camera space.
// Subclasses answer Illuminate.

#include "host/Interval.h"
#include "host/LightDesc.h"
#include "host/LightState.h"
#include "host/Matrix3.h"

class INode;
class RendContext;
class RenderGlobalContext;

class ObjLightDesc : public LightDesc {
 public:
  explicit ObjLightDesc(INode* node);

  // Reads the light state and transform at t and places the light in the
  // camera of rgc (world space without one). Returns non-zero on success, 0
  // when the node carries no light.
  virtual int Update(TimeValue t, const RendContext& rc, RenderGlobalContext* rgc, bool shadows,
                     bool shadowGeomChanged);
  // Recomputes the camera-space position and direction.
  virtual int UpdateViewDepParams(const Matrix3& worldToCam);
  Point3 LightPosition() override { return lightPos; }
  INode* GetNode() const { return inode; }

  INode* inode;
  LightState ls;
  Matrix3 lightToWorld;
  Matrix3 worldToLight;
  Matrix3 lightToCam;
  Point3 lightPos;            // camera space
  Point3 lightDir{0, 0, -1};  // camera space: the way the light points (-Z of the light)
  Matrix3 worldToCam;
  Matrix3 camToWorld;
};
