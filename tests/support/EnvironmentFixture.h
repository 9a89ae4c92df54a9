#pragma once
// Builds small environments the way the parser does (shared vertices per
// surface, one patch per face with its first element, edges listing that
// element, every entity counted), and checks the environment's structural
// invariants. Shared by the environment tests and benchmarks.

#include <string>
#include <vector>

#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"

namespace orv_test {

struct Face {
  int v[3];
  int surface = 0;  // index into the instance's surfaces
};

struct MeshDesc {
  const char* name = "Object";
  std::vector<ORV_Vector3> positions;
  std::vector<Face> faces;
  int surfaces = 1;
};

// Adds an instance built from desc; vertices are shared by the faces of one
// surface (a surface gets its own copy of a position another surface uses).
ORV_Instance* AddInstance(ORV_Environment& env, const MeshDesc& desc);

// nx by ny unit squares in the plane z = 0, each split into two triangles
// along alternating diagonals, counter-clockwise seen from +z.
MeshDesc GridMesh(int nx, int ny, float cell = 1.0f, int surfaces = 1);

// n triangles around a centre vertex (a vertex of high valence), with
// alternating corner order so some patches start at the rim.
MeshDesc FanMesh(int n, float radius = 4.0f);

// One triangle with legs of the given length along x and y.
MeshDesc TriangleMesh(float leg);

// Two triangles of area 8 sharing the edge between positions 1 and 2:
// patch 0 = (0, 1, 2), patch 1 = (1, 3, 2).
MeshDesc PairMesh();

// A closed tetrahedron: every edge has two patches, faces not coplanar.
MeshDesc TetraMesh();

// Calls f for every leaf edge in the subtree of edge.
template <class F>
void ForEachLeaf(const ORV_Edge* edge, F&& f) {
  if (!edge->IsSplit()) {
    f(edge);
    return;
  }
  ForEachLeaf(edge->m_Child[0], f);
  ForEachLeaf(edge->m_Child[1], f);
}

// The leaf edge lies on a side of element: it or one of its ancestors joins
// two of the element's corners.
bool Borders(const ORV_Element* element, const ORV_Edge* leaf);

// Checks every structural invariant of env and returns one line per fault.
// With conforming set, also requires a mesh without T-vertices: every
// element's three corner edges are leaves.
std::vector<std::string> CheckInvariants(const ORV_Environment& env, bool conforming);

std::string Join(const std::vector<std::string>& lines);

}  // namespace orv_test
