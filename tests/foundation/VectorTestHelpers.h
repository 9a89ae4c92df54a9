#pragma once
// Shared checks for the geometry tests: componentwise closeness of vectors and
// repeatable uniform random numbers from the engine's generator.

#include <gtest/gtest.h>

#include "foundation/ORV_Vector3.h"
#include "platform/Orv_Rand.h"

inline void ExpectNear(const ORV_Vector3& expected, const ORV_Vector3& actual, float tol = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

// A value in [lo, hi] from Orv_Rand; seed with Orv_SRand for a fixed sequence.
inline float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Orv_Rand()) / ORV_RAND_MAX; }
