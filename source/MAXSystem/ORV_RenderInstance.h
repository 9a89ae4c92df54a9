#pragma once
// ORV_RenderInstance: one renderable node as the renderer prepared it for a
// frame: a private copy of its render mesh, its transforms between object,
// world and camera space, its bounding sphere in camera space, its material
// and the lights that reach it, and its shading normals in camera space.
//
// Contract: Update takes the node's state at a time; UpdateViewTM places it
// in the camera and builds the camera-space normals; TransformGeometry moves
// the private mesh into camera space and back (the scene's own mesh is never
// touched, so ray queries that read the scene keep their world-space view).
// FreeAll drops the mesh. Normals follow the faces' winding in camera space:
// under a mirroring transform they are turned so that they stay on the side
// the transformed triangle faces.

#include <vector>

#include "host/Interval.h"
#include "host/Mesh.h"
#include "host/RenderInstance.h"

class View;

class ORV_RenderInstance : public RenderInstance {
 public:
  explicit ORV_RenderInstance(INode* node) : m_Node(node) {}

  INode* GetINode() override { return m_Node; }
  Object* GetEvalObject() override { return m_EvalObject; }

  // Takes the node's render mesh (copied), material, transform and wire
  // colour at t. False, with no mesh, when the node yields no render mesh.
  bool Update(TimeValue t, View& view);
  // objToCam, camToObj and the normal transform for the view; the
  // camera-space corner and face normals; the bounding sphere.
  void UpdateViewTM(const Matrix3& worldToCam);
  // Moves the private mesh's vertices to camera space (true) or back to
  // object space (false); repeated calls in one direction do nothing.
  void TransformGeometry(bool toCamera);
  void CalcBoundingSphere();
  void FreeAll();

  int NumFaces() const { return m_Mesh.getNumFaces(); }
  // Camera-space corner k of face f (valid while the geometry is in camera
  // space; object space otherwise).
  const Point3& Corner(int f, int k) const { return m_Mesh.verts[m_Mesh.faces[size_t(f)].v[k]]; }
  // Camera-space unit normal at corner k of face f, and of the face.
  const Point3& CornerNormal(int f, int k) const { return m_CornerNormals[size_t(f) * 3 + size_t(k)]; }
  const Point3& FaceNormal(int f) const { return m_FaceNormals[size_t(f)]; }
  Mesh& GetMesh() { return m_Mesh; }
  bool InCamera() const { return m_InCamera; }
  const Interval& Validity() const { return m_Valid; }

 private:
  INode* m_Node;
  Object* m_EvalObject = nullptr;
  Mesh m_Mesh;
  std::vector<Point3> m_ObjectVerts;  // the mesh's object-space vertices
  std::vector<Point3> m_CornerNormals;
  std::vector<Point3> m_FaceNormals;
  bool m_InCamera = false;
  Interval m_Valid;
};
