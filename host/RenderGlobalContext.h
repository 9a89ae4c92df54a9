#pragma once
// What the renderer knows about the whole frame: the image size and
// projection, the camera (camera-to-world and its inverse), clip range,
// background colour and environment map, and the scene's geometry for shadow
// rays, built once per frame and shared by every light.

#include <memory>

#include "host/Color.h"
#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/Point3.h"

class INode;
class Texmap;
class ShadowScene;
class RenderInstance;

constexpr int PROJ_PERSPECTIVE = 0;
constexpr int PROJ_PARALLEL = 1;

class RenderGlobalContext {
 public:
  virtual ~RenderGlobalContext();

  // Screen position (pixels, y down) of a camera-space point.
  Point2 MapToScreen(const Point3& p) const;
  // Unit camera-space direction of the ray through screen point s.
  Point3 RayDirection(const Point2& s) const;
  // Camera-space start of that ray: the eye for a perspective view, the
  // point of the plane z = 0 under s for a parallel one.
  Point3 RayOrigin(const Point2& s) const;
  // Sets the projection for a horizontal field of view (perspective) or a
  // view width in world units (parallel), from the image size.
  void SetupProjection(int projection, float fovOrWidth);
  void SetCamera(const Matrix3& cameraToWorld) {
    camToWorld = cameraToWorld;
    worldToCam = cameraToWorld.Inverse();
  }

  // The renderer's prepared instances.
  virtual int NumRenderInstances() { return 0; }
  virtual RenderInstance* GetRenderInstance(int) { return nullptr; }

  // The shadow geometry of the scene below root at time t; built on first
  // request and again when t changes or after InvalidateShadowScene.
  std::shared_ptr<ShadowScene> GetShadowScene(INode* root, TimeValue t);
  void InvalidateShadowScene() { m_Shadows.reset(); }

  int devWidth = 640, devHeight = 480;
  float devAspect = 1.0f;  // pixel aspect
  float xc = 320, yc = 240;
  float xscale = 1, yscale = 1;
  int projType = PROJ_PERSPECTIVE;
  float fov = 0.785398f;  // horizontal field of view (radians) of a perspective view
  Matrix3 camToWorld, worldToCam;
  float nearRange = 0.0f, farRange = 1e30f;
  TimeValue time = 0;
  Color background;
  Texmap* envMap = nullptr;  // not owned

 private:
  std::shared_ptr<ShadowScene> m_Shadows;
  INode* m_ShadowRoot = nullptr;
};
