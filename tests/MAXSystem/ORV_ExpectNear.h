/*
 * Compares x, y and z separately with EXPECT_NEAR, so a mismatch shows which axis is off and the
 * calling test still goes on.
 */
#pragma once
// Component-wise near comparisons of host points and engine vectors.

#include <gtest/gtest.h>

#include "foundation/ORV_Vector3.h"
#include "host/Point3.h"

inline void Orv_ExpectNear(const Point3& a, const Point3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

inline void Orv_ExpectNear(const ORV_Vector3& a, const ORV_Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
