/*
 * Finds barycentric coordinates from cross products projected on the triangle's normal.
 */
#include "host/Point3.h"

Point3 BaryCoords(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p) {
  Point3 n = (p1 - p0) ^ (p2 - p0);
  // The squared length of n; each b below carries the same scale, which the division cancels.
  float area2 = n % n;
  if (area2 == 0.0f) return {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f};
  // Signed sub-triangle areas, measured along the triangle's normal.
  float b0 = ((p2 - p1) ^ (p - p1)) % n;
  float b1 = ((p0 - p2) ^ (p - p2)) % n;
  float b2 = ((p1 - p0) ^ (p - p0)) % n;
  return {b0 / area2, b1 / area2, b2 / area2};
}
