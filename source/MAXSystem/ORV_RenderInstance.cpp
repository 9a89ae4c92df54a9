/*
 * Copies a node's render mesh and prepares it for one view. Update must succeed first, then
 * UpdateViewTM derives the matrices, normals and sphere, and TransformGeometry moves the vertices
 * with the resulting objToCam. The untouched m_ObjectVerts are the source for both the move and
 * the sphere.
 */
#include "MAXSystem/ORV_RenderInstance.h"

#include "MAXSystem/Orv_RenderHelpers.h"
#include "host/GeomObject.h"
#include "host/INode.h"
#include "host/Object.h"

namespace {

// The transpose of the inverse's axis block: carries normals.
Matrix3 NormalTransform(const Matrix3& tm) {
  const Matrix3 inv = tm.Inverse();
  Matrix3 n;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) n[i][j] = inv[j][i];
  n.NoTrans();
  return n;
}

}  // namespace

bool ORV_RenderInstance::Update(TimeValue t, View& view) {
  FreeAll();
  if (!m_Node) return false;
  ObjectState os = m_Node->EvalWorldState(t);
  m_EvalObject = os.obj;
  if (!os.obj || os.obj->SuperClassID() != GEOMOBJECT_CLASS_ID) return false;
  bool needDelete = false;
  Mesh* source = static_cast<GeomObject*>(os.obj)->GetRenderMesh(t, m_Node, view, needDelete);
  if (!source) return false;
  m_Mesh = *source;
  if (needDelete) delete source;
  // Corner and the loops over faces index without checks, so a mesh with bad indices is refused
  // here.
  if (!m_Mesh.CheckIndices()) {
    m_Mesh = Mesh();
    return false;
  }
  // Begins with the object's validity; GetObjectTM then narrows it by the transform's.
  m_Valid = os.obj->ObjectValidity(t);
  objToWorld = m_Node->GetObjectTM(t, &m_Valid);
  mtl = m_Node->GetMtl();
  wireColor = m_Node->GetWireColor();
  nodeID = int(m_Node->GetHandle());
  obBox = m_Mesh.getBoundingBox();
  m_Mesh.checkNormals(true);
  m_ObjectVerts = m_Mesh.verts;
  mesh = &m_Mesh;
  return true;
}

// Call this with the geometry in object space: while m_InCamera is set, TransformGeometry(true)
// returns early and the vertices would keep the previous objToCam.
void ORV_RenderInstance::UpdateViewTM(const Matrix3& worldToCam) {
  objToCam = objToWorld * worldToCam;
  camToObj = objToCam.Inverse();
  normalObjToCam = NormalTransform(objToCam);
  // Normals carried by the inverse transpose keep their side of the surface;
  // a mirroring transform turns the triangles' winding, so they turn too.
  const float sign = Orv_RenderTMNegParity(objToCam) ? -1.0f : 1.0f;
  const int faces = m_Mesh.getNumFaces();
  m_CornerNormals.resize(size_t(faces) * 3);
  m_FaceNormals.resize(size_t(faces));
  for (int f = 0; f < faces; ++f) {
    m_FaceNormals[size_t(f)] = Normalize(normalObjToCam.VectorTransform(m_Mesh.getFaceNormal(f))) * sign;
    for (int k = 0; k < 3; ++k)
      m_CornerNormals[size_t(f) * 3 + size_t(k)] =
          Normalize(normalObjToCam.VectorTransform(m_Mesh.getCornerNormal(f, k))) * sign;
  }
  CalcBoundingSphere();
}

void ORV_RenderInstance::TransformGeometry(bool toCamera) {
  if (toCamera == m_InCamera) return;
  if (toCamera) {
    // Starts from the object-space vertices each time, so repeated moves add up no rounding error.
    for (size_t i = 0; i < m_Mesh.verts.size(); ++i) m_Mesh.verts[i] = m_ObjectVerts[i] * objToCam;
  } else {
    m_Mesh.verts = m_ObjectVerts;
  }
  m_InCamera = toCamera;
}

void ORV_RenderInstance::CalcBoundingSphere() {
  if (m_ObjectVerts.empty()) {
    center = Point3();
    radsq = 0.0f;
    return;
  }
  Box3 box;
  for (const Point3& p : m_ObjectVerts) box += p * objToCam;
  // The centre is that of the box, and the radius reaches the farthest vertex: vertices at x = 0
  // and x = 2 give centre 1 and radsq 1.
  center = (box.pmin + box.pmax) * 0.5f;
  radsq = 0.0f;
  for (const Point3& p : m_ObjectVerts) {
    const float d = (p * objToCam - center).LengthSquared();
    if (d > radsq) radsq = d;
  }
}

// Also resets m_InCamera, since the next mesh arrives in object space.
void ORV_RenderInstance::FreeAll() {
  m_Mesh = Mesh();
  m_ObjectVerts.clear();
  m_CornerNormals.clear();
  m_FaceNormals.clear();
  m_InCamera = false;
  mesh = nullptr;
  m_EvalObject = nullptr;
}
