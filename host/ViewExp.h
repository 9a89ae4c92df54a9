#pragma once
// A viewport: where its camera is (the affine world-to-view transform; the
// view looks down its -Z axis), how it projects (perspective with a horizontal
// field of view, or parallel with a view width), its clip range and its window.
// Every change recomputes the graphics window's projection.

#include "host/GraphicsWindow.h"
#include "host/Interval.h"
#include "host/Matrix3.h"

class INode;

class ViewExp {
 public:
  ViewExp();

  GraphicsWindow* getGW() { return &m_GW; }
  ORV_WindowHandle GetHWnd() const { return m_GW.getHWnd(); }
  // The client area of the viewport's window in pixels.
  int GetClientWidth() const { return m_GW.getWinSizeX(); }
  int GetClientHeight() const { return m_GW.getWinSizeY(); }
  void SetClientSize(int w, int h);

  // World to view.
  void GetAffineTM(Matrix3& tm) const { tm = m_AffineTM; }
  Matrix3 GetAffineTM() const { return m_AffineTM; }
  void SetAffineTM(const Matrix3& tm);
  bool IsPerspView() const { return m_Persp; }
  void SetPerspView(bool on);
  // Horizontal field of view in radians.
  float GetFOV() const { return m_FOV; }
  void SetFOV(float radians);
  // Width of the view in world units for a parallel view.
  float GetOrthoWidth() const { return m_OrthoWidth; }
  void SetOrthoWidth(float w);
  float GetHither() const { return m_Hither; }
  float GetYon() const { return m_Yon; }
  void SetClipRange(float hither, float yon);
  // World units across the viewport at the depth of worldPoint: 2 d tan(fov/2)
  // for a perspective view, the view width for a parallel one.
  float GetScreenScaleFactor(const Point3& worldPoint) const;

  // Takes position, direction and lens from a camera node at t; false when the
  // node carries no camera.
  bool SetFromCamera(INode* cameraNode, TimeValue t);

 private:
  void UpdateProjection();

  GraphicsWindow m_GW;
  Matrix3 m_AffineTM;
  bool m_Persp = true;
  float m_FOV = 0.785398f;  // 45 degrees
  float m_OrthoWidth = 400.0f;
  float m_Hither = 1.0f, m_Yon = 100000.0f;
};
