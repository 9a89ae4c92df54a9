/*
 * Turns plain mesh descriptions into instances of an environment and cross-checks the links, areas
 * and counters of an environment. The mesh functions only fill a MeshDesc with positions and
 * indexed faces. AddInstance walks that description, creates the surfaces, vertices, patches and
 * edges, and raises the environment's counters by hand as it goes. CheckInvariants trusts none of
 * those counters: it recounts from the instance tables and returns its findings as text, which
 * Join flattens into one string.
 */
#include "tests/support/EnvironmentFixture.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "foundation/Orv_Pi.h"

namespace orv_test {

// Face indices are used without a bounds check, so desc must be consistent. Patch areas are not
// added to env.m_TotalArea here; a caller that needs the total adds them, as AddWall does.
ORV_Instance* AddInstance(ORV_Environment& env, const MeshDesc& desc) {
  ORV_Instance* instance = new ORV_Instance(&env);
  instance->m_Name = desc.name;
  env.m_Instances.Append(instance);
  ++env.m_NumInstances;
  // One slot per surface and position, null until a face of that surface first uses the position.
  // A position on the border of two surfaces thus yields two vertices, and one that no face uses
  // yields none.
  std::vector<std::vector<ORV_Vertex*>> vertexOf(desc.surfaces, std::vector<ORV_Vertex*>(desc.positions.size()));
  for (int s = 0; s < desc.surfaces; ++s) {
    // Each surface gets its own bit (1, 2, 4, ...), so the shift limits desc.surfaces to 32.
    instance->CreateSurface(1, 1u << s);
    ++env.m_NumSurfaces;
  }
  for (const Face& f : desc.faces) {
    ORV_Surface* s = instance->m_Surfaces[f.surface];
    ORV_Vertex* v[3];
    for (int k = 0; k < 3; ++k) {
      // The slot is a reference, so the vertex created below is stored for the later faces that
      // share it.
      ORV_Vertex*& slot = vertexOf[f.surface][f.v[k]];
      if (!slot) {
        slot = s->CreateVertex(desc.positions[f.v[k]]);
        // The normal is +z whatever way the face points; AddWall overwrites it for its walls.
        slot->m_Normal = ORV_Vector3(0.0f, 0.0f, 1.0f);
        ++env.m_NumVertices;
      }
      v[k] = slot;
    }
    ORV_Patch* p = new ORV_Patch(s);
    p->Setup(v[0], v[1], v[2]);
    instance->m_Patches.Append(p);
    ++env.m_NumPatches;
    ++env.m_NumElements;
    ++instance->m_NumElements;
    ORV_Element* e = p->m_Elements[0];
    // A side shared with an earlier face comes back as the existing edge with created false, so it
    // is counted once but lists both elements. PairMesh has six sides, one of them shared, and
    // ends with 5 edges.
    for (auto [i, j] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{0, 2}}) {
      bool created = false;
      ORV_Edge* edge = s->CreateEdge(v[i], v[j], &created);
      if (created) ++env.m_NumEdges;
      edge->AddElement(e);
    }
  }
  // Vertices appear while the faces are walked, so the base count can only be taken after the last
  // face.
  for (ORV_Surface* s : instance->m_Surfaces) s->m_BaseVertexCount = s->m_Vertices.Count();
  return instance;
}

MeshDesc GridMesh(int nx, int ny, float cell, int surfaces) {
  MeshDesc desc;
  desc.name = "Grid";
  desc.surfaces = surfaces;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) desc.positions.push_back(ORV_Vector3(i * cell, j * cell, 0.0f));
  // Positions are stored row by row with nx + 1 per row: for nx = 2, at(1, 1) is 1 * 3 + 1 = 4.
  auto at = [nx](int i, int j) { return j * (nx + 1) + i; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // Integer division cuts the columns into vertical strips: with nx = 4 and two surfaces,
      // columns 0 and 1 go to surface 0, columns 2 and 3 to surface 1. With more surfaces than
      // columns some surfaces stay empty.
      const int s = surfaces > 1 ? (i * surfaces) / nx : 0;
      // Alternating the diagonal makes valence vary: an inner vertex with i + j even ends four
      // diagonals and has 8 triangles, one with i + j odd has 4.
      if ((i + j) % 2 == 0) {
        desc.faces.push_back({{at(i, j), at(i + 1, j), at(i + 1, j + 1)}, s});
        desc.faces.push_back({{at(i, j), at(i + 1, j + 1), at(i, j + 1)}, s});
      } else {
        desc.faces.push_back({{at(i, j), at(i + 1, j), at(i, j + 1)}, s});
        desc.faces.push_back({{at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, s});
      }
    }
  return desc;
}

// Position 0 is the centre and 1 to n are the rim. It takes n of at least 3 to close the fan with
// triangles that have area.
MeshDesc FanMesh(int n, float radius) {
  MeshDesc desc;
  desc.name = "Fan";
  desc.positions.push_back(ORV_Vector3(0.0f, 0.0f, 0.0f));
  for (int k = 0; k < n; ++k) {
    const float a = 2.0f * ORV_PI * static_cast<float>(k) / static_cast<float>(n);
    desc.positions.push_back(ORV_Vector3(radius * std::cos(a), radius * std::sin(a), 0.0f));
  }
  for (int k = 0; k < n; ++k) {
    // The modulo closes the ring: for n = 6 and k = 5, a is 6 and b wraps to 1.
    const int a = 1 + k, b = 1 + (k + 1) % n;
    // Odd triangles rotate the corners rather than swap two, so the winding stays
    // counter-clockwise while the centre moves from corner 0 to corner 2.
    if (k % 2 == 0)
      desc.faces.push_back({{0, a, b}, 0});
    else
      desc.faces.push_back({{a, b, 0}, 0});
  }
  return desc;
}

// The area is leg * leg / 2. A leg of 0 gives a degenerate patch, which CheckInvariants reports as
// wrongly wound.
MeshDesc TriangleMesh(float leg) {
  MeshDesc desc;
  desc.name = "Triangle";
  desc.positions = {{0, 0, 0}, {leg, 0, 0}, {0, leg, 0}};
  desc.faces = {{{0, 1, 2}, 0}};
  return desc;
}

MeshDesc PairMesh() {
  MeshDesc desc;
  desc.name = "Pair";
  desc.positions = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
  // The shared side runs 1 to 2 in the first face and 2 to 1 in the second, which keeps both
  // counter-clockwise.
  desc.faces = {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}};
  return desc;
}

MeshDesc TetraMesh() {
  MeshDesc desc;
  desc.name = "Tetra";
  desc.positions = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}};
  // Each face is wound counter-clockwise seen from outside. The 12 sides pair up into 6 edges.
  desc.faces = {{{0, 2, 1}, 0}, {{0, 1, 3}, 0}, {{0, 3, 2}, 0}, {{1, 2, 3}, 0}};
  return desc;
}

// Climbs from the leaf through its parents. If side AB was split at M, an unrefined element with
// corners A and B does not match leaf MB, but matches its parent AB.
bool Borders(const ORV_Element* element, const ORV_Edge* leaf) {
  for (const ORV_Edge* e = leaf; e; e = e->m_Parent)
    if (element->UsesEdge(e->m_Vertex[0], e->m_Vertex[1])) return true;
  return false;
}

// Works through one instance at a time: surfaces with their vertices and edges, then patches with
// their elements, then the edge lists against the elements found. A fault does not stop the run,
// so one broken link can produce several lines. Pass conforming as false while neighbouring
// elements may be refined to different depths.
std::vector<std::string> CheckInvariants(const ORV_Environment& env, bool conforming) {
  std::vector<std::string> faults;
  auto fault = [&faults](const std::string& text) {
    // The list stops at 20 lines. The environment counters are compared last, so their faults can
    // be missing from a full list.
    if (faults.size() < 20) faults.push_back(text);
  };
  int instances = 0, surfaces = 0, patches = 0, elements = 0, vertices = 0, edges = 0;
  for (const ORV_Instance* instance : env.m_Instances) {
    ++instances;
    if (instance->m_Environment != &env) fault("instance owner link");
    int instanceElements = 0;
    std::set<const ORV_Surface*> ownSurfaces(instance->m_Surfaces.begin(), instance->m_Surfaces.end());
    for (const ORV_Surface* s : instance->m_Surfaces) {
      ++surfaces;
      if (s->m_Instance != instance) fault("surface owner link");
      std::set<const ORV_Vertex*> ownVertices(s->m_Vertices.begin(), s->m_Vertices.end());
      std::set<const ORV_Edge*> ownEdges(s->m_Edges.begin(), s->m_Edges.end());
      // A set drops duplicates, so a size below the table's count means an entry occurs twice.
      if (ownVertices.size() != static_cast<size_t>(s->m_Vertices.Count())) fault("vertex listed twice on surface");
      if (ownEdges.size() != static_cast<size_t>(s->m_Edges.Count())) fault("edge listed twice on surface");
      vertices += s->m_Vertices.Count();
      edges += s->m_Edges.Count();
      for (const ORV_Vertex* v : s->m_Vertices) {
        if (v->m_Surface != s) fault("vertex owner link");
        std::set<const ORV_Edge*> seen;
        for (const ORV_Edge* e : v->m_Edges) {
          if (!seen.insert(e).second) fault("edge listed twice at a vertex");
          if (!ownEdges.count(e)) fault("vertex lists an edge of no surface table");
          // Only leaves belong in a vertex's list; once an edge is split, its children stand in
          // for it.
          if (e->IsSplit()) fault("vertex lists a split edge");
          if (e->m_Vertex[0] != v && e->m_Vertex[1] != v) fault("vertex lists an edge not ending at it");
        }
      }
      for (const ORV_Edge* e : s->m_Edges) {
        for (const ORV_Vertex* end : e->m_Vertex)
          if (!ownVertices.count(end)) fault("edge endpoint outside its surface");
        if ((e->m_Child[0] == nullptr) != (e->m_Child[1] == nullptr)) fault("edge with one child");
        if (e->IsSplit()) {
          if (e->m_Elements.Count() != 0) fault("split edge lists elements");
          const ORV_Edge* c0 = e->m_Child[0];
          const ORV_Edge* c1 = e->m_Child[1];
          if (c0->m_Parent != e || c1->m_Parent != e) fault("child without parent link");
          if (!ownEdges.count(c0) || !ownEdges.count(c1)) fault("child edge missing from surface");
          // Child 0 must end at the midpoint and child 1 start there: edge AB becomes AM and MB,
          // in that direction. The position is compared exactly, so code that splits an edge has
          // to round the same way as this formula.
          const ORV_Vertex* m = c0->m_Vertex[1];
          if (c0->m_Vertex[0] != e->m_Vertex[0] || c1->m_Vertex[0] != m || c1->m_Vertex[1] != e->m_Vertex[1])
            fault("children do not run from endpoint 0 through the midpoint to endpoint 1");
          else if (m->m_Position != (e->m_Vertex[0]->m_Position + e->m_Vertex[1]->m_Position) * 0.5f)
            fault("split edge's shared child endpoint is not its midpoint");
        } else {
          // The reverse of the vertex check above: there each listed edge must end at the vertex,
          // here each leaf must be listed at both ends. The cast only lets Find compare the
          // pointer.
          for (const ORV_Vertex* end : e->m_Vertex)
            if (end->m_Edges.Find(const_cast<ORV_Edge*>(e)) < 0) fault("leaf edge missing at an endpoint");
        }
        if (e->m_Parent && e->m_Parent->m_Child[0] != e && e->m_Parent->m_Child[1] != e)
          fault("parent does not list its child");
      }
    }
    std::vector<const ORV_Element*> live;
    for (const ORV_Patch* p : instance->m_Patches) {
      ++patches;
      if (!ownSurfaces.count(p->m_Surface)) fault("patch surface not of its instance");
      // The cross product gives the patch's facing, against which the winding of its elements is
      // tested below.
      const ORV_Vector3 pn = (p->m_Vertex[1]->m_Position - p->m_Vertex[0]->m_Position) ^
                             (p->m_Vertex[2]->m_Position - p->m_Vertex[0]->m_Position);
      double areaSum = 0.0;
      for (const ORV_Element* e : p->m_Elements) {
        ++elements;
        ++instanceElements;
        areaSum += e->m_Area;
        if (e->m_Patch != p) fault("element owner link");
        for (const ORV_Vertex* v : e->m_Vertex)
          if (!v || v->m_Surface != p->m_Surface) fault("element corner outside the patch's surface");
        const ORV_Vector3 en = (e->m_Vertex[1]->m_Position - e->m_Vertex[0]->m_Position) ^
                               (e->m_Vertex[2]->m_Position - e->m_Vertex[0]->m_Position);
        // Half the cross product's length is the triangle's area. The tolerance scales with the
        // patch: for an area of 8 it is 0.0008.
        if (std::fabs(0.5f * en.Magnitude() - e->m_Area) > 1e-4f * p->m_Area)
          fault("element area differs from its triangle");
        // A positive dot product means the same winding. A degenerate element gives 0 and is
        // reported too.
        if (en % pn <= 0.0f) fault("element wound against its patch");
        if (e->m_Partner && (e->m_Partner->m_Partner != e || e->m_Partner->m_Patch != p)) fault("partner not mutual");
        live.push_back(e);
        const ORV_Surface* s = p->m_Surface;
        const ORV_Edge* sides[3] = {s->GetEdge(e->m_Vertex[0], e->m_Vertex[1]),
                                    s->GetEdge(e->m_Vertex[1], e->m_Vertex[2]),
                                    s->GetEdge(e->m_Vertex[0], e->m_Vertex[2])};
        for (const ORV_Edge* side : sides) {
          if (!side) {
            fault("element side without edge");
            continue;
          }
          // A split side means a neighbour has a vertex in its middle. That is allowed when
          // conforming is false, but the element must then still be listed on every leaf below the
          // side.
          if (conforming && side->IsSplit()) fault("T-vertex: element side is split");
          ForEachLeaf(side, [&](const ORV_Edge* leaf) {
            if (leaf->m_Elements.Find(const_cast<ORV_Element*>(e)) < 0) fault("leaf edge misses an element it borders");
          });
        }
      }
      // Elements must tile their patch, so a gap, an overlap or a parent left beside its children
      // shows up in the sum.
      if (std::fabs(areaSum - p->m_Area) > 1e-4 * p->m_Area) fault("element areas do not add up to the patch area");
    }
    if (instanceElements != instance->m_NumElements) fault("instance element counter differs from a fresh count");
    // Geometrically: no vertex of the surface lies inside a side of a live
    // element (small meshes only; the test is quadratic).
    if (conforming)
      for (const ORV_Element* e : live) {
        const ORV_Surface* s = e->m_Patch->m_Surface;
        if (e->IsDead() || s->m_Vertices.Count() > 2000) continue;
        for (int k = 0; k < 3; ++k) {
          const ORV_Vector3 p = e->m_Vertex[k]->m_Position;
          const ORV_Vector3 d = e->m_Vertex[(k + 1) % 3]->m_Position - p;
          for (const ORV_Vertex* v : s->m_Vertices) {
            const ORV_Vector3 w = v->m_Position - p;
            // t is the vertex's position along the side, 0 at p and 1 at the next corner. For a
            // side from (0, 0) to (4, 0) and a vertex at (2, 0) it is 8 / 16 = 0.5.
            const float t = (w % d) / (d % d);
            // The cross product is the distance from the line times the side's length, so the last
            // test accepts a distance below 1e-5 of that length. A zero-length side makes t NaN,
            // which fails the comparisons.
            if (t > 1e-4f && t < 1.0f - 1e-4f && (w ^ d).Magnitude() < 1e-5f * (d % d))
              fault("T-vertex: a vertex lies inside an element side");
          }
        }
      }
    // In a conforming mesh the elements found around a vertex through its
    // edges are exactly the live elements that have it as a corner.
    if (conforming)
      for (const ORV_Surface* s : instance->m_Surfaces)
        for (ORV_Vertex* v : s->m_Vertices) {
          int corners = 0;
          for (const ORV_Element* e : live)
            if (!e->IsDead() && e->UsesVertex(v, false)) ++corners;
          if (v->GetNumElements() != corners) fault("vertex element count differs from its corner count");
        }
    // Leaf edges list exactly the elements having both endpoints as corners.
    std::set<const ORV_Element*> liveSet(live.begin(), live.end());
    if (liveSet.size() != live.size()) fault("element listed twice");
    for (const ORV_Surface* s : instance->m_Surfaces)
      for (const ORV_Edge* e : s->m_Edges) {
        if (e->IsSplit()) continue;
        std::set<const ORV_Element*> listed;
        for (const ORV_Element* el : e->m_Elements) {
          // The side check above proved that bordering elements are listed; this proves that
          // listed elements border. Together they make the lists exact.
          if (!listed.insert(el).second) fault("leaf edge lists an element twice");
          if (!liveSet.count(el))
            fault("leaf edge lists an element that is not live");
          else if (!Borders(el, e))
            fault("leaf edge lists an element it does not border");
        }
        // A rim edge has one element and an inner edge two; an edge with none was left behind.
        if (conforming && (listed.size() < 1 || listed.size() > 2))
          fault("leaf edge with " + std::to_string(listed.size()) + " elements");
      }
  }
  auto counter = [&fault](const char* name, int counted, int kept) {
    if (counted != kept)
      fault(std::string(name) + " counter " + std::to_string(kept) + ", fresh count " + std::to_string(counted));
  };
  counter("instance", instances, env.NumInstances());
  counter("surface", surfaces, env.NumSurfaces());
  counter("patch", patches, env.NumPatches());
  counter("element", elements, env.NumElements());
  counter("vertex", vertices, env.NumVertices());
  counter("edge", edges, env.NumEdges());
  return faults;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace orv_test
