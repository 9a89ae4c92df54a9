// A host shading context placed on a face of an object reference.

#include "MAXSystem/ORV_ObjShadeContext.h"

#include <cmath>

#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/Orv_FaceGeometry.h"
#include "MAXSystem/Orv_SurfaceProperties.h"
#include "foundation/Orv_HostValues.h"
#include "host/BumpVectors.h"
#include "host/INode.h"
#include "host/Mesh.h"
#include "host/Mtl.h"
#include "host/Object.h"
#include "system/ORV_System.h"

namespace {

// (sum of the absolute components of b - a and of c - a) / 6.
float SizeMeas(const Point3& a, const Point3& b, const Point3& c) {
  // Edges (3,0,0) and (0,3,0) give 6 / 6 = 1. Summing components avoids square roots, but makes
  // the result depend on how the face lies to the axes.
  const Point3 u = b - a, v = c - a;
  return (std::fabs(u.x) + std::fabs(u.y) + std::fabs(u.z) + std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z)) *
         0.16666667f;
}

// The weights are used as given, so b must sum to one for the result to lie in the plane of the
// corners.
Point3 Blend(const Point3 c[3], const Point3& b) { return c[0] * b.x + c[1] * b.y + c[2] * b.z; }

// The render shading context the system's host interface recorded at the
// latest illumination call.
ShadeContext* RecordedRenderSC(ORV_System* system) {
  // The cast gives null when the system runs under another kind of host interface, and callers
  // then take their fallback without a context.
  auto* host = system ? dynamic_cast<ORV_MAXInterface*>(system->GetHostInterface()) : nullptr;
  return host ? host->m_RenderSC.load() : nullptr;
}

}  // namespace

ORV_ObjShadeContext::ORV_ObjShadeContext(ORV_System* system, ShadeContext* renderSC)
    : m_System(system), m_RenderSC(renderSC) {}

// A context given at construction wins over the recorded one. The recorded one is looked up again
// on each call, so the answer can change between calls and must be tested for null each time.
ShadeContext* ORV_ObjShadeContext::SystemSC() const { return m_RenderSC ? m_RenderSC : RecordedRenderSC(m_System); }

// Must succeed before SetupSample. A null reference returns 0 and leaves the earlier state alone;
// a reference without a mesh is stored but also returns 0.
int ORV_ObjShadeContext::SetupInstance(ORV_ObjectRef* ref, TimeValue t) {
  if (!ref) return 0;
  mode = SCMODE_NORMAL;
  doMaps = true;
  filterMaps = true;
  shadow = true;
  backFace = false;
  mtlNum = 0;
  ambientLight.Black();
  if (ShadeContext* rsc = SystemSC()) {
    nLights = rsc->nLights;
    globContext = rsc->globContext;
  }
  m_Time = t;
  m_ObjectRef = ref;
  m_Node = ref->m_Node;
  m_Mesh = ref->m_Mesh;
  return m_Mesh ? 1 : 0;
}

// Places the context at barycentric position b of face f. A face out of range returns 0 before
// anything changes. m_Face and mtlNum are set first because GetTextureVerts, called at the end,
// reads both.
int ORV_ObjShadeContext::SetupSample(int f, const Point3& b) {
  if (!m_Mesh || !m_Node || !m_ObjectRef) return 0;
  if (f < 0 || f >= m_Mesh->getNumFaces()) return 0;
  m_Face = f;
  mtlNum = m_Mesh->getFaceMtlIndex(f);
  m_IOR = Orv_GetSurfaceIOR(m_ObjectRef, f, m_System);
  Point3 obj[3], cam[3], nrm[3];
  for (int k = 0; k < 3; ++k) {
    obj[k] = m_ObjectRef->GetObjectFaceVertex(f, k);
    cam[k] = PointFrom(m_ObjectRef->GetFaceVertex(f, k), REF_WORLD);
    nrm[k] = VectorFrom(m_ObjectRef->GetVertexNormal(f, k), REF_WORLD);
  }
  m_PObj = Blend(obj, b);
  m_P = Blend(cam, b);
  m_Bary = b;
  m_Normal = m_OrigNormal = m_GeomNormal = Blend(nrm, b);
  // In camera space the eye is the origin, so the normalised position is the direction from the
  // eye to the point.
  m_View = m_OrigView = Normalize(m_P);
  for (int ch = 0; ch < 2; ++ch) GetTextureVerts(ch, m_TexVerts[ch]);
  return 1;
}

// Writes tv only when it returns true, which lets callers put a default there beforehand.
bool ORV_ObjShadeContext::GetTextureVerts(int ch, Point3 tv[3]) const {
  if (!m_Mesh || m_Face < 0 || m_Face >= m_Mesh->getNumFaces()) return false;
  // A face-mapped material gets coordinates made from the face itself, so the mesh needs no map
  // channel for it. Channel 0 is exempt and is read from the mesh in every case.
  if (ch != 0 && m_Node) {
    Mtl* mtl = m_Node->GetMtl();
    if (mtl && (mtl->Requirements(mtlNum) & MTLREQ_FACEMAP)) {
      Orv_MakeFaceUV(m_Mesh->faces[size_t(m_Face)], tv);
      return true;
    }
  }
  if (!m_Mesh->mapSupport(ch)) return false;
  Mesh* mesh = m_Mesh;
  const TVFace* faces = mesh->mapFaces(ch);
  const UVVert* verts = mesh->mapVerts(ch);
  const int nv = mesh->getNumMapVerts(ch);
  if (!faces || !verts) return false;
  const TVFace& tf = faces[m_Face];
  // All three indices are checked before the first copy, so a bad one can't leave tv half filled.
  for (int k = 0; k < 3; ++k)
    if (tf.t[k] >= uint32_t(nv)) return false;
  for (int k = 0; k < 3; ++k) tv[k] = verts[tf.t[k]];
  return true;
}

// Channels 0 and 1 come from the copy SetupSample cached for the current face.
void ORV_ObjShadeContext::TextureVertsFor(int ch, Point3 tv[3]) const {
  if (ch == 0 || ch == 1) {
    for (int k = 0; k < 3; ++k) tv[k] = m_TexVerts[ch][k];
    return;
  }
  // Other channels are read from the mesh as asked; without one, zero.
  for (int k = 0; k < 3; ++k) tv[k] = Point3(0, 0, 0);
  GetTextureVerts(ch, tv);
}

int ORV_ObjShadeContext::ProjType() {
  ShadeContext* rsc = SystemSC();
  return rsc ? rsc->ProjType() : 0;
}

LightDesc* ORV_ObjShadeContext::Light(int n) {
  ShadeContext* rsc = SystemSC();
  return rsc ? rsc->Light(n) : nullptr;
}

void ORV_ObjShadeContext::ScreenUV(Point2& uv, Point2& duv) {
  if (ShadeContext* rsc = SystemSC())
    rsc->ScreenUV(uv, duv);
  else
    uv = duv = Point2();
}

IPoint2 ORV_ObjShadeContext::ScreenCoord() {
  ShadeContext* rsc = SystemSC();
  return rsc ? rsc->ScreenCoord() : IPoint2();
}

void ORV_ObjShadeContext::GetBGColor(Color& bg, Color& transp, bool fogBG) {
  if (ShadeContext* rsc = SystemSC())
    rsc->GetBGColor(bg, transp, fogBG);
  else
    ShadeContext::GetBGColor(bg, transp, fogBG);
}

Object* ORV_ObjShadeContext::GetEvalObject() { return m_Node ? m_Node->EvalWorldState(m_Time).obj : nullptr; }

float ORV_ObjShadeContext::Curve() {
  if (!m_ObjectRef) return 0.0f;
  ORV_Vector3 p[3], n[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = Orv_MAXPoint3ToVector3(m_ObjectRef->GetObjectFaceVertex(m_Face, k));
    n[k] = Orv_MAXPoint3ToVector3(m_ObjectRef->GetObjectVertexNormal(m_Face, k));
  }
  return Orv_ComputeFaceCurvature(p, n) * RayDiam();
}

// Mirrors the view direction about the normal: v = (0.6, 0, -0.8) with n = (0, 0, 1) has -v.n =
// 0.8, and v + 1.6n = (0.6, 0, 0.8).
Point3 ORV_ObjShadeContext::ReflectVector() {
  const Point3& v = m_View;
  const Point3& n = m_Normal;
  return Normalize(v + n * (2.0f * DotProd(-v, n)));
}

Point3 ORV_ObjShadeContext::RefractVector(float ior) {
  // An index of zero would divide by zero and counts as 1, which leaves the ray unbent.
  const float eta = ior == 0.0f ? 1.0f : 1.0f / ior;
  const Point3& v = m_View;
  const Point3& n = m_Normal;
  const float c = DotProd(-v, n);
  const float k = 1.0f - eta * eta * (1.0f - c * c);
  // Total internal reflection: no refracted ray exists. With ior 0.5, eta is 2, and at c = 0.5 k =
  // 1 - 4 * 0.75 = -2. The test also keeps the square root below from a negative argument.
  if (k <= 0.0f) return ReflectVector();
  return v * eta + n * (eta * c - std::sqrt(k));
}

Point3 ORV_ObjShadeContext::DP() {
  // Grows as the surface turns away from the eye: 0.11 / 1.1 = 0.1 face on, 0.11 / 0.1 = 1.1 edge
  // on. The added 0.1 keeps the divisor above zero.
  const float d = 0.11f / (std::fabs(DotProd(m_Normal, m_View)) + 0.1f);
  return Point3(d, d, d);
}

Box3 ORV_ObjShadeContext::ObjectBox() { return m_ObjectRef ? m_ObjectRef->m_WorldBounds : Box3(); }

Point3 ORV_ObjShadeContext::PObjRelBox() {
  const Box3 box = ObjectBox();
  Point3 r;
  for (int i = 0; i < 3; ++i) {
    // Maps the box's low side to -1 and its high side to 1: from 2 to 6, a coordinate of 5 gives 2
    // * 3 / 4 - 1 = 0.5.
    const float size = box.pmax[i] - box.pmin[i];
    // A box flat along an axis (a planar object) maps that axis to its centre.
    r[i] = size > 0.0f ? 2.0f * (m_PObj[i] - box.pmin[i]) / size - 1.0f : 0.0f;
  }
  return r;
}

Point3 ORV_ObjShadeContext::DPObjRelBox() {
  const Box3 box = ObjectBox();
  const Point3 d = DPObj();
  Point3 r;
  for (int i = 0; i < 3; ++i) {
    const float size = box.pmax[i] - box.pmin[i];
    // The scale of PObjRelBox without its offset, since a constant drops out of a derivative: size
    // 4 turns 0.1 into 0.05.
    r[i] = size > 0.0f ? 2.0f / size * d[i] : 0.0f;
  }
  return r;
}

Point3 ORV_ObjShadeContext::UVW(int ch) {
  Point3 tv[3];
  TextureVertsFor(ch, tv);
  return Blend(tv, m_Bary);
}

// Relates the sample's extent to the face's size in camera space. DP has three equal components,
// so x alone will do. Face on (0.1), a face of size 1 gives 0.15.
float ORV_ObjShadeContext::CalcSizeRatio() {
  if (!m_ObjectRef) return 0.0f;
  Point3 cam[3];
  for (int k = 0; k < 3; ++k) cam[k] = PointFrom(m_ObjectRef->GetFaceVertex(m_Face, k), REF_WORLD);
  const float size = SizeMeas(cam[0], cam[1], cam[2]);
  // A degenerate face has no extent to compare the derivative with.
  return size > 0.0f ? 1.5f * std::fabs(DP().x) / size : 0.0f;
}

Point3 ORV_ObjShadeContext::DUVW(int ch) {
  Point3 tv[3];
  TextureVertsFor(ch, tv);
  const Point3 a = tv[1] - tv[0], b = tv[2] - tv[0];
  const float ratio = CalcSizeRatio();
  // Texture edges (1,0,0) and (0,1,0) with a ratio of 0.15 give (1,1,0) * 0.075, so both u and v
  // spread by 0.075.
  return Point3(std::fabs(a.x) + std::fabs(b.x), std::fabs(a.y) + std::fabs(b.y), std::fabs(a.z) + std::fabs(b.z)) *
         (0.5f * ratio);
}

void ORV_ObjShadeContext::DPdUVW(Point3 dP[3], int ch) {
  Point3 tv[3], obj[3];
  TextureVertsFor(ch, tv);
  for (int k = 0; k < 3; ++k) obj[k] = m_ObjectRef ? m_ObjectRef->GetObjectFaceVertex(m_Face, k) : Point3();
  ComputeBumpVectors(tv, obj, dP);
  // Only the directions are kept; how far the point moves per unit of texture is dropped.
  for (int k = 0; k < 3; ++k) dP[k] = Normalize(dP[k]);
}

// Goes from camera through world to object space. The render context is asked for world space
// only, because its own object space belongs to whatever it is shading, not to m_ObjectRef.
// Without a context the input is taken as world space already.
Point3 ORV_ObjShadeContext::PointTo(const Point3& p, int space) {
  if (space == REF_CAMERA) return p;
  ShadeContext* rsc = SystemSC();
  const Point3 world = rsc ? rsc->PointTo(p, REF_WORLD) : p;
  if (space == REF_OBJECT && m_ObjectRef) return world * m_ObjectRef->m_WorldToObject;
  return world;
}

// The reverse of PointTo, object to world to camera. SetupSample and CalcSizeRatio place face
// corners with it, so without a context they work in world coordinates.
Point3 ORV_ObjShadeContext::PointFrom(const Point3& p, int space) {
  if (space == REF_CAMERA) return p;
  const Point3 world = space == REF_OBJECT && m_ObjectRef ? p * m_ObjectRef->m_ObjectToWorld : p;
  ShadeContext* rsc = SystemSC();
  return rsc ? rsc->PointFrom(world, REF_WORLD) : world;
}

Point3 ORV_ObjShadeContext::VectorTo(const Point3& v, int space) {
  if (space == REF_CAMERA) return v;
  ShadeContext* rsc = SystemSC();
  const Point3 world = rsc ? rsc->VectorTo(v, REF_WORLD) : v;
  // Vectors go through the reference's normal matrices rather than the point matrices, and
  // VectorTransform leaves translation out.
  if (space == REF_OBJECT && m_ObjectRef) return m_ObjectRef->m_NormalToObject.VectorTransform(world);
  return world;
}

Point3 ORV_ObjShadeContext::VectorFrom(const Point3& v, int space) {
  if (space == REF_CAMERA) return v;
  const Point3 world = space == REF_OBJECT && m_ObjectRef ? m_ObjectRef->m_NormalToWorld.VectorTransform(v) : v;
  ShadeContext* rsc = SystemSC();
  return rsc ? rsc->VectorFrom(world, REF_WORLD) : world;
}
