/*
 * Builds a room by bending flat grids into place: AddWall makes a GridMesh plate, moves its
 * positions before handing it to AddInstance, then sets normals, colours and total area. Both
 * BuildRoom forms end with the lamp, whose first patch they return.
 */
#include "tests/support/HemicubeRoom.h"

#include <algorithm>
#include <cmath>

namespace orv_hemi_test {

ORV_Instance* AddWall(ORV_Environment& env, const char* name, int cells, const ORV_Vector3& origin,
                      const ORV_Vector3& u, const ORV_Vector3& v, const ORV_Vector3& normal, float rho) {
  // The cell size makes the grid span 0 to 2 for any cell count, and subtracting 1 below centres
  // it on origin.
  orv_test::MeshDesc desc = orv_test::GridMesh(cells, cells, 2.0f / static_cast<float>(cells));
  desc.name = name;
  for (ORV_Vector3& p : desc.positions) p = origin + u * (p.x - 1.0f) + v * (p.y - 1.0f);
  ORV_Instance* instance = orv_test::AddInstance(env, desc);
  for (ORV_Surface* s : instance->m_Surfaces)
    for (ORV_Vertex* vertex : s->m_Vertices) {
      vertex->m_Normal = normal;
      vertex->m_Color = ORV_Color3(rho, rho, rho);
    }
  // Areas come from the patches, after the move, so scaled plates such as the lamp count at their
  // real size.
  for (ORV_Patch* p : instance->m_Patches) env.m_TotalArea += p->m_Area;
  return instance;
}

ORV_Patch* BuildRoom(ORV_Environment& env, const int cells[5], int floorCells, float rho) {
  const ORV_Vector3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  AddWall(env, "Ceiling", cells[0], ORV_Vector3(0, 0, 2), x, y, -z, rho);
  AddWall(env, "WallXMinus", cells[1], ORV_Vector3(-1, 0, 1), y, z, x, rho);
  AddWall(env, "WallXPlus", cells[2], ORV_Vector3(1, 0, 1), y, z, -x, rho);
  AddWall(env, "WallYMinus", cells[3], ORV_Vector3(0, -1, 1), x, z, y, rho);
  AddWall(env, "WallYPlus", cells[4], ORV_Vector3(0, 1, 1), x, z, -y, rho);
  if (floorCells > 0) AddWall(env, "Floor", floorCells, ORV_Vector3(0, 0, 0), x, y, z, rho);
  // The axes scaled by 0.05 shrink the plate to 0.1 by 0.1, and the small lift keeps it out of the
  // floor's plane.
  ORV_Instance* lamp = AddWall(env, "Lamp", 1, ORV_Vector3(0, 0, 0.001f), x * 0.05f, y * 0.05f, z, rho);
  return lamp->m_Patches[0];
}

ORV_Patch* BuildRoom(ORV_Environment& env, int elements) {
  // Five plates of 2 * c * c triangles give 10 * c * c: 1000 elements make c = 10, while 100 round
  // to c = 3 and give 90. The lamp's two come on top.
  const int c = std::max(1, static_cast<int>(std::lround(std::sqrt(elements / 10.0))));
  const int cells[5] = {c, c, c, c, c};
  return BuildRoom(env, cells, 0);
}

}  // namespace orv_hemi_test
