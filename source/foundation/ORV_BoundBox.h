#pragma once
// ORV_BoundBox: an axis-aligned box given by its minimum and maximum corners,
// valid when min <= max on every axis. Holds the slab test for rays and the
// box-triangle overlap test used to build and walk the ray-acceleration grid.

#include "foundation/ORV_Ray.h"
#include "foundation/ORV_Vector3.h"

class ORV_BoundBox {
 public:
  ORV_Vector3 m_Min;
  ORV_Vector3 m_Max;

  ORV_BoundBox() = default;
  constexpr ORV_BoundBox(const ORV_Vector3& min, const ORV_Vector3& max) : m_Min(min), m_Max(max) {}

  // The empty box: min (1e10, 1e10, 1e10), max (-1e10, -1e10, -1e10), which
  // any point added replaces.
  void SetEmpty() {
    m_Min = ORV_Vector3(1e10f, 1e10f, 1e10f);
    m_Max = ORV_Vector3(-1e10f, -1e10f, -1e10f);
  }
  bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }
  // Grows the box to hold p.
  void Include(const ORV_Vector3& p) {
    for (int i = 0; i < 3; ++i) {
      if (p[i] < m_Min[i]) m_Min[i] = p[i];
      if (p[i] > m_Max[i]) m_Max[i] = p[i];
    }
  }
  // Grows the box to hold b; an invalid (empty) b adds nothing.
  void Include(const ORV_BoundBox& b) {
    if (!b.IsValid()) return;
    Include(b.m_Min);
    Include(b.m_Max);
  }

  // 1 when the ray meets the box in front of its origin. tNear and tFar
  // receive the ray parameters of the part inside the box; tNear is 0 when the
  // origin lies inside.
  int RayIntersect(const ORV_Ray& ray, float& tNear, float& tFar) const;
  // True when triangle abc overlaps the box widened by 1e-10 on every side.
  bool ContainsTri(const ORV_Vector3& a, const ORV_Vector3& b, const ORV_Vector3& c) const;
};

// One axis of the slab test: narrows [tNear, tFar] to the part of the ray
// between the planes lo and hi of that axis (origin o, direction d on the
// axis). 0 when the interval becomes empty or lies behind the origin.
int Orv_IntersectPlane(float lo, float hi, float o, float d, float& tNear, float& tFar);

// The slab test with early exits; the interval starts as [0, 1e10].
bool Orv_RayBoundHit(const ORV_Ray& ray, const ORV_BoundBox& box, float& tNear, float& tFar);
