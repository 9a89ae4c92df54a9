/*
 * Holds a view as a target, a distance and two angles, and derives the eye and the axes from them
 * on each call. Frame sets the whole state, with the radius that later bounds Zoom. Orbit, Pan and
 * Zoom then change parts of it, and LookFrom starts from Frame's result.
 */
#include "apps/orvane/ORV_GuiOrbitCamera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

}  // namespace

void ORV_GuiOrbitCamera::Frame(const Point3& lo, const Point3& hi) {
  m_Target = (lo + hi) * 0.5f;
  m_Radius = std::max(Length(hi - lo) * 0.5f, 1e-3f);
  // Sine, not tangent, because the box's bounding sphere must touch the view cone: at 45 degrees
  // the distance is about 2.61 radii.
  m_Distance = m_Radius / std::sin(FieldOfView() * 0.5f * kDegrees);
  m_Azimuth = 0.0f;
  m_Elevation = 20.0f;
}

void ORV_GuiOrbitCamera::LookFrom(const Point3& eye, const Point3& forward, const Point3& lo, const Point3& hi) {
  Frame(lo, hi);
  const Point3 ahead = Normalize(forward);
  const float along = DotProd(m_Target - eye, ahead);
  if (!(along > m_Radius * 1e-3f)) return;  // the box is behind the camera: framed as usual
  m_Target = eye + ahead * along;
  m_Distance = along;
  const Point3 back = ahead * -1.0f;
  // Rounding can push a unit vector's z just past 1, where asin gives NaN, hence the inner clamp.
  m_Elevation = std::clamp(std::asin(std::clamp(back.z, -1.0f, 1.0f)) / kDegrees, -89.0f, 89.0f);
  // Inverts Eye(): a forward of (0, 1, 0) gives back (0, -1, 0) and azimuth 0.
  m_Azimuth = std::atan2(-back.x, -back.y) / kDegrees;
}

void ORV_GuiOrbitCamera::Orbit(float dxPixels, float dyPixels) {
  m_Azimuth = std::fmod(m_Azimuth - dxPixels * 0.4f, 360.0f);
  m_Elevation = std::clamp(m_Elevation + dyPixels * 0.4f, -89.0f, 89.0f);
}

void ORV_GuiOrbitCamera::Pan(float dxPixels, float dyPixels, int height) {
  // One pixel moves the target by the size a pixel covers at its distance.
  const float perPixel = 2.0f * m_Distance * std::tan(FieldOfView() * 0.5f * kDegrees) / float(std::max(height, 1));
  const Matrix3 camera = CameraToWorld();
  m_Target = m_Target - camera.GetRow(0) * (dxPixels * perPixel) + camera.GetRow(1) * (dyPixels * perPixel);
}

void ORV_GuiOrbitCamera::Zoom(float steps) {
  m_Distance = std::clamp(m_Distance * std::pow(0.85f, steps), m_Radius * 1e-4f, m_Radius * 1e7f);
}

Point3 ORV_GuiOrbitCamera::Eye() const {
  const float a = m_Azimuth * kDegrees, e = m_Elevation * kDegrees;
  const Point3 back(-std::sin(a) * std::cos(e), -std::cos(a) * std::cos(e), std::sin(e));
  return m_Target + back * m_Distance;
}

Matrix3 ORV_GuiOrbitCamera::CameraToWorld() const {
  const Point3 eye = Eye();
  const Point3 back = Normalize(eye - m_Target);
  // Elevation stops at 89 degrees, so back is never parallel to z, which would make this product
  // zero.
  const Point3 right = Normalize(CrossProd(Point3(0.0f, 0.0f, 1.0f), back));
  const Point3 up = CrossProd(back, right);
  return Matrix3(right, up, back, eye);
}
