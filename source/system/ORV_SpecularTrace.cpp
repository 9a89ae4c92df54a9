// ORV_System::SpecularRaytrace: follows one specular path through mirror
// reflections and refractions, leaving its light on the diffuse surfaces it
// reaches after the first bounce.

#include <vector>

#include "environment/ORV_Element.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_SurfaceSampler.h"
#include "environment/ORV_TraceContext.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Triangle.h"
#include "modules/ORV_SolveProgress.h"
#include "modules/ORV_SpecularRay.h"
#include "system/ORV_System.h"

namespace {

// The energy after a segment of the given (converted) length: unchanged, or
// divided by the length (1) or its square (2). Not bounded: a segment
// shorter than one unit raises the energy; a length of 0 (a hit on the
// edge the path leaves from) leaves it as it is rather than infinite.
ORV_Color3 Decayed(const ORV_Color3& energy, float length, int32_t decay) {
  if (!(length > 0.0f)) return energy;
  if (decay == 1) return energy * (1.0f / length);
  if (decay == 2) return energy * (1.0f / (length * length));
  return energy;
}

// Adds a third of energy to every corner of e, shared among the elements
// around the corner.
void Deposit(ORV_Element* e, const ORV_Color3& energy) {
  const ORV_Color3 third = energy * 0.3333f;
  for (ORV_Vertex* v : e->m_Vertex) {
    const int around = v->GetNumElements();
    v->m_Exitance += third * (1.0f / static_cast<float>(around > 0 ? around : 1));
  }
}

// One segment of a path: the query, the decay, the deposit, and the rays that
// go on, appended refracted first so that the reflected one is taken first.
void TraceSegment(ORV_System* system, ORV_SpecularRay& ray, std::vector<ORV_SpecularRay>& pending) {
  if (ray.m_Depth >= system->m_SpecularLimit) return;
  if (Orv_GetSolveProgress(system)->CheckCancel()) return;
  if (ray.m_Energy.r + ray.m_Energy.g + ray.m_Energy.b < 1e-10f) return;

  ORV_TraceContext hit;
  if (!system->RayIntersect(ray, ray.m_Patch, ray.m_Element, hit)) return;
  ORV_Patch* q = ray.m_Element->GetPatch();
  ORV_Surface* s = q ? q->m_Surface : nullptr;
  if (!s) return;

  const ORV_Color3 energy = Decayed(ray.m_Energy, system->ConvertSystemMetric(hit.m_Distance), system->m_SpecularDecay);
  // The first segment's light was handed out by the diffuse part of the shot.
  if (ray.m_Depth > 0 && (s->m_Flags & ORV_SURFACE_DIFFUSE)) Deposit(ray.m_Element, energy);

  const bool reflects = s->m_Flags & ORV_SURFACE_SPECULARREFLECT;
  const bool transmits = s->m_Flags & ORV_SURFACE_SPECULARTRANSMIT;
  if (!reflects && !transmits) return;

  // The material is sampled on the hit face: the answer's barycentric
  // coordinates are those in the hit element, which differ from the face's
  // once the patch is refined.
  ORV_Instance* instance = s->GetInstance();
  ORV_SurfaceSampler* sampler = Orv_GetSurfaceSampler();
  const ORV_Vector3 faceBC = Orv_BaryCoords(q->m_Vertex[0]->m_Position, q->m_Vertex[1]->m_Position,
                                            q->m_Vertex[2]->m_Position, hit.m_HitPoint);
  ORV_Color3 reflectance, transmission;
  if (!instance || !sampler || !sampler->SampleSpecular(instance, hit.m_FaceIndex, faceBC, reflectance, transmission))
    return;

  // The answer's normal blends the corner normals and is shorter than a unit
  // normal on smoothed surfaces; the new directions must stay unit vectors.
  const ORV_Vector3 normal = hit.m_Normal.Normalized();
  auto goOn = [&](const ORV_Vector3& direction, const ORV_Color3& colour) {
    ORV_SpecularRay next(hit.m_HitPoint, direction);
    next.m_Energy = energy * colour;
    next.m_Patch = q;
    next.m_Depth = ray.m_Depth + 1;
    pending.push_back(next);
  };
  if (transmits) goOn(ray.m_Direction.Refract(normal, 1.0f, s->m_IOR), transmission);
  if (reflects) goOn(ray.m_Direction.Reflect(normal), reflectance);
}

}  // namespace

void ORV_System::SpecularRaytrace(ORV_SpecularRay& ray) {
  // Depth first, the reflected branch to its end before the refracted one,
  // from a list of rays still to follow instead of by recursion: a high
  // limit cannot exhaust the stack.
  std::vector<ORV_SpecularRay> pending;
  TraceSegment(this, ray, pending);
  while (!pending.empty()) {
    ORV_SpecularRay next = pending.back();
    pending.pop_back();
    TraceSegment(this, next, pending);
  }
}
