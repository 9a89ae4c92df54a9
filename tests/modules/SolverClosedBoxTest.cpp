// The converged solution of a closed box whose every wall emits E and
// reflects rho, against the closed form E / (1 - rho) (every point of a
// closed, uniform enclosure receives the same light).
//
// A vertex takes the closed-form factor from its own point to each shooting
// triangle, so the light next to a box edge does not depend on how large the
// neighbouring wall's patches are. Measured (worst vertex, exitance plus
// ambient, over expected, solved to 0.1% unsent):
//   every wall 1 / 2 / 4 / 8 cells:      +0.01% .. +0.06%, -0.01% .. +0.06%,
//                                        -0.03% .. +0.03%, -0.04% .. +0.03%
//   1, 8, 2, 7, 3, 5 and 8, 1, 6, 2, 4, 3: -0.08% .. +0.03%, -0.05% .. +0.03%
//   3, 5, 4, 6, 7, 3:                    -0.05% .. +0.04%
// (they were -41% .. +10% with patches shooting from their centres).

#include <gtest/gtest.h>

#include <cmath>

#include "environment/ORV_Element.h"
#include "foundation/ORV_PackedColor.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "tests/support/SolverTestScene.h"

namespace {

using namespace orv_solver_test;

const ORV_Color3 kEmission(1.0f, 2.0f, 0.5f);

// A box of the given cells a wall, every patch emitting kEmission and
// reflecting rho, solved until stop of the energy is left unsent.
struct EmittingBox {
  EmittingBox(const int cells[6], float rho, float stop) {
    walls = BuildBox(scene.Env(), cells, rho);
    for (ORV_Instance* wall : walls) {
      Emit(wall, kEmission);
      // The interreflection factor of the ambient term comes from the
      // patches' reflectance.
      for (ORV_Patch* p : wall->m_Patches) p->m_Reflectance = Orv_PackColor(ORV_Color3(rho, rho, rho));
    }
    EXPECT_TRUE(scene.Open());
    scene.system.m_MaxSteps = 100000;
    scene.system.m_StopConvergence = stop;
    Orv_SRand(ORV_RENDER_SEED);
    scene.solver.Run();
    EXPECT_LT(scene.system.m_Convergence, stop);
    expected = kEmission * (1.0f / (1.0f - EffectiveReflectance(walls[0])));
  }

  // A vertex's exitance with the ambient estimate of the light not yet
  // shot, over the closed form.
  ORV_Color3 Ratio(const ORV_Vertex* v) const {
    const ORV_Color3 c = v->m_Exitance + scene.system.GetEnvironment()->m_Ambient;
    return ORV_Color3(c.r / expected.r, c.g / expected.g, c.b / expected.b);
  }

  SolverScene scene;
  std::vector<ORV_Instance*> walls;
  ORV_Color3 expected;
};

TEST(SolverClosedBox, EachWallOfAnUnevenlyMeshedBoxMatchesTheClosedFormOnAverage) {
  const int cells[6] = {3, 5, 4, 6, 7, 3};
  EmittingBox box(cells, 0.5f, 0.05f);
  ORV_Color3 boxSum;
  double boxArea = 0.0;
  for (ORV_Instance* wall : box.walls) {
    ORV_Color3 sum;
    double area = 0.0;
    for (ORV_Patch* p : wall->m_Patches)
      for (ORV_Element* e : p->m_Elements) {
        for (ORV_Vertex* v : e->m_Vertex) sum += box.Ratio(v) * (e->m_Area / 3.0f);
        area += e->m_Area;
      }
    boxSum += sum;
    boxArea += area;
    sum *= static_cast<float>(1.0 / area);
    EXPECT_NEAR(sum.r, 1.0f, 0.005f) << wall->m_Name.GetText();
    EXPECT_NEAR(sum.g, 1.0f, 0.005f) << wall->m_Name.GetText();
    EXPECT_NEAR(sum.b, 1.0f, 0.005f) << wall->m_Name.GetText();
  }
  boxSum *= static_cast<float>(1.0 / boxArea);
  EXPECT_NEAR(boxSum.r, 1.0f, 0.005f);
  EXPECT_NEAR(boxSum.g, 1.0f, 0.005f);
  EXPECT_NEAR(boxSum.b, 1.0f, 0.005f);
}

// Pointwise, on walls of even and of uneven cell counts, large patches
// beside small ones. Solved to 1% unsent, the ambient estimate of the rest
// is good to about 0.6%.
TEST(SolverClosedBox, EveryVertexMatchesTheClosedFormHoweverTheWallsAreCut) {
  const int cases[][6] = {{2, 2, 2, 2, 2, 2}, {4, 4, 4, 4, 4, 4}, {1, 8, 2, 7, 3, 5}, {8, 1, 6, 2, 4, 3}};
  for (const auto& cells : cases) {
    EmittingBox box(cells, 0.5f, 0.01f);
    for (ORV_Instance* wall : box.walls)
      for (ORV_Vertex* v : wall->m_Surfaces[0]->m_Vertices) {
        const ORV_Color3 ratio = box.Ratio(v);
        SCOPED_TRACE(testing::Message() << wall->m_Name.GetText() << ", cells " << cells[0] << cells[1] << cells[2]
                                        << cells[3] << cells[4] << cells[5]);
        EXPECT_NEAR(ratio.r, 1.0f, 0.01f);
        EXPECT_NEAR(ratio.g, 1.0f, 0.01f);
        EXPECT_NEAR(ratio.b, 1.0f, 0.01f);
      }
  }
}

// The rendered value just inside a corner of the box, on the one-cell
// ceiling beside eight-cell walls: where two neighbouring walls shoot at a
// grazing angle from close by.
TEST(SolverClosedBox, APointJustInsideACornerGetsTheClosedForm) {
  const int cells[6] = {1, 8, 2, 7, 3, 5};
  EmittingBox box(cells, 0.5f, 0.01f);
  box.scene.system.m_UseAmbience = true;
  box.scene.system.m_UseGamma = false;
  box.scene.system.m_NormalizeOutput = false;
  int corners = 0;
  for (ORV_Patch* p : box.walls[0]->m_Patches)
    for (int k = 0; k < 3; ++k) {
      const ORV_Vector3& corner = p->m_Vertex[k]->m_Position;
      if (std::fabs(corner.x) < 0.99f || std::fabs(corner.y) < 0.99f) continue;
      ORV_Vector3 bc(0.0005f, 0.0005f, 0.0005f);
      bc[k] = 0.999f;
      const ORV_Color3 c = p->GetSmoothRadiance(bc);
      EXPECT_NEAR(c.r / box.expected.r, 1.0f, 0.01f) << corner.x << ", " << corner.y;
      EXPECT_NEAR(c.g / box.expected.g, 1.0f, 0.01f) << corner.x << ", " << corner.y;
      ++corners;
    }
  EXPECT_EQ(corners, 6);  // two triangles: each holds two of the four corners, and one holds three
}

}  // namespace
