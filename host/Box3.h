/*
 * Grows to enclose points and other boxes by taking the minimum and maximum of each coordinate,
 * starting from inverted bounds that the first ordinary point replaces.
 */
#pragma once
// The host's axis-aligned box. A new box is empty (pmin above pmax) until a
// point is added.

#include <algorithm>

#include "host/Point3.h"

class Box3 {
 public:
  Point3 pmin{1e30f, 1e30f, 1e30f};
  Point3 pmax{-1e30f, -1e30f, -1e30f};
  Box3() = default;
  Box3(const Point3& lo, const Point3& hi) : pmin(lo), pmax(hi) {}
  void Init() { *this = Box3(); }
  bool IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }
  Box3& operator+=(const Point3& p) {
    pmin = {std::min(pmin.x, p.x), std::min(pmin.y, p.y), std::min(pmin.z, p.z)};
    pmax = {std::max(pmax.x, p.x), std::max(pmax.y, p.y), std::max(pmax.z, p.z)};
    return *this;
  }
  Box3& operator+=(const Box3& b) {
    // The inverted corners of an empty box, added as points, would stretch this one to 1e30 each
    // way.
    if (b.IsEmpty()) return *this;
    *this += b.pmin;
    return *this += b.pmax;
  }
  Point3 Min() const { return pmin; }
  Point3 Max() const { return pmax; }
  Point3 Center() const { return (pmin + pmax) * 0.5f; }
  Point3 Width() const { return IsEmpty() ? Point3() : pmax - pmin; }
  bool Contains(const Point3& p) const {
    // Points on the faces count as inside; a new, empty box contains nothing.
    return p.x >= pmin.x && p.x <= pmax.x && p.y >= pmin.y && p.y <= pmax.y && p.z >= pmin.z && p.z <= pmax.z;
  }
};
