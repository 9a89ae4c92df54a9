#pragma once
// What a renderer tells an object when it asks for a render mesh: the screen
// size, the world-to-view transform and the projection to screen, and whether
// the request may be cut short.

#include "host/Matrix3.h"
#include "host/Point3.h"

class View {
 public:
  virtual ~View() = default;
  // Screen position of a point in view space.
  virtual Point2 ViewToScreen(const Point3& p) = 0;
  // True when the user asked the render to stop.
  virtual bool CheckForRenderAbort() { return false; }
  // True when the mesh should follow the view (view-dependent detail).
  virtual bool IsViewDependent() { return false; }

  float screenW = 640.0f, screenH = 480.0f;
  Matrix3 worldToView;
};
