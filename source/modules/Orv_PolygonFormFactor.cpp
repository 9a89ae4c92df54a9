#include "modules/Orv_PolygonFormFactor.h"

#include <algorithm>
#include <cmath>

#include "foundation/Orv_Pi.h"

namespace {

struct Vec {
  double x, y, z;
};

Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Lerp(const Vec& a, const Vec& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
Vec FromFloat(const ORV_Vector3& v) { return {v.x, v.y, v.z}; }

// Heights closer to the tangent plane than this share of the polygon's
// reach count as on it, so that a corner in the plane clips cleanly. It must
// stay far below the distances at which callers take limits at edges.
constexpr double kPlaneTolerance = 1e-10;
// How far lattice points move toward the triangle's centre, as a share of
// their distance from it.
constexpr double kEdgePull = 1e-4;

// The angle atan2(y, x) for y > 0, to a few parts in 10^7: the arctangent
// of the smaller over the larger of y and |x|, reduced below tan(pi/8) and
// taken by its odd polynomial there (the classic single-precision
// coefficients), then unfolded. A third of the library call's cost, and the
// factor needs no more.
float Angle(float y, float x) {
  const float ax = std::fabs(x);
  const bool steep = y > ax;
  const float t = steep ? ax / y : y / ax;
  float base = 0.0f, u = t;
  if (t > 0.41421356f) {
    base = 0.25f * ORV_PI;
    u = (t - 1.0f) / (t + 1.0f);
  }
  const float z = u * u;
  float angle =
      base + (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * u +
      u;
  if (steep) angle = 0.5f * ORV_PI - angle;
  return x < 0.0f ? ORV_PI - angle : angle;
}

}  // namespace

double Orv_PointPolygonFactor(const double point[3], const ORV_Vector3& normal, const ORV_Vector3* corners, int count,
                              const ORV_Vector3& front) {
  if (count < 3 || count > ORV_POLYGONFACTOR_MAXCORNERS) return 0.0;
  const Vec p{point[0], point[1], point[2]};
  if (!(Dot(Sub(p, FromFloat(corners[0])), FromFloat(front)) > 0.0)) return 0.0;
  const Vec n = FromFloat(normal);
  // The corners relative to the point, and their heights above its plane.
  Vec r[ORV_POLYGONFACTOR_MAXCORNERS];
  double h[ORV_POLYGONFACTOR_MAXCORNERS];
  double reach2 = 0.0;
  for (int i = 0; i < count; ++i) {
    r[i] = Sub(FromFloat(corners[i]), p);
    reach2 = std::fmax(reach2, Dot(r[i], r[i]));
  }
  const double tolerance = kPlaneTolerance * std::sqrt(reach2);
  bool anyAbove = false;
  for (int i = 0; i < count; ++i) {
    h[i] = Dot(r[i], n) - tolerance;
    anyAbove = anyAbove || h[i] > 0.0;
  }
  if (!anyAbove) return 0.0;

  // Clip to the hemisphere: each plane crossing adds one corner at most.
  Vec clipped[ORV_POLYGONFACTOR_MAXCORNERS + 1];
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const int j = i + 1 < count ? i + 1 : 0;
    if (h[i] >= 0.0 && kept <= ORV_POLYGONFACTOR_MAXCORNERS) clipped[kept++] = r[i];
    if ((h[i] >= 0.0) != (h[j] >= 0.0) && kept <= ORV_POLYGONFACTOR_MAXCORNERS)
      clipped[kept++] = Lerp(r[i], r[j], h[i] / (h[i] - h[j]));
  }
  if (kept < 3) return 0.0;

  // Each edge adds the angle it subtends times the cosine between the
  // normal and the normal of the plane through the point and the edge.
  double sum = 0.0;
  for (int i = 0; i < kept; ++i) {
    const Vec& a = clipped[i];
    const Vec& b = clipped[i + 1 < kept ? i + 1 : 0];
    const Vec c = Cross(a, b);
    const double length = std::sqrt(Dot(c, c));
    if (!(length > 0.0)) continue;  // the edge points at the point: it subtends no angle
    sum += Angle(static_cast<float>(length), static_cast<float>(Dot(a, b))) * Dot(n, c) / length;
  }
  const double factor = std::fabs(sum) / (2.0 * static_cast<double>(ORV_PI));
  return factor < 1.0 ? factor : 1.0;
}

double Orv_PointPolygonFactor(const ORV_Vector3& point, const ORV_Vector3& normal, const ORV_Vector3* corners,
                              int count, const ORV_Vector3& front) {
  const double p[3] = {point.x, point.y, point.z};
  return Orv_PointPolygonFactor(p, normal, corners, count, front);
}

double Orv_TriangleMeanFactor(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c,
                              const ORV_Vector3& normal, int divisions, const ORV_Vector3* corners, int count,
                              const ORV_Vector3& front) {
  const int n = std::clamp(divisions, 1, ORV_TRIANGLEFACTOR_MAXDIVISIONS);
  const Vec origin = FromFloat(a);
  const Vec ab = Sub(FromFloat(b), origin), ac = Sub(FromFloat(c), origin);
  // Lattice points are taken a little toward the centre: on an edge that
  // lies in the polygon's plane the factor jumps, and the triangle sees its
  // limit from the inside.
  const double pull = 1.0 - kEdgePull;
  const auto at = [&](double s, double t) {
    s = 1.0 / 3.0 + (s - 1.0 / 3.0) * pull;
    t = 1.0 / 3.0 + (t - 1.0 / 3.0) * pull;
    const double p[3] = {origin.x + ab.x * s + ac.x * t, origin.y + ab.y * s + ac.y * t,
                         origin.z + ab.z * s + ac.z * t};
    return Orv_PointPolygonFactor(p, normal, corners, count, front);
  };
  // The factor at lattice point (i, j), i + j <= n, at index row(i) + j.
  double lattice[(ORV_TRIANGLEFACTOR_MAXDIVISIONS + 1) * (ORV_TRIANGLEFACTOR_MAXDIVISIONS + 2) / 2];
  const auto row = [n](int i) { return i * (n + 1) - i * (i - 1) / 2; };
  const double step = 1.0 / n;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; i + j <= n; ++j) lattice[row(i) + j] = at(i * step, j * step);
  // Each of the n * n similar triangles by the rule exact for quadratics:
  // 3/4 of the centroid's value and 1/12 of each corner's.
  double sum = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; i + j < n; ++j) {
      const double up = lattice[row(i) + j] + lattice[row(i + 1) + j] + lattice[row(i) + j + 1];
      sum += up / 12.0 + 0.75 * at((i + 1.0 / 3.0) * step, (j + 1.0 / 3.0) * step);
      if (i + j < n - 1) {
        const double down = lattice[row(i + 1) + j] + lattice[row(i) + j + 1] + lattice[row(i + 1) + j + 1];
        sum += down / 12.0 + 0.75 * at((i + 2.0 / 3.0) * step, (j + 2.0 / 3.0) * step);
      }
    }
  return sum / (static_cast<double>(n) * n);
}
