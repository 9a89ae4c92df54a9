/*
 * Maps between camera space and pixels for both projections and caches the shadow geometry.
 * SetupProjection derives the centre and scales from the image size and aspect, so those must be
 * set first.
 */
#include "host/RenderGlobalContext.h"

#include <cmath>

#include "host/ShadowScene.h"

RenderGlobalContext::~RenderGlobalContext() = default;

Point2 RenderGlobalContext::MapToScreen(const Point3& p) const {
  if (projType == PROJ_PERSPECTIVE) {
    if (p.z == 0.0f) return Point2(xc, yc);
    return Point2(xc + xscale * p.x / p.z, yc + yscale * p.y / p.z);
  }
  return Point2(xc + xscale * p.x, yc + yscale * p.y);
}

Point3 RenderGlobalContext::RayDirection(const Point2& s) const {
  if (projType != PROJ_PERSPECTIVE) return Point3(0, 0, -1);
  return Normalize(Point3(-(s.x - xc) / xscale, -(s.y - yc) / yscale, -1.0f));
}

Point3 RenderGlobalContext::RayOrigin(const Point2& s) const {
  if (projType == PROJ_PERSPECTIVE) return Point3(0, 0, 0);
  return Point3((s.x - xc) / xscale, (s.y - yc) / yscale, 0.0f);
}

void RenderGlobalContext::SetupProjection(int projection, float fovOrWidth) {
  projType = projection;
  xc = float(devWidth) * 0.5f;
  yc = float(devHeight) * 0.5f;
  if (projection == PROJ_PERSPECTIVE) {
    fov = fovOrWidth;
    // Visible points have negative z, so the scale is negative too. Width 640 and a 90 degree view
    // give -320, and (1, 0, -1) lands on x = 640, the right edge.
    xscale = -(1.0f / std::tan(fovOrWidth * 0.5f)) * xc;
  } else {
    xscale = float(devWidth) / fovOrWidth;
  }
  yscale = -xscale * devAspect;
}

std::shared_ptr<ShadowScene> RenderGlobalContext::GetShadowScene(INode* root, TimeValue t) {
  // A rebuild drops only this object's share; callers keep the scene they already hold.
  if (!m_Shadows || m_Shadows->Time() != t || m_ShadowRoot != root) {
    m_Shadows = ShadowScene::Build(root, t);
    m_ShadowRoot = root;
  }
  return m_Shadows;
}
