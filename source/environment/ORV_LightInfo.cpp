/*
 * Copies patch, vertex and element light between an environment and flat arrays. An entry is tied
 * to its entity only by its position in the walk, so each save and its restore must visit entities
 * in the same order. Patches and vertices share one walker each for both directions; the element
 * pair repeats the same loops.
 */
#include "environment/ORV_LightInfo.h"

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"

// Calls f(patch, index) for the first count patches in save order.
template <class F>
static void ForPatches(const ORV_Environment* env, int count, F&& f) {
  int i = 0;
  for (ORV_Instance* instance : env->m_Instances)
    for (ORV_Patch* p : instance->m_Patches) {
      // The test comes before f, so with count 2 and three patches f sees indices 0 and 1 and the
      // walk ends at the third.
      if (i >= count) return;
      f(*p, i++);
    }
}

// Calls f(vertex, index) for the first count vertices in save order.
template <class F>
static void ForVertices(const ORV_Environment* env, int count, F&& f) {
  int i = 0;
  for (ORV_Instance* instance : env->m_Instances)
    for (ORV_Surface* s : instance->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) {
        if (i >= count) return;
        f(*v, i++);
      }
}

void Orv_SaveLightInfo(const ORV_Environment* env, ORV_Color3* patchLight, ORV_Color3* vertexLight, int patchCount,
                       int vertexCount) {
  if (!env) return;
  if (patchLight)
    ForPatches(env, patchCount < 0 ? env->NumPatches() : patchCount,
               [&](ORV_Patch& p, int i) { patchLight[i] = p.m_Unshot; });
  if (vertexLight)
    ForVertices(env, vertexCount < 0 ? env->NumVertices() : vertexCount,
                [&](ORV_Vertex& v, int i) { vertexLight[i] = v.m_Exitance; });
}

void Orv_RestoreLightInfo(ORV_Environment* env, const ORV_Color3* patchLight, const ORV_Color3* vertexLight,
                          int patchCount, int vertexCount) {
  if (!env) return;
  if (patchLight)
    ForPatches(env, patchCount < 0 ? env->NumPatches() : patchCount,
               [&](ORV_Patch& p, int i) { p.m_Unshot = patchLight[i]; });
  if (vertexLight)
    ForVertices(env, vertexCount < 0 ? env->NumVertices() : vertexCount,
                [&](ORV_Vertex& v, int i) { v.m_Exitance = vertexLight[i]; });
}

void Orv_SaveElementExcess(const ORV_Environment* env, std::vector<ORV_Color3>& excess) {
  // Clearing keeps the vector's capacity, so reserved space is reused. A null environment leaves
  // the vector empty.
  excess.clear();
  if (!env) return;
  // A null element still takes an entry, which keeps the positions of the elements after it
  // aligned.
  for (ORV_Instance* instance : env->m_Instances)
    for (ORV_Patch* p : instance->m_Patches)
      for (ORV_Element* e : p->m_Elements) excess.push_back(e ? e->m_MeanExcess : ORV_Color3());
}

void Orv_RestoreElementExcess(ORV_Environment* env, const std::vector<ORV_Color3>& excess) {
  if (!env) return;
  size_t i = 0;
  for (ORV_Instance* instance : env->m_Instances)
    for (ORV_Patch* p : instance->m_Patches)
      for (ORV_Element* e : p->m_Elements) {
        // Elements beyond the saved entries keep their current excess.
        if (i >= excess.size()) return;
        if (e) e->m_MeanExcess = excess[i];
        // Advances for null elements too, matching the entry the save wrote for them.
        ++i;
      }
}
