/*
 * Finds, creates and frees the surfaces of one scene object, along with freeing its patches;
 * calling CreateSurface only after GetSurface returns null keeps one surface per key pair.
 */
#include "environment/ORV_Instance.h"

#include "environment/ORV_Environment.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"

ORV_POOLED_CLASS_POOL(ORV_Instance);

ORV_System* ORV_Instance::GetSystem() const { return m_Environment ? m_Environment->GetSystem() : nullptr; }

ORV_Surface* ORV_Instance::GetSurface(uint32_t materialID, uint32_t smoothGroup) const {
  for (ORV_Surface* s : m_Surfaces)
    if (s->m_MaterialID == materialID && s->m_SmoothGroup == smoothGroup) return s;
  return nullptr;
}

ORV_Surface* ORV_Instance::CreateSurface(uint32_t materialID, uint32_t smoothGroup) {
  ORV_Surface* s = new ORV_Surface(this, materialID, smoothGroup);
  if (s) m_Surfaces.Append(s);
  return s;
}

// Clearing each table after its deletes lets the destructor call this again after an explicit call
// without deleting anything twice.
void ORV_Instance::FreeMemory() {
  m_NumElements = 0;
  for (ORV_Patch* p : m_Patches) delete p;
  m_Patches.Clear();
  for (ORV_Surface* s : m_Surfaces) delete s;  // the destructor runs FreeMemory
  m_Surfaces.Clear();
}
