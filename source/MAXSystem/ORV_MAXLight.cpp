/*
 * Ties a scene node to the descriptor its light object creates and forwards updates to it; the
 * light object is looked up once, in the constructor, so later updates work on that same
 * descriptor.
 */
#include "MAXSystem/ORV_MAXLight.h"

#include "host/INode.h"
#include "host/LightObject.h"
#include "host/ObjLightDesc.h"

ORV_MAXLight::ORV_MAXLight(INode* node) : m_Node(node) {
  if (!node) return;
  m_LightObject = dynamic_cast<LightObject*>(node->EvalWorldState(0).obj);
  if (m_LightObject) m_Desc = m_LightObject->CreateLightDesc(node);
}

ORV_MAXLight::~ORV_MAXLight() { delete m_Desc; }

void ORV_MAXLight::Update(TimeValue t, const RendContext& rc, RenderGlobalContext* gc) {
  if (m_Desc) m_Desc->Update(t, rc, gc, true, true);
}

void ORV_MAXLight::UpdateViewDepParams(const Matrix3& worldToCam) {
  if (m_Desc) m_Desc->UpdateViewDepParams(worldToCam);
}
