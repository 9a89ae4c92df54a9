#pragma once
// ORV_Color3: a linear RGB triple of 32-bit floats (r, g, b in this order).
// Unbounded: the engine keeps energies, exitances and reflectances in it.
// A plain value type with componentwise arithmetic, trivially copyable, all
// hot operations inline.

#include <algorithm>
#include <type_traits>

class ORV_Color3 {
 public:
  float r = 0.0f, g = 0.0f, b = 0.0f;

  ORV_Color3() = default;
  ORV_Color3(float ar, float ag, float ab) : r(ar), g(ag), b(ab) {}

  void Set(float ar, float ag, float ab) {
    r = ar;
    g = ag;
    b = ab;
  }
  void Black() { r = g = b = 0.0f; }

  float& operator[](int i) { return i == 0 ? r : (i == 1 ? g : b); }
  float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : b); }

  ORV_Color3 operator+(const ORV_Color3& c) const { return {r + c.r, g + c.g, b + c.b}; }
  ORV_Color3 operator-(const ORV_Color3& c) const { return {r - c.r, g - c.g, b - c.b}; }
  ORV_Color3 operator-() const { return {-r, -g, -b}; }
  // Componentwise product and quotient (energy times reflectance, and back).
  ORV_Color3 operator*(const ORV_Color3& c) const { return {r * c.r, g * c.g, b * c.b}; }
  ORV_Color3 operator/(const ORV_Color3& c) const { return {r / c.r, g / c.g, b / c.b}; }
  ORV_Color3 operator*(float s) const { return {r * s, g * s, b * s}; }
  ORV_Color3 operator/(float s) const { return {r / s, g / s, b / s}; }

  ORV_Color3& operator+=(const ORV_Color3& c) {
    r += c.r;
    g += c.g;
    b += c.b;
    return *this;
  }
  ORV_Color3& operator-=(const ORV_Color3& c) {
    r -= c.r;
    g -= c.g;
    b -= c.b;
    return *this;
  }
  ORV_Color3& operator*=(const ORV_Color3& c) {
    r *= c.r;
    g *= c.g;
    b *= c.b;
    return *this;
  }
  ORV_Color3& operator/=(const ORV_Color3& c) {
    r /= c.r;
    g /= c.g;
    b /= c.b;
    return *this;
  }
  ORV_Color3& operator*=(float s) {
    r *= s;
    g *= s;
    b *= s;
    return *this;
  }
  ORV_Color3& operator/=(float s) {
    r /= s;
    g /= s;
    b /= s;
    return *this;
  }

  bool operator==(const ORV_Color3& c) const { return r == c.r && g == c.g && b == c.b; }
  bool operator!=(const ORV_Color3& c) const { return !(*this == c); }

  float Max() const { return std::max(r, std::max(g, b)); }
  float Min() const { return std::min(r, std::min(g, b)); }

  // Raises every non-zero component to the power 1/gamma (a negative gamma
  // gives the power 0); zero components stay 0 and gamma 0 changes nothing.
  // A negative component keeps its sign: -(|c|^(1/gamma)), so an out-of-gamut
  // energy never turns into NaN.
  void GammaCorrect(float gamma);

  // When the largest component exceeds 1, divides all three by it.
  void ColorNormalize() {
    const float m = Max();
    if (m > 1.0f) {
      r /= m;
      g /= m;
      b /= m;
    }
  }
};

inline ORV_Color3 operator*(float s, const ORV_Color3& c) { return c * s; }

static_assert(sizeof(ORV_Color3) == 3 * sizeof(float));
static_assert(std::is_trivially_copyable_v<ORV_Color3>);
