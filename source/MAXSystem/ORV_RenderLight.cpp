/*
 * Wraps scene lights and default lights behind one descriptor, so both are updated and queried
 * alike. A scene light's descriptor comes from its light object, a default light's is built from
 * its stored state.
 */
#include "MAXSystem/ORV_RenderLight.h"

#include "host/INode.h"
#include "host/LightObject.h"
#include "host/RendParams.h"
#include "host/RenderGlobalContext.h"
#include "host/ShadeContext.h"

ORV_RenderDefObjLight::ORV_RenderDefObjLight(const DefaultLight& light) : ObjLightDesc(nullptr) {
  ls = light.ls;
  lightToWorld = light.tm;
  worldToLight = light.tm.Inverse();
  affectDiffuse = ls.affectDiffuse;
  affectSpecular = ls.affectSpecular;
  ambientOnly = ls.ambientOnly;
}

int ORV_RenderDefObjLight::Update(TimeValue, const RendContext&, RenderGlobalContext* rgc, bool, bool) {
  UpdateViewDepParams(rgc ? rgc->worldToCam : Matrix3());
  return 1;
}

bool ORV_RenderDefObjLight::Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                                       float& diffuseCoef) {
  if (!ls.on) return false;
  if (ls.type == DIRECT_LGT) {
    dir = -lightDir;
  } else {
    const Point3 l = lightPos - sc.P();
    const float d = l.Length();
    // Written as a negated test so that a NaN distance is refused along with zero, before the
    // division.
    if (!(d > 0.0f)) return false;
    dir = l / d;
  }
  dot_nl = DotProd(Normalize(normal), dir);
  if (!(dot_nl > 0.0f)) return false;
  color = ls.color * ls.intens;
  // The colour is left unscaled and the cosine goes out separately: a light 60 degrees off the
  // normal gives 0.5. Outputs are complete only when true is returned.
  diffuseCoef = dot_nl;
  return true;
}

ORV_RenderLight::ORV_RenderLight(INode* node, TimeValue t) : m_Node(node) {
  if (!node) return;
  ObjectState os = node->EvalWorldState(t);
  // For any other object m_Desc stays null, and Update then returns false.
  if (os.obj && os.obj->SuperClassID() == LIGHT_CLASS_ID)
    m_Desc.reset(static_cast<LightObject*>(os.obj)->CreateLightDesc(node));
}

ORV_RenderLight::ORV_RenderLight(const DefaultLight& light) : m_Desc(new ORV_RenderDefObjLight(light)) {}

bool ORV_RenderLight::Update(TimeValue t, const RendContext& rc, RenderGlobalContext* rgc) {
  if (!m_Desc) return false;
  if (!m_Desc->Update(t, rc, rgc, true, true)) return false;
  m_Desc->UpdateViewDepParams(rgc ? rgc->worldToCam : Matrix3());
  return true;
}
