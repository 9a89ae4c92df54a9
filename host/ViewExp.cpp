/*
 * Keeps a viewport's camera and lens settings and turns them into the graphics window's
 * projection. Setters store their value, the lens and clip ones ignoring values out of range, then
 * call UpdateProjection, which hands over the whole state at once.
 */
#include "host/ViewExp.h"

#include <cmath>

ViewExp::ViewExp() {
  // Default view: from (0, -500, 150) towards the origin's neighbourhood, Z up.
  Matrix3 cam(Point3(1, 0, 0), Point3(0, 0, 1), Point3(0, -1, 0), Point3(0, -500, 150));
  m_AffineTM = cam.Inverse();
  UpdateProjection();
}

void ViewExp::SetClientSize(int w, int h) {
  // At least one pixel each way, because UpdateProjection divides by the height.
  m_GW.setWinSize(w > 0 ? w : 1, h > 0 ? h : 1);
  UpdateProjection();
}

void ViewExp::SetAffineTM(const Matrix3& tm) {
  m_AffineTM = tm;
  UpdateProjection();
}

void ViewExp::SetPerspView(bool on) {
  m_Persp = on;
  UpdateProjection();
}

void ViewExp::SetFOV(float radians) {
  if (radians > 0.0f && radians < 3.14f) m_FOV = radians;
  UpdateProjection();
}

void ViewExp::SetOrthoWidth(float w) {
  if (w > 0.0f) m_OrthoWidth = w;
  UpdateProjection();
}

void ViewExp::SetClipRange(float hither, float yon) {
  if (hither > 0.0f && yon > hither) {
    m_Hither = hither;
    m_Yon = yon;
  }
  UpdateProjection();
}

float ViewExp::GetScreenScaleFactor(const Point3& worldPoint) const {
  if (!m_Persp) return m_OrthoWidth;
  // Depth is -z in view space; a point 100 units ahead at 45 degrees gives about 82.8.
  float depth = -(worldPoint * m_AffineTM).z;
  return 2.0f * std::fabs(depth) * std::tan(m_FOV * 0.5f);
}

void ViewExp::UpdateProjection() {
  float aspect = float(m_GW.getWinSizeX()) / float(m_GW.getWinSizeY());
  float n = m_Hither, f = m_Yon;
  float m[4][4] = {};
  if (m_Persp) {
    float sx = 1.0f / std::tan(m_FOV * 0.5f);
    m[0][0] = sx;
    m[1][1] = sx * aspect;
    // With w = -z from m[2][3], z divides to -1 at hither and 1 at yon.
    m[2][2] = (f + n) / (n - f);
    m[2][3] = -1.0f;
    m[3][2] = 2.0f * f * n / (n - f);
  } else {
    float sx = 2.0f / m_OrthoWidth;
    m[0][0] = sx;
    m[1][1] = sx * aspect;
    m[2][2] = 2.0f / (n - f);
    m[3][2] = (f + n) / (n - f);
    m[3][3] = 1.0f;
  }
  m_GW.setCameraMatrix(m, m_AffineTM.Inverse(), m_Persp ? 1 : 0, n, f);
}
