#pragma once
// What the host's ray-traced queries share in their use of Embree: the one
// device of the process and single-ray queries along org + s dir for
// tnear < s < tfar.

#include <embree3/rtcore.h>

#include "host/Point3.h"

// The process's Embree device, made on first use (null when Embree fails).
RTCDevice SharedEmbreeDevice();

// The nearest hit in scene: false when there is none, else its distance,
// geometry and primitive.
bool EmbreeNearest(RTCScene scene, const Point3& org, const Point3& dir, float tnear, float tfar, float& t,
                   unsigned& geomID, unsigned& primID);
// True when anything in scene lies along the ray.
bool EmbreeOccluded(RTCScene scene, const Point3& org, const Point3& dir, float tnear, float tfar);
