#pragma once
// ORV_Vector3: three single-precision floats used for points, directions,
// normals and barycentric coordinates. A trivial value type: the default
// constructor leaves the components unset, every operation is inline.

#include <cmath>

class ORV_Vector3 {
 public:
  float x, y, z;

  ORV_Vector3() = default;
  constexpr ORV_Vector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  // Component i: 0 is x, 1 is y, 2 is z.
  constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  constexpr ORV_Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr ORV_Vector3 operator+(const ORV_Vector3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  constexpr ORV_Vector3 operator-(const ORV_Vector3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  constexpr ORV_Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr ORV_Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  // Dot product.
  constexpr float operator%(const ORV_Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
  // Cross product.
  constexpr ORV_Vector3 operator^(const ORV_Vector3& b) const {
    return {y * b.z - z * b.y, z * b.x - b.z * x, x * b.y - y * b.x};
  }

  constexpr ORV_Vector3& operator+=(const ORV_Vector3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  constexpr ORV_Vector3& operator-=(const ORV_Vector3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  constexpr ORV_Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr ORV_Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  // Exact comparison of the three components.
  constexpr bool operator==(const ORV_Vector3& b) const { return x == b.x && y == b.y && z == b.z; }
  constexpr bool operator!=(const ORV_Vector3& b) const { return !(*this == b); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }

  // Scales to unit length; a vector shorter than 1e-10 is left as it is.
  ORV_Vector3& Normalize() {
    float mag = Magnitude();
    if (mag >= 1e-10f) *this *= 1.0f / mag;
    return *this;
  }
  // A copy with Normalize applied.
  ORV_Vector3 Normalized() const {
    ORV_Vector3 v(*this);
    return v.Normalize();
  }

  // The mirror direction about the unit normal n.
  constexpr ORV_Vector3 Reflect(const ORV_Vector3& n) const { return *this - n * (2.0f * (n % *this)); }

  // The direction after passing from a medium of index eta1 into one of index
  // eta2 through a surface with unit normal n facing against this direction.
  // Total internal reflection gives the reflected direction.
  ORV_Vector3 Refract(const ORV_Vector3& n, float eta1, float eta2) const {
    if (eta2 == 0.0f) eta2 = 1e-10f;
    float ratio = eta1 / eta2;
    if (ratio == 1.0f) return *this;
    float c = -(*this % n);
    float k = 1.0f - (1.0f - c * c) * ratio * ratio;
    if (k < 0.0f) return Reflect(n);
    return *this * ratio + n * (ratio * c - std::sqrt(k));
  }
};

constexpr ORV_Vector3 operator*(float s, const ORV_Vector3& v) { return v * s; }
constexpr float Orv_DotProduct(const ORV_Vector3& a, const ORV_Vector3& b) { return a % b; }
constexpr ORV_Vector3 Orv_CrossProduct(const ORV_Vector3& a, const ORV_Vector3& b) { return a ^ b; }
