#pragma once
// Point evaluation shared by patches and elements, which lay out their three
// corner vertices the same way.

#include "foundation/ORV_Vector3.h"

class ORV_Vertex;

// p0 + (p1 - p0)(1 - v)u + (p2 - p0)v over the corner positions.
ORV_Vector3 Orv_TriangleUVPoint(const ORV_Vertex* const corners[3], float u, float v);
// u = r1, s = (1 - r2) + r2 u, v = 1 - s, w = 1 - (u + v); returns
// u p0 + v p1 + w p2, with r1 then r2 drawn from Orv_Rand scaled by 1/ORV_RAND_MAX.
ORV_Vector3 Orv_TriangleRandomSample(const ORV_Vertex* const corners[3]);
