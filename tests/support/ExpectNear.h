#pragma once
// The tests' one closeness check: ExpectNear(actual, expected, tolerance) holds
// when every component differs by at most the tolerance, and is used as
// EXPECT_TRUE(ExpectNear(...)). It takes scalars and any type with x, y, z
// (points, vectors) or r, g, b (colours), of the engine or of the host. A
// failure names the component, the actual and expected values, their
// difference and the tolerance.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

inline ::testing::AssertionResult ExpectNear(double actual, double expected, double tolerance,
                                             const char* component = nullptr) {
  const double difference = std::fabs(actual - expected);
  if (actual == expected || difference <= tolerance) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (component) failure << component << ": ";
  return failure << "actual " << actual << ", expected " << expected << ", difference " << difference << ", tolerance "
                 << tolerance;
}

template <class V>
concept HasXYZ = requires(const V& v) {
  v.x;
  v.y;
  v.z;
};

template <class C>
concept HasRGB = requires(const C& c) {
  c.r;
  c.g;
  c.b;
};

namespace orv_near {

struct Component {
  const char* name;
  double actual, expected;
};

// Every component checked, every failing one named.
inline ::testing::AssertionResult Components(std::initializer_list<Component> components, double tolerance) {
  std::string failures;
  for (const Component& c : components) {
    const ::testing::AssertionResult check = ExpectNear(c.actual, c.expected, tolerance, c.name);
    if (!check) failures += (failures.empty() ? "" : "; ") + std::string(check.message());
  }
  if (failures.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << failures;
}

}  // namespace orv_near

template <HasXYZ V>
::testing::AssertionResult ExpectNear(const V& actual, const V& expected, double tolerance) {
  return orv_near::Components({{"x", actual.x, expected.x}, {"y", actual.y, expected.y}, {"z", actual.z, expected.z}},
                              tolerance);
}

template <HasRGB C>
::testing::AssertionResult ExpectNear(const C& actual, const C& expected, double tolerance) {
  return orv_near::Components({{"r", actual.r, expected.r}, {"g", actual.g, expected.g}, {"b", actual.b, expected.b}},
                              tolerance);
}
