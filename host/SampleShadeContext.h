#pragma once
// A shading context for one point set up by hand: position, normal, view,
// texture coordinates and lights given directly. Camera space maps to world
// space through camToWorld and to object space through the node's object
// transform. Used by the host's own tools, tests and simple renders.

#include <vector>

#include "host/Matrix3.h"
#include "host/ShadeContext.h"

class SampleShadeContext : public ShadeContext {
 public:
  SampleShadeContext();

  // Sets camera space; worldToCam is kept as the inverse.
  void SetCameraToWorld(const Matrix3& camToWorld);
  // Places the point (world space) with its normal (world space); the view
  // runs from the camera to the point.
  void SetWorldPoint(const Point3& p, const Point3& n);
  void AddLight(LightDesc* l) {
    lights.push_back(l);
    nLights = int(lights.size());
  }

  Class_ID ClassID() override { return Class_ID(0x5a3c0011, 0); }
  LightDesc* Light(int n) override;
  TimeValue CurTime() override { return time; }
  INode* Node() override { return node; }
  Point3 BarycentricCoords() override { return bary; }
  int FaceNumber() override { return face; }
  Point3 Normal() override { return normal; }
  void SetNormal(const Point3& n) override { normal = n; }
  Point3 OrigNormal() override { return origNormal; }
  Point3 GNormal() override { return origNormal; }
  Point3 V() override { return view; }
  void SetView(const Point3& v) override { view = v; }
  void SetIOR(float i) override { ior = i; }
  float GetIOR() override { return ior; }
  Point3 P() override { return p; }
  Point3 DP() override { return Point3(dp, dp, dp); }
  Point3 PObj() override;
  Point3 UVW(int ch = 1) override;
  Point3 PointTo(const Point3& pt, int space) override;
  Point3 PointFrom(const Point3& pt, int space) override;
  Point3 VectorTo(const Point3& v, int space) override;
  Point3 VectorFrom(const Point3& v, int space) override;

  TimeValue time = 0;
  INode* node = nullptr;
  int face = 0;
  Point3 bary;
  Point3 p;                // camera space
  Point3 normal{0, 0, 1};  // camera space
  Point3 origNormal{0, 0, 1};
  Point3 view{0, 0, -1};
  float ior = 1.0f;
  float dp = 0.0f;
  Point3 uvw[2];  // map channels 0 and 1
  std::vector<LightDesc*> lights;
  Matrix3 camToWorld, worldToCam;
};
