#pragma once
// The host's 2-, 3- and 4-component float points and their vector helpers.

#include <cmath>

class Point2 {
 public:
  float x = 0, y = 0;
  Point2() = default;
  Point2(float ax, float ay) : x(ax), y(ay) {}
  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  Point2 operator+(const Point2& b) const { return {x + b.x, y + b.y}; }
  Point2 operator-(const Point2& b) const { return {x - b.x, y - b.y}; }
  Point2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Point2& b) const { return x == b.x && y == b.y; }
};

class Point3 {
 public:
  float x = 0, y = 0, z = 0;
  Point3() = default;
  Point3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  Point3 operator-() const { return {-x, -y, -z}; }
  Point3 operator+(const Point3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  Point3 operator-(const Point3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Point3 operator/(float s) const { return {x / s, y / s, z / s}; }
  // Componentwise product.
  Point3 operator*(const Point3& b) const { return {x * b.x, y * b.y, z * b.z}; }
  // Dot product.
  float operator%(const Point3& b) const { return x * b.x + y * b.y + z * b.z; }
  // Cross product.
  Point3 operator^(const Point3& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
  Point3& operator+=(const Point3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  Point3& operator-=(const Point3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  Point3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Point3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  bool operator==(const Point3& b) const { return x == b.x && y == b.y && z == b.z; }
  bool operator!=(const Point3& b) const { return !(*this == b); }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  float LengthSquared() const { return x * x + y * y + z * z; }
};

inline Point3 operator*(float s, const Point3& p) { return p * s; }
inline float DotProd(const Point3& a, const Point3& b) { return a % b; }
inline Point3 CrossProd(const Point3& a, const Point3& b) { return a ^ b; }
inline float Length(const Point3& p) { return p.Length(); }
// The unit vector along p; the zero vector stays zero.
inline Point3 Normalize(const Point3& p) {
  float l = p.Length();
  return l > 0.0f ? p / l : p;
}

class Point4 {
 public:
  float x = 0, y = 0, z = 0, w = 0;
  Point4() = default;
  Point4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
  Point4(const Point3& p, float aw) : x(p.x), y(p.y), z(p.z), w(aw) {}
  float& operator[](int i) { return (&x)[i]; }
  float operator[](int i) const { return (&x)[i]; }
  bool operator==(const Point4& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
};

// The barycentric coordinates of p in triangle p0 p1 p2: the areas of the
// sub-triangles opposite each corner over the whole area, each signed by the side
// of the opposite edge p lies on. A degenerate triangle gives (1/3, 1/3, 1/3).
Point3 BaryCoords(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p);
