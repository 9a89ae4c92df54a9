// The host's BaryCoords and point helpers.

#include <gtest/gtest.h>

#include "host/Point3.h"
#include "tests/support/ExpectNear.h"

namespace {

// Builds each point from known weights that sum to one and expects the same weights back. Weights
// of -0.5, 1 and 0.5 give (3, 3, 3.5), outside the triangle, and the negative weight must come
// back unclamped.
TEST(HostBaryCoordsTest, CornersCentreEdgeAndOutside) {
  Point3 a(1, 0, 2), b(3, 1, 2), c(1, 4, 5);
  struct Case {
    Point3 weights;
  } cases[] = {{{1, 0, 0}},       {{0, 1, 0}},        {{0, 0, 1}},          {{1 / 3.0f, 1 / 3.0f, 1 / 3.0f}},
               {{0.5f, 0.5f, 0}}, {{-0.5f, 1, 0.5f}}, {{0.2f, -0.4f, 1.2f}}};
  for (const Case& k : cases) {
    const Point3& w = k.weights;
    Point3 p = a * w.x + b * w.y + c * w.z;
    EXPECT_TRUE(ExpectNear(BaryCoords(a, b, c, p), w, 1e-5f));
  }
}

TEST(HostBaryCoordsTest, PointOffThePlaneProjectsOntoIt) {
  Point3 a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
  // The height of 7 has no effect. In the plane, b and c each weigh 0.5 / 2 = 0.25, which leaves
  // 0.5 for a.
  EXPECT_TRUE(ExpectNear(BaryCoords(a, b, c, {0.5f, 0.5f, 7}), {0.5f, 0.25f, 0.25f}, 1e-5f));
}

// The corners lie on one line, so there is no area to divide by. Equal thirds come back even
// though the point is the second corner.
TEST(HostBaryCoordsTest, DegenerateTriangleGivesThirds) {
  Point3 r = BaryCoords({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {1, 1, 1});
  EXPECT_TRUE(ExpectNear(r, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f}, 1e-5f));
}

TEST(HostPoint3Test, HelpersAndOperators) {
  Point3 x(1, 0, 0), y(0, 1, 0);
  EXPECT_EQ(Point3(0, 0, 1), CrossProd(x, y));
  EXPECT_EQ(0.0f, DotProd(x, y));
  // A zero vector stays zero and is not divided by its length.
  EXPECT_EQ(Point3(0, 0, 0), Normalize(Point3(0, 0, 0)));
  EXPECT_TRUE(ExpectNear(Normalize(Point3(3, 4, 0)), {0.6f, 0.8f, 0}, 1e-5f));
  EXPECT_FLOAT_EQ(5.0f, Length(Point3(3, 4, 0)));
  EXPECT_EQ(Point3(2, 0, 0), 2.0f * x);
  EXPECT_EQ(Point3(3, 8, 0), Point3(1, 2, 0) * Point3(3, 4, 5));
}

}  // namespace
