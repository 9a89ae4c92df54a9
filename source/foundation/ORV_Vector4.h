#pragma once
// ORV_Vector4: four single-precision floats (x, y, z, w), used for homogeneous
// points. Arithmetic with vectors and scalars is componentwise over all four
// components; the default constructor leaves them unset.

#include <cmath>

#include "foundation/ORV_Vector3.h"

class ORV_Vector4 {
 public:
  float x, y, z, w;

  ORV_Vector4() = default;
  constexpr ORV_Vector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
  constexpr ORV_Vector4(const ORV_Vector3& v, float aw) : x(v.x), y(v.y), z(v.z), w(aw) {}

  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  constexpr ORV_Vector4& operator+=(const ORV_Vector4& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    w += b.w;
    return *this;
  }
  constexpr ORV_Vector4& operator-=(const ORV_Vector4& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    w -= b.w;
    return *this;
  }
  constexpr ORV_Vector4& operator*=(const ORV_Vector4& b) {
    x *= b.x;
    y *= b.y;
    z *= b.z;
    w *= b.w;
    return *this;
  }
  constexpr ORV_Vector4& operator/=(const ORV_Vector4& b) {
    x /= b.x;
    y /= b.y;
    z /= b.z;
    w /= b.w;
    return *this;
  }
  constexpr ORV_Vector4& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
  }
  // No guard against s = 0.
  constexpr ORV_Vector4& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    w /= s;
    return *this;
  }

  constexpr ORV_Vector4 operator-() const { return {-x, -y, -z, -w}; }
  // Four-component dot product.
  constexpr float operator%(const ORV_Vector4& b) const { return x * b.x + y * b.y + z * b.z + w * b.w; }

  // Exact comparison of all four components.
  constexpr bool operator==(const ORV_Vector4& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
  constexpr bool operator!=(const ORV_Vector4& b) const { return !(*this == b); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
  // Scales to unit length unless the magnitude is 0.
  ORV_Vector4& Normalize() {
    float mag = Magnitude();
    if (mag != 0.0f) *this /= mag;
    return *this;
  }
  // Luminance of the colour (x, y, z) weighted by the transparency 1 - w.
  constexpr float GrayScale() const { return (0.3f * x + 0.59f * y + 0.11f * z) * (1.0f - w); }

  constexpr ORV_Vector4 Reflect(const ORV_Vector4& n) const {
    float k = 2.0f * (n % *this);
    return {x - k * n.x, y - k * n.y, z - k * n.z, w - k * n.w};
  }
  // As ORV_Vector3::Refract over four components; eta2 must not be 0.
  ORV_Vector4 Refract(const ORV_Vector4& n, float eta1, float eta2) const {
    float ratio = eta1 / eta2;
    if (ratio == 1.0f) return *this;
    float c = -(*this % n);
    float k = 1.0f - (1.0f - c * c) * ratio * ratio;
    if (k < 0.0f) return Reflect(n);
    float g = ratio * c - std::sqrt(k);
    return {ratio * x + g * n.x, ratio * y + g * n.y, ratio * z + g * n.z, ratio * w + g * n.w};
  }
};

constexpr ORV_Vector4 operator+(ORV_Vector4 a, const ORV_Vector4& b) { return a += b; }
constexpr ORV_Vector4 operator-(ORV_Vector4 a, const ORV_Vector4& b) { return a -= b; }
constexpr ORV_Vector4 operator*(ORV_Vector4 a, const ORV_Vector4& b) { return a *= b; }
constexpr ORV_Vector4 operator/(ORV_Vector4 a, const ORV_Vector4& b) { return a /= b; }

constexpr ORV_Vector4 operator+(const ORV_Vector4& v, float s) { return {v.x + s, v.y + s, v.z + s, v.w + s}; }
constexpr ORV_Vector4 operator-(const ORV_Vector4& v, float s) { return {v.x - s, v.y - s, v.z - s, v.w - s}; }
constexpr ORV_Vector4 operator*(const ORV_Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr ORV_Vector4 operator/(const ORV_Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }

// With the scalar on the left it is the left operand of every component
// operation: s - v is (s - x, s - y, s - z, s - w).
constexpr ORV_Vector4 operator+(float s, const ORV_Vector4& v) { return {s + v.x, s + v.y, s + v.z, s + v.w}; }
constexpr ORV_Vector4 operator-(float s, const ORV_Vector4& v) { return {s - v.x, s - v.y, s - v.z, s - v.w}; }
constexpr ORV_Vector4 operator*(float s, const ORV_Vector4& v) { return {s * v.x, s * v.y, s * v.z, s * v.w}; }
constexpr ORV_Vector4 operator/(float s, const ORV_Vector4& v) { return {s / v.x, s / v.y, s / v.z, s / v.w}; }

constexpr float Orv_DotProduct(const ORV_Vector4& a, const ORV_Vector4& b) { return a % b; }
