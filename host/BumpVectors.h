#pragma once
// The texture-space basis of a triangle for bump mapping: how position
// changes along the texture's u and v (dP/du, dP/dv), and the face normal as
// the third vector. A triangle whose texture coordinates are degenerate gives
// its two edge directions instead.

#include "host/Point3.h"

void ComputeBumpVectors(const Point3 tv[3], const Point3 v[3], Point3 bvec[3]);
