#pragma once
// What the path tracer knows of a face's material: the diffuse reflectance
// and the emission, both as the host material shades them.
//
// Emission is radiant exitance, as the radiosity solution and the renderer
// count it: a face emitting E sends out E per unit area, radiance E / pi.
// The values are read through the host's material interface alone, by
// shading the face's front twice: once with no light at all (what remains is
// the emission) and once lit by a unit light along the normal (the increase
// is the diffuse reflectance). Maps are left out, so a face has one colour.
// Without a material a face reflects its node's wire colour and emits
// nothing. Reflectance is kept within [0, 1], emission at 0 or more.

#include "host/Color.h"
#include "host/Interval.h"

class INode;

struct PathSurface {
  Color diffuse;
  Color emission;

  bool Emits() const { return emission.r > 0.0f || emission.g > 0.0f || emission.b > 0.0f; }
};

// The surface of faces with material id mtlID on node at t.
PathSurface ReadPathSurface(INode* node, int mtlID, TimeValue t);
