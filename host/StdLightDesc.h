#pragma once
// The descriptor of a standard light (GenLight). Light reaching a point is
// colour x multiplier x attenuation x decay x cone. Near attenuation ramps
// linearly from 0 at its start to 1 at its end; far attenuation from 1 at its
// start to 0 at its end; decay beyond the decay radius r is min(1, r/d)
// (inverse) or min(1, (r/d)^2) (inverse square); a spot is full inside the
// hotspot and falls off smoothly (smoothstep of the cosine) to 0 at the
// falloff. With shadows on, a point whose way to the light is blocked by the
// scene's geometry receives nothing, and so does every node the light's
// exclusion list leaves out.

#include <memory>

#include "host/NameTab.h"
#include "host/ObjLightDesc.h"

class ShadowScene;

class StdLightDesc : public ObjLightDesc {
 public:
  explicit StdLightDesc(INode* node);
  ~StdLightDesc() override;

  int Update(TimeValue t, const RendContext& rc, RenderGlobalContext* rgc, bool shadows,
             bool shadowGeomChanged) override;
  bool Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                  float& diffuseCoef) override;

  // The factor for distance d (attenuation and decay), and for a direction
  // from the light at cosine cosAngle to its axis (spot cone).
  float DistanceFactor(float d) const;
  float ConeFactor(float cosAngle) const;
  // Directional lights: the factor at radial distance r from the axis.
  float CylinderFactor(float r) const;
  // Whether the exclusion list keeps the light from the named node.
  bool Excludes(const char* nodeName) const;

 private:
  std::shared_ptr<ShadowScene> m_Shadows;
  bool m_CastShadows = false;
  NameTab m_Excl;
};
