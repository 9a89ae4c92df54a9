// Reading the environment record of solution files back into the entities.
// Every table is filled with new objects before any of them is read, so
// indices may refer forward. Every index is checked against the table it
// refers to, every count against what the rest of the file can hold
// (ORV_LoadBudget), and the edges must form trees of halves, so that no
// later walk over them can loop; a record that breaks any of this is
// refused.

#include <unordered_map>
#include <utility>
#include <vector>

#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "files/ORV_CBFile.h"
#include "files/ORV_LoadBudget.h"
#include "files/ORV_SolutionFormat.h"
#include "modules/ORV_ProgressBar.h"

namespace {

// Entry index of table, -1 giving null; false for any other index outside it.
template <class T>
bool Resolve(const ORV_Table<T*>& table, int32_t index, T*& out) {
  if (index == -1) {
    out = nullptr;
    return true;
  }
  if (index < 0 || index >= table.Count()) return false;
  out = table[index];
  return true;
}

// The same where none is not allowed.
template <class T>
bool ResolveSet(const ORV_Table<T*>& table, int32_t index, T*& out) {
  return index != -1 && Resolve(table, index, out);
}

bool ReadCount(ORV_CBFile& file, ORV_LoadBudget& budget, int32_t size, int32_t& count) {
  return file.ReadInt(count) && budget.Take(count, size);
}

// Appends count new entries made by make; false when one cannot be had.
template <class T, class Make>
bool CreateEntries(ORV_Table<T*>& table, int32_t count, Make make) {
  table.Reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    T* entry = make();
    if (!entry) return false;
    table.Append(entry);
  }
  return true;
}

// The edges form trees: every child names its edge as parent, every parent
// lists the edge as a child, the two children differ, and following parents
// ends at a root (so recursion over children and walks up parents end).
bool EdgesFormTrees(const ORV_Table<ORV_Edge*>& edges) {
  std::vector<const ORV_Edge*> stack;
  int32_t roots = 0;
  for (const ORV_Edge* e : edges) {
    if (e->m_Child[0] && e->m_Child[0] == e->m_Child[1]) return false;
    for (const ORV_Edge* c : e->m_Child)
      if (c && c->m_Parent != e) return false;
    if (e->m_Parent && e->m_Parent->m_Child[0] != e && e->m_Parent->m_Child[1] != e) return false;
    if (!e->m_Parent) stack.push_back(e), ++roots;
  }
  // Each edge has one parent that lists it, so a walk down from the roots
  // meets every edge once unless some edges hang on a cycle.
  int32_t reached = 0;
  while (!stack.empty()) {
    const ORV_Edge* e = stack.back();
    stack.pop_back();
    if (++reached > edges.Count()) return false;
    for (const ORV_Edge* c : e->m_Child)
      if (c) stack.push_back(c);
  }
  return reached == edges.Count();
}

// Key of the vertex pair an edge joins, in either order.
struct PairKey {
  const ORV_Vertex* a;
  const ORV_Vertex* b;
  bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
struct PairHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<const void*>()(k.a) * 31 + std::hash<const void*>()(k.b);
  }
};
PairKey Key(const ORV_Vertex* a, const ORV_Vertex* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// Lists element e on every leaf below edge (the edges' AddElement, for
// fresh tables): e is listed at most once per leaf, and this runs for one
// element at a time, so comparing with the last entry finds a repeat.
bool ListOnLeaves(ORV_Edge* edge, ORV_Element* e, ORV_LoadBudget& budget) {
  std::vector<ORV_Edge*> stack{edge};
  while (!stack.empty()) {
    ORV_Edge* x = stack.back();
    stack.pop_back();
    if (x->IsSplit()) {
      stack.push_back(x->m_Child[1]);
      stack.push_back(x->m_Child[0]);
      continue;
    }
    const int32_t n = x->m_Elements.Count();
    if (n > 0 && x->m_Elements[n - 1] == e) continue;
    if (!budget.Take(1, 1)) return false;
    x->m_Elements.Append(e);
  }
  return true;
}

// Rebuilds the element lists of the instance's edges: every element is
// listed on the edges between its corners 0-1, 0-2 and 1-2. The edge joining
// two vertices is found through a table of vertex pairs (the first such edge
// of the surface), which is the edge GetEdge finds in a sound mesh.
bool ListElementsOnEdges(ORV_Instance& instance, ORV_LoadBudget& budget) {
  for (ORV_Surface* s : instance.m_Surfaces) {
    std::unordered_map<PairKey, ORV_Edge*, PairHash> edgeOf;
    edgeOf.reserve(static_cast<size_t>(s->m_Edges.Count()));
    for (ORV_Edge* e : s->m_Edges)
      if (e->m_Vertex[0] && e->m_Vertex[1]) edgeOf.emplace(Key(e->m_Vertex[0], e->m_Vertex[1]), e);
    for (ORV_Patch* p : instance.m_Patches) {
      if (p->m_Surface != s) continue;
      for (ORV_Element* e : p->m_Elements)
        for (auto [i, j] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
          auto it = edgeOf.find(Key(e->m_Vertex[i], e->m_Vertex[j]));
          if (it != edgeOf.end() && !ListOnLeaves(it->second, e, budget)) return false;
        }
    }
  }
  return true;
}

}  // namespace

bool ORV_Environment::Load(ORV_CBFile& file) {
  DeleteEnvironment();
  ORV_LoadBudget budget(file);
  const uint32_t version = file.GetVersion();
  int32_t start = 0, end = 0, time = 0;
  uint8_t flags[4] = {};
  bool ok = file.ReadInt(start) && file.ReadInt(end) && file.ReadInt(time) && file.ReadVector(m_Bound.m_Min) &&
            file.ReadVector(m_Bound.m_Max) && file.ReadByte(m_ValidState) && file.ReadFloat(m_MaxIntensity);
  for (uint8_t& f : flags) ok = ok && file.ReadByte(f);
  if (ok && version >= ORV_SOLUTION_PROGRESS)
    ok = file.ReadFloat(m_TotalUnshot) && file.ReadFloat(m_TotalArea) && file.ReadColor(m_Interreflection) &&
         file.ReadColor(m_Ambient);
  int32_t n = 0;
  ok = ok && ReadCount(file, budget, ORV_RECORD_MININSTANCE, n);
  if (!ok) {
    DeleteEnvironment();
    return false;
  }
  m_Interval.Set(start, end);
  m_Time = time;
  m_Flags = 0;
  const uint8_t bits[4] = {ORV_CRITERIA_MINSUBDIVISIONS, ORV_CRITERIA_MAXAREA, ORV_CRITERIA_MAXGRADIENT,
                           ORV_CRITERIA_SPECULAR};
  for (int i = 0; i < 4; ++i)
    if (flags[i]) m_Flags |= bits[i];

  m_NumInstances = n;
  m_NumSurfaces = m_NumPatches = m_NumElements = m_NumEdges = m_NumVertices = 0;
  if (!CreateEntries(m_Instances, n, [this] { return new ORV_Instance(this); })) {
    DeleteEnvironment();
    return false;
  }

  const std::unique_ptr<ORV_ProgressBar> box = Orv_CreateProgressBar(m_System);
  ORV_ProgressBar& progress = *box;
  progress.StartProgress("Importing Radiosity Solution", file.GetFileName().GetText(), 1);
  for (int32_t i = 0; i < n && ok; ++i) {
    progress.SetPercent(static_cast<int>(static_cast<float>(i) / static_cast<float>(n) * 100.0f));
    ok = m_Instances[i]->Load(file, &budget);
  }
  progress.EndProgress();
  if (!ok) DeleteEnvironment();
  return ok;
}

bool ORV_Instance::Load(ORV_CBFile& file, ORV_LoadBudget* budget) {
  FreeMemory();
  ORV_LoadBudget own(budget ? ORV_LoadBudget(0) : ORV_LoadBudget(file));
  ORV_LoadBudget& b = budget ? *budget : own;
  int32_t reserved = 0, patches = 0, surfaces = 0;
  if (!file.ReadString(m_Name) || !file.ReadVector(m_Bound.m_Min) || !file.ReadVector(m_Bound.m_Max) ||
      !file.ReadMatrix(m_WorldToObject) || !file.ReadMatrix(m_NormalTransform) || !file.ReadByte(m_State) ||
      !file.ReadInt(reserved))
    return false;
  m_Reserved = static_cast<uint32_t>(reserved);

  if (!ReadCount(file, b, ORV_RECORD_MINPATCH, patches) ||
      !CreateEntries(m_Patches, patches, [] { return new ORV_Patch(nullptr); }))
    return false;
  if (m_Environment) m_Environment->m_NumPatches += patches;

  if (!ReadCount(file, b, ORV_RECORD_MINSURFACE, surfaces)) return false;
  m_Surfaces.Reserve(surfaces);
  for (int32_t i = 0; i < surfaces; ++i)
    if (!CreateSurface(0, 0)) return false;
  if (m_Environment) m_Environment->m_NumSurfaces += surfaces;

  for (ORV_Surface* s : m_Surfaces)
    if (!s->Load(file, &b)) return false;
  for (ORV_Patch* p : m_Patches)
    if (!p->Load(file, this, &b)) return false;
  return ListElementsOnEdges(*this, b);
}

bool ORV_Surface::Load(ORV_CBFile& file, ORV_LoadBudget* budget) {
  FreeMemory();
  ORV_LoadBudget own(budget ? ORV_LoadBudget(0) : ORV_LoadBudget(file));
  ORV_LoadBudget& b = budget ? *budget : own;
  const uint32_t version = file.GetVersion();
  int32_t flags = 0, param = 0, material = 0, smooth = 0, reserved = 0;
  bool ok = file.ReadInt(flags) && file.ReadFloat(m_IOR) && file.ReadColor(m_Diffuse);
  for (ORV_Color3& c : m_Colors) ok = ok && file.ReadColor(c);
  for (float& p : m_Params) ok = ok && file.ReadFloat(p);
  ok = ok && file.ReadInt(param) && file.ReadFloat(m_Opacity) && file.ReadInt(m_MinSubdivisions) &&
       file.ReadFloat(m_MaxArea) && file.ReadFloat(m_MaxGradient) && file.ReadFloat(m_MinArea) &&
       file.ReadInt(material);
  if (ok && version >= ORV_SOLUTION_SMOOTHGROUP) ok = file.ReadInt(smooth);
  ok = ok && m_Exclusion.Load(file) && file.ReadFloat(m_TotalArea) && file.ReadInt(reserved) &&
       file.ReadInt(m_BaseVertexCount);
  if (!ok) return false;
  m_Flags = static_cast<uint32_t>(flags);
  m_Param = static_cast<uint32_t>(param);
  m_MaterialID = static_cast<uint32_t>(material);
  m_SmoothGroup = static_cast<uint32_t>(smooth);
  m_Reserved = static_cast<uint32_t>(reserved);

  ORV_Environment* env = GetEnvironment();
  int32_t vertices = 0, edges = 0;
  if (!ReadCount(file, b, ORV_RECORD_MINVERTEX, vertices) ||
      !CreateEntries(m_Vertices, vertices, [this] { return new ORV_Vertex(this); }))
    return false;
  if (env) env->m_NumVertices += vertices;
  if (!ReadCount(file, b, ORV_RECORD_MINEDGE, edges) || !CreateEntries(m_Edges, edges, [] { return new ORV_Edge; }))
    return false;
  if (env) env->m_NumEdges += edges;

  for (ORV_Vertex* v : m_Vertices) {
    if (!v->Load(file)) return false;
    v->m_Edges.Clear();
  }
  for (ORV_Edge* e : m_Edges)
    if (!e->Load(file, this)) return false;
  if (!EdgesFormTrees(m_Edges)) return false;
  // Every leaf edge once at each endpoint (AddEdge on fresh tables: an edge
  // meets a vertex twice only when both its endpoints are that vertex).
  for (ORV_Edge* e : m_Edges) {
    if (e->IsSplit()) continue;
    if (e->m_Vertex[0]) e->m_Vertex[0]->m_Edges.Append(e);
    if (e->m_Vertex[1] && e->m_Vertex[1] != e->m_Vertex[0]) e->m_Vertex[1]->m_Edges.Append(e);
  }
  return true;
}

bool ORV_Vertex::Load(ORV_CBFile& file) {
  ORV_Color3 color;
  if (!file.ReadVector(m_Position) || !file.ReadVector(m_Normal) || !file.ReadColor(m_Exitance)) return false;
  if (file.GetVersion() >= ORV_SOLUTION_VERTEXCOLOR) {
    if (!file.ReadColor(color)) return false;
    m_Color = Orv_PackColor(color);
  }
  int32_t n = 0;
  if (!file.ReadInt(n) || n < 0) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!file.NullReadInt()) return false;
  return true;
}

bool ORV_Edge::Load(ORV_CBFile& file, ORV_Surface* surface) {
  int32_t index[5];
  for (int32_t& i : index)
    if (!file.ReadInt(i)) return false;
  if (!surface) return false;
  return Resolve(surface->m_Vertices, index[0], m_Vertex[0]) && Resolve(surface->m_Vertices, index[1], m_Vertex[1]) &&
         Resolve(surface->m_Edges, index[2], m_Parent) && Resolve(surface->m_Edges, index[3], m_Child[0]) &&
         Resolve(surface->m_Edges, index[4], m_Child[1]);
}

bool ORV_Patch::Load(ORV_CBFile& file, ORV_Instance* instance, ORV_LoadBudget* budget) {
  ORV_LoadBudget own(budget ? ORV_LoadBudget(0) : ORV_LoadBudget(file));
  ORV_LoadBudget& b = budget ? *budget : own;
  const bool old = file.GetVersion() < ORV_SOLUTION_VERTEXCOLOR;
  int32_t surface = 0, corner[3] = {};
  ORV_Color3 reflectance;
  if (!instance || !file.ReadInt(surface) || !ResolveSet(instance->m_Surfaces, surface, m_Surface) ||
      !file.ReadColor(m_Unshot) || !file.ReadFloat(m_Area) || (old && !file.NullReadColor()) ||
      !file.ReadColor(reflectance) || (old && (!file.NullReadColor() || !file.NullReadColor())) ||
      !file.ReadByte(m_State))
    return false;
  m_Reflectance = Orv_PackColor(reflectance);
  for (int k = 0; k < 3; ++k)
    if (!file.ReadInt(corner[k]) || !ResolveSet(m_Surface->m_Vertices, corner[k], m_Vertex[k])) return false;

  FreeElements();
  int32_t n = 0;
  if (!ReadCount(file, b, ORV_RECORD_MINELEMENT, n) ||
      !CreateEntries(m_Elements, n, [this] { return new ORV_Element(this); }))
    return false;
  if (ORV_Environment* env = instance->m_Environment) env->m_NumElements += n;
  instance->m_NumElements += n;
  for (ORV_Element* e : m_Elements)
    if (!e->Load(file)) return false;
  return true;
}

bool ORV_Element::Load(ORV_CBFile& file) {
  if (!m_Patch || !m_Patch->m_Surface) return false;
  if (file.GetVersion() < ORV_SOLUTION_VERTEXCOLOR && !file.NullReadColor()) return false;
  int32_t corner[3] = {}, partner = -1;
  if (!file.ReadFloat(m_Area)) return false;
  for (int k = 0; k < 3; ++k)
    if (!file.ReadInt(corner[k]) || !ResolveSet(m_Patch->m_Surface->m_Vertices, corner[k], m_Vertex[k])) return false;
  // The stored light already leaves hidden elements out; a calculation
  // continuing it counts every stored element as lit.
  m_Lit = true;
  return file.ReadInt(partner) && Resolve(m_Patch->m_Elements, partner, m_Partner);
}
