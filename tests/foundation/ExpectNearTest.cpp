// The tests' closeness check: what passes, what fails and what a failure says.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "foundation/ORV_Color3.h"
#include "foundation/ORV_Vector3.h"
#include "host/Color.h"
#include "host/Point3.h"
#include "tests/support/ExpectNear.h"

namespace {

struct ScalarCase {
  double actual, expected, tolerance;
  bool holds;
};

// A difference equal to the tolerance still holds; 1.25 and 0.25 are exact in binary, so rounding
// cannot blur that edge. Equal infinities must pass although their difference is NaN, and NaN
// matches nothing, not even itself.
TEST(ExpectNear, AScalarHoldsWithinTheToleranceAndFailsBeyondIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const ScalarCase cases[] = {
      {1.0, 1.0, 0.0, true},   {1.0, 1.25, 0.25, true}, {1.25, 1.0, 0.25, true}, {1.0, 1.26, 0.25, false},
      {-1.0, 1.0, 1.0, false}, {nan, 1.0, 1.0, false},  {1.0, nan, 1.0, false},  {nan, nan, 1.0, false},
      {inf, inf, 0.0, true},   {inf, -inf, 1.0, false}, {inf, 1.0, 1e30, false},
  };
  for (const ScalarCase& c : cases)
    EXPECT_EQ(bool(ExpectNear(c.actual, c.expected, c.tolerance)), c.holds)
        << c.actual << " against " << c.expected << " within " << c.tolerance;
}

// The numbers are exact in binary, so the whole message can be compared as text.
TEST(ExpectNear, AFailureNamesActualExpectedDifferenceAndTolerance) {
  const ::testing::AssertionResult r = ExpectNear(2.5, 2.0, 0.125);
  ASSERT_FALSE(r);
  EXPECT_EQ(std::string(r.message()), "actual 2.5, expected 2, difference 0.5, tolerance 0.125");
}

TEST(ExpectNear, EveryComponentOfAVectorCountsAndEachFailingOneIsNamed) {
  EXPECT_TRUE(ExpectNear(ORV_Vector3(1, 2, 3), ORV_Vector3(1.001f, 1.999f, 3), 0.01));
  // Moves one component at a time out of tolerance, so a check that ignored any axis would fail
  // here.
  for (int k = 0; k < 3; ++k) {
    ORV_Vector3 off(1, 2, 3);
    (k == 0 ? off.x : k == 1 ? off.y : off.z) += 0.5f;
    const ::testing::AssertionResult r = ExpectNear(off, ORV_Vector3(1, 2, 3), 0.01);
    ASSERT_FALSE(r) << k;
    // Indexing the literal picks the axis letter, so for k = 1 the message must begin with "y: ".
    EXPECT_EQ(std::string(r.message()).substr(0, 3), std::string(1, "xyz"[k]) + ": ") << r.message();
  }
  // With two components off, the message must name both and leave out x, which matches.
  const ::testing::AssertionResult both = ExpectNear(Point3(0, 5, 9), Point3(0, 0, 0), 1.0);
  ASSERT_FALSE(both);
  EXPECT_NE(std::string(both.message()).find("y: actual 5"), std::string::npos) << both.message();
  EXPECT_NE(std::string(both.message()).find("z: actual 9"), std::string::npos) << both.message();
  EXPECT_EQ(std::string(both.message()).find("x:"), std::string::npos) << both.message();
}

TEST(ExpectNear, ColoursOfTheEngineAndOfTheHostCompareChannelByChannel) {
  EXPECT_TRUE(ExpectNear(ORV_Color3(0.5f, 0.25f, 1.0f), ORV_Color3(0.5f, 0.25f, 1.0f), 0.0));
  EXPECT_FALSE(ExpectNear(ORV_Color3(0.5f, 0.25f, 1.0f), ORV_Color3(0.5f, 0.25f, 1.1f), 0.05));
  // Only green differs, by 0.5 against a tolerance of 0.25, so it alone appears, under its channel
  // letter instead of an axis letter.
  const ::testing::AssertionResult r = ExpectNear(Color(0.5f, 0.75f, 1.0f), Color(0.5f, 0.25f, 1.0f), 0.25);
  ASSERT_FALSE(r);
  EXPECT_EQ(std::string(r.message()), "g: actual 0.75, expected 0.25, difference 0.5, tolerance 0.25");
}

}  // namespace
