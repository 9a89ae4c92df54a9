/*
 * Holds a hand-set shading point in camera space and converts points and vectors to and from
 * object and world space, with world space as the step between. The camera transform must be set
 * before the point, because placing the point uses the inverse at once and a later camera change
 * does not move it.
 */
#include "host/SampleShadeContext.h"

#include "host/INode.h"

SampleShadeContext::SampleShadeContext() = default;

void SampleShadeContext::SetCameraToWorld(const Matrix3& c2w) {
  camToWorld = c2w;
  worldToCam = c2w.Inverse();
}

void SampleShadeContext::SetWorldPoint(const Point3& pw, const Point3& nw) {
  p = pw * worldToCam;
  normal = origNormal = Normalize(worldToCam.VectorTransform(nw));
  // The camera is the origin of camera space, so the point's own position is the direction of
  // view.
  view = Normalize(p);
}

LightDesc* SampleShadeContext::Light(int n) { return n >= 0 && n < int(lights.size()) ? lights[size_t(n)] : nullptr; }

Point3 SampleShadeContext::PObj() { return PointTo(p, REF_OBJECT); }

Point3 SampleShadeContext::UVW(int ch) { return ch == 0 || ch == 1 ? uvw[ch] : Point3(); }

Point3 SampleShadeContext::PointTo(const Point3& pt, int space) {
  if (space == REF_CAMERA) return pt;
  Point3 w = pt * camToWorld;
  // Without a node, object space falls back to world space; PointFrom and the vector versions do
  // the same, so round trips stay consistent.
  if (space == REF_OBJECT && node) return w * node->GetObjectTM(time).Inverse();
  return w;
}

Point3 SampleShadeContext::PointFrom(const Point3& pt, int space) {
  if (space == REF_CAMERA) return pt;
  Point3 w = space == REF_OBJECT && node ? pt * node->GetObjectTM(time) : pt;
  return w * worldToCam;
}

Point3 SampleShadeContext::VectorTo(const Point3& v, int space) {
  if (space == REF_CAMERA) return v;
  Point3 w = camToWorld.VectorTransform(v);
  if (space == REF_OBJECT && node) return node->GetObjectTM(time).Inverse().VectorTransform(w);
  return w;
}

Point3 SampleShadeContext::VectorFrom(const Point3& v, int space) {
  if (space == REF_CAMERA) return v;
  Point3 w = space == REF_OBJECT && node ? node->GetObjectTM(time).VectorTransform(v) : v;
  return worldToCam.VectorTransform(w);
}
