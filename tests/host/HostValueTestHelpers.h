#pragma once
// Shared check for the host value tests: componentwise closeness of points.

#include <gtest/gtest.h>

#include "host/Point3.h"

inline void ExpectNear(const Point3& expected, const Point3& actual, float tol = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}
