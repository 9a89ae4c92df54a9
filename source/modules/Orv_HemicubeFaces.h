#pragma once
// Orv_HemicubeFaces: which of the five hemicube faces a triangle may show on,
// from its corners in the cube's own frame (relative to the eye, along the
// frame's u, v and n axes). A face is left out only when all three corners
// lie clearly outside one of its clipping planes, or, for a side face, clearly
// below the tangent plane (a side face draws only its upper half); a triangle
// within rounding of a plane is kept, so the clipper alone decides it. Used
// to spare the clipper the faces an element cannot reach.

#include <cstdint>

#include "foundation/ORV_Vector3.h"

// Bit f (0: top, 1 to 4: sides, in the order of the cube's faces) set for
// each face the triangle may show on.
uint32_t Orv_HemicubeFaces(const ORV_Vector3 corner[3]);
