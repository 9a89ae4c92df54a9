/*
 * Walks reference, material and map graphs, and supplies small geometry tests and pixel
 * conversions for rendering. The three walks share one scheme: an explicit stack plus a set of
 * pointers already met, so shared items are reported once and cycles end. A callback that returns
 * false ends its walk at once, and that false is passed on to the caller. The remaining functions
 * keep no state.
 */
#include "MAXSystem/Orv_RenderHelpers.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "MAXSystem/Orv_FaceGeometry.h"
#include "host/Mtl.h"
#include "host/ReferenceTarget.h"
#include "host/Texmap.h"

namespace {

// Depth-first walk with an explicit stack, so deep reference chains cannot
// overflow the call stack.
bool WalkRefs(ReferenceMaker* maker, std::unordered_set<ReferenceMaker*>& seen,
              const std::function<bool(ReferenceTarget*)>& proc) {
  std::vector<ReferenceMaker*> stack{maker};
  while (!stack.empty()) {
    ReferenceMaker* m = stack.back();
    stack.pop_back();
    const int n = m->NumRefs();
    // Pushed in reverse so that reference 0 is visited first.
    std::vector<ReferenceTarget*> children;
    // Targets are reported when found, not when popped, so siblings come before grandchildren: if
    // A holds B and C, and B holds D, the order is B, C, D.
    for (int i = 0; i < n; ++i) {
      ReferenceTarget* t = m->GetReference(i);
      if (!t || !seen.insert(t).second) continue;
      if (!proc(t)) return false;
      children.push_back(t);
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return true;
}

}  // namespace

bool Orv_RenderEnumRefs(ReferenceMaker* maker, const std::function<bool(ReferenceTarget*)>& proc) {
  if (!maker) return true;
  // The start counts as seen, so a cycle leading back to maker does not report it.
  std::unordered_set<ReferenceMaker*> seen{maker};
  return WalkRefs(maker, seen, proc);
}

bool Orv_RenderEnumMtlTree(Mtl* mtl, const std::function<bool(Mtl*)>& proc) {
  if (!mtl) return true;
  std::unordered_set<Mtl*> seen{mtl};
  std::vector<Mtl*> stack{mtl};
  while (!stack.empty()) {
    Mtl* m = stack.back();
    stack.pop_back();
    if (!proc(m)) return false;
    // Pushed from last to first so that sub-material 0 is popped first; proc runs at the pop,
    // which puts a parent before its children.
    for (int i = m->NumSubMtls() - 1; i >= 0; --i)
      if (Mtl* sub = m->GetSubMtl(i); sub && seen.insert(sub).second) stack.push_back(sub);
  }
  return true;
}

bool Orv_RenderEnumMaps(MtlBase* mtl, const std::function<bool(Texmap*)>& proc) {
  if (!mtl) return true;
  std::unordered_set<MtlBase*> seen{mtl};
  std::vector<MtlBase*> stack{mtl};
  while (!stack.empty()) {
    MtlBase* m = stack.back();
    stack.pop_back();
    // The super-class ID decides which cast is valid. A texture map passed in as mtl is itself
    // reported.
    if (m->SuperClassID() == TEXMAP_CLASS_ID && !proc(static_cast<Texmap*>(m))) return false;
    if (m->SuperClassID() == MATERIAL_CLASS_ID) {
      Mtl* material = static_cast<Mtl*>(m);
      for (int i = material->NumSubMtls() - 1; i >= 0; --i)
        if (Mtl* sub = material->GetSubMtl(i); sub && seen.insert(sub).second) stack.push_back(sub);
    }
    // Maps go on the stack after the sub-materials and so come off before them: a material's own
    // maps are reported first.
    for (int i = m->NumSubTexmaps() - 1; i >= 0; --i)
      if (Texmap* map = m->GetSubTexmap(i); map && seen.insert(map).second) stack.push_back(map);
  }
  return true;
}

Matrix3 Orv_RenderRemoveScaling(const Matrix3& tm) {
  Matrix3 r(tm);
  for (int i = 0; i < 3; ++i) {
    // Rows 0 to 2 are the axes; row 3, the translation, is left alone. A zero row stays zero
    // instead of being divided by 0, and a mirrored axis stays mirrored: (-2, 0, 0) becomes (-1,
    // 0, 0).
    const float len = r[i].Length();
    if (len > 0.0f) r[i] = r[i] / len;
  }
  return r;
}

bool Orv_RenderIsFacing(const Point3& p0, const Point3& p1, const Point3& p2, bool perspective) {
  // Corners running counter-clockwise as the viewer sees them face it; an edge-on triangle gives 0
  // and counts as not facing.
  const Point3 n = (p1 - p0) ^ (p2 - p0);
  // The viewer sits at the origin (perspective) or far along +Z (parallel).
  return perspective ? DotProd(n, -p0) > 0.0f : n.z > 0.0f;
}

Point3 Orv_RenderCalcBaryCoords(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p) {
  const Point3 e0 = p1 - p0, e1 = p2 - p0, d = p - p0;
  const float d00 = e0 % e0, d01 = e0 % e1, d11 = e1 % e1, d20 = d % e0, d21 = d % e1;
  // This is the squared length of e0 x e1, which is 0 for collinear corners. The negated test
  // below also catches NaN. For corners (0,0,0), (2,0,0), (0,2,0) and p = (1,0.5,0), denom is 16,
  // v = 8/16, w = 4/16, and the result is (0.25, 0.5, 0.25).
  const float denom = d00 * d11 - d01 * d01;
  if (!(std::fabs(denom) > 1e-30f)) return Point3(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
  const float v = (d11 * d20 - d01 * d21) / denom;
  const float w = (d00 * d21 - d01 * d20) / denom;
  return Point3(1.0f - v - w, v, w);
}

void Orv_RenderMakeFaceUV(const Face& face, Point3 uv[3]) { Orv_MakeFaceUV(face, uv); }

AColor Orv_RenderColToPixel(const Color& c, float a) {
  auto light = [](float v) { return v > 0.0f ? v : 0.0f; };  // NaN goes to 0 as well
  return AColor(light(c.r), light(c.g), light(c.b), a > 0.0f ? std::min(a, 1.0f) : 0.0f);
}

Color64 Orv_RenderColTo64(const Color& c, float a) {
  auto channel = [](float v) {
    // NaN goes to 0 as well.
    const float clamped = v > 0.0f ? std::min(v, 1.0f) : 0.0f;
    // The clamp keeps the product within 16 bits; 0.5 gives 32767.5, which rounds to 32768.
    return uint16_t(std::lround(clamped * 65535.0f));
  };
  Color64 p;
  p.r = channel(c.r);
  p.g = channel(c.g);
  p.b = channel(c.b);
  p.a = channel(a);
  return p;
}

bool Orv_RenderTMNegParity(const Matrix3& tm) { return tm.Determinant3() < 0.0f; }
