#pragma once
// ORV_ObjShadeContext: a host shading context placed by the engine itself on
// a face of an object reference at barycentric coordinates, so that host
// materials and maps can be evaluated at any point of the environment.
//
// Contract: made on the stack, set up once per object (SetupInstance) and
// once per sample (SetupSample); owns nothing. Its camera space is that of
// the render shading context in force (SystemSC); without one, camera space
// is world space. Positions and normals of a sample are blends of the face's
// corners (normals not renormalised).

#include <cstdint>

#include "host/Matrix3.h"
#include "host/Point3.h"
#include "host/ShadeContext.h"

class INode;
class Mesh;
class ORV_ObjectRef;
class ORV_System;

inline const Class_ID ORV_OBJSHADECONTEXT_CLASSID(0x19a3568f, 0x5714015c);

class ORV_ObjShadeContext : public ShadeContext {
 public:
  // renderSC, when given, is the render shading context this context uses in
  // place of the one recorded for the system's host.
  explicit ORV_ObjShadeContext(ORV_System* system, ShadeContext* renderSC = nullptr);

  // Resets the shading state and attaches ref at t. Non-zero when ref has a mesh.
  int SetupInstance(ORV_ObjectRef* ref, TimeValue t);
  // Places the sample on face f at barycentric coordinates b. Zero without an
  // instance, or for a face outside the mesh.
  int SetupSample(int f, const Point3& b);
  // The render shading context in force, or null.
  ShadeContext* SystemSC() const;

  ORV_ObjectRef* GetObjectRef() const { return m_ObjectRef; }
  Mesh* GetMesh() const { return m_Mesh; }
  ORV_System* GetSystem() const { return m_System; }

  // Host shading-context queries, in the contract's order.
  Class_ID ClassID() override { return ORV_OBJSHADECONTEXT_CLASSID; }
  bool InMtlEditor() override { return false; }
  int Antialias() override { return 0; }
  int ProjType() override;
  LightDesc* Light(int n) override;
  void ScreenUV(Point2& uv, Point2& duv) override;
  IPoint2 ScreenCoord() override;
  void GetBGColor(Color& bg, Color& transp, bool fogBG = true) override;
  TimeValue CurTime() override { return m_Time; }
  int NodeID() override { return -1; }
  INode* Node() override { return m_Node; }
  Object* GetEvalObject() override;
  Point3 BarycentricCoords() override { return m_Bary; }
  int FaceNumber() override { return m_Face; }
  Point3 Normal() override { return m_Normal; }
  void SetNormal(const Point3& n) override { m_Normal = n; }
  Point3 OrigNormal() override { return m_OrigNormal; }
  Point3 GNormal() override { return m_GeomNormal; }
  float Curve() override;
  Point3 V() override { return m_View; }
  void SetView(const Point3& v) override { m_View = v; }
  Point3 OrigView() override { return m_OrigView; }
  Point3 ReflectVector() override;
  Point3 RefractVector(float ior) override;
  void SetIOR(float ior) override { m_IOR = ior; }
  float GetIOR() override { return m_IOR; }
  Point3 CamPos() override { return Point3(0, 0, 0); }
  Point3 P() override { return m_P; }
  Point3 DP() override;
  void DP(Point3&, Point3&) override {}
  Point3 PObj() override { return m_PObj; }
  Point3 DPObj() override { return Point3(0.1f, 0.1f, 0.1f); }
  Box3 ObjectBox() override;
  Point3 PObjRelBox() override;
  Point3 DPObjRelBox() override;
  Point2 ScreenPoint() override { return Point2(0, 0); }
  Point3 UVWNormal(int = 1) override { return Point3(0, 0, 1); }
  Point3 UVW(int ch = 1) override;
  Point3 DUVW(int ch = 1) override;
  void DPdUVW(Point3 dP[3], int ch = 1) override;
  float BumpBasisScale() override { return 1.0f; }
  float RayCone() override { return 0.0f; }
  float RayDiam() override { return DP().Length(); }
  Point3 PointTo(const Point3& p, int space) override;
  Point3 PointFrom(const Point3& p, int space) override;
  Point3 VectorTo(const Point3& v, int space) override;
  Point3 VectorFrom(const Point3& v, int space) override;

  ORV_ObjectRef* m_ObjectRef = nullptr;
  int32_t m_Face = 0;
  int32_t m_Time = 0;
  Point3 m_PObj;
  Point3 m_P;
  Point3 m_Bary;
  Point3 m_Normal{0, 0, 1};
  Point3 m_OrigNormal{0, 0, 1};
  Point3 m_GeomNormal{0, 0, 1};
  float m_IOR = 1.0f;
  Point3 m_View{0, 0, -1};
  Point3 m_OrigView{0, 0, -1};
  Point3 m_TexVerts[2][3];
  Mesh* m_Mesh = nullptr;
  INode* m_Node = nullptr;
  ORV_System* m_System = nullptr;

 private:
  // The face's texture vertices of channel ch into tv; false (tv untouched)
  // when the channel has none.
  bool GetTextureVerts(int ch, Point3 tv[3]) const;
  // The texture vertices used for channel ch: the stored ones for 0 and 1.
  void TextureVertsFor(int ch, Point3 tv[3]) const;
  // 1.5 |DP().x| over the size measure of the camera-space corners.
  float CalcSizeRatio();

  ShadeContext* m_RenderSC = nullptr;
};
