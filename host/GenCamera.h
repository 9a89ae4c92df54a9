#pragma once
// A camera object: looks down its node's local -Z axis with a horizontal field
// of view (perspective) or a view width (orthographic), clips between a near
// and a far distance and keeps a target distance for display and focus.

#include "host/Object.h"

constexpr int CAM_HITHER_CLIP = 0;
constexpr int CAM_YON_CLIP = 1;

class GenCamera : public Object {
 public:
  static Class_ID GetClassID() { return Class_ID(0x4f2a1001, 0x0c1a3e21); }
  SClass_ID SuperClassID() override { return CAMERA_CLASS_ID; }
  Class_ID ClassID() override { return GetClassID(); }
  const char* GetObjectName() override { return "Camera"; }

  float GetFOV(TimeValue = 0) const { return m_FOV; }
  // Radians, kept inside (0, pi).
  void SetFOV(TimeValue, float radians);
  int IsOrtho() const { return m_Ortho ? 1 : 0; }
  void SetOrtho(bool on) { m_Ortho = on; }
  // Width of the view in world units when orthographic.
  float GetOrthoWidth() const { return m_OrthoWidth; }
  void SetOrthoWidth(float w) {
    if (w > 0.0f) m_OrthoWidth = w;
  }
  float GetClipDist(TimeValue, int which) const { return which == CAM_YON_CLIP ? m_Yon : m_Hither; }
  // Near and far distances; ignored unless 0 < hither < yon.
  void SetClipRange(float hither, float yon);
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  float GetTDist(TimeValue = 0) const { return m_TDist; }
  void SetTDist(TimeValue, float d) {
    if (d > 0.0f) m_TDist = d;
  }

 private:
  float m_FOV = 0.785398f;
  bool m_Ortho = false;
  float m_OrthoWidth = 400.0f;
  float m_Hither = 1.0f, m_Yon = 100000.0f;
  float m_TDist = 160.0f;
};
