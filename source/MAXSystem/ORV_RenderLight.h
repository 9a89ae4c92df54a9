#pragma once
// ORV_RenderLight: one light of a render: the descriptor of a scene light
// node (made by the light object) or of one of the host's default lights
// (ORV_RenderDefObjLight), owned by the wrapper.
//
// ORV_RenderDefObjLight serves a default light: a light state and a
// light-to-world placement with no node. A directional default light shines
// along its -Z axis; any other kind shines from its position in every
// direction. Default lights cast no shadows and have no attenuation.

#include <memory>

#include "host/LightState.h"
#include "host/Matrix3.h"
#include "host/ObjLightDesc.h"

class INode;
class RendContext;
class RenderGlobalContext;
struct DefaultLight;

class ORV_RenderDefObjLight : public ObjLightDesc {
 public:
  explicit ORV_RenderDefObjLight(const DefaultLight& light);
  // Keeps the light's state; places it in the camera of rgc (the base's
  // view-dependent update). Returns 1.
  int Update(TimeValue t, const RendContext& rc, RenderGlobalContext* rgc, bool shadows,
             bool shadowGeomChanged) override;
  bool Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                  float& diffuseCoef) override;
};

class ORV_RenderLight {
 public:
  // A scene light: its object's descriptor for the node (none when the
  // object gives none).
  explicit ORV_RenderLight(INode* node, TimeValue t = 0);
  // A default light.
  explicit ORV_RenderLight(const DefaultLight& light);

  // Brings the descriptor up to date for t and the view; false without a
  // descriptor or when the descriptor refuses.
  bool Update(TimeValue t, const RendContext& rc, RenderGlobalContext* rgc);

  INode* GetNode() const { return m_Node; }
  ObjLightDesc* GetDesc() const { return m_Desc.get(); }
  bool IsDefault() const { return m_Node == nullptr; }

 private:
  INode* m_Node = nullptr;
  std::unique_ptr<ObjLightDesc> m_Desc;
};
