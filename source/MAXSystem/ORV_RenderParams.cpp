/*
 * Keeps the settings in range and turns a view into the scales and matrices that rays and meshes
 * use. ComputeViewParams derives the frame part from the image size set beforehand; the ray
 * methods read it, and ORV_RenderMyView copies part of it, so a changed view needs SetParams
 * again.
 */
#include "MAXSystem/ORV_RenderParams.h"

#include <algorithm>
#include <cmath>

#include "MAXSystem/ORV_RenderInstance.h"
#include "foundation/Orv_Pi.h"

void ORV_RenderParams::SetDefaults() {
  m_RayTraceDepth = 0;
  m_AntiAliasLevel = ORV_AA_NONE;
  m_ReflectEnvironment = false;
}

void ORV_RenderParams::SetRayTraceDepth(int depth) { m_RayTraceDepth = std::clamp(depth, 0, ORV_RENDER_MAXDEPTH); }

void ORV_RenderParams::SetAntiAliasLevel(int level) { m_AntiAliasLevel = std::clamp(level, 0, int(ORV_AA_HIGH)); }

// At 640 x 480, aspect 1 and a 90 degree lens, the centre is (320, 240), xscale -320 and yscale
// 320; a parallel view of zoom 1 gets 1.6 and -1.6.
void ORV_RenderParams::ComputeViewParams(const Matrix3& worldToCamera, int projection, float fov, float zoom) {
  worldToCam = worldToCamera;
  camToWorld = worldToCamera.Inverse();
  projType = projection;
  xc = float(devWidth) * 0.5f;
  yc = float(devHeight) * 0.5f;
  m_InvWidth = devWidth > 0 ? 1.0f / float(devWidth) : 1.0f;
  m_InvHeight = devHeight > 0 ? 1.0f / float(devHeight) : 1.0f;
  m_Zoom = zoom > 0.0f ? zoom : 1.0f;
  if (projection == PROJ_PERSPECTIVE) {
    // A lens outside (0, pi) would give an infinite or mirrored scale.
    if (!(fov > 0.0f && fov < ORV_PI)) fov = ORV_PI / 4.0f;
    this->fov = fov;
    xscale = -(1.0f / std::tan(fov * 0.5f)) * xc;
  } else {
    xscale = float(devWidth) / (m_Zoom * 400.0f);
  }
  yscale = -xscale * devAspect;
}

Point3 ORV_RenderParams::RayDirection(float sx, float sy) const {
  if (projType != PROJ_PERSPECTIVE) return Point3(0.0f, 0.0f, -1.0f);
  // With the 90 degree lens above, sx = 640 gives x = 1 and sy = 480 gives y = -0.75 before
  // normalising: right and down.
  return Normalize(Point3(-(sx - xc) / xscale, -(sy - yc) / yscale, -1.0f));
}

Point3 ORV_RenderParams::RayOrigin(float sx, float sy) const {
  if (projType == PROJ_PERSPECTIVE) return Point3(0.0f, 0.0f, 0.0f);
  return Point3((sx - xc) / xscale, (sy - yc) / yscale, 0.0f);
}

RenderInstance* ORV_RenderParams::GetRenderInstance(int i) {
  if (!m_Instances || i < 0 || i >= int(m_Instances->size())) return nullptr;
  return (*m_Instances)[size_t(i)];
}

void ORV_RenderMyView::SetParams(ORV_RenderParams* params) {
  m_Params = params;
  if (!params) return;
  screenW = float(params->devWidth);
  screenH = float(params->devHeight);
  worldToView = params->worldToCam;
}

Point2 ORV_RenderMyView::ViewToScreen(const Point3& p) { return m_Params ? m_Params->MapToScreen(p) : Point2(); }
