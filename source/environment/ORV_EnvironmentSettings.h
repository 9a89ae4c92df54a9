#pragma once
// The system settings the environment reads: output adjustment (ambience,
// normalisation, gamma) and the meshing criteria. Without a system the
// settings' defaults apply. Defined by the system, which holds the settings
// (system/ORV_EnvironmentSettings.cpp).

#include <cstdint>

class ORV_RadProgressDlg;
class ORV_System;

struct ORV_EnvironmentSettings {
  bool UseAmbience = false;
  bool NormalizeOutput = false;
  bool UseGamma = true;
  float Gamma = 2.2f;
  bool DoMeshing = false;
  bool UseMinSubs = false;
  int32_t MinSubdivisions = 1;
  bool UseMaxArea = false;
  float MaxSurfaceArea = 1000.0f;
  bool DoAdaptiveMeshing = true;
  float AdaptiveTolerance = 0.1f;
  float MinSurfaceArea = 10.0f;
};

// The current settings of system (the defaults when system is null).
ORV_EnvironmentSettings Orv_GetEnvironmentSettings(const ORV_System* system);
