/*
 * Random numbers become points, points become a flat list of corners, and each run of three
 * corners becomes a separate triangle in the mesh of a new scene node.
 */
#include "tests/support/ORV_SceneTestHelpers.h"

void Orv_TestAddTriangle(Mesh& mesh, const Point3& a, const Point3& b, const Point3& c) {
  // The old counts are the new indices: with 3 vertices and 1 face present, the triangle uses
  // vertices 3, 4, 5 and face 1.
  const int v = mesh.getNumVerts();
  const int f = mesh.getNumFaces();
  mesh.setNumVerts(v + 3, true);
  mesh.setNumFaces(f + 1, true);
  mesh.setVert(v, a);
  mesh.setVert(v + 1, b);
  mesh.setVert(v + 2, c);
  mesh.faces[size_t(f)].setVerts(uint32_t(v), uint32_t(v + 1), uint32_t(v + 2));
  mesh.faces[size_t(f)].setSmGroup(1);
  mesh.InvalidateGeomCache();
}

INode* Orv_TestTriangleNode(const char* name, const std::vector<Point3>& corners) {
  TriObject* tri = CreateNewTriObject();
  // Leftover corners are ignored: 7 points give two triangles.
  for (size_t i = 0; i + 2 < corners.size(); i += 3)
    Orv_TestAddTriangle(tri->mesh, corners[i], corners[i + 1], corners[i + 2]);
  return GetCOREInterface()->CreateObjectNode(tri, name);
}

float Orv_TestRandom(float lo, float hi) { return lo + (hi - lo) * float(Orv_Rand()) / float(ORV_RAND_MAX); }

Point3 Orv_TestRandomPoint(float lo, float hi) {
  // Separate declarators fix the draw order as x, then y; constructor arguments would have no
  // guaranteed order.
  const float x = Orv_TestRandom(lo, hi), y = Orv_TestRandom(lo, hi);
  return Point3(x, y, Orv_TestRandom(lo, hi));
}

std::vector<Point3> Orv_TestTriangleSoup(int count, float lo, float hi, float size) {
  std::vector<Point3> corners;
  corners.reserve(size_t(count) * 3);
  for (int i = 0; i < count; ++i) {
    const Point3 a = Orv_TestRandomPoint(lo, hi);
    corners.push_back(a);
    corners.push_back(a + Orv_TestRandomPoint(-size, size));
    corners.push_back(a + Orv_TestRandomPoint(-size, size));
  }
  return corners;
}
