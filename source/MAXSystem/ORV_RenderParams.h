#pragma once
// ORV_RenderParams: the renderer's render-global context. It holds the
// renderer's own settings (ray-trace depth, antialiasing level, reflect
// environment) and, for the frame being rendered, the image size and region,
// the view (world to camera and back), the projection and the background and
// environment of the host's render parameters. Camera space is the host's:
// the eye at the origin looking down -Z, screen y growing downwards.
//
// Contract: one instance lives inside each renderer; the renderer fills the
// frame part before every frame (ComputeViewParams) and points it at its
// render instances.

#include <vector>

#include "host/Color.h"
#include "host/Matrix3.h"
#include "host/Point3.h"
#include "host/RenderGlobalContext.h"
#include "host/View.h"

class ORV_RenderInstance;

// Antialiasing levels: samples per pixel 1, 5 and 9.
enum : int { ORV_AA_NONE = 0, ORV_AA_MEDIUM = 1, ORV_AA_HIGH = 2 };
inline constexpr int ORV_RENDER_MAXDEPTH = 25;

class ORV_RenderParams : public RenderGlobalContext {
 public:
  ORV_RenderParams() { SetDefaults(); }

  // Ray-trace depth 0, antialiasing "None", reflect environment off.
  void SetDefaults();
  // Stores the settings, clamped to their ranges (depth 0..25, level 0..2).
  void SetRayTraceDepth(int depth);
  void SetAntiAliasLevel(int level);

  // Stores the world-to-camera matrix and its inverse and the projection for
  // the current image size (devWidth, devHeight, devAspect): centre = size /
  // 2; perspective: x scale = -(1 / tan(fov / 2)) x centre x; parallel: x
  // scale = width / (zoom x 400); y scale = -x scale x pixel aspect.
  void ComputeViewParams(const Matrix3& worldToCamera, int projection, float fov, float zoom);

  // The camera-space ray through screen point (sx, sy): a unit direction and
  // its origin (the eye for a perspective view; the point of the plane z = 0
  // under the screen point for a parallel view, whose rays all run along -Z).
  Point3 RayDirection(float sx, float sy) const;
  Point3 RayOrigin(float sx, float sy) const;

  int NumRenderInstances() override { return m_Instances ? int(m_Instances->size()) : 0; }
  RenderInstance* GetRenderInstance(int i) override;

  // Renderer settings.
  int m_RayTraceDepth = 0;
  int m_AntiAliasLevel = ORV_AA_NONE;
  bool m_ReflectEnvironment = false;

  // The frame (also see the base: size, centre, scales, matrices,
  // background and environment map).
  int m_RegionX0 = 0, m_RegionX1 = 0, m_RegionY0 = 0, m_RegionY1 = 0;  // inclusive
  float m_InvWidth = 1.0f, m_InvHeight = 1.0f;
  bool m_UseBackground = true;
  float m_Zoom = 1.0f;

  // The renderer's instances (not owned).
  std::vector<ORV_RenderInstance*>* m_Instances = nullptr;
};

// ORV_RenderMyView: the view objects see when they hand the renderer a
// render mesh: the image size, the world-to-camera transform and the
// projection of the render parameters.
class ORV_RenderMyView : public View {
 public:
  explicit ORV_RenderMyView(ORV_RenderParams* params = nullptr) : m_Params(params) {}
  void SetParams(ORV_RenderParams* params);
  Point2 ViewToScreen(const Point3& p) override;

 private:
  ORV_RenderParams* m_Params;
};
