// The environment parser: host meshes into instances, surfaces, patches,
// elements, vertices and edges; material refreshes for a new frame.

#include "MAXSystem/ORV_EnvironmentParser.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "MAXSystem/ORV_ObjShadeContext.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/Orv_SurfaceProperties.h"
#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_EnvironmentProgress.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_HostValues.h"
#include "foundation/Orv_Triangle.h"
#include "host/INode.h"
#include "host/Mesh.h"
#include "interface/ORV_RadProgressDlg.h"
#include "modules/ORV_SceneEnvironment.h"
#include "platform/ORV_CriticalSection.h"
#include "system/ORV_System.h"

namespace {

// How often (in faces or vertices) the statistics are refreshed.
constexpr int kProgressStep = 100;

bool Cancelled(ORV_System* system, int i) { return Orv_PollCancel(system, i); }

ORV_PackedColor Diffuse(ORV_ObjShadeContext& sc) { return Orv_PackColor(Orv_GetSurfaceDiffuse(sc)); }

// Material ID in the upper 32 bits, smoothing group in the lower: ID 2 with group 5 gives
// 0x200000005. Faces share a surface only when both agree.
uint64_t SurfaceKey(const Face& face) { return (uint64_t(face.getMatID()) << 32) | face.getSmGroup(); }

// Removes the vertices without edges from s's table, a run at a time, and
// takes them off the environment's vertex counter. The used vertices keep
// their host vertex order.
void PruneVertices(ORV_Surface* s, ORV_Environment* env, ORV_System* system) {
  ORV_Table<ORV_Vertex*>& vertices = s->m_Vertices;
  // Counts loop passes instead of using i, which stands still when a run is removed and would then
  // trigger the same refresh twice.
  int scanned = 0;
  for (int i = 0; i < vertices.Count(); ++scanned) {
    if (scanned % kProgressStep == 0) Orv_EnvironmentStats(system);
    if (vertices[i]->m_Edges.Count() != 0) {
      ++i;
      continue;
    }
    int end = i;
    while (end < vertices.Count() && vertices[end]->m_Edges.Count() == 0) delete vertices[end++];
    // One Delete per run closes the gap in a single move. With edge counts 2, 0, 0, 3, the run
    // found at i = 1 ends at 3; two entries go, and i = 1 then names the vertex with 3 edges.
    vertices.Delete(i, end - i);
    env->m_NumVertices -= end - i;
  }
}

// Pass 1 of building an instance: the surface of every face, created in order
// of first use, and each surface's meshing criteria. False on a cancel or
// when a surface cannot be had.
bool AssignSurfaces(ORV_Instance* instance, const Mesh& mesh, INode* node, TimeValue t, ORV_System* system,
                    std::vector<int32_t>& faceSurface, std::vector<uint8_t>& criteria) {
  ORV_Environment* env = instance->m_Environment;
  std::unordered_map<uint64_t, int32_t> index;
  uint64_t lastKey = 0;
  int32_t last = -1;
  for (int f = 0; f < int(faceSurface.size()); ++f) {
    if (Cancelled(system, f)) return false;
    const Face& face = mesh.faces[size_t(f)];
    const uint64_t key = SurfaceKey(face);
    // A face with the same key as the one before skips the map lookup. The test on last is needed
    // for the first face, whose key may be 0 like the initial lastKey.
    if (last < 0 || key != lastKey) {
      auto found = index.find(key);
      if (found == index.end()) {
        ORV_Surface* s = instance->CreateSurface(face.getMatID(), face.getSmGroup());
        if (!s) return false;
        ++env->m_NumSurfaces;
        s->m_TotalArea = 0.0f;
        // The update has to come before Orv_SurfaceCriteria, which reads the surface's flags and
        // meshing limits.
        Orv_UpdateSurface(s, node, t);
        criteria.push_back(Orv_SurfaceCriteria(s));
        // The new surface is the last in the instance's table, and its criteria were pushed in the
        // same order, so one index serves both.
        found = index.emplace(key, instance->m_Surfaces.Count() - 1).first;
      }
      last = found->second;
      lastKey = key;
    }
    faceSurface[size_t(f)] = last;
  }
  return true;
}

// The faces of each surface, in face order: surface s has
// faces[start[s]] up to faces[start[s + 1]].
struct SurfaceFaces {
  std::vector<int32_t> start;
  std::vector<int32_t> faces;
};

// A counting sort that keeps face order. For faceSurface {0, 1, 0} the counts {0, 2, 1} add up to
// start {0, 2, 3}, and faces becomes {0, 2, 1}: surface 0 has faces 0 and 2, surface 1 has face 1.
SurfaceFaces GroupFacesBySurface(const std::vector<int32_t>& faceSurface, int numSurfaces) {
  SurfaceFaces grouped;
  grouped.start.assign(size_t(numSurfaces) + 1, 0);
  std::vector<int32_t>& start = grouped.start;
  // Counts go one slot to the right, so that the running sum turns them into start offsets, with
  // the total in the last slot.
  for (int32_t s : faceSurface) ++start[size_t(s) + 1];
  for (int s = 0; s < numSurfaces; ++s) start[size_t(s) + 1] += start[size_t(s)];
  grouped.faces.resize(faceSurface.size());
  // Write positions advance in a copy because start must keep the offsets for the caller.
  std::vector<int32_t> next(start.begin(), start.end() - 1);
  for (int f = 0; f < int(faceSurface.size()); ++f) grouped.faces[size_t(next[size_t(faceSurface[size_t(f)])]++)] = f;
  return grouped;
}

// The vertices of surface s: every host vertex its faces [first, last) use,
// in host order; local maps each to its index in s's table, used lists them.
bool CreateSurfaceVertices(ORV_Surface* s, const Mesh& mesh, const int32_t* first, const int32_t* last,
                           const std::vector<ORV_Vector3>& world, std::vector<int32_t>& local,
                           std::vector<uint32_t>& used, ORV_Environment* env) {
  // The caller's buffer is reused for each surface, and BuildInstance later walks it to reset
  // local.
  used.clear();
  used.reserve(size_t(last - first) * 3);
  for (const int32_t* f = first; f != last; ++f)
    for (uint32_t v : mesh.faces[size_t(*f)].v) used.push_back(v);
  // Sorting before unique is required, since unique drops only neighbouring duplicates. Faces (4,
  // 2, 7) and (2, 4, 9) leave 2, 4, 7, 9.
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  s->m_Vertices.Reserve(int(used.size()));
  for (uint32_t v : used) {
    // The index is taken before CreateVertex adds the entry. A host vertex used by two surfaces
    // gets a vertex in each, which keeps their normals apart.
    local[v] = s->m_Vertices.Count();
    if (!s->CreateVertex(world[v])) return false;
  }
  env->m_NumVertices += int(used.size());
  return true;
}

// The patches of surface s, one per face in [first, last), with their edges;
// done counts the faces for the cancel poll across surfaces.
bool CreateSurfacePatches(ORV_Instance* instance, ORV_Surface* s, const Mesh& mesh, const int32_t* first,
                          const int32_t* last, const std::vector<int32_t>& local, uint8_t criteria, ORV_System* system,
                          int& done) {
  ORV_Environment* env = instance->m_Environment;
  for (const int32_t* fp = first; fp != last; ++fp, ++done) {
    // done runs on across surfaces, so many small surfaces still reach the full polls at regular
    // intervals.
    if (Cancelled(system, done)) return false;
    const int f = *fp;
    const Face& face = mesh.faces[size_t(f)];
    ORV_Vertex* a = s->m_Vertices[local[face.v[0]]];
    ORV_Vertex* b = s->m_Vertices[local[face.v[1]]];
    ORV_Vertex* c = s->m_Vertices[local[face.v[2]]];
    auto* patch = new ORV_Patch(s);
    if (!patch) return false;
    // Patches are stored under the host face number although they are created surface by surface;
    // SetVertexNormals and SampleFace look them up by that number.
    instance->m_Patches[f] = patch;
    instance->m_Bound.Include(a->m_Position);
    instance->m_Bound.Include(b->m_Position);
    instance->m_Bound.Include(c->m_Position);
    ORV_Edge* edges[3];
    ORV_Vertex* const ends[3][2] = {{a, b}, {a, c}, {b, c}};
    for (int k = 0; k < 3; ++k) {
      bool created = false;
      edges[k] = s->CreateEdge(ends[k][0], ends[k][1], &created);
      if (!edges[k]) return false;
      // An edge already made by a neighbouring face is returned without being counted again, so
      // two triangles sharing a side count 5 edges, not 6.
      if (created) ++env->m_NumEdges;
    }
    // Setup must run before the edges are linked, because it provides the element that AddElement
    // receives below.
    patch->Setup(a, b, c);
    if (patch->m_Elements.Count() == 0) return false;
    ++env->m_NumPatches;
    // Only the instance's element counter grows here; BuildInstance has already added the whole
    // mesh's faces to the environment's.
    ++instance->m_NumElements;
    s->m_TotalArea += patch->m_Area;
    for (ORV_Edge* e : edges) e->AddElement(patch->m_Elements[0]);
    instance->m_Flags |= criteria;
  }
  return true;
}

// Vertex normals of surface s: the mean of the unit normals of the patches
// around each vertex (each patch once), not renormalised.
void SetVertexNormals(const ORV_Instance* instance, ORV_Surface* s, const Mesh& mesh, const int32_t* first,
                      const int32_t* last, const std::vector<int32_t>& local, std::vector<int32_t>& around) {
  around.assign(size_t(s->m_Vertices.Count()), 0);
  for (ORV_Vertex* v : s->m_Vertices) v->m_Normal = ORV_Vector3(0.0f, 0.0f, 0.0f);
  for (const int32_t* fp = first; fp != last; ++fp) {
    const Face& face = mesh.faces[size_t(*fp)];
    const ORV_Patch* patch = instance->m_Patches[*fp];
    const ORV_Vector3 n = Orv_CalcGeometricNormal(patch->m_Vertex[0]->m_Position, patch->m_Vertex[1]->m_Position,
                                                  patch->m_Vertex[2]->m_Position);
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = face.v[k];
      // A degenerate face that repeats a vertex adds its normal there once: for (3, 3, 5) the
      // second 3 is skipped, so vertices 3 and 5 each count one patch.
      if ((k > 0 && v == face.v[0]) || (k > 1 && v == face.v[1])) continue;
      s->m_Vertices[local[v]]->m_Normal += n;
      ++around[size_t(local[v])];
    }
  }
  for (int i = 0; i < s->m_Vertices.Count(); ++i)
    if (around[size_t(i)] > 0) s->m_Vertices[i]->m_Normal /= float(around[size_t(i)]);
}

}  // namespace

// Every ORV_CANCELPOLLSTEP-th i refreshes the statistics and asks the dialog anew; other values
// only read the state it already has. Passing 0 therefore forces a full check. Without a system or
// dialog nothing can be cancelled.
bool Orv_PollCancel(ORV_System* system, int i) {
  ORV_RadProgressDlg* dialog = system ? system->GetProgressDlg() : nullptr;
  if (!dialog) return false;
  if (i % ORV_CANCELPOLLSTEP == 0) {
    dialog->UpdateStats();
    return dialog->CheckCancel();
  }
  return dialog->IsCancelled();
}

// Condenses a surface's flags and limits into the criteria bits that instances and the environment
// collect by OR. Mirror reflection and specular transmission share one bit.
uint8_t Orv_SurfaceCriteria(const ORV_Surface* s) {
  uint8_t flags = 0;
  if (s->m_Flags & (ORV_SURFACE_SPECULARREFLECT | ORV_SURFACE_SPECULARTRANSMIT)) flags |= ORV_CRITERIA_SPECULAR;
  if (s->UseMaxArea()) flags |= ORV_CRITERIA_MAXAREA;
  if (s->UseMaxGradient()) flags |= ORV_CRITERIA_MAXGRADIENT;
  if (s->UseMinSubdivisions()) flags |= ORV_CRITERIA_MINSUBDIVISIONS;
  return flags;
}

// A list held by the parser takes precedence over the host's references for the frame; null means
// there is neither.
const ORV_Table<ORV_ObjectRef*>* ORV_EnvironmentParser::References() const {
  if (m_Refs) return m_Refs;
  const ORV_HostInterface* host = m_System ? m_System->GetHostInterface() : nullptr;
  return host ? host->GetFrameObjectRefs() : nullptr;
}

// Names are compared exactly, case included, and the first match wins. Null entries and references
// without a node are passed over.
ORV_ObjectRef* ORV_EnvironmentParser::FindReference(const char* name) const {
  const ORV_Table<ORV_ObjectRef*>* refs = References();
  if (!refs || !name) return nullptr;
  for (ORV_ObjectRef* ref : *refs)
    if (ref && ref->m_Node && std::strcmp(ref->m_Node->GetName(), name) == 0) return ref;
  return nullptr;
}

// Discards the old environment and rebuilds it under the environment lock. A failed or cancelled
// instance empties the environment and returns false, so no partly built scene remains. Having no
// references is not an error: the result is a valid, empty environment.
bool ORV_EnvironmentParser::ParseEnvironment(TimeValue t) {
  if (!m_System) return false;
  ORV_Lock lock(m_System->m_EnvironmentLock);
  m_Time = t;
  ORV_Environment* env = m_System->GetEnvironment();
  env->DeleteEnvironment();
  const ORV_Table<ORV_ObjectRef*>* refs = References();
  const int count = refs ? refs->Count() : 0;
  env->m_Instances.Clear();
  env->m_Instances.Reserve(count);
  // Counts the objects expected while the parse runs; the instances made at
  // the end.
  env->m_NumInstances = count;
  env->m_Flags = 0;
  for (int i = 0; i < count; ++i) {
    ORV_ObjectRef* ref = (*refs)[i];
    if (!ref || !ref->m_Node) continue;
    if (m_System->m_GlobalExclude.ExcludeObject(ref->m_Node->GetName())) continue;
    auto* instance = new ORV_Instance(env);
    if (!instance) {
      env->DeleteEnvironment();
      return false;
    }
    // Appended before it is built, so that DeleteEnvironment on the failure path also covers a
    // half-built instance.
    env->m_Instances.Append(instance);
    if (!BuildInstance(instance, ref)) {
      env->DeleteEnvironment();
      return false;
    }
    env->m_Bound.Include(instance->m_Bound);
  }
  env->m_NumInstances = env->m_Instances.Count();
  env->m_Time = t;
  // Set last, once all instances are complete.
  env->m_ValidState = ORV_ENV_VALID;
  return true;
}

// Builds one instance from its node's mesh at m_Time: faces are grouped by surface, then each
// surface gets its geometry, and finally the materials are sampled. A false return, from a cancel
// as much as from a bad mesh, leaves partial data behind that ParseEnvironment throws away.
bool ORV_EnvironmentParser::BuildInstance(ORV_Instance* instance, ORV_ObjectRef* ref) {
  ORV_Environment* env = instance->m_Environment;
  INode* node = ref->m_Node;
  instance->m_Name = node->GetName();
  instance->m_ObjectRef = ref;
  instance->m_Flags = 0;

  const ObjectState os = node->EvalWorldState(m_Time);
  // Both the object's validity and the transform's below narrow the environment's interval, since
  // a change in either one makes the geometry out of date.
  env->m_Interval &= os.Validity(m_Time);
  Interval tmValid = FOREVER();
  const Matrix3 objectTM = node->GetObjectTM(m_Time, &tmValid);
  env->m_Interval &= tmValid;

  Mesh* mesh = ref->GetMesh();
  // A mesh whose faces name vertices it does not have cannot be built.
  if (!mesh || !mesh->CheckIndices()) return false;
  Orv_EnvironmentStats(m_System);
  instance->m_Bound.SetEmpty();
  ORV_ObjShadeContext sc(m_System);
  sc.SetupInstance(ref, m_Time);

  const int numFaces = mesh->getNumFaces();
  const int numVerts = mesh->getNumVerts();
  instance->m_Patches.SetCount(numFaces);
  env->m_NumElements += numFaces;

  // Pass 1: the surface of every face, created in order of first use.
  std::vector<uint8_t> criteria;
  SurfaceFaces grouped;
  {
    // The inner scope frees the per-face table as soon as the faces are grouped, before the larger
    // structures are built.
    std::vector<int32_t> faceSurface(size_t(numFaces), 0);
    if (!AssignSurfaces(instance, *mesh, node, m_Time, m_System, faceSurface, criteria)) return false;
    grouped = GroupFacesBySurface(faceSurface, instance->m_Surfaces.Count());
  }

  // Positions are converted once per host vertex and then shared by all surfaces that use it.
  std::vector<ORV_Vector3> world(static_cast<size_t>(numVerts));
  for (int i = 0; i < numVerts; ++i) world[size_t(i)] = Orv_MAXPoint3ToVector3(ref->GetVertex(i));
  std::vector<int32_t> local(size_t(numVerts), -1);  // host vertex -> index in the surface's table
  std::vector<uint32_t> used;
  std::vector<int32_t> around;

  // Pass 2, one surface at a time: its vertices, patches, edges and normals.
  int done = 0;
  for (int si = 0; si < instance->m_Surfaces.Count(); ++si) {
    ORV_Surface* s = instance->m_Surfaces[si];
    const int32_t* first = grouped.faces.data() + grouped.start[size_t(si)];
    const int32_t* last = grouped.faces.data() + grouped.start[size_t(si) + 1];
    if (!CreateSurfaceVertices(s, *mesh, first, last, world, local, used, env)) return false;
    // At most three new edges per face; the table is cut to its count below.
    s->m_Edges.Reserve(3 * int(last - first) + 1);
    if (!CreateSurfacePatches(instance, s, *mesh, first, last, local, criteria[size_t(si)], m_System, done))
      return false;
    s->m_Edges.Shrink();
    // Pruning has to wait for the patches: until the edges exist, every vertex looks unused.
    PruneVertices(s, env, m_System);
    s->m_BaseVertexCount = s->m_Vertices.Count();
    Orv_EnvironmentStats(m_System);
    SetVertexNormals(instance, s, *mesh, first, last, local, around);
    // Only the entries this surface touched are reset, which costs far less than clearing the
    // whole table for each surface of a large mesh.
    for (uint32_t v : used) local[v] = -1;
  }
  env->m_Flags |= instance->m_Flags;

  // Pass 3: reflectances and bumped normals, face by face.
  for (int f = 0; f < numFaces; ++f) {
    if (f % kProgressStep == 0 && Cancelled(m_System, 0)) return false;
    // Sampling follows pass 2 because bumping alters the vertex normals, and SetVertexNormals
    // would overwrite the result if it ran later.
    SampleFace(instance, sc, f, true);
  }

  Orv_EnvironmentStats(m_System);
  // Despite the member's name the object-to-world matrix goes in first and is inverted in place.
  // The normal transform is copied from that inverse, so the copy must come after Invert.
  instance->m_WorldToObject = Orv_MAXMatrix3ToMatrix4(objectTM);
  instance->m_WorldToObject.Invert();
  instance->m_NormalTransform = instance->m_WorldToObject;
  instance->m_NormalTransform.NormalTransform();
  return true;
}

// Samples the material at the face's centre for the patch and at its three corners for the
// vertices. A sample that cannot be set up leaves the old value in place. A vertex shared by
// several faces keeps the colour of the face sampled last.
void ORV_EnvironmentParser::SampleFace(ORV_Instance* instance, ORV_ObjShadeContext& sc, int f, bool bump) {
  ORV_Patch* patch = instance->m_Patches[f];
  if (!patch) return;
  if (sc.SetupSample(f, Orv_Vector3ToMAXPoint3(ORV_CENTERBC))) patch->m_Reflectance = Diffuse(sc);
  for (int k = 0; k < 3; ++k) {
    ORV_Vertex* v = patch->m_Vertex[k];
    if (!v) continue;
    Point3 corner(0, 0, 0);
    // Barycentric coordinates with the full weight on corner k: k = 1 gives (0, 1, 0).
    corner[k] = 1.0f;
    if (!sc.SetupSample(f, corner)) continue;
    v->m_Color = Diffuse(sc);
    // Each corner's bump is asked at its own sample.
    if (bump) Orv_GetSurfaceBumpedNormal(sc, v->m_Normal);
  }
}

// Refreshes materials and colours for time t and keeps the existing geometry. Instances are
// matched to the current references by name; one without a match keeps its old data. The result is
// true even after a cancel, when later faces still hold their previous colours.
bool ORV_EnvironmentParser::UpdateEnvironment(TimeValue t) {
  if (!m_System) return true;
  ORV_Lock lock(m_System->m_EnvironmentLock);
  ORV_Environment* env = m_System->GetEnvironment();
  ORV_ObjShadeContext sc(m_System);
  m_Time = t;
  env->m_Flags = 0;
  int done = 0;
  for (ORV_Instance* instance : env->m_Instances) {
    ORV_ObjectRef* ref = FindReference(instance->m_Name.GetText());
    if (!ref || !ref->m_Node) continue;
    instance->m_ObjectRef = ref;
    INode* node = ref->m_Node;
    node->EvalWorldState(t);
    sc.SetupInstance(ref, t);
    // Surfaces are updated before the face loop, which derives the criteria flags from them.
    for (ORV_Surface* s : instance->m_Surfaces) Orv_UpdateSurface(s, node, t);
    instance->m_Flags = 0;
    for (int f = 0; f < instance->m_Patches.Count(); ++f, ++done) {
      if (Cancelled(m_System, done)) return true;
      const ORV_Patch* patch = instance->m_Patches[f];
      if (!patch) continue;
      if (patch->m_Surface) {
        instance->m_Flags |= Orv_SurfaceCriteria(patch->m_Surface);
        env->m_Flags |= instance->m_Flags;
      }
      // No bump here: the vertex normals stay as the parse left them.
      SampleFace(instance, sc, f, false);
    }
  }
  return true;
}

bool Orv_ParseEnvironment(ORV_System* system, int32_t time) {
  return ORV_EnvironmentParser(system).ParseEnvironment(time);
}

bool Orv_UpdateEnvironment(ORV_System* system, int32_t time) {
  return ORV_EnvironmentParser(system).UpdateEnvironment(time);
}
