#pragma once
// Unoccluded form factors to a planar polygon in closed form: from a
// differential area (a point and its normal) by the contour integral over the
// polygon's edges, after clipping the polygon to the point's hemisphere; and
// averaged over a flat triangle by a quadrature on its subdivision.
// Computed in double precision; no visibility is taken into account.

#include "foundation/ORV_Vector3.h"

// The largest number of corners Orv_PointPolygonFactor takes.
inline constexpr int ORV_POLYGONFACTOR_MAXCORNERS = 8;

// The share of the cosine-weighted hemisphere over normal (unit length) at
// point that the polygon of count corners covers, in [0, 1]. The polygon
// shines (or takes light) on the side its normal front points to: a point
// behind its plane or in it gives 0, as does a polygon that lies in the
// point's tangent plane or below it, and one of more than
// ORV_POLYGONFACTOR_MAXCORNERS or fewer than 3 corners.
double Orv_PointPolygonFactor(const ORV_Vector3& point, const ORV_Vector3& normal, const ORV_Vector3* corners,
                              int count, const ORV_Vector3& front);

// The same factor at a point given in double precision.
double Orv_PointPolygonFactor(const double point[3], const ORV_Vector3& normal, const ORV_Vector3* corners, int count,
                              const ORV_Vector3& front);

// The most divisions a side Orv_TriangleMeanFactor takes.
inline constexpr int ORV_TRIANGLEFACTOR_MAXDIVISIONS = 6;

// The mean over triangle abc (facing normal) of the point factor to the
// polygon: the triangle is cut into divisions x divisions similar triangles
// (1 to ORV_TRIANGLEFACTOR_MAXDIVISIONS), each taken by the rule exact for
// quadratics (3/4 of the value at its centroid, 1/12 at each corner).
double Orv_TriangleMeanFactor(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c,
                              const ORV_Vector3& normal, int divisions, const ORV_Vector3* corners, int count,
                              const ORV_Vector3& front);
