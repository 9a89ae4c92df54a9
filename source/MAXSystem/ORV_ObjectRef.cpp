/*
 * Evaluates a node's render mesh at one time and answers vertex and normal queries in world or
 * object space. Setup computes the transforms, fetches the mesh and then derives world normals and
 * bounds, which need both. Queries branch on m_WorldSpace: vertices come straight from the mesh in
 * the space it is stored in and pass through a matrix for the other. Indices are checked before
 * the mesh is read, and a miss yields a fixed fallback.
 */
#include "MAXSystem/ORV_ObjectRef.h"

#include "MAXSystem/Orv_SceneEnumeration.h"
#include "foundation/Orv_HostValues.h"
#include "host/INode.h"
#include "host/Mesh.h"
#include "host/Object.h"
#include "platform/Orv_Rand.h"

namespace {

const Point3 kNoVertex(0.0f, 1.0f, 0.0f);
const Point3 kNoCorner(0.0f, 0.0f, 0.0f);
const Point3 kNoNormal(0.0f, 1.0f, 0.0f);

// A random number of the generator scaled to [0, 1].
constexpr float kRandScale = 1.0f / static_cast<float>(ORV_RAND_MAX);

}  // namespace

ORV_ObjectRef::ORV_ObjectRef() = default;

// The result of SetNode is dropped here, so a caller learns of a failed setup from GetMesh() or
// GetNode() being null.
ORV_ObjectRef::ORV_ObjectRef(TimeValue t, INode* node, ORV_Interval& valid, ORV_BoundBox& bounds) {
  SetNode(t, node, valid, bounds);
}

bool ORV_ObjectRef::SetupTransforms(TimeValue t, INode* node, Interval& tmValid) {
  // Starts unlimited because GetObjectTM narrows the interval it is handed.
  tmValid = FOREVER();
  m_ObjectToWorld = node->GetObjectTM(t, &tmValid);
  m_WorldToObject = m_ObjectToWorld.Inverse();
  // Normals transform by the inverse transpose: row i is column i of the
  // world-to-object axes, without translation.
  m_NormalToWorld.IdentityMatrix();
  // With a scale of 2 along x, the normal (1, 1, 0) becomes (0.5, 1, 0) and stays perpendicular to
  // the surface direction (1, -1, 0), which becomes (2, -1, 0).
  for (int i = 0; i < 3; ++i)
    m_NormalToWorld.SetRow(i, Point3(m_WorldToObject[0][i], m_WorldToObject[1][i], m_WorldToObject[2][i]));
  m_NormalToObject = m_NormalToWorld.Inverse();
  return true;
}

bool ORV_ObjectRef::SetupMesh(TimeValue t, INode* node) {
  bool mustDelete = false;
  m_Mesh = Orv_GetMeshFromINode(t, node, mustDelete);
  // Only a mesh handed over for deletion is owned; FreeNode and SetWorldSpace must not delete any
  // other.
  m_OwnsMesh = m_Mesh && mustDelete ? 1 : 0;
  return m_Mesh != nullptr;
}

void ORV_ObjectRef::SetupNormalsAndBounds() {
  // The mesh builds its normals on demand, so they are brought up to date before getNormal reads
  // them.
  m_Mesh->checkNormals(true);
  const int count = m_Mesh->getNumVerts();
  m_VertexNormals.reset(count > 0 ? new Point3[size_t(count)] : nullptr);
  m_NormalCount = count;
  for (int i = 0; i < count; ++i)
    m_VertexNormals[size_t(i)] = Normalize(m_NormalToWorld.VectorTransform(m_Mesh->getNormal(i)));

  m_WorldBounds.Init();
  for (int i = 0; i < count; ++i) m_WorldBounds += m_Mesh->getVert(i) * m_ObjectToWorld;
  // A mesh without vertices keeps an empty box: exchanging its corners would
  // turn it into a box of the whole float range.
  if (count == 0) return;
  Point3& lo = m_WorldBounds.pmin;
  Point3& hi = m_WorldBounds.pmax;
  for (int a = 0; a < 3; ++a)
    if (lo[a] > hi[a]) std::swap(lo[a], hi[a]);
}

bool ORV_ObjectRef::SetNode(TimeValue t, INode* node) {
  FreeNode();
  if (!node) return false;
  Interval tmValid;
  SetupTransforms(t, node, tmValid);
  if (!SetupMesh(t, node)) return false;
  // Set only once a mesh exists, so a failed setup leaves no node behind.
  m_Node = node;
  SetupNormalsAndBounds();
  m_WorldSpace = 0;
  return true;
}

bool ORV_ObjectRef::SetNode(TimeValue t, INode* node, ORV_Interval& valid, ORV_BoundBox& bounds) {
  FreeNode();
  if (!node) return false;
  const ObjectState os = node->EvalWorldState(t, 1);
  // Narrowed before the mesh is tried, so a node that yields no mesh at t still limits valid; the
  // transform's validity is added only on success.
  valid &= os.Validity(t);
  Interval tmValid;
  SetupTransforms(t, node, tmValid);
  if (!SetupMesh(t, node)) return false;
  valid &= tmValid;
  SetupNormalsAndBounds();
  if (!m_WorldBounds.IsEmpty())
    bounds.Include(
        ORV_BoundBox(Orv_MAXPoint3ToVector3(m_WorldBounds.pmin), Orv_MAXPoint3ToVector3(m_WorldBounds.pmax)));
  m_Node = node;
  m_WorldSpace = 0;
  return true;
}

void ORV_ObjectRef::FreeNode() {
  // Must run before the pointer and the flag are cleared. Transforms, bounds and m_WorldSpace keep
  // their last values.
  if (m_OwnsMesh) delete m_Mesh;
  m_VertexNormals.reset();
  m_NormalCount = 0;
  m_Node = nullptr;
  m_Mesh = nullptr;
  m_OwnsMesh = 0;
}

// Works on a private copy because the mesh may not be owned. The copy is taken before an owned
// mesh is deleted, since it reads from it, and its normals are rebuilt after the vertices have
// moved. The stored normals can go because GetNormal then reads the mesh; m_WorldBounds is in
// world space already.
void ORV_ObjectRef::SetWorldSpace() {
  if (m_WorldSpace) return;
  m_VertexNormals.reset();
  m_NormalCount = 0;
  m_WorldSpace = 1;
  if (!m_Mesh) return;
  Mesh* copy = new Mesh(*m_Mesh);
  if (m_OwnsMesh) delete m_Mesh;
  m_Mesh = copy;
  m_OwnsMesh = 1;
  for (Point3& p : copy->verts) p = p * m_ObjectToWorld;
  copy->buildNormals();
}

int ORV_ObjectRef::GetNumVerts() const { return m_Mesh ? m_Mesh->getNumVerts() : 0; }

int ORV_ObjectRef::GetNumFaces() const { return m_Mesh ? m_Mesh->getNumFaces() : 0; }

int ORV_ObjectRef::CornerIndex(int f, int k) const {
  if (!m_Mesh || f < 0 || f >= m_Mesh->getNumFaces() || k < 0 || k > 2) return -1;
  // The unsigned comparison also rejects an index such as 0xFFFFFFFF, which a signed one would
  // take for -1 and let through.
  const uint32_t v = m_Mesh->faces[size_t(f)].v[k];
  return v < uint32_t(m_Mesh->getNumVerts()) ? int(v) : -1;
}

// ------------------------------------------------------------------ vertices

Point3 ORV_ObjectRef::GetVertex(int i) const {
  if (!m_Mesh || i < 0 || i >= m_Mesh->getNumVerts()) return kNoVertex;
  const Point3& p = m_Mesh->getVert(i);
  return m_WorldSpace ? p : p * m_ObjectToWorld;
}

Point3 ORV_ObjectRef::GetObjectVertex(int i) const {
  if (!m_Mesh || i < 0 || i >= m_Mesh->getNumVerts()) return kNoVertex;
  const Point3& p = m_Mesh->getVert(i);
  // World-space mode no longer holds the object-space vertices, so they are recovered through the
  // inverse, with its rounding.
  return m_WorldSpace ? p * m_WorldToObject : p;
}

Point3 ORV_ObjectRef::GetFaceVertex(int f, int k) const {
  const int v = CornerIndex(f, k);
  if (v < 0) return kNoCorner;
  const Point3& p = m_Mesh->getVert(v);
  return m_WorldSpace ? p : p * m_ObjectToWorld;
}

Point3 ORV_ObjectRef::GetObjectFaceVertex(int f, int k) const {
  const int v = CornerIndex(f, k);
  if (v < 0) return kNoCorner;
  const Point3& p = m_Mesh->getVert(v);
  return m_WorldSpace ? p * m_WorldToObject : p;
}

// ------------------------------------------------------------------- normals

Point3 ORV_ObjectRef::GetNormal(int i) const {
  if (!m_Mesh || i < 0 || i >= m_Mesh->getNumVerts()) return kNoNormal;
  if (m_WorldSpace) return m_Mesh->getNormal(i);
  if (!m_VertexNormals || i >= m_NormalCount) return kNoNormal;
  return m_VertexNormals[size_t(i)];
}

Point3 ORV_ObjectRef::GetObjectNormal(int i) const {
  if (!m_Mesh || i < 0 || i >= m_Mesh->getNumVerts()) return kNoNormal;
  // Checked here as well as in GetNormal so that the fallback is returned as it is, not turned by
  // m_NormalToObject. The transformed normal is not renormalised, so under scaling its length can
  // differ from 1.
  if (!m_WorldSpace && (!m_VertexNormals || i >= m_NormalCount)) return kNoNormal;
  return m_NormalToObject.VectorTransform(GetNormal(i));
}

Point3 ORV_ObjectRef::GetVertexNormal(int f, int k) const {
  const int v = CornerIndex(f, k);
  if (v < 0) return kNoNormal;
  return GetNormal(v);
}

Point3 ORV_ObjectRef::GetObjectVertexNormal(int f, int k) const {
  const int v = CornerIndex(f, k);
  if (v < 0) return kNoNormal;
  return GetObjectNormal(v);
}

Point3 ORV_ObjectRef::GetFaceNormal(int f) const {
  if (!m_Mesh || f < 0 || f >= m_Mesh->getNumFaces()) return kNoNormal;
  if (m_WorldSpace) return m_Mesh->getFaceNormal(f);
  if (!m_VertexNormals) return kNoNormal;
  Point3 sum;
  for (int k = 0; k < 3; ++k) {
    const int v = CornerIndex(f, k);
    if (v < 0 || v >= m_NormalCount) return kNoNormal;
    sum += m_VertexNormals[size_t(v)];
  }
  // Three equal unit normals give a length of 0.9999 and diverging ones less, so a caller that
  // needs a unit vector must normalise.
  return sum * 0.3333f;
}

Point3 ORV_ObjectRef::GetObjectFaceNormal(int f) const {
  if (!m_Mesh || f < 0 || f >= m_Mesh->getNumFaces()) return kNoNormal;
  if (!m_WorldSpace && !m_VertexNormals) return kNoNormal;
  return m_NormalToObject.VectorTransform(GetFaceNormal(f));
}

void ORV_ObjectRef::RandomSample(int f, ORV_Vector3& point, ORV_Vector3& normal, ORV_Vector3& bc) const {
  const float u = float(Orv_Rand()) * kRandScale;
  const float r = float(Orv_Rand()) * kRandScale;
  // Splits what u leaves between the other two corners: v takes the share 1 - r and w the share r,
  // so the three sum to 1. With u = 0.5 and r = 0.25, v is 0.375 and w is 0.125.
  const float v = (1.0f - r) * (1.0f - u);
  const float w = 1.0f - (u + v);
  bc = ORV_Vector3(u, v, w);
  // For a face outside the mesh the fallbacks blend to the point (0, 0, 0) and the normal (0, 1,
  // 0).
  const Point3 p = GetFaceVertex(f, 0) * u + GetFaceVertex(f, 1) * v + GetFaceVertex(f, 2) * w;
  const Point3 n = GetVertexNormal(f, 0) * u + GetVertexNormal(f, 1) * v + GetVertexNormal(f, 2) * w;
  point = Orv_MAXPoint3ToVector3(p);
  normal = Orv_MAXPoint3ToVector3(n);
}
