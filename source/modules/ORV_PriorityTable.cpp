/*
 * Measures the unsent power of patches and turns it into a sort order and a weighted draw.
 * Orv_SumPriorityEnergy must run first, since Orv_InsertByEnergy sorts by the sums it leaves in
 * m_UnsentSum. Orv_SkewedIndex then draws from the sorted table, favouring its front.
 */
#include "modules/ORV_PriorityTable.h"

#include <cmath>

#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"

float Orv_UnsentPower(const ORV_Patch* patch) {
  const ORV_Color3& u = patch->m_Unshot;
  return (std::fabs(u.r) + std::fabs(u.g) + std::fabs(u.b)) * patch->m_Area;
}

bool Orv_PassesDistribution(uint8_t distribution, const ORV_Patch* patch) {
  const bool direct = (patch->m_State & ORV_PATCH_DIRECTSOURCE) != 0;
  return ((distribution & 1) && direct) || ((distribution & 2) && !direct);
}

float Orv_SumPriorityEnergy(ORV_Instance* instance, uint8_t distribution) {
  // Cleared first because the patch loop below adds to these sums.
  for (ORV_Surface* surface : instance->m_Surfaces)
    if (surface) surface->m_UnsentSum = 0.0f;
  float sum = 0.0f;
  for (ORV_Patch* patch : instance->m_Patches) {
    if (!patch || !Orv_PassesDistribution(distribution, patch)) continue;
    const float power = Orv_UnsentPower(patch);
    sum += power;
    if (patch->m_Surface) patch->m_Surface->m_UnsentSum += power;
  }
  instance->m_UnsentSum = sum;
  return sum;
}

bool Orv_InsertByEnergy(ORV_Table<ORV_Instance*>& table, ORV_Instance* instance) {
  const float energy = instance->m_UnsentSum;
  if (energy == 0.0f) return false;
  int at = 0;
  while (at < table.Count() && !(table[at]->m_UnsentSum < energy)) ++at;
  table.Append(instance);
  // Append only made room at the end; entries from at onward move up one, last first, so none is
  // overwritten.
  for (int i = table.Count() - 1; i > at; --i) table[i] = table[i - 1];
  table[at] = instance;
  return true;
}

float Orv_PrioritySkew(float x) { return std::pow(x, 1.0f / 0.3f); }

int Orv_SkewedIndex(int count, float x) {
  if (count <= 0) return 0;
  // With count 10, x = 0.7 gives 0.304 and index 3; x = 1 gives 10, clamped to 9.
  const int index = static_cast<int>(static_cast<float>(count) * Orv_PrioritySkew(x));
  if (index >= count) return count - 1;
  if (index < 0) return 0;
  return index;
}
