// Closed-form factors to polygons against the classic configuration factors.

#include <gtest/gtest.h>

#include <cmath>

#include "modules/Orv_PolygonFormFactor.h"
#include "tests/modules/HemicubeTestUtil.h"

namespace {

const ORV_Vector3 kUp(0.0f, 0.0f, 1.0f);

// The factor from the origin, facing normal, to a rectangle as two
// triangles shining on the side front points to.
double RectangleFactor(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c, const ORV_Vector3& d,
                       const ORV_Vector3& front, const ORV_Vector3& normal = kUp) {
  const ORV_Vector3 first[3] = {a, b, c}, second[3] = {a, c, d};
  const ORV_Vector3 origin(0.0f, 0.0f, 0.0f);
  return Orv_PointPolygonFactor(origin, normal, first, 3, front) +
         Orv_PointPolygonFactor(origin, normal, second, 3, front);
}

// From a differential area at the origin facing +z to the rectangle x = a,
// 0 <= y <= b, 0 <= z <= c, perpendicular to it.
double PerpendicularRectangleFactor(double a, double b, double c) {
  const double s = std::sqrt(a * a + c * c);
  return (std::atan(b / a) - a / s * std::atan(b / s)) / (2.0 * M_PI);
}

}  // namespace

TEST(PointPolygonFactor, ParallelRectanglesMatchTheClosedForm) {
  const struct {
    float x0, x1, y0, y1, h;
  } cases[] = {{-1, 1, -1, 1, 1},
               {0.5f, 3, -1, 1, 1},
               {2, 3, 2, 3, 0.5f},
               {-0.05f, 0.05f, -0.05f, 0.05f, 3},
               {-50, 50, -50, 50, 0.01f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << " " << c.x1 << " " << c.y0 << " " << c.y1 << " at " << c.h);
    const double f = RectangleFactor({c.x0, c.y0, c.h}, {c.x1, c.y0, c.h}, {c.x1, c.y1, c.h}, {c.x0, c.y1, c.h}, -kUp);
    const double expected = orv_hemi_test::ParallelRectangleFactor(c.x0, c.x1, c.y0, c.y1, c.h);
    EXPECT_NEAR(f, expected, 1e-6 + 1e-5 * expected);
  }
}

TEST(PointPolygonFactor, OnlyThePartAboveTheTangentPlaneCounts) {
  // A wall at x = 1 from z = -1 to 2: the half below the plane is cut away.
  const ORV_Vector3 side(1.0f, 0.0f, 0.0f);
  const double f = RectangleFactor({1, -1, -1}, {1, 1, -1}, {1, 1, 2}, {1, -1, 2}, -side);
  EXPECT_NEAR(f, 2.0 * PerpendicularRectangleFactor(1.0, 1.0, 2.0), 1e-6);
  // Wholly below, and in the plane itself: nothing.
  EXPECT_EQ(RectangleFactor({-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, kUp), 0.0);
  EXPECT_EQ(RectangleFactor({1, -1, 0}, {3, -1, 0}, {3, 1, 0}, {1, 1, 0}, kUp), 0.0);
  // The same wall seen by a tilted normal is read in that normal's frame.
  EXPECT_NEAR(RectangleFactor({1, -1, -1}, {1, 1, -1}, {1, 1, 2}, {1, -1, 2}, -side, side),
              orv_hemi_test::ParallelRectangleFactor(-1, 1, -1, 2, 1), 1e-6);
}

TEST(PointPolygonFactor, APolygonShinesOnlyOnItsFrontSide) {
  const ORV_Vector3 a(-1, -1, 1), b(1, -1, 1), c(1, 1, 1), d(-1, 1, 1);
  EXPECT_GT(RectangleFactor(a, b, c, d, -kUp), 0.5);
  EXPECT_EQ(RectangleFactor(a, b, c, d, kUp), 0.0);
}

TEST(PointPolygonFactor, DegenerateInputGivesNothing) {
  const ORV_Vector3 corners[3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  const ORV_Vector3 origin(0.0f, 0.0f, 0.0f);
  EXPECT_EQ(Orv_PointPolygonFactor(origin, kUp, corners, 2, -kUp), 0.0);
  EXPECT_EQ(Orv_PointPolygonFactor(origin, kUp, corners, ORV_POLYGONFACTOR_MAXCORNERS + 1, -kUp), 0.0);
  const ORV_Vector3 line[3] = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}};
  EXPECT_EQ(Orv_PointPolygonFactor(origin, kUp, line, 3, -kUp), 0.0);
}

TEST(TriangleMeanFactor, OpposedAndPerpendicularSquaresMatchTheClosedForms) {
  // Two unit squares sharing an edge at a right angle (their closed form is
  // 0.20004): the limit taken at the shared edge keeps the rule good at one
  // division. Two one apart, face to face.
  const ORV_Vector3 top[2][3] = {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, {{0, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
  const ORV_Vector3 wall[2][3] = {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, {{0, 0, 0}, {1, 0, 1}, {0, 0, 1}}};
  const ORV_Vector3 floor[2][3] = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  const auto mean = [](const ORV_Vector3(&receiver)[2][3], const ORV_Vector3& normal, const ORV_Vector3(&source)[2][3],
                       const ORV_Vector3& front, int divisions) {
    double sum = 0.0;
    for (const auto& r : receiver)
      for (const auto& s : source)
        sum += 0.5 * Orv_TriangleMeanFactor(r[0], r[1], r[2], normal, divisions, s, 3, front);
    return sum;
  };
  for (int divisions : {1, 3, ORV_TRIANGLEFACTOR_MAXDIVISIONS}) {
    SCOPED_TRACE(divisions);
    EXPECT_NEAR(mean(wall, ORV_Vector3(0, 1, 0), floor, kUp, divisions), 0.200044, 1e-3);
    // Opposite squares as close as they are wide need divisions (one is 1.7% high).
    if (divisions > 1) {
      EXPECT_NEAR(mean(floor, kUp, top, -kUp, divisions), orv_hemi_test::OpposedRectanglesFactor(1, 1, 1), 2e-4);
    }
  }
}
