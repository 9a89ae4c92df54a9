/*
 * Solves edge = du * dP/du + dv * dP/dv for both edges by Cramer's rule. With UV edges (2, 0) and
 * (0, 1), det is 2, giving e1 / 2 and e2.
 */
#include "host/BumpVectors.h"

#include <cmath>

void ComputeBumpVectors(const Point3 tv[3], const Point3 v[3], Point3 bvec[3]) {
  Point3 e1 = v[1] - v[0], e2 = v[2] - v[0];
  float du1 = tv[1].x - tv[0].x, dv1 = tv[1].y - tv[0].y;
  float du2 = tv[2].x - tv[0].x, dv2 = tv[2].y - tv[0].y;
  float det = du1 * dv2 - du2 * dv1;
  bvec[2] = Normalize(CrossProd(e1, e2));
  if (std::fabs(det) < 1e-20f || !std::isfinite(det)) {
    bvec[0] = e1;
    bvec[1] = e2;
    return;
  }
  float inv = 1.0f / det;
  bvec[0] = (e1 * dv2 - e2 * dv1) * inv;
  bvec[1] = (e2 * du1 - e1 * du2) * inv;
}
