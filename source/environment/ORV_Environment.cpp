/*
 * Finds instances by name and returns the environment to its empty state; the destructor takes the
 * same path, so an environment can also be emptied and filled again.
 */
#include "environment/ORV_Environment.h"

#include "environment/ORV_Instance.h"

ORV_Environment::ORV_Environment(ORV_System* system) : m_System(system) { m_Bound.SetEmpty(); }

ORV_Environment::~ORV_Environment() { DeleteEnvironment(); }

ORV_Instance* ORV_Environment::GetInstanceByName(const char* name) const {
  for (ORV_Instance* instance : m_Instances)
    if (instance->m_Name.Compare(name)) return instance;
  return nullptr;
}

void ORV_Environment::DeleteEnvironment() {
  for (ORV_Instance* instance : m_Instances) {
    instance->FreeMemory();
    delete instance;
  }
  m_Instances.Clear();
  m_Bound.SetEmpty();
  m_Interval.Set(ORV_ENV_INTERVALSTART, ORV_ENV_INTERVALEND);
  m_MaxIntensity = 0.0f;
  m_Flags = 0;
  // FreeMemory leaves these counters to its caller, and with every instance gone each of them is
  // zero.
  m_NumInstances = m_NumSurfaces = m_NumPatches = m_NumElements = m_NumEdges = m_NumVertices = 0;
  m_Time = -1;
  m_ValidState = ORV_ENV_REBUILD;
}
