// The solver against closed-form results: energy handed on per shot in a
// closed box, the converged exitance of a uniformly emitting, unevenly
// meshed closed sphere, and the
// independence of the result from how finely emitter and receiver are
// tessellated.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "environment/ORV_Element.h"
#include "foundation/ORV_PackedColor.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "tests/modules/HemicubeTestUtil.h"
#include "tests/support/SolverTestScene.h"

namespace {

using namespace orv_solver_test;

TEST(SolverEnergy, EachShotInAClosedBoxHandsOnRhoTimesItsPower) {
  SolverScene scene;
  const int cells[6] = {2, 3, 1, 4, 2, 3};
  std::vector<ORV_Instance*> walls = BuildBox(scene.Env(), cells, 0.6f);
  Emit(walls[0], ORV_Color3(1.0f, 0.5f, 0.25f));
  ASSERT_TRUE(scene.Open());
  const float rho = EffectiveReflectance(walls[0]);
  Orv_SRand(ORV_RENDER_SEED);
  scene.solver.ChooseShooter();
  for (int shot = 0; shot < 40; ++shot) {
    ASSERT_NE(scene.system.m_Shooter, nullptr);
    const ORV_Color3 e = scene.system.m_SourceEnergy;
    const double power = (e.r + e.g + e.b) * scene.system.m_Shooter->m_Area;
    const double before = TotalUnsentPower(scene.Env());
    ASSERT_FALSE(scene.solver.Step());
    const double handedOn = TotalUnsentPower(scene.Env()) - before;
    EXPECT_NEAR(handedOn / power, rho, 0.002 * rho) << "shot " << shot;
    scene.solver.ChooseShooter();
  }
  EXPECT_EQ(scene.hemicube.m_Shots, 40);
}

// A closed box lit by a lamp in the middle of its ceiling: whatever was shot
// and whatever is still to be shot, the light the walls show (corners blended
// over each element, plus its excess) is all the lamp sent, bounces included:
// incident light + unsent power / (1 - rho) = emitted power / (1 - rho).
// The corners hold the light at their points, and their blend misses the
// curve between them: 3.7% too little on the coarse mesh, 0.5% on the fine.
TEST(SolverEnergy, AClosedBoxShowsAllTheLightItsLampSends) {
  const struct {
    int cells, subdivisions;
    float rho;
    bool elementLight;
    double low, high;
  } cases[] = {{4, 0, 0.5f, false, 0.95, 0.98},
               {4, 0, 0.5f, true, 0.998, 1.002},
               {4, 1, 0.73f, false, 0.99, 0.997},
               {4, 1, 0.73f, true, 0.998, 1.002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cells << " cells, " << c.subdivisions << " subdivisions, rho " << c.rho
                                    << (c.elementLight ? ", element light" : ""));
    SolverScene scene;
    scene.system.m_ElementLight = c.elementLight;
    const int cells[6] = {c.cells, c.cells, c.cells, c.cells, c.cells, c.cells};
    std::vector<ORV_Instance*> walls = BuildBox(scene.Env(), cells, c.rho);
    for (int round = 0; round < c.subdivisions; ++round) {
      for (ORV_Instance* wall : walls)
        for (int j = 0; j < wall->m_Patches.Count(); ++j) {
          const std::vector<ORV_Element*> elements(wall->m_Patches[j]->m_Elements.begin(),
                                                   wall->m_Patches[j]->m_Elements.end());
          for (ORV_Element* e : elements) scene.Env().SubdivideElement(j, e);
        }
      scene.Env().FixMeshing();
    }
    double emitted = 0.0;
    for (ORV_Instance* wall : walls)
      for (ORV_Patch* p : wall->m_Patches) p->m_Reflectance = Orv_PackColor(ORV_Color3(c.rho, c.rho, c.rho));
    for (ORV_Patch* p : walls[0]->m_Patches) {
      const ORV_Vector3 m =
          (p->m_Vertex[0]->m_Position + p->m_Vertex[1]->m_Position + p->m_Vertex[2]->m_Position) * (1.0f / 3.0f);
      if (std::fabs(m.x) > 0.5f || std::fabs(m.y) > 0.5f) continue;
      p->m_Unshot = ORV_Color3(1.0f, 1.0f, 1.0f);
      p->m_State |= ORV_PATCH_DIRECTSOURCE;
      emitted += p->m_Area;
    }
    ASSERT_TRUE(scene.Open());
    scene.system.m_MaxSteps = 100000;
    scene.system.m_StopConvergence = 0.01f;
    Orv_SRand(ORV_RENDER_SEED);
    scene.solver.Run();
    const double rho = EffectiveReflectance(walls[0]);
    double shown = 0.0, unsent = 0.0;
    for (ORV_Instance* wall : walls)
      for (ORV_Patch* p : wall->m_Patches) {
        unsent += p->m_Unshot.r * p->m_Area;
        for (ORV_Element* e : p->m_Elements) {
          const double corners =
              e->m_Vertex[0]->m_Exitance.r + e->m_Vertex[1]->m_Exitance.r + e->m_Vertex[2]->m_Exitance.r;
          shown += e->m_Area * (corners / 3.0 + e->m_MeanExcess.r);
        }
      }
    const double balance = (shown + unsent / (1.0 - rho)) * (1.0 - rho) / emitted;
    EXPECT_GT(balance, c.low);
    EXPECT_LT(balance, c.high);
  }
}

// Closed spheres of latitude bands: slivers at the poles beside wide
// triangles at the equator.
TEST(SolverEnergy, UniformEmissionConvergesToTheClosedForm) {
  const struct { int bands, sectors; } cases[] = {{8, 16}, {5, 7}, {12, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bands << " x " << c.sectors);
    SolverScene scene;
    const float e = 1.0f;
    ORV_Instance* sphere = AddSphere(scene.Env(), 2.0f, c.bands, c.sectors, 0.5f);
    Emit(sphere, ORV_Color3(e, 2.0f * e, 0.5f * e));
    ASSERT_TRUE(scene.Open());
    scene.system.m_MaxSteps = 100000;
    scene.system.m_StopConvergence = 0.002f;
    Orv_SRand(ORV_RENDER_SEED);
    scene.solver.Run();
    EXPECT_LT(scene.system.m_Convergence, 0.002f);
    const float rho = EffectiveReflectance(sphere);
    const float expected = e / (1.0f - rho);
    for (ORV_Vertex* v : sphere->m_Surfaces[0]->m_Vertices) {
      EXPECT_NEAR(v->m_Exitance.r, expected, 0.005f * expected);
      EXPECT_NEAR(v->m_Exitance.g, 2.0f * expected, 0.01f * expected);
      EXPECT_NEAR(v->m_Exitance.b, 0.5f * expected, 0.0025f * expected);
    }
  }
}

// Exitance of every receiver vertex by position, after every emitter patch
// has shot once.
std::map<std::tuple<float, float>, float> ShootPlates(int emitterCells, int receiverCells, float emitterSide,
                                                      float receiverSide, double* reflectedPower,
                                                      float* receiverReflectance = nullptr) {
  SolverScene scene;
  ORV_Instance* emitter = AddPlate(scene.Env(), "Emitter", emitterSide, 1.0f, emitterCells, false, 0.0f);
  ORV_Instance* receiver = AddPlate(scene.Env(), "Receiver", receiverSide, 0.0f, receiverCells, true, 0.5f);
  Emit(emitter, ORV_Color3(1.0f, 1.0f, 1.0f));
  EXPECT_TRUE(scene.Open());
  scene.system.m_Distribution = 1;  // direct light only: each emitter patch shoots once
  scene.system.m_UseConvergence = false;
  Orv_SRand(ORV_RENDER_SEED);
  scene.solver.Run();
  EXPECT_EQ(scene.hemicube.m_Shots, emitter->m_Patches.Count());
  if (receiverReflectance) *receiverReflectance = EffectiveReflectance(receiver);
  *reflectedPower = 0.0;
  for (ORV_Patch* p : receiver->m_Patches) *reflectedPower += Orv_UnsentPower(p);
  std::map<std::tuple<float, float>, float> exitance;
  for (ORV_Vertex* v : receiver->m_Surfaces[0]->m_Vertices)
    exitance[{std::round(v->m_Position.x * 1000.0f), std::round(v->m_Position.y * 1000.0f)}] = v->m_Exitance.r;
  return exitance;
}

// Receiver 0.5 wide under an emitter 6 wide: its light is nearly even, so
// every tessellation must show the same exitance at the receiver's corners
// (without the reciprocal form factor 4x shows a quarter, 16x a sixteenth).
TEST(SolverEnergy, ReceiverTessellationDoesNotChangeItsExitance) {
  double power1 = 0.0;
  const auto one = ShootPlates(6, 1, 6.0f, 0.5f, &power1);
  for (int cells : {2, 4}) {
    double power = 0.0;
    const auto fine = ShootPlates(6, cells, 6.0f, 0.5f, &power);
    EXPECT_NEAR(power / power1, 1.0, 0.01) << cells * cells << "x";
    for (const auto& [position, value] : one) {
      ASSERT_TRUE(fine.count(position));
      EXPECT_NEAR(fine.at(position) / value, 1.0, 0.02) << cells * cells << "x";
    }
  }
}

// A small emitter over a receiver 2 wide: splitting the emitter changes
// nothing the receiver shows.
TEST(SolverEnergy, EmitterTessellationDoesNotChangeTheExitance) {
  double power1 = 0.0;
  const auto one = ShootPlates(1, 4, 0.25f, 2.0f, &power1);
  for (int cells : {2, 4}) {
    double power = 0.0;
    const auto fine = ShootPlates(cells, 4, 0.25f, 2.0f, &power);
    EXPECT_NEAR(power / power1, 1.0, 0.02) << cells * cells << "x";
    ASSERT_EQ(fine.size(), one.size());
    for (const auto& [position, value] : one) EXPECT_NEAR(fine.at(position) / value, 1.0, 0.03) << cells * cells << "x";
  }
}

// Two unit plates one unit apart, an emitter over a receiver: the power the
// receiver reflects gives its mean factor, the closed form 0.1998, and each
// receiver vertex shows its own point's factor, however either plate is cut
// (a one-patch emitter shooting from its centre gave +14%).
TEST(SolverEnergy, FacingUnitPlatesMatchTheClosedFormHoweverEitherIsCut) {
  const double mean = orv_hemi_test::OpposedRectanglesFactor(1.0, 1.0, 1.0);
  ASSERT_NEAR(mean, 0.1998, 0.0001);
  for (int emitterCells : {1, 4, 12})
    for (int receiverCells : {1, 4, 12}) {
      SCOPED_TRACE(testing::Message() << emitterCells << " x " << emitterCells << " over " << receiverCells << " x "
                                      << receiverCells);
      double power = 0.0;
      float rho = 0.0f;
      const auto exitance = ShootPlates(emitterCells, receiverCells, 1.0f, 1.0f, &power, &rho);
      // White light over three channels.
      EXPECT_NEAR(power / (3.0 * rho), mean, 0.002 * mean);
      for (const auto& [position, value] : exitance) {
        const double x = std::get<0>(position) / 1000.0, y = std::get<1>(position) / 1000.0;
        const double expected = orv_hemi_test::ParallelRectangleFactor(-0.5 - x, 0.5 - x, -0.5 - y, 0.5 - y, 1.0);
        EXPECT_NEAR(value, expected, 0.002 * expected) << x << ", " << y;
      }
    }
}

}  // namespace
