/*
 * Reduces a camera node or a set of view parameters to a camera-to-world matrix, a screen centre
 * and one scale per screen axis, and makes rays from these. Both factories end in SetView, which
 * has to run before Ray because it fills in all of them.
 */
#include "tools/pathtracer/PathCamera.h"

#include <algorithm>
#include <cmath>

#include "host/GenCamera.h"
#include "host/HostPi.h"
#include "host/INode.h"
#include "host/RendParams.h"
#include "host/RenderGlobalContext.h"

namespace {

constexpr float kDefaultFov = HOST_PI / 4.0f;

// tm with its three axes made unit length.
Matrix3 WithoutScaling(const Matrix3& tm) {
  Matrix3 r(tm);
  for (int i = 0; i < 3; ++i) {
    const float len = r[i].Length();
    if (len > 0.0f) r[i] = r[i] / len;
  }
  return r;
}

}  // namespace

PathCamera::PathCamera(int width, int height, float pixelAspect)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)), m_Aspect(pixelAspect > 0.0f ? pixelAspect : 1.0f) {}

PathCamera PathCamera::FromNode(INode* cameraNode, TimeValue t, int width, int height, float pixelAspect) {
  PathCamera c(width, height, pixelAspect);
  if (!cameraNode) {
    c.SetView(Matrix3(), true, kDefaultFov, 1.0f);
    return c;
  }
  ObjectState os = cameraNode->EvalWorldState(t);
  float fov = kDefaultFov, zoom = 1.0f;
  bool perspective = true;
  if (os.obj && os.obj->SuperClassID() == CAMERA_CLASS_ID && os.obj->ClassID() == GenCamera::GetClassID()) {
    auto* camera = static_cast<GenCamera*>(os.obj);
    fov = camera->GetFOV(t);
    if (camera->IsOrtho()) {
      perspective = false;
      // SetView takes 400 units across the image as zoom 1, so a width of 200 becomes 0.5, and an
      // image 800 pixels wide then gets 800 / (0.5 * 400) = 4 pixels per unit.
      zoom = camera->GetOrthoWidth() / 400.0f;
    }
  }
  // Scale left in the matrix would stretch ray directions and the width of a parallel view.
  c.SetView(WithoutScaling(cameraNode->GetObjectTM(t)).Inverse(), perspective, fov, zoom);
  return c;
}

PathCamera PathCamera::FromView(const ViewParams& view, int width, int height, float pixelAspect) {
  PathCamera c(width, height, pixelAspect);
  c.SetView(view.affineTM, view.projType == PROJ_PERSPECTIVE, view.fov, view.zoom);
  return c;
}

void PathCamera::SetView(const Matrix3& worldToCamera, bool perspective, float fov, float zoom) {
  m_CamToWorld = worldToCamera.Inverse();
  m_Perspective = perspective;
  m_XCentre = float(m_Width) * 0.5f;
  m_YCentre = float(m_Height) * 0.5f;
  if (perspective) {
    // A lens outside (0, pi) would give an infinite or mirrored scale.
    if (!(fov > 0.0f && fov < HOST_PI)) fov = kDefaultFov;
    // At 90 degrees and 640 pixels the scale is -320, so Ray turns sx = 640 into x = 1, the
    // tangent of half the angle.
    m_XScale = -(1.0f / std::tan(fov * 0.5f)) * m_XCentre;
  } else {
    m_XScale = float(m_Width) / ((zoom > 0.0f ? zoom : 1.0f) * 400.0f);
  }
  m_YScale = -m_XScale * m_Aspect;
}

void PathCamera::Ray(float sx, float sy, Point3& origin, Point3& direction) const {
  Point3 o, d(0.0f, 0.0f, -1.0f);
  if (m_Perspective)
    d = Point3(-(sx - m_XCentre) / m_XScale, -(sy - m_YCentre) / m_YScale, -1.0f);
  else
    o = Point3((sx - m_XCentre) / m_XScale, (sy - m_YCentre) / m_YScale, 0.0f);
  origin = o * m_CamToWorld;
  direction = Normalize(m_CamToWorld.VectorTransform(d));
}
