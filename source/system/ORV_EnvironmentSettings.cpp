/*
 * Copies the system's output and meshing settings field by field into a struct returned by value.
 * A field added to the struct keeps its default until it is also assigned here.
 */
#include "environment/ORV_EnvironmentSettings.h"

#include "system/ORV_System.h"

ORV_EnvironmentSettings Orv_GetEnvironmentSettings(const ORV_System* system) {
  ORV_EnvironmentSettings s;
  // Without a system the caller gets the struct's defaults.
  if (!system) return s;
  s.UseAmbience = system->m_UseAmbience;
  s.NormalizeOutput = system->m_NormalizeOutput;
  s.UseGamma = system->m_UseGamma;
  s.Gamma = system->m_Gamma;
  s.DoMeshing = system->m_DoMeshing;
  s.UseMinSubs = system->m_UseMinSubs;
  s.MinSubdivisions = system->m_MinSubdivisions;
  s.UseMaxArea = system->m_UseMaxArea;
  s.MaxSurfaceArea = system->m_MaxSurfaceArea;
  s.DoAdaptiveMeshing = system->m_DoAdaptiveMeshing;
  s.AdaptiveTolerance = system->m_AdaptiveTolerance;
  s.MinSurfaceArea = system->m_MinSurfaceArea;
  return s;
}
