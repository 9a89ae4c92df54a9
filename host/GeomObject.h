#pragma once
// An object with geometry: renders by default and hands the renderer a
// triangle mesh for a view.

#include "host/Object.h"

class INode;
class Mesh;
class View;

class GeomObject : public Object {
 public:
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  int IsRenderable() override { return 1; }
  // The mesh to render at t, in object space. needDelete tells whether the
  // caller must delete it. The default converts to a triangle object and hands
  // over a copy of its mesh; null when the object cannot convert.
  virtual Mesh* GetRenderMesh(TimeValue t, INode* node, View& view, bool& needDelete);
};
