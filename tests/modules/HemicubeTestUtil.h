#pragma once
// Closed-form form factors and receiver shapes for the hemicube tests: a
// differential area at the origin facing +z sees parallel shapes at height h.

#include <cmath>
#include <vector>

#include "foundation/ORV_Vector3.h"

namespace orv_hemi_test {

struct Triangle {
  ORV_Vector3 a, b, c;
};

// Differential area to a parallel rectangle a x b at height h with one corner
// straight above the area.
inline double CornerRectangleFactor(double a, double b, double h) {
  const double x = a / h, y = b / h;
  const double sx = std::sqrt(1.0 + x * x), sy = std::sqrt(1.0 + y * y);
  return (x / sx * std::atan(y / sx) + y / sy * std::atan(x / sy)) / (2.0 * M_PI);
}

// To the parallel rectangle [x0, x1] x [y0, y1] at height h, anywhere over
// the plane: the signed sum of the four rectangles with a corner over the area.
inline double ParallelRectangleFactor(double x0, double x1, double y0, double y1, double h) {
  const auto corner = [h](double x, double y) {
    const double f = CornerRectangleFactor(std::fabs(x), std::fabs(y), h);
    return (x < 0.0) == (y < 0.0) ? f : -f;
  };
  return corner(x1, y1) - corner(x0, y1) - corner(x1, y0) + corner(x0, y0);
}

// From one a x b rectangle to the same one straight opposite at distance c
// (the mean over the first of the point factor to the second).
inline double OpposedRectanglesFactor(double a, double b, double c) {
  const double x = a / c, y = b / c;
  const double sx = std::sqrt(1.0 + x * x), sy = std::sqrt(1.0 + y * y);
  return 2.0 / (M_PI * x * y) *
         (std::log(sx * sy / std::sqrt(1.0 + x * x + y * y)) + x * sy * std::atan(x / sy) + y * sx * std::atan(y / sx) -
          x * std::atan(x) - y * std::atan(y));
}

// To a coaxial square of half-side a, and to a coaxial disc of radius r.
inline double SquareFactor(double a, double h) { return 4.0 * CornerRectangleFactor(a, a, h); }
inline double DiscFactor(double r, double h) { return r * r / (r * r + h * h); }

// The rectangle [x0, x1] x [y0, y1] at height h as two triangles.
inline std::vector<Triangle> Rectangle(float x0, float x1, float y0, float y1, float h) {
  return {{{x0, y0, h}, {x1, y0, h}, {x1, y1, h}}, {{x0, y0, h}, {x1, y1, h}, {x0, y1, h}}};
}

// A disc of radius r at height h as a fan of n triangles.
inline std::vector<Triangle> Disc(float r, float h, int n) {
  std::vector<Triangle> tris;
  for (int k = 0; k < n; ++k) {
    const double a0 = 2.0 * M_PI * k / n, a1 = 2.0 * M_PI * (k + 1) / n;
    tris.push_back({{0.0f, 0.0f, h},
                    {static_cast<float>(r * std::cos(a0)), static_cast<float>(r * std::sin(a0)), h},
                    {static_cast<float>(r * std::cos(a1)), static_cast<float>(r * std::sin(a1)), h}});
  }
  return tris;
}

}  // namespace orv_hemi_test
