/*
 * Fills host meshes directly, vertices first and then faces with smoothing groups and material
 * ids, and invalidates the geometry cache last because the faces were written behind the mesh's
 * back. Orv_TestBoxNode wraps such a box in an object and adds it to the current scene.
 */
#include "tests/support/ORV_ParserTestScenes.h"

void Orv_TestBoxMesh(Mesh& m, const Point3& lo, const Point3& hi, bool groupPerSide) {
  m.setNumVerts(8);
  // Bits 0, 1 and 2 of i choose hi over lo for x, y and z: vertex 5 is (hi.x, lo.y, hi.z).
  for (int i = 0; i < 8; ++i) m.setVert(i, Point3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
  // Each side as a quad, counter-clockwise seen from outside.
  static const int kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  m.setNumFaces(12);
  for (int s = 0; s < 6; ++s) {
    const int* q = kSides[s];
    // Both triangles start at q[0] and share the diagonal to q[2], which keeps the quad's winding:
    // side 0 gives (0, 2, 3) and (0, 3, 1).
    m.faces[size_t(2 * s)].setVerts(uint32_t(q[0]), uint32_t(q[1]), uint32_t(q[2]));
    m.faces[size_t(2 * s + 1)].setVerts(uint32_t(q[0]), uint32_t(q[2]), uint32_t(q[3]));
    for (int k = 0; k < 2; ++k) m.faces[size_t(2 * s + k)].setSmGroup(groupPerSide ? 1u << s : 1u);
  }
  m.InvalidateGeomCache();
}

INode* Orv_TestBoxNode(const char* name, bool groupPerSide, const Point3& lo, const Point3& hi) {
  TriObject* tri = CreateNewTriObject();
  Orv_TestBoxMesh(tri->mesh, lo, hi, groupPerSide);
  return GetCOREInterface()->CreateObjectNode(tri, name);
}

void Orv_TestGridMesh(Mesh& m, int n, int materials) {
  const int side = n + 1;
  m.setNumVerts(side * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) m.setVert(y * side + x, Point3(float(x), float(y), 0));
  m.setNumFaces(2 * n * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Corners run counter-clockwise from the lower left: with n = 2, the quad at x = 1, y = 1
      // has a = 4, b = 5, c = 8, d = 7.
      const uint32_t a = uint32_t(y * side + x), b = a + 1, c = a + uint32_t(side) + 1, d = a + uint32_t(side);
      Face& f0 = m.faces[size_t(2 * (y * n + x))];
      Face& f1 = m.faces[size_t(2 * (y * n + x) + 1)];
      f0.setVerts(a, b, c);
      f1.setVerts(a, c, d);
      for (Face* f : {&f0, &f1}) {
        f->setSmGroup(1);
        // With two materials the rows get ids 0, 1, 0 and so on; the test for a positive count
        // avoids a modulo by zero.
        f->setMatID(uint16_t(materials > 0 ? y % materials : 0));
      }
    }
  m.InvalidateGeomCache();
}
