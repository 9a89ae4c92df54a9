// Delta form factors and whole-hemicube form factors against closed forms.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/Orv_Pi.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "modules/Orv_DeltaFormFactors.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "tests/modules/HemicubeTestUtil.h"

using orv_hemi_test::Triangle;

namespace {

double HemicubeSum(const ORV_HemicubeDistribution& w) {
  const int h = w.GetHalfRes();
  double top = 0.0, side = 0.0;
  for (int i = 0; i < h * h; ++i) {
    top += w.GetTopTable()[i];
    side += w.GetSideTable()[i];
  }
  // Four quadrants of the top face, four side faces of two halves each.
  return 4.0 * top + 8.0 * side;
}

// The form factor from a differential area at centre with the given normal
// to the triangles, all drawn as element 0.
double ShapeFactor(ORV_HemicubeDistribution& w, const std::vector<Triangle>& tris,
                   const ORV_Vector3& normal = {0.0f, 0.0f, 1.0f}, const ORV_Vector3& centre = {0.0f, 0.0f, 0.0f}) {
  EXPECT_TRUE(w.ResizeFactors(1));
  EXPECT_TRUE(w.SetupFrame(centre, normal));
  for (int face = 0; face < 5; ++face) {
    w.SetupFace(face);
    w.ClearFace();
    for (const Triangle& t : tris) w.DrawTriangle(t.a, t.b, t.c, 0);
    w.AddFaceFactors(face);
  }
  return w.GetFactors()[0];
}

struct Worker {
  explicit Worker(int resolution) {
    w.SetResolution(resolution);
    EXPECT_TRUE(w.Init(nullptr));
  }
  ORV_HemicubeDistribution w;
};

}  // namespace

TEST(DeltaFormFactors, WholeHemicubeSumsToOne) {
  for (int res : {50, 100, 320, 1000}) {
    SCOPED_TRACE(res);
    Worker k(res);
    EXPECT_NEAR(HemicubeSum(k.w), 1.0, res >= 320 ? 0.002 : 0.01);
  }
}

TEST(DeltaFormFactors, CornerAndCentreEntries) {
  const int h = 4;
  std::vector<float> top(h * h), side(h * h);
  Orv_FillDeltaFormFactors(top.data(), side.data(), h);
  // Outer corner (index 0) is the smallest top entry, next to the centre the largest.
  const auto at = [](int i, int j) { return i * h + j; };
  const float y0 = (h - 0.5f) / h, yc = 0.5f / h;
  const float dCorner = 2.0f * y0 * y0 + 1.0f, dCentre = 2.0f * yc * yc + 1.0f;
  EXPECT_FLOAT_EQ(top[at(0, 0)], 1.0f / (dCorner * dCorner * h * h * ORV_PI));
  EXPECT_FLOAT_EQ(top[at(h - 1, h - 1)], 1.0f / (dCentre * dCentre * h * h * ORV_PI));
  // The side table carries the height above the tangent plane: row 0 is the
  // edge shared with the top face, so it holds the side face's largest row.
  EXPECT_FLOAT_EQ(side[at(0, 0)], y0 * top[at(0, 0)]);
  EXPECT_GT(side[at(0, h - 1)], side[at(h - 1, h - 1)]);
}

TEST(DeltaFormFactors, FoldingMirrorsAboutTheCentreLine) {
  const int h = 5;
  for (int i = 0; i < 2 * h; ++i) {
    const int folded = Orv_FoldHemicubeIndex(i, h);
    EXPECT_EQ(folded, i < h ? i : 2 * h - 1 - i) << i;
  }
}

struct ShapeCase {
  const char* name;
  bool disc;
  float size;  // half-side or radius
  float height;
};

class CoaxialFormFactor : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CoaxialFormFactor, MatchesClosedFormAt320) {
  const ShapeCase& c = GetParam();
  Orv_SRand(ORV_RENDER_SEED);
  Worker k(320);
  const auto tris = c.disc ? orv_hemi_test::Disc(c.size, c.height, 256)
                           : orv_hemi_test::Rectangle(-c.size, c.size, -c.size, c.size, c.height);
  const double exact =
      c.disc ? orv_hemi_test::DiscFactor(c.size, c.height) : orv_hemi_test::SquareFactor(c.size, c.height);
  for (int shot = 0; shot < 4; ++shot) {  // several random turns of the cube
    SCOPED_TRACE(shot);
    EXPECT_NEAR(ShapeFactor(k.w, tris), exact, 0.02 * exact);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CoaxialFormFactor,
    ::testing::Values(ShapeCase{"SquareNear", false, 1.0f, 0.25f}, ShapeCase{"SquareUnit", false, 1.0f, 1.0f},
                      ShapeCase{"SquareFar", false, 1.0f, 4.0f}, ShapeCase{"DiscNear", true, 1.0f, 0.5f},
                      ShapeCase{"DiscUnit", true, 1.0f, 1.0f}, ShapeCase{"DiscFar", true, 1.0f, 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoaxialFormFactor, ConvergesAsTheResolutionGrows) {
  const auto tris = orv_hemi_test::Disc(1.0f, 2.0f, 256);
  const double exact = orv_hemi_test::DiscFactor(1.0, 2.0);
  double previous = 1.0;
  for (int res : {50, 200, 800}) {
    SCOPED_TRACE(res);
    Orv_SRand(ORV_RENDER_SEED);
    Worker k(res);
    double error = 0.0;
    const int shots = 8;
    for (int shot = 0; shot < shots; ++shot) error += std::fabs(ShapeFactor(k.w, tris) - exact) / exact;
    error /= shots;
    EXPECT_LT(error, previous);
    previous = error;
  }
  EXPECT_LT(previous, 0.001);
}

TEST(CoaxialFormFactor, StraddlingTopAndSideFacesSumsAcrossFaces) {
  // A strip from x = 0.5 to 3 at height 1 crosses the top face's edge at x = 1.
  Orv_SRand(ORV_RENDER_SEED);
  Worker k(320);
  const double exact =
      2.0 * (orv_hemi_test::CornerRectangleFactor(3.0, 1.0, 1.0) - orv_hemi_test::CornerRectangleFactor(0.5, 1.0, 1.0));
  EXPECT_NEAR(ShapeFactor(k.w, orv_hemi_test::Rectangle(0.5f, 3.0f, -1.0f, 1.0f, 1.0f)), exact, 0.02 * exact);
}

TEST(HemicubeFrame, ShortNormalIsNormalisedBeforeItBecomesTheAxis) {
  Orv_SRand(ORV_RENDER_SEED);
  Worker k(320);
  const auto tris = orv_hemi_test::Disc(1.0f, 1.0f, 256);
  // A blend of corner normals on a curved surface is shorter than 1.
  const double f = ShapeFactor(k.w, tris, ORV_Vector3(0.0f, 0.0f, 0.6f));
  EXPECT_NEAR(f, orv_hemi_test::DiscFactor(1.0, 1.0), 0.01);
  const ORV_Vector3 u = k.w.GetU(), v = k.w.GetV(), n = k.w.GetN();
  for (const ORV_Vector3& axis : {u, v, n}) EXPECT_NEAR(axis.Magnitude(), 1.0f, 1e-5f);
  EXPECT_NEAR(u % v, 0.0f, 1e-5f);
  EXPECT_NEAR(u % n, 0.0f, 1e-5f);
  EXPECT_NEAR(v % n, 0.0f, 1e-5f);
  EXPECT_NEAR(n.z, 1.0f, 1e-6f);
}

TEST(HemicubeFrame, TurnsFromShotToShotAndRepeatsAfterReseeding) {
  Worker k(100);
  const ORV_Vector3 normal(0.3f, -0.2f, 0.9f);
  Orv_SRand(ORV_RENDER_SEED);
  ASSERT_TRUE(k.w.SetupFrame(ORV_Vector3(0, 0, 0), normal));
  const ORV_Vector3 first = k.w.GetU();
  ASSERT_TRUE(k.w.SetupFrame(ORV_Vector3(0, 0, 0), normal));
  EXPECT_GT((k.w.GetU() - first).Magnitude(), 1e-3f);
  Orv_SRand(ORV_RENDER_SEED);
  ASSERT_TRUE(k.w.SetupFrame(ORV_Vector3(0, 0, 0), normal));
  EXPECT_EQ(k.w.GetU(), first);
  // The turn draws three numbers: z, then y, then x of the random vector.
  Orv_SRand(ORV_RENDER_SEED);
  ORV_Vector3 r;
  r.z = 2.0f * Orv_Rand() / static_cast<float>(ORV_RAND_MAX) - 1.0f;
  r.y = 2.0f * Orv_Rand() / static_cast<float>(ORV_RAND_MAX) - 1.0f;
  r.x = 2.0f * Orv_Rand() / static_cast<float>(ORV_RAND_MAX) - 1.0f;
  const ORV_Vector3 expected = (normal.Normalized() ^ r).Normalized();
  EXPECT_NEAR((first - expected).Magnitude(), 0.0f, 1e-6f);
}

TEST(HemicubeFrame, ZeroNormalIsRefused) {
  Worker k(100);
  EXPECT_FALSE(k.w.SetupFrame(ORV_Vector3(0, 0, 0), ORV_Vector3(0, 0, 0)));
}
