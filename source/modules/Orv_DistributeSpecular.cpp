// The specular part of a shot: one ray per sample from the shooter's centre
// toward each specular element that the shot reached.

#include "modules/Orv_DistributeSpecular.h"

#include <algorithm>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Triangle.h"
#include "modules/ORV_SpecularRay.h"
#include "modules/ORV_SystemState.h"

namespace {

bool HasCorners(const ORV_Vertex* const corners[3]) { return corners[0] && corners[1] && corners[2]; }

// The corners' positions (or normals) weighted by ORV_CENTERBC.
ORV_Vector3 CentreOf(const ORV_Vertex* const corners[3]) {
  return corners[0]->m_Position * ORV_CENTERBC.x + corners[1]->m_Position * ORV_CENTERBC.y +
         corners[2]->m_Position * ORV_CENTERBC.z;
}

ORV_Vector3 CentreNormalOf(const ORV_Vertex* const corners[3]) {
  return corners[0]->m_Normal * ORV_CENTERBC.x + corners[1]->m_Normal * ORV_CENTERBC.y +
         corners[2]->m_Normal * ORV_CENTERBC.z;
}

// The patch can send specular light on: it reflects or transmits specularly
// and faces the shooter's centre.
bool SendsSpecular(const ORV_Patch* p, const ORV_Vector3& shooterCentre) {
  if (!p->m_Surface || !HasCorners(p->m_Vertex)) return false;
  if (!(p->m_Surface->m_Flags & (ORV_SURFACE_SPECULARREFLECT | ORV_SURFACE_SPECULARTRANSMIT))) return false;
  const ORV_Vector3 toShooter = (shooterCentre - CentreOf(p->m_Vertex)).Normalized();
  return CentreNormalOf(p->m_Vertex) % toShooter >= 1e-10f;
}

}  // namespace

void Orv_DistributeSpecular(ORV_System* handle, ORV_Patch* shooter, const float* factors, int32_t count) {
  if (!handle || !shooter || !factors || !HasCorners(shooter->m_Vertex)) return;
  ORV_SystemState* system = Orv_GetSystemState(handle);
  ORV_Environment* env = system->GetEnvironment();
  const int32_t samples = system->m_SpecularSamples;
  if (!env || samples <= 0) return;
  const float weight = 1.0f / static_cast<float>(samples);
  const ORV_Vector3 origin = CentreOf(shooter->m_Vertex);
  const ORV_Color3 source = system->m_SourceEnergy;

  int32_t number = 0;
  for (ORV_Instance* instance : env->m_Instances) {
    if (!instance) continue;
    for (ORV_Patch* p : instance->m_Patches) {
      if (!p) continue;
      const int32_t elementCount = p->m_Elements.Count();
      if (SendsSpecular(p, origin)) {
        for (int32_t k = 0; k < elementCount && number + k < count; ++k) {
          const float f = factors[number + k];
          ORV_Element* e = p->m_Elements[k];
          if (f == 0.0f || !e || !HasCorners(e->m_Vertex)) continue;
          // The element's share of the shot per unit of its area, as the
          // diffuse part hands it out.
          const float share = e->m_Area > 0.0f ? std::min(shooter->m_Area / e->m_Area * f, 1.0f) : 1.0f;
          for (int32_t i = 0; i < samples; ++i) {
            const ORV_Vector3 target = samples == 1 ? CentreOf(e->m_Vertex) : e->GetRandomSample();
            ORV_SpecularRay ray(origin, (target - origin).Normalized());
            ray.m_Energy = source * share * weight;
            ray.m_Patch = shooter;
            system->SpecularRaytrace(ray);
          }
        }
      }
      number += elementCount;
    }
  }
}
