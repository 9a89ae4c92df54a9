/*
 * Reduces element areas, gradients and edge usage to single extreme values by walking the whole
 * environment on each call; nothing is cached or changed.
 */
#include "environment/ORV_MeshStatistics.h"

#include <algorithm>

#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"

// A null environment produces no calls, so the callers return their starting values, just as for
// an environment without elements.
template <class F>
static void ForEachElement(const ORV_Environment* env, F&& f) {
  if (!env) return;
  for (const ORV_Instance* instance : env->m_Instances)
    for (const ORV_Patch* p : instance->m_Patches)
      for (const ORV_Element* e : p->m_Elements) f(*e);
}

float Orv_GetMaxSurfaceArea(const ORV_Environment* env) {
  float area = 0.0f;
  ForEachElement(env, [&](const ORV_Element& e) { area = std::max(area, e.m_Area); });
  return area;
}

float Orv_GetMinSurfaceArea(const ORV_Environment* env) {
  float area = 1e10f;
  ForEachElement(env, [&](const ORV_Element& e) { area = std::min(area, e.m_Area); });
  return area;
}

float Orv_GetMaxGradient(const ORV_Environment* env) {
  float gradient = 0.0f;
  ForEachElement(env, [&](const ORV_Element& e) { gradient = std::max(gradient, e.GetGradient()); });
  return gradient;
}

// An edge between two elements counts 2 and a border edge 1. Splitting an edge hands its elements
// to its halves and empties its own list, so a mesh with split edges can report a minimum of 0.
void GetMaxElementsPerEdge(const ORV_Environment* env, int& minCount, int& maxCount) {
  minCount = 999999;
  maxCount = 0;
  if (!env) return;
  for (const ORV_Instance* instance : env->m_Instances)
    for (const ORV_Surface* s : instance->m_Surfaces)
      for (const ORV_Edge* e : s->m_Edges) {
        minCount = std::min(minCount, static_cast<int>(e->m_Elements.Count()));
        maxCount = std::max(maxCount, static_cast<int>(e->m_Elements.Count()));
      }
}
