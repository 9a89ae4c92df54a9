// Meshing along contact lines: where another object's face touches or cuts
// a surface (a block standing on the floor), the light on the surface stops
// at that line. An element across it holds lit and hidden parts at once, its
// corners under the block take part of the light, and the visible strip
// beside the block comes out dark. Elements the line crosses are subdivided,
// so the strip shrinks with every level.

#include <algorithm>
#include <cmath>
#include <vector>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Triangle.h"

namespace {

struct ContactFace {
  ORV_Vector3 corner[3];
  ORV_Vector3 low, high;
  const ORV_Instance* instance = nullptr;
};

struct Segment {
  ORV_Vector3 a, b;
};

// Where face meets the plane of a triangle (unit normal n, offset d), within
// tolerance; false when it does not, or when the face lies in the plane.
bool PlaneSegment(const ContactFace& face, const ORV_Vector3& n, float d, float tolerance, Segment& s) {
  float h[3];
  bool above = false, below = false;
  for (int k = 0; k < 3; ++k) {
    h[k] = n % face.corner[k] - d;
    above = above || h[k] > tolerance;
    below = below || h[k] < -tolerance;
  }
  if (!above && !below) return false;  // in the plane: no line of contact
  if (!(above && below) && std::min({std::fabs(h[0]), std::fabs(h[1]), std::fabs(h[2])}) > tolerance) return false;
  std::vector<ORV_Vector3> points;
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3;
    if (std::fabs(h[k]) <= tolerance) points.push_back(face.corner[k]);
    if ((h[k] > tolerance && h[j] < -tolerance) || (h[k] < -tolerance && h[j] > tolerance))
      points.push_back(face.corner[k] + (face.corner[j] - face.corner[k]) * (h[k] / (h[k] - h[j])));
  }
  if (points.empty()) return false;
  s.a = points.front();
  s.b = points.front();
  float longest = -1.0f;
  for (const ORV_Vector3& p : points)
    for (const ORV_Vector3& q : points)
      if ((q - p).Magnitude() > longest) {
        longest = (q - p).Magnitude();
        s.a = p;
        s.b = q;
      }
  return true;
}

// Whether the segment (in the triangle's plane) runs through the triangle's
// inside, more than inset from every edge: a line along an edge (a wall
// meeting the floor at its border) is no contact inside it.
bool CrossesInside(const Segment& s, const ORV_Vector3 (&t)[3], const ORV_Vector3& n, float inset) {
  float t0 = 0.0f, t1 = 1.0f;
  const ORV_Vector3 d = s.b - s.a;
  for (int k = 0; k < 3; ++k) {
    const ORV_Vector3& u = t[k];
    const ORV_Vector3& v = t[(k + 1) % 3];
    ORV_Vector3 m = (n ^ (v - u)).Normalized();
    if (m % (t[(k + 2) % 3] - u) < 0.0f) m = -m;
    // m.(a + t d - u) >= inset
    const float start = m % (s.a - u) - inset;
    const float rate = m % d;
    if (std::fabs(rate) < 1e-12f) {
      if (start < 0.0f) return false;
      continue;
    }
    const float t = -start / rate;
    if (rate > 0.0f)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

bool Overlap(const ContactFace& f, const ORV_Vector3& low, const ORV_Vector3& high) {
  return f.low.x <= high.x && f.high.x >= low.x && f.low.y <= high.y && f.high.y >= low.y && f.low.z <= high.z &&
         f.high.z >= low.z;
}

// Whether a face of another object meets the element along a line through
// its inside.
bool TouchesOtherObject(const ORV_Element* e, const ORV_Instance* own, const std::vector<ContactFace>& faces,
                        float tolerance) {
  const ORV_Vector3 t[3] = {e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position, e->m_Vertex[2]->m_Position};
  const ORV_Vector3 n = Orv_CalcGeometricNormal(t[0], t[1], t[2]);
  if (!(n.Magnitude() > 0.5f)) return false;
  const float d = n % t[0];
  const ORV_Vector3 pad(tolerance, tolerance, tolerance);
  const ORV_Vector3 low = ORV_Vector3(std::min({t[0].x, t[1].x, t[2].x}), std::min({t[0].y, t[1].y, t[2].y}),
                                      std::min({t[0].z, t[1].z, t[2].z})) -
                          pad;
  const ORV_Vector3 high = ORV_Vector3(std::max({t[0].x, t[1].x, t[2].x}), std::max({t[0].y, t[1].y, t[2].y}),
                                       std::max({t[0].z, t[1].z, t[2].z})) +
                           pad;
  const float inset = 1e-3f * std::sqrt(std::max(e->m_Area, 0.0f)) + tolerance;
  for (const ContactFace& f : faces) {
    if (f.instance == own || !Overlap(f, low, high)) continue;
    Segment s;
    if (PlaneSegment(f, n, d, tolerance, s) && CrossesInside(s, t, n, inset)) return true;
  }
  return false;
}

}  // namespace

bool ORV_Environment::RefineContacts(int levels) {
  std::vector<ContactFace> faces;
  ORV_Vector3 low(1e30f, 1e30f, 1e30f), high(-1e30f, -1e30f, -1e30f);
  for (const ORV_Instance* instance : m_Instances)
    for (const ORV_Patch* p : instance->m_Patches) {
      if (!p || !p->m_Vertex[0] || !p->m_Vertex[1] || !p->m_Vertex[2]) continue;
      ContactFace f;
      f.instance = instance;
      f.low = f.high = p->m_Vertex[0]->m_Position;
      for (int k = 0; k < 3; ++k) {
        const ORV_Vector3& c = p->m_Vertex[k]->m_Position;
        f.corner[k] = c;
        f.low = ORV_Vector3(std::min(f.low.x, c.x), std::min(f.low.y, c.y), std::min(f.low.z, c.z));
        f.high = ORV_Vector3(std::max(f.high.x, c.x), std::max(f.high.y, c.y), std::max(f.high.z, c.z));
      }
      low = ORV_Vector3(std::min(low.x, f.low.x), std::min(low.y, f.low.y), std::min(low.z, f.low.z));
      high = ORV_Vector3(std::max(high.x, f.high.x), std::max(high.y, f.high.y), std::max(high.z, f.high.z));
      faces.push_back(f);
    }
  if (faces.empty()) return false;
  // Faces standing on a surface meet it within rounding of the scene's size.
  const float tolerance = 1e-5f * (high - low).Magnitude();
  bool changed = false;
  for (int level = 0; level < levels; ++level) {
    bool subdivided = false;
    for (ORV_Instance* instance : m_Instances)
      for (int j = 0; j < instance->m_Patches.Count(); ++j) {
        ORV_Patch* p = instance->m_Patches[j];
        if (!p) continue;
        std::vector<ORV_Element*> crossed;
        for (ORV_Element* e : p->m_Elements)
          if (e && e->m_Vertex[0] && e->m_Vertex[1] && e->m_Vertex[2] && !e->IsDead() &&
              TouchesOtherObject(e, instance, faces, tolerance))
            crossed.push_back(e);
        for (ORV_Element* e : crossed) SubdivideElement(j, e);
        subdivided = subdivided || !crossed.empty();
      }
    if (!subdivided) break;
    changed = true;
  }
  return changed;
}
