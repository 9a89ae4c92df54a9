#pragma once
// The camera of a path-traced image, set up as the program's renderer sets up
// its view: from a camera node (its object transform without scaling; a
// camera object's field of view, or its orthographic width as a parallel
// view; 45 degrees for any other node) or from view parameters. Camera space
// is the host's: the eye at the origin looking down -Z, screen y growing
// downwards, pixel (x, y) covering [x, x + 1) x [y, y + 1) of the screen with
// its centre at (x + 0.5, y + 0.5). Row 0 is the image's top row.

#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/Point3.h"

class INode;
class ViewParams;

class PathCamera {
 public:
  static PathCamera FromNode(INode* cameraNode, TimeValue t, int width, int height, float pixelAspect = 1.0f);
  static PathCamera FromView(const ViewParams& view, int width, int height, float pixelAspect = 1.0f);

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  // The world-space ray through screen point (sx, sy): its origin and unit
  // direction.
  void Ray(float sx, float sy, Point3& origin, Point3& direction) const;

 private:
  PathCamera(int width, int height, float pixelAspect);
  void SetView(const Matrix3& worldToCamera, bool perspective, float fov, float zoom);

  int m_Width, m_Height;
  float m_Aspect;
  Matrix3 m_CamToWorld;
  bool m_Perspective = true;
  float m_XCentre = 0.0f, m_YCentre = 0.0f, m_XScale = 1.0f, m_YScale = 1.0f;
};
