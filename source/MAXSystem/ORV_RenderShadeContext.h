#pragma once
// The renderer's shade contexts.
//
// ORV_RenderSC describes a surface hit: the render instance, face, material
// number, hit point and barycentric coordinates, the view direction, the
// shading and geometric normals (CalcNormals), the mapping coordinates of
// every map channel and their derivatives, curvature, the background colour
// and the lights of the instance. Camera space is the renderer's; world and
// object space are reached through the render parameters and the instance.
//
// ORV_RenderBGContext describes the background seen through a pixel (or
// along a reflected ray): its screen position and its direction. A texture
// map evaluated there sees screen coordinates (u right, v up, 0..1) for a
// primary ray, and the direction's longitude and latitude (0..1, world Z up)
// for a reflected ray, so an environment map shows as a backdrop and
// surrounds the scene in reflections.

#include "host/ShadeContext.h"

class ORV_RenderInstance;
class ORV_RenderParams;

class ORV_RenderSC : public ShadeContext {
 public:
  explicit ORV_RenderSC(ORV_RenderParams* params);

  // Sets the hit: instance, material number, face, camera-space point, its
  // barycentric coordinates, the unit view direction and the ray's origin.
  void SetHit(ORV_RenderInstance* instance, int mtlNumber, int face, const Point3& p, const Point3& bary,
              const Point3& view, const Point3& rayOrigin);
  // The shading normal (corner normals blended at the hit), the geometric
  // normal and the back-face flag.
  void CalcNormals();
  // Curvature estimate of the face from its corners and corner normals.
  float ComputeFaceCurvature();
  void SetScreen(float sx, float sy) {
    m_ScreenX = sx;
    m_ScreenY = sy;
  }

  Class_ID ClassID() override { return Class_ID(0x7fbe002a, 0x1); }
  int Antialias() override;
  int ProjType() override;
  LightDesc* Light(int n) override;
  void ScreenUV(Point2& uv, Point2& duv) override;
  IPoint2 ScreenCoord() override;
  void GetBGColor(Color& bg, Color& transp, bool fogBG = true) override;
  TimeValue CurTime() override { return m_Time; }
  int NodeID() override;
  INode* Node() override;
  Object* GetEvalObject() override;
  Point3 BarycentricCoords() override { return m_Bary; }
  int FaceNumber() override { return m_Face; }
  Point3 Normal() override { return m_Normal; }
  void SetNormal(const Point3& n) override { m_Normal = n; }
  Point3 OrigNormal() override { return m_OrigNormal; }
  Point3 GNormal() override { return m_GNormal; }
  float Curve() override { return ComputeFaceCurvature(); }
  Point3 V() override { return m_View; }
  void SetView(const Point3& v) override { m_View = v; }
  Point3 OrigView() override { return m_OrigView; }
  void SetIOR(float ior) override { m_IOR = ior; }
  float GetIOR() override { return m_IOR; }
  Point3 CamPos() override { return m_RayOrigin; }
  Point3 P() override { return m_P; }
  Point3 DP() override;
  void DP(Point3& dpdx, Point3& dpdy) override;
  Point3 PObj() override;
  Point3 DPObj() override;
  Box3 ObjectBox() override;
  Point2 ScreenPoint() override { return Point2(m_ScreenX, m_ScreenY); }
  Point3 UVWNormal(int channel = 1) override;
  Point3 UVW(int channel = 1) override;
  Point3 DUVW(int channel = 1) override;
  void DPdUVW(Point3 dP[3], int channel = 1) override;
  float RayDiam() override { return DP().x; }
  Point3 PointTo(const Point3& p, int space) override;
  Point3 PointFrom(const Point3& p, int space) override;
  Point3 VectorTo(const Point3& v, int space) override;
  Point3 VectorFrom(const Point3& v, int space) override;

  ORV_RenderInstance* GetInstance() const { return m_Instance; }
  TimeValue m_Time = 0;

 private:
  // The channel's texture vertices at the face's corners; false when the
  // channel is off or the face has no map face.
  bool MapCorners(int channel, Point3 uvw[3]);

  ORV_RenderParams* m_Params;
  ORV_RenderInstance* m_Instance = nullptr;
  int m_Face = 0;
  Point3 m_P, m_Bary, m_View{0, 0, -1}, m_OrigView{0, 0, -1}, m_RayOrigin;
  Point3 m_Normal{0, 0, 1}, m_OrigNormal{0, 0, 1}, m_GNormal{0, 0, 1};
  float m_IOR = 1.0f;
  float m_ScreenX = 0.0f, m_ScreenY = 0.0f;
};

class ORV_RenderBGContext : public ShadeContext {
 public:
  explicit ORV_RenderBGContext(ORV_RenderParams* params);

  // The pixel's screen point and the ray's camera-space unit direction;
  // reflected marks a ray that left a surface.
  void Set(float sx, float sy, const Point3& direction, bool reflected);

  Class_ID ClassID() override { return Class_ID(0x7fbe002a, 0x2); }
  int ProjType() override;
  void ScreenUV(Point2& uv, Point2& duv) override;
  IPoint2 ScreenCoord() override { return IPoint2(int(m_ScreenX), int(m_ScreenY)); }
  void GetBGColor(Color& bg, Color& transp, bool fogBG = true) override;
  TimeValue CurTime() override { return m_Time; }
  Point3 V() override { return m_Direction; }
  Point3 OrigView() override { return m_Direction; }
  Point3 Normal() override { return -m_Direction; }
  Point3 P() override { return m_Direction * 1e10f; }
  Point2 ScreenPoint() override { return Point2(m_ScreenX, m_ScreenY); }
  Point3 UVW(int channel = 1) override;
  Point3 PointTo(const Point3& p, int space) override;
  Point3 PointFrom(const Point3& p, int space) override;
  Point3 VectorTo(const Point3& v, int space) override;
  Point3 VectorFrom(const Point3& v, int space) override;

  TimeValue m_Time = 0;

 private:
  ORV_RenderParams* m_Params;
  float m_ScreenX = 0.0f, m_ScreenY = 0.0f;
  Point3 m_Direction{0, 0, -1};
  bool m_Reflected = false;
};
