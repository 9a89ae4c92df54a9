#pragma once
// Scene builders for parser and light tests: an axis-aligned box with one
// smoothing group or one per side, a grid of quads with material ids, and a
// parser run over the host's current scene.

#include <memory>
#include <vector>

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/ORV_SceneGather.h"
#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Interval.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/TriObject.h"

// The box [lo, hi] as 8 vertices and 12 outward faces, two per side; with
// groupPerSide each side has its own smoothing group, otherwise all share 1.
inline void Orv_TestBoxMesh(Mesh& m, const Point3& lo, const Point3& hi, bool groupPerSide) {
  m.setNumVerts(8);
  for (int i = 0; i < 8; ++i)
    m.setVert(i, Point3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
  // Each side as a quad, counter-clockwise seen from outside.
  static const int kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  m.setNumFaces(12);
  for (int s = 0; s < 6; ++s) {
    const int* q = kSides[s];
    m.faces[size_t(2 * s)].setVerts(uint32_t(q[0]), uint32_t(q[1]), uint32_t(q[2]));
    m.faces[size_t(2 * s + 1)].setVerts(uint32_t(q[0]), uint32_t(q[2]), uint32_t(q[3]));
    for (int k = 0; k < 2; ++k) m.faces[size_t(2 * s + k)].setSmGroup(groupPerSide ? 1u << s : 1u);
  }
  m.InvalidateGeomCache();
}

inline INode* Orv_TestBoxNode(const char* name, bool groupPerSide, const Point3& lo = Point3(0, 0, 0),
                              const Point3& hi = Point3(1, 1, 1)) {
  TriObject* tri = CreateNewTriObject();
  Orv_TestBoxMesh(tri->mesh, lo, hi, groupPerSide);
  return GetCOREInterface()->CreateObjectNode(tri, name);
}

// An n x n grid of unit quads in z = 0 (two faces each, one smoothing group),
// face material ids cycling through materials per quad row.
inline void Orv_TestGridMesh(Mesh& m, int n, int materials) {
  const int side = n + 1;
  m.setNumVerts(side * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) m.setVert(y * side + x, Point3(float(x), float(y), 0));
  m.setNumFaces(2 * n * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const uint32_t a = uint32_t(y * side + x), b = a + 1, c = a + uint32_t(side) + 1, d = a + uint32_t(side);
      Face& f0 = m.faces[size_t(2 * (y * n + x))];
      Face& f1 = m.faces[size_t(2 * (y * n + x) + 1)];
      f0.setVerts(a, b, c);
      f1.setVerts(a, c, d);
      for (Face* f : {&f0, &f1}) {
        f->setSmGroup(1);
        f->setMatID(uint16_t(materials > 0 ? y % materials : 0));
      }
    }
  m.InvalidateGeomCache();
}

// The object references of the host's current scene at t, owned.
struct ORV_TestReferences {
  explicit ORV_TestReferences(int32_t t = 0) {
    ORV_BoundBox bounds;
    ORV_Interval valid;
    Orv_GetObjectReferences(t, m_Refs, bounds, valid);
  }
  ~ORV_TestReferences() { Orv_FreeObjectReferences(m_Refs); }
  ORV_TestReferences(const ORV_TestReferences&) = delete;
  ORV_TestReferences& operator=(const ORV_TestReferences&) = delete;
  ORV_Table<ORV_ObjectRef*> m_Refs;
};
