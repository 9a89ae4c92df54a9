/*
 * Builds a small octahedron with its corners on the axes and keeps it in a function-local static,
 * so callers get a reference to one mesh.
 */
#include "MAXSystem/ORV_GlobalIllumIcon.h"

#include "host/Mesh.h"

namespace {

Mesh BuildIcon() {
  static const Point3 kCorners[6] = {{0, 0, -8}, {8, 0, 0}, {0, 8, 0}, {-8, 0, 0}, {0, -8, 0}, {0, 0, 8}};
  // Corner 0 is the bottom, 5 the top and 1 to 4 the ring between them. Each triangle runs
  // counterclockwise seen from outside.
  static const uint32_t kFaces[8][3] = {{0, 1, 4}, {0, 4, 3}, {0, 3, 2}, {0, 2, 1},
                                        {5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}};
  Mesh mesh;
  mesh.setNumVerts(6);
  mesh.setNumFaces(8);
  for (int i = 0; i < 6; ++i) mesh.setVert(i, kCorners[i]);
  for (int i = 0; i < 8; ++i) {
    Face& f = mesh.faces[size_t(i)];
    f.setVerts(kFaces[i][0], kFaces[i][1], kFaces[i][2]);
    f.setEdgeVisFlags(true, true, true);
    f.setSmGroup(uint32_t(i));
  }
  mesh.buildNormals();
  return mesh;
}

}  // namespace

const Mesh& Orv_GlobalIllumIconMesh() {
  // Built once, on first use, by whichever light asks first.
  static const Mesh icon = BuildIcon();
  return icon;
}
