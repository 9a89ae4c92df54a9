#pragma once
// One renderable node as a renderer prepared it for a frame: its mesh (in
// camera space once the renderer moved it there), transforms between object,
// world and camera space, bounds, material and the lights that reach it.

#include <cstdint>
#include <vector>

#include "host/Box3.h"
#include "host/Matrix3.h"
#include "host/Point3.h"

class INode;
class Mesh;
class Mtl;
class Object;
class LightDesc;

class RenderInstance {
 public:
  virtual ~RenderInstance() = default;
  virtual INode* GetINode() = 0;
  virtual Object* GetEvalObject() = 0;
  virtual int NumLights() { return int(lights.size()); }
  virtual LightDesc* Light(int n) { return n >= 0 && n < NumLights() ? lights[size_t(n)] : nullptr; }

  Mesh* mesh = nullptr;
  Mtl* mtl = nullptr;
  uint32_t wireColor = 0;
  int nodeID = 0;
  Matrix3 objToWorld, objToCam, normalObjToCam, camToObj;
  Box3 obBox;
  Point3 center;  // bounding sphere, camera space
  float radsq = 0.0f;
  std::vector<LightDesc*> lights;  // not owned
};
