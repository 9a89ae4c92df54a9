// Hidden elements: those no shot of a calculation reached, left out of
// their corners' light once the calculation ends.

#include <unordered_map>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"

namespace {

// The area of a vertex's elements a shot averages over, and of those lit.
struct CornerAreas {
  double counted = 0.0;
  double lit = 0.0;
};

}  // namespace

void ORV_Environment::LeaveOutHiddenElements() {
  std::unordered_map<ORV_Vertex*, CornerAreas> corners;
  for (ORV_Instance* instance : m_Instances)
    for (ORV_Patch* p : instance->m_Patches)
      for (ORV_Element* e : p->m_Elements) {
        if (!e || e->m_Hidden || e->IsDead()) continue;
        for (ORV_Vertex* v : e->m_Vertex) {
          if (!v) continue;
          CornerAreas& a = corners[v];
          a.counted += e->m_Area;
          if (e->m_Lit) a.lit += e->m_Area;
        }
      }
  // Every shot divided a vertex's light by the counted area, the unlit
  // elements adding none: the mean over the lit ones is counted / lit times
  // as large. A vertex without lit elements has no light to spread.
  for (auto& [v, a] : corners)
    if (a.lit > 0.0 && a.lit < a.counted) v->m_Exitance *= static_cast<float>(a.counted / a.lit);
  for (ORV_Instance* instance : m_Instances)
    for (ORV_Patch* p : instance->m_Patches)
      for (ORV_Element* e : p->m_Elements)
        if (e && !e->m_Lit) e->m_Hidden = true;
}
