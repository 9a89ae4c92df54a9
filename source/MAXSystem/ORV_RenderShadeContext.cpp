/*
 * Answers what materials and maps ask about a surface hit or the background, in camera space. For
 * a surface the order is SetHit, then CalcNormals, then shading: SetHit stores the raw hit,
 * CalcNormals derives the normals from it, and the footprint, derivatives and curvature build on
 * both. The background context needs a single Set call. Both read the frame from the render
 * parameters they were built with, and fall back to fixed answers where the parameters, instance
 * or face are absent.
 */
#include "MAXSystem/ORV_RenderShadeContext.h"

#include <cmath>

#include "MAXSystem/ORV_RenderInstance.h"
#include "MAXSystem/ORV_RenderParams.h"
#include "MAXSystem/Orv_FaceGeometry.h"
#include "foundation/Orv_HostValues.h"
#include "foundation/Orv_Pi.h"
#include "host/INode.h"
#include "host/Mesh.h"

namespace {

void Background(ORV_RenderParams* params, Color& bg, Color& transp) {
  if (params && params->m_UseBackground)
    bg = params->background;
  else
    bg.Black();
  transp.Black();
}

// Leaves p as it is for camera space and also when the space asked for has no params or instance
// to supply its matrix. A vector takes rotation and scale without the translation that a point
// gets.
Point3 ToSpace(ORV_RenderParams* params, ORV_RenderInstance* instance, const Point3& p, int space, bool vector) {
  const Matrix3* tm = nullptr;
  if (space == REF_WORLD && params) tm = &params->camToWorld;
  if (space == REF_OBJECT && instance) tm = &instance->camToObj;
  if (!tm) return p;
  return vector ? tm->VectorTransform(p) : p * *tm;
}

Point3 FromSpace(ORV_RenderParams* params, ORV_RenderInstance* instance, const Point3& p, int space, bool vector) {
  const Matrix3* tm = nullptr;
  if (space == REF_WORLD && params) tm = &params->worldToCam;
  if (space == REF_OBJECT && instance) tm = &instance->objToCam;
  if (!tm) return p;
  return vector ? tm->VectorTransform(p) : p * *tm;
}

}  // namespace

// ------------------------------------------------------------ surface hits

ORV_RenderSC::ORV_RenderSC(ORV_RenderParams* params) : m_Params(params) { globContext = params; }

// The normals still belong to the previous hit after this call; CalcNormals must follow, since it
// reads the face, bary and view stored here. A view or refraction index that a material set on an
// earlier hit is overwritten.
void ORV_RenderSC::SetHit(ORV_RenderInstance* instance, int mtlNumber, int face, const Point3& p, const Point3& bary,
                          const Point3& view, const Point3& rayOrigin) {
  m_Instance = instance;
  mtlNum = mtlNumber;
  m_Face = face;
  m_P = p;
  m_Bary = bary;
  m_View = m_OrigView = view;
  m_RayOrigin = rayOrigin;
  m_IOR = 1.0f;
  nLights = instance ? instance->NumLights() : 0;
}

void ORV_RenderSC::CalcNormals() {
  if (!m_Instance || m_Face < 0 || m_Face >= m_Instance->NumFaces()) {
    // With no valid face the normals point back along the view, so shading treats the hit as seen
    // head-on.
    m_Normal = m_OrigNormal = m_GNormal = -m_View;
    backFace = false;
    return;
  }
  m_GNormal = m_Instance->FaceNormal(m_Face);
  const Point3 n = m_Instance->CornerNormal(m_Face, 0) * m_Bary.x + m_Instance->CornerNormal(m_Face, 1) * m_Bary.y +
                   m_Instance->CornerNormal(m_Face, 2) * m_Bary.z;
  const float len = n.Length();
  // Opposed corner normals can cancel to length 0; the face normal then stands in, which avoids a
  // division by zero.
  m_Normal = len > 0.0f ? n / len : m_GNormal;
  m_OrigNormal = m_Normal;
  // The view runs from the eye to the surface, so view (0, 0, -1) against normal (0, 0, 1) gives
  // -1, the front; a positive product is the back.
  backFace = DotProd(m_GNormal, m_View) > 0.0f;
}

float ORV_RenderSC::ComputeFaceCurvature() {
  if (!m_Instance || m_Face < 0 || m_Face >= m_Instance->NumFaces()) return 0.0f;
  ORV_Vector3 p[3], n[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = Orv_MAXPoint3ToVector3(m_Instance->Corner(m_Face, k));
    n[k] = Orv_MAXPoint3ToVector3(m_Instance->CornerNormal(m_Face, k));
  }
  return Orv_ComputeFaceCurvature(p, n) * RayDiam();
}

int ORV_RenderSC::Antialias() { return m_Params && m_Params->m_AntiAliasLevel > 0 ? 1 : 0; }
int ORV_RenderSC::ProjType() { return m_Params ? m_Params->projType : 0; }

LightDesc* ORV_RenderSC::Light(int n) { return m_Instance ? m_Instance->Light(n) : nullptr; }

void ORV_RenderSC::ScreenUV(Point2& uv, Point2& duv) {
  const float iw = m_Params ? m_Params->m_InvWidth : 1.0f, ih = m_Params ? m_Params->m_InvHeight : 1.0f;
  uv = Point2(m_ScreenX * iw, m_ScreenY * ih);
  duv = Point2(iw, ih);
}

IPoint2 ORV_RenderSC::ScreenCoord() { return IPoint2(int(m_ScreenX), int(m_ScreenY)); }

void ORV_RenderSC::GetBGColor(Color& bg, Color& transp, bool) { Background(m_Params, bg, transp); }

int ORV_RenderSC::NodeID() { return m_Instance ? m_Instance->nodeID : -1; }
INode* ORV_RenderSC::Node() { return m_Instance ? m_Instance->GetINode() : nullptr; }
Object* ORV_RenderSC::GetEvalObject() { return m_Instance ? m_Instance->GetEvalObject() : nullptr; }

Point3 ORV_RenderSC::DP() {
  // The footprint of one pixel at the hit, growing where the view grazes.
  float size = 0.0f;
  if (m_Params && m_Params->xscale != 0.0f) {
    const float pixel = 1.0f / std::fabs(m_Params->xscale);
    // At xscale -320 one pixel is 1/320 of the distance: a hit 100 units away covers 0.3125.
    // Parallel rays don't spread, so distance plays no part there.
    size = m_Params->projType == PROJ_PERSPECTIVE ? (m_P - m_RayOrigin).Length() * pixel : pixel;
  }
  const float c = std::fabs(DotProd(m_Normal, m_View));
  // The floor of 0.1 limits the growth to ten times; an edge-on view would otherwise divide by
  // zero.
  const float d = size / (c > 0.1f ? c : 0.1f);
  return Point3(d, d, d);
}

void ORV_RenderSC::DP(Point3& dpdx, Point3& dpdy) {
  const float d = DP().x;
  dpdx = Point3(d, 0, 0);
  dpdy = Point3(0, d, 0);
}

Point3 ORV_RenderSC::PObj() { return m_Instance ? m_P * m_Instance->camToObj : m_P; }

Point3 ORV_RenderSC::DPObj() {
  const float d = DP().x;
  if (!m_Instance) return Point3(d, d, d);
  const Point3 v = m_Instance->camToObj.VectorTransform(Point3(d, d, d));
  // A rotation into object space can turn components negative; a size must not be.
  return Point3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

Box3 ORV_RenderSC::ObjectBox() { return m_Instance ? m_Instance->obBox : ShadeContext::ObjectBox(); }

bool ORV_RenderSC::MapCorners(int channel, Point3 uvw[3]) {
  if (!m_Instance || m_Face < 0 || m_Face >= m_Instance->NumFaces()) return false;
  Mesh& mesh = m_Instance->GetMesh();
  if (!mesh.mapSupport(channel)) return false;
  MeshMap* map = mesh.getMap(channel);
  if (!map || size_t(m_Face) >= map->faces.size()) return false;
  const TVFace& tf = map->faces[size_t(m_Face)];
  for (int k = 0; k < 3; ++k) {
    // An index past the vertex list makes the channel count as unmapped; corners already copied
    // stay in uvw, so callers must check the result.
    if (tf.t[k] >= map->verts.size()) return false;
    uvw[k] = map->verts[tf.t[k]];
  }
  return true;
}

Point3 ORV_RenderSC::UVW(int channel) {
  Point3 t[3];
  if (!MapCorners(channel, t)) return Point3();
  return t[0] * m_Bary.x + t[1] * m_Bary.y + t[2] * m_Bary.z;
}

Point3 ORV_RenderSC::DUVW(int channel) {
  // The change of the coordinates across one pixel's footprint.
  Point3 t[3], dP[3];
  if (!MapCorners(channel, t)) return Point3();
  DPdUVW(dP, channel);
  const float d = DP().x;
  Point3 r;
  for (int i = 0; i < 3; ++i) {
    const float len = dP[i].Length();
    r[i] = len > 0.0f ? d / len : 0.0f;
  }
  return r;
}

void ORV_RenderSC::DPdUVW(Point3 dP[3], int channel) {
  dP[0] = dP[1] = dP[2] = Point3();
  Point3 t[3];
  if (!MapCorners(channel, t)) return;
  const Point3 e1 = m_Instance->Corner(m_Face, 1) - m_Instance->Corner(m_Face, 0);
  const Point3 e2 = m_Instance->Corner(m_Face, 2) - m_Instance->Corner(m_Face, 0);
  const float du1 = t[1].x - t[0].x, dv1 = t[1].y - t[0].y, du2 = t[2].x - t[0].x, dv2 = t[2].y - t[0].y;
  const float det = du1 * dv2 - du2 * dv1;
  // A zero determinant means the mapped triangle has no area in u and v, so no direction can be
  // solved; dP stays zero. The negated test also catches a NaN.
  if (!(std::fabs(det) > 1e-20f)) return;
  const float inv = 1.0f / det;
  // Solves e1 = du1 * dPdu + dv1 * dPdv and the like for e2, then keeps the directions at unit
  // length. The third entry uses m_GNormal, hence CalcNormals must have run.
  dP[0] = Normalize((e1 * dv2 - e2 * dv1) * inv);
  dP[1] = Normalize((e2 * du1 - e1 * du2) * inv);
  dP[2] = m_GNormal;
}

Point3 ORV_RenderSC::UVWNormal(int channel) {
  Point3 t[3];
  if (!MapCorners(channel, t)) return Point3(0, 0, 1);
  const Point3 n = (t[1] - t[0]) ^ (t[2] - t[0]);
  return n.Length() > 0.0f ? Normalize(n) : Point3(0, 0, 1);
}

Point3 ORV_RenderSC::PointTo(const Point3& p, int space) { return ToSpace(m_Params, m_Instance, p, space, false); }
Point3 ORV_RenderSC::PointFrom(const Point3& p, int space) { return FromSpace(m_Params, m_Instance, p, space, false); }
Point3 ORV_RenderSC::VectorTo(const Point3& v, int space) { return ToSpace(m_Params, m_Instance, v, space, true); }
Point3 ORV_RenderSC::VectorFrom(const Point3& v, int space) { return FromSpace(m_Params, m_Instance, v, space, true); }

// -------------------------------------------------------------- background

ORV_RenderBGContext::ORV_RenderBGContext(ORV_RenderParams* params) : m_Params(params) { globContext = params; }

void ORV_RenderBGContext::Set(float sx, float sy, const Point3& direction, bool reflected) {
  m_ScreenX = sx;
  m_ScreenY = sy;
  m_Direction = direction;
  m_Reflected = reflected;
}

int ORV_RenderBGContext::ProjType() { return m_Params ? m_Params->projType : 0; }

void ORV_RenderBGContext::ScreenUV(Point2& uv, Point2& duv) {
  const float iw = m_Params ? m_Params->m_InvWidth : 1.0f, ih = m_Params ? m_Params->m_InvHeight : 1.0f;
  uv = Point2(m_ScreenX * iw, m_ScreenY * ih);
  duv = Point2(iw, ih);
}

void ORV_RenderBGContext::GetBGColor(Color& bg, Color& transp, bool) { Background(m_Params, bg, transp); }

Point3 ORV_RenderBGContext::UVW(int) {
  if (!m_Reflected) {
    Point2 uv, duv;
    ScreenUV(uv, duv);
    // Screen y grows downwards, so v is flipped: the top row gets v near 1.
    return Point3(uv.x, 1.0f - uv.y, 0.0f);
  }
  const Point3 d = Normalize(m_Params ? m_Params->camToWorld.VectorTransform(m_Direction) : m_Direction);
  // World direction (1, 0, 0) gives u = 0.5 and v = 0.5; straight up gives v = 1.
  const float u = 0.5f + std::atan2(d.y, d.x) / (2.0f * ORV_PI);
  // Rounding can leave a unit vector's z just beyond 1, where asin would return NaN.
  const float v = 0.5f + std::asin(d.z < -1.0f ? -1.0f : (d.z > 1.0f ? 1.0f : d.z)) / ORV_PI;
  return Point3(u, v, 0.0f);
}

// The background has no instance, so object space answers as camera space.
Point3 ORV_RenderBGContext::PointTo(const Point3& p, int space) { return ToSpace(m_Params, nullptr, p, space, false); }
Point3 ORV_RenderBGContext::PointFrom(const Point3& p, int space) {
  return FromSpace(m_Params, nullptr, p, space, false);
}
Point3 ORV_RenderBGContext::VectorTo(const Point3& v, int space) { return ToSpace(m_Params, nullptr, v, space, true); }
Point3 ORV_RenderBGContext::VectorFrom(const Point3& v, int space) {
  return FromSpace(m_Params, nullptr, v, space, true);
}
