// The converged solution of a closed box whose every wall emits E and
// reflects rho, against the closed form E / (1 - rho) (every point of a
// closed, uniform enclosure receives the same light).
//
// Patches shoot from their centres, so the light an element right at a
// box edge receives from the neighbouring wall is a midpoint sample of a
// steep function. That error depends on the ratio of the neighbouring
// patch's size to the receiving element's, not on the absolute size, so it
// does not fall as the mesh is refined. Measured (worst vertex, exitance
// plus ambient, over expected; the same at hemicube resolution 320 and 1000):
//   every wall 1 / 2 / 3 / 4 cells:      +-0.6%, +-0.8%, -9.4% .. +4.8%,
//                                        -2.7% .. +2.7%
//   every wall 8 / 16 / 32 cells:        -3.7% .. +1.7%, -4.0% .. +1.7%,
//                                        -4.4% .. +1.9%
//   1 and 2 cells alternating:           -4.9% .. +7.3%
//   2 and 4, 4 and 8, 8 and 16 alternating: -21% .. +9%, -22% .. +8%,
//                                        -22% .. +8%
//   3, 5, 4, 6, 7, 3:                    -41% .. +10%
// (odd counts put a lone 45-degree triangle in some wall corners). The light
// is only shifted near the edges, never lost: each wall's area-weighted mean
// matches the closed form within 0.4% for every mesh. Hence: the mean per
// wall on an uneven mesh, the pointwise bound on even ones.

#include <gtest/gtest.h>

#include <cmath>

#include "environment/ORV_Element.h"
#include "foundation/ORV_PackedColor.h"
#include "platform/Orv_Rand.h"
#include "tests/modules/SolverTestScene.h"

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
    Orv_SRand(420);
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
    EXPECT_NEAR(sum.r, 1.0f, 0.01f) << wall->m_Name.GetText();
    EXPECT_NEAR(sum.g, 1.0f, 0.01f) << wall->m_Name.GetText();
    EXPECT_NEAR(sum.b, 1.0f, 0.01f) << wall->m_Name.GetText();
  }
  boxSum *= static_cast<float>(1.0 / boxArea);
  EXPECT_NEAR(boxSum.r, 1.0f, 0.005f);
  EXPECT_NEAR(boxSum.g, 1.0f, 0.005f);
  EXPECT_NEAR(boxSum.b, 1.0f, 0.005f);
}

// Pointwise, on walls of even cell counts: 2% holds only at 2 cells a wall,
// where every element touches a box edge alike and the errors even out; from
// 4 cells on the edge error settles near 3 to 4%.
TEST(SolverClosedBox, EvenlyMeshedBoxMatchesTheClosedFormPointwise) {
  const struct {
    int cells;
    float tolerance;
  } cases[] = {{2, 0.02f}, {4, 0.03f}};
  for (const auto& c : cases) {
    const int cells[6] = {c.cells, c.cells, c.cells, c.cells, c.cells, c.cells};
    EmittingBox box(cells, 0.5f, 0.01f);
    for (ORV_Instance* wall : box.walls)
      for (ORV_Vertex* v : wall->m_Surfaces[0]->m_Vertices) {
        const ORV_Color3 ratio = box.Ratio(v);
        EXPECT_NEAR(ratio.r, 1.0f, c.tolerance) << wall->m_Name.GetText() << ", " << c.cells << " cells";
        EXPECT_NEAR(ratio.g, 1.0f, c.tolerance) << wall->m_Name.GetText() << ", " << c.cells << " cells";
        EXPECT_NEAR(ratio.b, 1.0f, c.tolerance) << wall->m_Name.GetText() << ", " << c.cells << " cells";
      }
  }
}

}  // namespace
