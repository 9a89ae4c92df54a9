/*
 * Evaluates the node at a time, copies the light's state and placement, then derives the
 * camera-space values. UpdateViewDepParams works from the stored lightToWorld, so it can follow a
 * camera change alone once Update has succeeded.
 */
#include "host/ObjLightDesc.h"

#include "host/INode.h"
#include "host/LightObject.h"
#include "host/RenderGlobalContext.h"

ObjLightDesc::ObjLightDesc(INode* node) : inode(node) {}

int ObjLightDesc::Update(TimeValue t, const RendContext&, RenderGlobalContext* rgc, bool, bool) {
  if (!inode) return 0;
  ObjectState os = inode->EvalWorldState(t);
  if (!os.obj || os.obj->SuperClassID() != LIGHT_CLASS_ID) return 0;
  Interval valid = FOREVER();
  static_cast<LightObject*>(os.obj)->EvalLightState(t, valid, &ls);
  affectDiffuse = ls.affectDiffuse;
  affectSpecular = ls.affectSpecular;
  ambientOnly = ls.ambientOnly;
  lightToWorld = inode->GetObjectTM(t);
  worldToLight = lightToWorld.Inverse();
  UpdateViewDepParams(rgc ? rgc->worldToCam : Matrix3());
  return 1;
}

int ObjLightDesc::UpdateViewDepParams(const Matrix3& w2c) {
  worldToCam = w2c;
  camToWorld = w2c.Inverse();
  lightToCam = lightToWorld * worldToCam;
  lightPos = lightToWorld.GetTrans() * worldToCam;
  // Row 2 is the light's Z axis in world space; it is transformed as a direction, so the camera's
  // position has no effect.
  lightDir = Normalize(worldToCam.VectorTransform(-lightToWorld.GetRow(2)));
  return 1;
}
