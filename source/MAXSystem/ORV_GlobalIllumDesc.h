#pragma once
// ORV_GlobalIllumDesc: the renderer's descriptor of the global illumination
// light's node for one render. Its per-frame update drives the system's
// render cycle (render begin, the preview view, frame begin); each shading
// request is answered with the solution's radiance at the shaded point
// through ORV_System::FindRadiance, as a purely diffuse light arriving along
// the surface normal at full incidence.
//
// Contract: made by the light's CreateLightDesc; its destruction ends the
// system's render cycle (RenderEnd(0)). Illuminate answers nothing (returns
// false, outputs untouched) while a calculation runs, when the system was
// off at construction, or in the material editor; it takes no lock of its
// own and serves one request at a time (the host interface keeps the one
// shading context of the request in progress).

#include <cstdint>

#include "host/NameTab.h"
#include "host/ObjLightDesc.h"

class ORV_MAXInterface;
class ORV_System;

class ORV_GlobalIllumDesc : public ObjLightDesc {
 public:
  // The system defaults to the shared one. The node's object at time 0
  // should be a light; when it is not, the switches keep their defaults.
  explicit ORV_GlobalIllumDesc(INode* node, ORV_System* system = nullptr);
  ~ORV_GlobalIllumDesc() override;
  ORV_GlobalIllumDesc(const ORV_GlobalIllumDesc&) = delete;
  ORV_GlobalIllumDesc& operator=(const ORV_GlobalIllumDesc&) = delete;

  // The base update, then the system's render begin, the preview view, the
  // view matrix into the host interface and the system's frame begin.
  // Returns 1.
  int Update(TimeValue t, const RendContext& rc, RenderGlobalContext* rgc, bool shadows,
             bool shadowGeomChanged) override;
  // The base behaviour, then worldToCam becomes the view transform the host
  // interface hands to the standard lights. Returns 1.
  int UpdateViewDepParams(const Matrix3& worldToCam) override;
  bool Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                  float& diffuseCoef) override;
  Point3 LightPosition() override;

  NameTab& GetExclList() { return m_ExclList; }
  // The light has no volume: nothing to attenuate, intersect or traverse.
  Color AttenuateIllum(ShadeContext&, const Point3&, const Color& colStep, Point3&, float, float&, float&) {
    return colStep;
  }
  int IntersectRay(ShadeContext&, const Point3&, const Point3&, float&, float&) { return 0; }
  int IntersectRayMultiple(ShadeContext&, const Point3&, const Point3&, float&, float&) { return 0; }
  void TraverseVolume(ShadeContext&, const Point3&, const Point3&, float) {}

  bool m_Enabled;              // the system's master switch at construction
  TimeValue m_RenderTime = 0;  // time of the last Update
  NameTab m_ExclList;

 private:
  // The system's host interface when it is the host's own implementation.
  ORV_MAXInterface* MAXInterface() const;
  // The flags the host's shading reads: diffuse light only, not ambient.
  void SetShadingFlags();

  ORV_System* m_System;
  // MAXInterface() as of the construction or the latest Update: every
  // shading point reads it, and the cast is not free.
  ORV_MAXInterface* m_Host = nullptr;
};
