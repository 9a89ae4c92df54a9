// A low box standing on a floor under a square lamp. The floor under the box
// is hidden from every shooter: its elements must take no part in the light
// of the floor beside the box, which must come out as on a floor that has
// nothing under the box at all.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "environment/ORV_Element.h"
#include "platform/Orv_Rand.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/SolverTestScene.h"

namespace {

using namespace orv_solver_test;
using orv_hemi_test::AddWall;

constexpr int kCells = 8;          // of the floor, side 2
constexpr float kHalfBox = 0.25f;  // the box covers 2 x 2 floor cells of 8
constexpr float kBoxHeight = 0.1f;

bool UnderBox(const ORV_Vector3& p) { return std::fabs(p.x) < kHalfBox && std::fabs(p.y) < kHalfBox; }

// The floor [-1, 1]^2 of cells x cells facing up, with or without the cells
// under the box.
ORV_Instance* AddFloor(ORV_Environment& env, bool underBox, int cells) {
  orv_test::MeshDesc grid = orv_test::GridMesh(cells, cells, 2.0f / static_cast<float>(cells));
  orv_test::MeshDesc desc;
  desc.name = "Floor";
  for (const ORV_Vector3& p : grid.positions) desc.positions.push_back(ORV_Vector3(p.x - 1.0f, p.y - 1.0f, 0.0f));
  for (const orv_test::Face& f : grid.faces) {
    const ORV_Vector3 centre =
        (desc.positions[f.v[0]] + desc.positions[f.v[1]] + desc.positions[f.v[2]]) * (1.0f / 3.0f);
    if (underBox || !UnderBox(centre)) desc.faces.push_back(f);
  }
  ORV_Instance* floor = orv_test::AddInstance(env, desc);
  for (ORV_Vertex* v : floor->m_Surfaces[0]->m_Vertices) {
    v->m_Normal = ORV_Vector3(0, 0, 1);
    v->m_Color = ORV_Color3(0, 0, 0);
  }
  for (ORV_Patch* p : floor->m_Patches) env.m_TotalArea += p->m_Area;
  return floor;
}

// The box's top and sides, black, and the lamp, solved; the floor's
// vertex light by position, solved on threads threads (0: every core).
std::map<std::tuple<float, float>, float> SolveFloor(bool underBox, int threads = 0, int cells = kCells) {
  SolverScene scene;
  scene.system.m_ThreadCount = threads;
  ORV_Environment& env = scene.Env();
  ORV_Instance* floor = AddFloor(env, underBox, cells);
  const float h = kHalfBox, z = kBoxHeight / 2;
  const ORV_Vector3 x(h, 0, 0), y(0, h, 0), up(0, 0, z);
  AddWall(env, "Top", 1, ORV_Vector3(0, 0, kBoxHeight), x, y, ORV_Vector3(0, 0, 1), 0.0f);
  AddWall(env, "SideX+", 1, ORV_Vector3(h, 0, z), y, up, ORV_Vector3(1, 0, 0), 0.0f);
  AddWall(env, "SideX-", 1, ORV_Vector3(-h, 0, z), up, y, ORV_Vector3(-1, 0, 0), 0.0f);
  AddWall(env, "SideY+", 1, ORV_Vector3(0, h, z), up, x, ORV_Vector3(0, 1, 0), 0.0f);
  AddWall(env, "SideY-", 1, ORV_Vector3(0, -h, z), x, up, ORV_Vector3(0, -1, 0), 0.0f);
  Emit(AddPlate(env, "Lamp", 1.0f, 2.0f, 1, false, 0.0f), ORV_Color3(1, 1, 1));
  EXPECT_TRUE(scene.Open());
  Orv_SRand(420);
  scene.solver.Run();
  std::map<std::tuple<float, float>, float> light;
  for (const ORV_Vertex* v : floor->m_Surfaces[0]->m_Vertices)
    if (!UnderBox(v->m_Position)) light[{v->m_Position.x, v->m_Position.y}] = v->m_Exitance.r;
  return light;
}

TEST(SolverHiddenElements, FloorBesideABoxGetsTheLightOfAFloorWithNothingUnderTheBox) {
  const auto open = SolveFloor(false);
  const auto whole = SolveFloor(true);
  ASSERT_EQ(open.size(), whole.size());
  int beside = 0;
  for (const auto& [at, expected] : open) {
    const auto [px, py] = at;
    ASSERT_GT(expected, 0.0f) << px << ", " << py;
    EXPECT_NEAR(whole.at(at), expected, 1e-4f * expected) << px << ", " << py;
    beside += std::fmax(std::fabs(px), std::fabs(py)) == kHalfBox;
  }
  EXPECT_EQ(beside, 8);  // the footprint's outline holds 8 floor vertices
}

// Each element's flags are set by the thread handing it its shot: the
// solution does not depend on how many there are. A floor fine enough for
// the hand-out to be split over the threads.
TEST(SolverHiddenElements, TheFloorBesideABoxIsTheSameOnOneAndOnManyThreads) {
  constexpr int kFineCells = 32;
  const auto one = SolveFloor(true, 1, kFineCells);
  for (int threads : {3, 12}) {
    SCOPED_TRACE(threads);
    const auto many = SolveFloor(true, threads, kFineCells);
    ASSERT_EQ(one.size(), many.size());
    for (const auto& [at, light] : one) EXPECT_EQ(std::bit_cast<uint32_t>(many.at(at)), std::bit_cast<uint32_t>(light));
  }
}

}  // namespace
