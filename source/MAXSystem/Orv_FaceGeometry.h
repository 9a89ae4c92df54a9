#pragma once
// Geometry helpers of the host bridge: face-map coordinates of a host face,
// a curvature estimate of a triangle from its corner normals, barycentric
// coordinates of elements within their patch, and the surface area of a
// node's render mesh.

#include "foundation/ORV_Vector3.h"
#include "host/Point3.h"

class Face;
class INode;
class ORV_Element;

// The unit-square corners of face's face map: the two triangles of a quad
// (split along their invisible edge) get complementary halves of the square.
void Orv_MakeFaceUV(const Face& face, Point3 uv[3]);

// The corner ratio ((Pk - c).(Nk - m)) / |Nk - m|^2 of largest magnitude (ties
// go to the later corner), with c the centroid and m the mean normal. A
// corner whose normal equals the mean normal gives 0. unused is not read.
float Orv_ComputeFaceCurvature(const ORV_Vector3 P[3], const ORV_Vector3 N[3],
                               const ORV_Vector3& unused = ORV_Vector3(0.0f, 0.0f, 0.0f));

// Barycentric coordinates relative to the corners of e's patch: of e's centre
// ((0.333, 0.333, 0.334) while the patch has one element), of point p, and of
// e's corner k (clamped to 0..2; the unit vector of corner k while the patch
// has one element).
ORV_Vector3 Orv_GetElementBC(const ORV_Element* e);
ORV_Vector3 Orv_GetElementSampleBC(const ORV_Element* e, const ORV_Vector3& p);
ORV_Vector3 Orv_GetElementVertexBC(const ORV_Element* e, int k);

// The area of node's render mesh at the host's current time, in object space.
float Orv_GetNodeSurfaceArea(INode* node);
