#pragma once
// Triangle geometry: geometric normals, plane equations, front-face
// ray-triangle intersection, barycentric coordinates, point-in-triangle
// tests and the distance of a point from a triangle. The box slab tests (Orv_IntersectPlane, Orv_RayBoundHit) come with
// ORV_BoundBox.

#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Ray.h"
#include "foundation/ORV_Vector3.h"

// Barycentric coordinates of a triangle's centre: three values that sum to
// exactly 1 (not three thirds).
inline constexpr ORV_Vector3 ORV_CENTERBC(0.333f, 0.334f, 0.333f);

// The unit normal (b - a) x (c - a); counter-clockwise corners seen from the
// front give the front normal. Left unnormalised when shorter than 1e-10, so a
// degenerate triangle has a (near) zero normal.
ORV_Vector3 Orv_CalcGeometricNormal(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c);

// The plane n.x + d = 0 through abc, n as Orv_CalcGeometricNormal.
void Orv_CompPlaneEqn(ORV_Vector3& n, float& d, const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c);

// Front-face ray-triangle intersection. n receives the triangle's normal; when
// the ray meets the front of the plane at t >= 0, t and hit receive the
// distance (in multiples of the direction) and the point. The result is whether
// that point lies inside the triangle: by Orv_PointOnTri in the overloads
// without bc, by Orv_ValidBaryCoords of Orv_BaryCoords in those with bc, which
// also receives the barycentric coordinates.
bool Orv_RayIntersectTri(const ORV_Ray& ray, const ORV_Vector3 tri[3], ORV_Vector3& n, ORV_Vector3& hit, float& t);
bool Orv_RayIntersectTri(const ORV_Ray& ray, const ORV_Vector3 tri[3], ORV_Vector3& n, ORV_Vector3& hit, float& t,
                         ORV_Vector3& bc);
bool Orv_RayIntersectTri(const ORV_Ray& ray, const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c,
                         ORV_Vector3& n, ORV_Vector3& hit, float& t);
bool Orv_RayIntersectTri(const ORV_Ray& ray, const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c,
                         ORV_Vector3& n, ORV_Vector3& hit, float& t, ORV_Vector3& bc);

// Barycentric coordinates of p in abc (sub-triangle areas over the whole area),
// by the host's BaryCoords.
ORV_Vector3 Orv_BaryCoords(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, const ORV_Vector3& p);
// Barycentric coordinates of p computed in the coordinate plane across the
// dominant axis of n. With n = (b - a) x (c - a) they are exact for a point
// inside; for a point outside some component is negative or left at 1.
ORV_Vector3 Orv_BaryCoords(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, const ORV_Vector3& p,
                           const ORV_Vector3& n);

// True when every component lies in [0, 1] and they sum to 1 within 0.001.
bool Orv_ValidBaryCoords(const ORV_Vector3& bc);

// True when p, taken to lie in the plane of abc with normal n, is inside the
// triangle (crossing-number test in the coordinate plane across n's dominant axis).
bool Orv_PointOnTri(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, const ORV_Vector3& n,
                    const ORV_Vector3& p);

// The distance from p to the nearest point of triangle abc (its inside or
// its edges).
float Orv_PointTriangleDistance(const ORV_Vector3& p, const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c);
