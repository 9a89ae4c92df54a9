#pragma once
// ORV_SurfaceSampler: the host surface of an environment instance, sampled at
// a point of one of its faces.
//
// The environment knows its instances, not the host objects behind them. The
// host bridge implements this interface over the host's meshes and materials
// and registers one sampler (Orv_SetSurfaceSampler); the meshing asks it for
// the reflectance of the vertices it creates, the solver for the emission of
// its patches, the specular tracer for the specular colours where a path
// meets a surface. Without a registered sampler,
// or for an instance with no host object, the callers fall back to what the
// environment holds.

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Vector3.h"

class ORV_Instance;

class ORV_SurfaceSampler {
 public:
  // The diffuse reflectance of instance's host surface on face at the
  // barycentric coordinates bc, at the system's solution time; false (diffuse
  // untouched) when the instance has no host mesh or the face cannot be sampled.
  virtual bool SampleDiffuse(const ORV_Instance* instance, int face, const ORV_Vector3& bc, ORV_Color3& diffuse) = 0;
  // The emission there (energy per unit area), on the same terms (false when
  // the instance has no host object).
  virtual bool SampleEmission(const ORV_Instance* instance, int face, const ORV_Vector3& bc, ORV_Color3& emission) = 0;
  // The specular reflectance and transmission there, on the same terms.
  virtual bool SampleSpecular(const ORV_Instance* instance, int face, const ORV_Vector3& bc, ORV_Color3& reflectance,
                              ORV_Color3& transmission) = 0;

 protected:
  ~ORV_SurfaceSampler() = default;
};

// The registered sampler (not owned), or null; sampler null unregisters.
void Orv_SetSurfaceSampler(ORV_SurfaceSampler* sampler);
ORV_SurfaceSampler* Orv_GetSurfaceSampler();
