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
void Orv_TestBoxMesh(Mesh& m, const Point3& lo, const Point3& hi, bool groupPerSide);

INode* Orv_TestBoxNode(const char* name, bool groupPerSide, const Point3& lo = Point3(0, 0, 0),
                       const Point3& hi = Point3(1, 1, 1));

// An n x n grid of unit quads in z = 0 (two faces each, one smoothing group),
// face material ids cycling through materials per quad row.
void Orv_TestGridMesh(Mesh& m, int n, int materials);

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
