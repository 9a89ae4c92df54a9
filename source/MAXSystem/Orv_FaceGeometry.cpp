// Face-map coordinates, curvature estimate, element barycentric coordinates
// and node surface area.

#include "MAXSystem/Orv_FaceGeometry.h"

#include <algorithm>
#include <cmath>

#include "MAXSystem/Orv_SceneEnumeration.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Triangle.h"
#include "host/Face.h"
#include "host/Interface.h"
#include "host/Mesh.h"

// Lays the face on half of a unit square with its first hidden edge as the diagonal. Edge 2 stands
// in when all edges are visible.
void Orv_MakeFaceUV(const Face& face, Point3 uv[3]) {
  static const Point3 kLower[3] = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0)};
  static const Point3 kUpper[3] = {Point3(1, 1, 0), Point3(0, 1, 0), Point3(0, 0, 0)};
  int e = 2;
  for (int i = 0; i < 3; ++i) {
    if (!face.getEdgeVis(i)) {
      e = i;
      break;
    }
  }
  // The vertex opposite the diagonal goes to (1,0) or (0,1), depending on whether its index is
  // below that of the edge's first vertex. For vertices 4, 7, 9 with no hidden edge, 7 is below 9,
  // giving (0,0), (1,0), (1,1).
  const Point3* corners = face.v[(e + 2) % 3] < face.v[e] ? kLower : kUpper;
  for (int k = 0; k < 3; ++k) uv[k] = corners[(2 - e + k + 3) % 3];
}

// Compares each corner's offset from the centre with its normal's deviation from the mean, and
// returns the signed ratio of largest magnitude. On a sphere of radius 5 with outward unit normals
// each ratio is 5; with equal normals the result is 0.
float Orv_ComputeFaceCurvature(const ORV_Vector3 P[3], const ORV_Vector3 N[3], const ORV_Vector3&) {
  const ORV_Vector3 c = (P[0] + P[1] + P[2]) / 3.0f;
  const ORV_Vector3 m = (N[0] + N[1] + N[2]) / 3.0f;
  float ratio[3];
  for (int k = 0; k < 3; ++k) {
    const ORV_Vector3 dn = N[k] - m;
    const float len2 = dn % dn;
    ratio[k] = len2 > 0.0f ? ((P[k] - c) % dn) / len2 : 0.0f;
  }
  const float a0 = std::fabs(ratio[0]), a1 = std::fabs(ratio[1]), a2 = std::fabs(ratio[2]);
  if (a0 > a1 && a0 > a2) return ratio[0];
  return a1 > a2 ? ratio[1] : ratio[2];
}

namespace {

bool HasCorners(const ORV_Element* e) {
  const ORV_Patch* p = e ? e->m_Patch : nullptr;
  return p && p->m_Vertex[0] && p->m_Vertex[1] && p->m_Vertex[2] && e->m_Vertex[0] && e->m_Vertex[1] && e->m_Vertex[2];
}

ORV_Vector3 PatchBC(const ORV_Patch* p, const ORV_Vector3& point) {
  return Orv_BaryCoords(p->m_Vertex[0]->m_Position, p->m_Vertex[1]->m_Position, p->m_Vertex[2]->m_Position, point);
}

}  // namespace

ORV_Vector3 Orv_GetElementBC(const ORV_Element* e) {
  // An undivided patch has its own centre as the element's, so no coordinates need computing. The
  // last weight is 0.334 so that the three add up to 1.
  if (!HasCorners(e) || e->m_Patch->m_Elements.Count() <= 1) return ORV_Vector3(0.333f, 0.333f, 0.334f);
  const ORV_Vector3 centre =
      (e->m_Vertex[0]->m_Position + e->m_Vertex[1]->m_Position + e->m_Vertex[2]->m_Position) / 3.0f;
  return PatchBC(e->m_Patch, centre);
}

ORV_Vector3 Orv_GetElementSampleBC(const ORV_Element* e, const ORV_Vector3& p) {
  if (!HasCorners(e)) return ORV_Vector3(0.333f, 0.333f, 0.334f);
  return PatchBC(e->m_Patch, p);
}

ORV_Vector3 Orv_GetElementVertexBC(const ORV_Element* e, int k) {
  k = std::clamp(k, 0, 2);
  // The only element of a patch is taken to have the patch's corners in the same order, which
  // gives exact unit weights without rounding.
  if (!HasCorners(e) || e->m_Patch->m_Elements.Count() <= 1) {
    ORV_Vector3 unit(0.0f, 0.0f, 0.0f);
    unit[k] = 1.0f;
    return unit;
  }
  return PatchBC(e->m_Patch, e->m_Vertex[k]->m_Position);
}

float Orv_GetNodeSurfaceArea(INode* node) {
  if (!node) return 0.0f;
  bool mustDelete = false;
  Mesh* mesh = Orv_GetMeshFromINode(GetCOREInterface()->GetTime(), node, mustDelete);
  if (!mesh) return 0.0f;
  // Summed in double so that small faces are not lost against a large total. A face with legs 3
  // and 4 at a right angle adds 6.
  double area = 0.0;
  const int nv = mesh->getNumVerts();
  for (const Face& f : mesh->faces) {
    if (f.v[0] >= uint32_t(nv) || f.v[1] >= uint32_t(nv) || f.v[2] >= uint32_t(nv)) continue;
    const Point3& a = mesh->getVert(int(f.v[0]));
    area += 0.5 * double(Length(CrossProd(mesh->getVert(int(f.v[1])) - a, mesh->getVert(int(f.v[2])) - a)));
  }
  if (mustDelete) delete mesh;
  return float(area);
}
