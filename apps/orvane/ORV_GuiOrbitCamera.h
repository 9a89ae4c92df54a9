#pragma once
// ORV_GuiOrbitCamera: the desktop viewport's camera, which circles a target
// point of the scene (z up). Orbit turns it around the target, Pan moves the
// target across the view, Zoom moves the camera towards or away from it.
// Mouse motion comes in pixels of a view `height` pixels high.
//
// Contract: the distance stays within [1e-4, 1e7] times the framed scene's
// radius, the elevation within (-89, 89) degrees, so the view never flips.

#include "host/Matrix3.h"
#include "host/Point3.h"

class ORV_GuiOrbitCamera {
 public:
  // Looks at the box from the front (-y) and above, the whole box in view
  // for the field of view.
  void Frame(const Point3& lo, const Point3& hi);
  // Looks along forward from eye (a scene camera's view), circling the
  // point in front of it nearest to the box's centre.
  void LookFrom(const Point3& eye, const Point3& forward, const Point3& lo, const Point3& hi);
  // Degrees of turn per pixel of mouse motion: 0.4.
  void Orbit(float dxPixels, float dyPixels);
  void Pan(float dxPixels, float dyPixels, int height);
  // Positive steps move closer, by 15% a step.
  void Zoom(float steps);

  Point3 Eye() const;
  const Point3& Target() const { return m_Target; }
  float Distance() const { return m_Distance; }
  float Radius() const { return m_Radius; }
  // Vertical field of view in degrees.
  float FieldOfView() const { return 45.0f; }
  // Camera to world: rows are the camera's right, up and backward axes and
  // its position.
  Matrix3 CameraToWorld() const;

 private:
  Point3 m_Target{0.0f, 0.0f, 0.0f};
  float m_Radius = 1.0f;
  float m_Distance = 3.0f;
  float m_Azimuth = 0.0f;     // degrees about z; 0 looks along +y
  float m_Elevation = 20.0f;  // degrees above the target's horizon
};
