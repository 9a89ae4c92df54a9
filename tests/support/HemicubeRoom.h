#pragma once
// A closed 2 x 2 x 2 room of grid walls facing inwards, built the way the
// parser builds environments, with a small square lamp just above the
// floor's centre facing up. Shared by the hemicube tests and benchmark.

#include "environment/ORV_Environment.h"
#include "tests/support/EnvironmentFixture.h"

namespace orv_hemi_test {

// A plate of cells x cells squares covering [-1, 1]^2, placed by
// origin + x u + y v, its normals along normal, reflectance rho.
ORV_Instance* AddWall(ORV_Environment& env, const char* name, int cells, const ORV_Vector3& origin,
                      const ORV_Vector3& u, const ORV_Vector3& v, const ORV_Vector3& normal, float rho = 0.5f);

// The room with each of the ceiling and four walls cells[i] x cells[i]
// squares (2 cells^2 elements each) and, when floorCells > 0, a floor.
// Returns the lamp's first patch (the lamp has two).
ORV_Patch* BuildRoom(ORV_Environment& env, const int cells[5], int floorCells, float rho = 0.5f);

// The same room with about elements elements spread evenly over the
// ceiling and walls.
ORV_Patch* BuildRoom(ORV_Environment& env, int elements);

}  // namespace orv_hemi_test
