/*
 * Works out what one light contributes at a shading point. Update comes first for a given time: it
 * refreshes the base descriptor, takes the exclusion list and obtains the shadow scene. Illuminate
 * then rejects by switch, exclusion, falloff and facing before it traces a shadow ray, so the
 * costly step runs last. Falloff is computed in camera space, the shadow ray in world space.
 */
#include "host/StdLightDesc.h"

#include <cmath>
#include <limits>

#include "host/GenLight.h"
#include "host/HostPi.h"
#include "host/INode.h"
#include "host/RenderGlobalContext.h"
#include "host/ShadeContext.h"
#include "host/ShadowScene.h"

namespace {
constexpr float kDegToRad = HOST_PI / 180.0f;
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

StdLightDesc::StdLightDesc(INode* node) : ObjLightDesc(node) {}
StdLightDesc::~StdLightDesc() = default;

int StdLightDesc::Update(TimeValue t, const RendContext& rc, RenderGlobalContext* rgc, bool shadows,
                         bool shadowGeomChanged) {
  if (!ObjLightDesc::Update(t, rc, rgc, shadows, shadowGeomChanged)) return 0;
  if (auto* gl = dynamic_cast<GenLight*>(inode->EvalWorldState(t).obj)) m_Excl = gl->GetExclList();
  m_CastShadows = shadows && ls.shadow;
  if (!m_CastShadows) {
    m_Shadows.reset();
    return 1;
  }
  // Climbs to the top of the hierarchy so that geometry anywhere in the scene can block the light,
  // not just nodes below it.
  INode* root = inode;
  while (root->GetParentNode()) root = root->GetParentNode();
  // Without a render context the descriptor keeps its own scene and rebuilds it only when the
  // geometry or the time has changed.
  if (rgc)
    m_Shadows = rgc->GetShadowScene(root, t);
  else if (!m_Shadows || shadowGeomChanged || m_Shadows->Time() != t)
    m_Shadows = ShadowScene::Build(root, t);
  return 1;
}

float StdLightDesc::DistanceFactor(float d) const {
  float f = 1.0f;
  if (ls.useNearAtten) {
    if (d < ls.nearAttenStart) return 0.0f;
    // The two tests together imply end > start, so the divisor is positive. A ramp from 10 to 20
    // gives 0.5 at distance 15.
    if (d < ls.nearAttenEnd) f *= (d - ls.nearAttenStart) / (ls.nearAttenEnd - ls.nearAttenStart);
  }
  if (ls.useAtten) {
    if (d > ls.attenEnd) return 0.0f;
    if (d > ls.attenStart) f *= (ls.attenEnd - d) / (ls.attenEnd - ls.attenStart);
  }
  float r = ls.decayRadius;
  if (r > 0.0f && d > r) {
    if (ls.decayType == DECAY_INV) f *= r / d;
    if (ls.decayType == DECAY_INVSQ) f *= (r / d) * (r / d);
  }
  return f;
}

float StdLightDesc::ConeFactor(float cosAngle) const {
  // The sizes are full cone angles in degrees, hence the halving. A larger cosine is nearer the
  // axis, and testing the hotspot first means equal angles never reach the division.
  float hot = std::cos(ls.hotsize * 0.5f * kDegToRad), fall = std::cos(ls.fallsize * 0.5f * kDegToRad);
  if (cosAngle >= hot) return 1.0f;
  if (cosAngle <= fall) return 0.0f;
  return SmoothStep((cosAngle - fall) / (hot - fall));
}

// Here the sizes are radii, not angles: with 10 and 20, a distance of 12.5 gives SmoothStep(0.75),
// about 0.84.
float StdLightDesc::CylinderFactor(float r) const {
  if (r <= ls.hotsize) return 1.0f;
  if (r >= ls.fallsize) return 0.0f;
  return SmoothStep((ls.fallsize - r) / (ls.fallsize - ls.hotsize));
}

bool StdLightDesc::Excludes(const char* nodeName) const {
  if (!nodeName) return false;
  bool listed = m_Excl.FindName(nodeName) >= 0;
  // NT_INCLUDE inverts the list: only the listed nodes are lit.
  return m_Excl.TstFlag(NT_INCLUDE) ? !listed : listed;
}

bool StdLightDesc::Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                              float& diffuseCoef) {
  if (!ls.on) return false;
  if (INode* n = sc.Node(); n && Excludes(n->GetName())) return false;
  Point3 p = sc.P();
  float factor = 1.0f, dist = std::numeric_limits<float>::infinity();
  if (ls.type == DIRECT_LGT) {
    dir = -lightDir;
    if (!ls.overshoot) {
      Point3 v = p - lightPos;
      // Removing the part of v along the axis leaves the offset from it; this relies on lightDir
      // having unit length.
      factor = CylinderFactor((v - lightDir * (v % lightDir)).Length());
    }
  } else {
    Point3 l = lightPos - p;
    dist = l.Length();
    if (!(dist > 0.0f)) return false;
    dir = l / dist;
    factor = DistanceFactor(dist);
    if (ls.type == SPOT_LGT && !ls.overshoot) factor *= ConeFactor(-dir % lightDir);
  }
  if (!(factor > 0.0f)) return false;
  dot_nl = Normalize(normal) % dir;
  if (!(dot_nl > 0.0f)) return false;

  if (m_CastShadows && sc.shadow && m_Shadows) {
    Point3 pw = p * camToWorld;
    Point3 nw = Normalize(camToWorld.VectorTransform(normal));
    float eps = m_Shadows->Epsilon();
    // Lifts the origin off the surface so that the ray does not hit the face it starts from; tfar
    // below stops short of the light by the same amount.
    Point3 org = pw + nw * (10.0f * eps);
    Point3 toLight;
    float tfar;
    if (ls.type == DIRECT_LGT) {
      toLight = Normalize(camToWorld.VectorTransform(dir));
      tfar = std::numeric_limits<float>::infinity();
    } else {
      Point3 l = lightToWorld.GetTrans() - org;
      tfar = l.Length() - 10.0f * eps;
      toLight = l / l.Length();
    }
    if (m_Shadows->Occluded(org, toLight, 0.0f, tfar)) return false;
  }
  color = ls.color * (ls.intens * factor);
  // The cosine is handed back separately and is not in color, so the caller must multiply it in.
  diffuseCoef = dot_nl;
  return true;
}
