#include "MAXSystem/ORV_GlobalIllumDesc.h"

#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/Orv_SceneStrings.h"
#include "foundation/Orv_HostColor.h"
#include "foundation/Orv_HostValues.h"
#include "host/INode.h"
#include "host/ShadeContext.h"
#include "modules/ORV_SolverContext.h"
#include "system/ORV_System.h"

ORV_GlobalIllumDesc::ORV_GlobalIllumDesc(INode* node, ORV_System* system)
    : ObjLightDesc(node), m_System(system ? system : Orv_GetSharedSystem()) {
  m_Enabled = m_System->GetEnableOrvane();
  Object* obj = node ? node->EvalWorldState(0).obj : nullptr;
  // The renderer makes this descriptor only for the light's own node; any
  // other node leaves the default switches.
  if (obj && obj->SuperClassID() == LIGHT_CLASS_ID) {
    if (auto* light = dynamic_cast<GenLight*>(obj)) {
      affectDiffuse = light->GetAffectDiffuse() != 0;
      affectSpecular = light->GetAffectSpecular() != 0;
    }
  }
  ambientOnly = false;
  Orv_NameTableToMAXNameTab(m_System->m_GlobalExclude, m_ExclList);
  m_Host = MAXInterface();
}

ORV_GlobalIllumDesc::~ORV_GlobalIllumDesc() { m_System->RenderEnd(0); }

ORV_MAXInterface* ORV_GlobalIllumDesc::MAXInterface() const {
  return dynamic_cast<ORV_MAXInterface*>(m_System->GetHostInterface());
}

Point3 ORV_GlobalIllumDesc::LightPosition() { return ORV_GLOBALILLUMLIGHTPOS; }

int ORV_GlobalIllumDesc::Update(TimeValue t, const RendContext& rc, RenderGlobalContext* rgc, bool shadows,
                                bool shadowGeomChanged) {
  ObjLightDesc::Update(t, rc, rgc, shadows, shadowGeomChanged);
  m_RenderTime = t;
  m_Host = MAXInterface();
  m_System->RenderBegin(t, 0);
  m_System->UpdateSystemView(1, 1);
  if (ORV_MAXInterface* host = MAXInterface()) {
    Orv_Matrix4ToMAXMatrix3(m_System->m_ViewMatrix, host->m_IdentityTM);
    // The shading contexts of the frame before are gone with it.
    host->m_RenderSC = nullptr;
  }
  m_System->FrameBegin(t, &rc, rgc);
  SetShadingFlags();
  return 1;
}

void ORV_GlobalIllumDesc::SetShadingFlags() {
  // The light arrives along the normal at full incidence and lights the
  // diffuse part only. Rows shade on several threads: the flags are written
  // only when they change, which after an update they never do.
  if (!affectDiffuse) affectDiffuse = true;
  if (affectSpecular) affectSpecular = false;
  if (ambientOnly) ambientOnly = false;
}

int ORV_GlobalIllumDesc::UpdateViewDepParams(const Matrix3& worldToCam) {
  ObjLightDesc::UpdateViewDepParams(worldToCam);
  if (ORV_MAXInterface* host = MAXInterface()) host->m_IdentityTM = worldToCam;
  return 1;
}

bool ORV_GlobalIllumDesc::Illuminate(ShadeContext& sc, const Point3&, Color& color, Point3& dir, float& dot_nl,
                                     float& diffuseCoef) {
  if (m_System->IsRunning()) return false;
  if (!m_Enabled || sc.InMtlEditor()) return false;
  color = Color(0, 0, 0);
  INode* node = sc.Node();
  if (!node) return false;

  // The light arrives along the normal at full incidence, so the host's
  // diffuse shading applies the material's diffuse colour to it unchanged.
  dir = sc.Normal();
  dot_nl = 1.0f;
  diffuseCoef = 1.0f;
  SetShadingFlags();

  // Each rendering thread keeps its query: the node's name is copied only
  // when the node changes, not for every shading point.
  thread_local ORV_SolverContext context;
  context.m_Time = sc.CurTime();
  if (const char* name = node->GetName(); !context.m_ObjectName.Compare(name)) context.m_ObjectName = name;
  context.m_Face = sc.FaceNumber();
  context.m_Position = Orv_MAXPoint3ToVector3(sc.PointTo(sc.P(), REF_WORLD));
  context.m_Barycentric = Orv_MAXPoint3ToVector3(sc.BarycentricCoords());
  context.m_Normal = Orv_MAXPoint3ToVector3(sc.VectorTo(sc.Normal(), REF_WORLD));
  context.m_View = Orv_MAXPoint3ToVector3(sc.VectorTo(sc.V(), REF_WORLD));
  context.m_Radiance.Black();

  // The calculation reads the shading context it may run under; while the
  // rows query a current solution no query runs it, and the threads do not
  // all write the one shared pointer.
  if (m_Host && !m_System->InReadOnlyQueries()) m_Host->m_RenderSC = &sc;
  const bool found = m_System->FindRadiance(context);
  if (found) color = Orv_Color3ToMAXColor(context.m_Radiance);
  return found;
}
