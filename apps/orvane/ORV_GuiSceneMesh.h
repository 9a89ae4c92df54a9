#pragma once
// The host scene as the desktop viewport draws it: every visible geometry
// node's triangles in world space, each corner with a colour. Meshes that
// carry vertex colours (a solution applied to the scene) show them, encoded
// for the screen; the others show their material's diffuse colour (an
// emitter its light, clamped, unshaded), or the node's wire colour without
// a material, to be shaded by the viewport's light.

#include <vector>

#include "host/Color.h"
#include "host/Interval.h"
#include "host/Point3.h"

class Interface;

struct ORV_GuiTriangle {
  Point3 p[3];
  Point3 normal;  // unit, from the corners' winding
  Color c[3];
  bool lit = false;  // vertex colours or an emitter: the colours are the light
};

struct ORV_GuiSceneMesh {
  std::vector<ORV_GuiTriangle> triangles;
  int vertexColoured = 0;  // nodes whose colours are vertex colours
  bool empty = true;       // no triangle: the bounds are not set
  Point3 lo, hi;
  // The scene's first camera: where it stands and where it looks.
  bool hasCamera = false;
  Point3 cameraEye, cameraForward;
};

// gamma: the screen's encoding of linear vertex colours.
ORV_GuiSceneMesh Orv_GuiBuildSceneMesh(Interface* ip, TimeValue t, float gamma = 2.2f);
