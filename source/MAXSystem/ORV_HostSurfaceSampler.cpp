// ORV_HostSurfaceSampler: the environment's surface sampler over the host's
// meshes and materials, registered when the library loads.

#include "MAXSystem/ORV_ObjShadeContext.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/Orv_SurfaceProperties.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_SurfaceSampler.h"
#include "foundation/Orv_HostValues.h"
#include "system/ORV_System.h"

namespace {

class ORV_HostSurfaceSampler final : public ORV_SurfaceSampler {
 public:
  ORV_HostSurfaceSampler() { Orv_SetSurfaceSampler(this); }
  ~ORV_HostSurfaceSampler() {
    if (Orv_GetSurfaceSampler() == this) Orv_SetSurfaceSampler(nullptr);
  }

  bool SampleDiffuse(const ORV_Instance* instance, int face, const ORV_Vector3& bc, ORV_Color3& diffuse) override {
    ORV_ObjectRef* ref = instance ? instance->m_ObjectRef : nullptr;
    if (!ref || !ref->GetMesh()) return false;
    ORV_System* system = instance->GetSystem();
    ORV_ObjShadeContext sc(system);
    if (!sc.SetupInstance(ref, system ? system->m_SolutionTime : 0) ||
        !sc.SetupSample(face, Orv_Vector3ToMAXPoint3(bc)))
      return false;
    diffuse = Orv_GetSurfaceDiffuse(sc);
    return true;
  }
};

ORV_HostSurfaceSampler orv_HostSurfaceSampler;

}  // namespace
