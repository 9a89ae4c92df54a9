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

// Each query builds its own shading context on the stack, places it through Setup and reads the
// result from it. When a query returns false, its output colours are left untouched.
class ORV_HostSurfaceSampler final : public ORV_SurfaceSampler {
 public:
  ORV_HostSurfaceSampler() { Orv_SetSurfaceSampler(this); }
  ~ORV_HostSurfaceSampler() {
    // Clears the registration only while it still points here, so a sampler registered later stays
    // in place.
    if (Orv_GetSurfaceSampler() == this) Orv_SetSurfaceSampler(nullptr);
  }

  bool SampleDiffuse(const ORV_Instance* instance, int face, const ORV_Vector3& bc, ORV_Color3& diffuse) override {
    ORV_ObjectRef* ref = instance ? instance->m_ObjectRef : nullptr;
    // Stricter than the two queries below, which do not test the mesh themselves.
    if (!ref || !ref->GetMesh()) return false;
    ORV_ObjShadeContext sc(instance->GetSystem());
    if (!Setup(sc, instance, face, bc)) return false;
    diffuse = Orv_GetSurfaceDiffuse(sc);
    return true;
  }

  bool SampleEmission(const ORV_Instance* instance, int face, const ORV_Vector3& bc, ORV_Color3& emission) override {
    if (!instance || !instance->m_ObjectRef) return false;
    ORV_ObjShadeContext sc(instance->GetSystem());
    if (!Setup(sc, instance, face, bc)) return false;
    emission = Orv_GetSurfaceEmission(sc);
    return true;
  }

  bool SampleSpecular(const ORV_Instance* instance, int face, const ORV_Vector3& bc, ORV_Color3& reflectance,
                      ORV_Color3& transmission) override {
    if (!instance || !instance->m_ObjectRef) return false;
    ORV_ObjShadeContext sc(instance->GetSystem());
    if (!Setup(sc, instance, face, bc)) return false;
    transmission = Orv_GetSurfaceSpecTransmission(sc);
    reflectance = Orv_GetSurfaceSpecReflectance(sc);
    return true;
  }

 private:
  // The shading context on face of the instance's object at the system's
  // solution time.
  static bool Setup(ORV_ObjShadeContext& sc, const ORV_Instance* instance, int face, const ORV_Vector3& bc) {
    // An instance without a system is sampled at time 0. The sample is placed only after
    // SetupInstance has succeeded.
    const ORV_System* system = instance->GetSystem();
    return sc.SetupInstance(instance->m_ObjectRef, system ? system->m_SolutionTime : 0) &&
           sc.SetupSample(face, Orv_Vector3ToMAXPoint3(bc));
  }
};

// Nothing refers to this object by name; it exists for its constructor, which registers it, so it
// must not be removed as unused.
ORV_HostSurfaceSampler orv_HostSurfaceSampler;

}  // namespace
