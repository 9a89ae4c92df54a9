#pragma once
// Test helper: channel-wise EXPECT_NEAR for any colour type with r, g, b
// (ORV_Color3 and the host's Color).

#include <gtest/gtest.h>

template <class C>
void ExpectColorNear(const C& actual, const C& expected, float tol) {
  EXPECT_NEAR(actual.r, expected.r, tol);
  EXPECT_NEAR(actual.g, expected.g, tol);
  EXPECT_NEAR(actual.b, expected.b, tol);
}
