#pragma once
// A light's parameters at one time, as the light object reports them to the
// renderer: kind, colour and intensity, cone, attenuation ranges, switches.

#include "host/Color.h"

enum LightType { OMNI_LGT = 0, SPOT_LGT = 1, DIRECT_LGT = 2, AMBIENT_LGT = 3 };

// Distance decay beyond the decay radius.
enum { DECAY_NONE = 0, DECAY_INV = 1, DECAY_INVSQ = 2 };

struct LightState {
  LightType type = OMNI_LGT;
  Color color{1, 1, 1};
  float intens = 1.0f;    // multiplier
  float hotsize = 43.0f;  // full cone angles in degrees (spot), or radii (direct)
  float fallsize = 45.0f;
  bool useNearAtten = false;
  float nearAttenStart = 0.0f, nearAttenEnd = 40.0f;
  bool useAtten = false;  // far attenuation
  float attenStart = 80.0f, attenEnd = 200.0f;
  int decayType = DECAY_NONE;
  float decayRadius = 40.0f;
  bool overshoot = false;  // light outside the falloff as well
  int shape = 0;           // spot outline: 0 circle, 1 rectangle
  float aspect = 1.0f;     // width / height of a rectangular spot
  bool shadow = false;
  bool on = true;
  bool affectDiffuse = true;
  bool affectSpecular = true;
  bool ambientOnly = false;
};
