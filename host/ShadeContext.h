#pragma once
// The contract between the renderer and materials, maps and lights: everything
// a material may ask about the point being shaded (position, normals, view,
// texture coordinates and their derivatives, the lights, the background), the
// coordinate-space conversions, and the output the material fills.
//
// Camera space is the renderer's: the eye at the origin looking down -Z. The
// base class answers neutral defaults; concrete contexts override what they
// know. Queries are declared in the contract's fixed order.

#include "host/Box3.h"
#include "host/Class_ID.h"
#include "host/Color.h"
#include "host/IPoint2.h"
#include "host/Interval.h"
#include "host/Point3.h"

class INode;
class Object;
class LightDesc;
class RenderGlobalContext;

// Coordinate spaces for the Point/Vector conversions.
constexpr int REF_CAMERA = 0;
constexpr int REF_WORLD = 1;
constexpr int REF_OBJECT = 2;

// Shading modes.
constexpr int SCMODE_NORMAL = 0;
constexpr int SCMODE_SHADOW = 1;

// What a material's Shade fills in.
struct ShadeOutput {
  Color c;  // colour leaving the surface
  Color t;  // transparency (black: opaque)
  float ior = 1.0f;
  void Reset() {
    c.Black();
    t.Black();
    ior = 1.0f;
  }
};

class ShadeContext {
 public:
  virtual ~ShadeContext() = default;

  // Shading state the renderer sets and materials read.
  int mode = SCMODE_NORMAL;
  bool doMaps = true;
  bool filterMaps = true;
  bool shadow = true;
  bool backFace = false;
  int mtlNum = 0;
  Color ambientLight;
  int nLights = 0;
  int rayLevel = 0;
  RenderGlobalContext* globContext = nullptr;
  ShadeOutput out;
  void ResetOutput() { out.Reset(); }

  virtual Class_ID ClassID() { return Class_ID(0, 0); }
  virtual bool InMtlEditor() { return false; }
  virtual int Antialias() { return 0; }
  virtual int ProjType() { return 0; }  // 0 perspective, 1 parallel
  virtual LightDesc* Light(int) { return nullptr; }
  virtual void ScreenUV(Point2& uv, Point2& duv) { uv = duv = Point2(); }
  virtual IPoint2 ScreenCoord() { return IPoint2(); }
  virtual void GetBGColor(Color& bg, Color& transp, bool fogBG = true);
  virtual TimeValue CurTime() { return 0; }
  virtual int NodeID() { return -1; }
  virtual INode* Node() { return nullptr; }
  virtual Object* GetEvalObject() { return nullptr; }
  virtual Point3 BarycentricCoords() { return Point3(); }
  virtual int FaceNumber() { return 0; }
  virtual Point3 Normal() { return Point3(0, 0, 1); }
  virtual void SetNormal(const Point3&) {}
  virtual Point3 OrigNormal() { return Normal(); }
  virtual Point3 GNormal() { return Normal(); }
  virtual float Curve() { return 0.0f; }
  virtual Point3 V() { return Point3(0, 0, -1); }
  virtual void SetView(const Point3&) {}
  virtual Point3 OrigView() { return V(); }
  // V reflected about the normal: normalise(V + 2(-V.N)N).
  virtual Point3 ReflectVector();
  // V refracted into a medium of index ior (0 counts as 1); total internal
  // reflection gives the reflection vector.
  virtual Point3 RefractVector(float ior);
  virtual void SetIOR(float) {}
  virtual float GetIOR() { return 1.0f; }
  virtual Point3 CamPos() { return Point3(); }
  virtual Point3 P() { return Point3(); }
  virtual Point3 DP() { return Point3(); }
  virtual void DP(Point3& dpdx, Point3& dpdy) { dpdx = dpdy = Point3(); }
  virtual Point3 PObj() { return P(); }
  virtual Point3 DPObj() { return DP(); }
  virtual Box3 ObjectBox() { return Box3(Point3(-1, -1, -1), Point3(1, 1, 1)); }
  virtual Point3 PObjRelBox();
  virtual Point3 DPObjRelBox();
  virtual Point2 ScreenPoint() { return Point2(); }
  virtual Point3 UVWNormal(int = 1) { return Point3(0, 0, 1); }
  virtual Point3 UVW(int = 1) { return Point3(); }
  virtual Point3 DUVW(int = 1) { return Point3(); }
  virtual void DPdUVW(Point3 dP[3], int = 1) { dP[0] = dP[1] = dP[2] = Point3(); }
  // Scale of the bump basis from DPdUVW.
  virtual float BumpBasisScale() { return 1.0f; }
  virtual float RayCone() { return 0.0f; }
  virtual float RayDiam() { return DP().Length(); }
  virtual Point3 PointTo(const Point3& p, int) { return p; }
  virtual Point3 PointFrom(const Point3& p, int) { return p; }
  virtual Point3 VectorTo(const Point3& v, int) { return v; }
  virtual Point3 VectorFrom(const Point3& v, int) { return v; }
};
