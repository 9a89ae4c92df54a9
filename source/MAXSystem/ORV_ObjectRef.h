#pragma once
// ORV_ObjectRef: one scene node with its render mesh evaluated at one time,
// its transforms and its world-space vertex normals.
//
// Contract: created on the heap, one per node. In object mode (after SetNode)
// the mesh holds object-space vertices and m_VertexNormals the unit world
// normals, one per vertex. In world-space mode (after SetWorldSpace) the
// reference owns a private copy of the mesh whose vertices are in world space
// and whose own normals were rebuilt. A reference whose setup failed has no
// node and no mesh; every query then answers its fallback value, as it does
// for an index outside the mesh. Owns its normal array and, when m_OwnsMesh is
// set, its mesh. Queries only read, so several threads may share a reference.

#include <cstdint>
#include <memory>

#include "foundation/ORV_BoundBox.h"
#include "foundation/ORV_Interval.h"
#include "foundation/ORV_Vector3.h"
#include "host/Box3.h"
#include "host/Interval.h"
#include "host/Matrix3.h"
#include "host/Point3.h"

class INode;
class Mesh;

class ORV_ObjectRef {
 public:
  // A free reference (no node, no mesh).
  ORV_ObjectRef();
  // Clears every field, then SetNode(t, node, valid, bounds).
  ORV_ObjectRef(TimeValue t, INode* node, ORV_Interval& valid, ORV_BoundBox& bounds);
  ~ORV_ObjectRef() { FreeNode(); }
  ORV_ObjectRef(const ORV_ObjectRef&) = delete;
  ORV_ObjectRef& operator=(const ORV_ObjectRef&) = delete;

  // Object mode for node at t without touching any validity or bounds; frees
  // a reference in use first. False without a render mesh.
  bool SetNode(TimeValue t, INode* node);
  // Object mode for node at t; narrows valid to the object's and the
  // transform's validity and grows bounds by the mesh's world bounds. False
  // (node left null) without a render mesh.
  bool SetNode(TimeValue t, INode* node, ORV_Interval& valid, ORV_BoundBox& bounds);
  // Deletes an owned mesh, releases the normals, clears node and mesh.
  void FreeNode();
  // Switches to world-space mode (once; later calls do nothing).
  void SetWorldSpace();

  INode* GetNode() const { return m_Node; }
  Mesh* GetMesh() const { return m_Mesh; }
  bool IsWorldSpace() const { return m_WorldSpace != 0; }
  int GetNumVerts() const;
  int GetNumFaces() const;

  // Vertex i in world / object space; (0, 1, 0) outside the mesh.
  Point3 GetVertex(int i) const;
  Point3 GetObjectVertex(int i) const;
  // Corner k (0..2) of face f in world / object space; (0, 0, 0) outside.
  Point3 GetFaceVertex(int f, int k) const;
  Point3 GetObjectFaceVertex(int f, int k) const;
  // Normals; (0, 1, 0) outside the mesh or without normals.
  Point3 GetNormal(int i) const;
  Point3 GetObjectNormal(int i) const;
  Point3 GetVertexNormal(int f, int k) const;
  Point3 GetObjectVertexNormal(int f, int k) const;
  // Object mode: the mean of the corners' world normals (0.3333 each, not
  // renormalised). World-space mode: the mesh's face normal.
  Point3 GetFaceNormal(int f) const;
  Point3 GetObjectFaceNormal(int f) const;

  // A random point of face f in world space with the blend of its corners'
  // world normals (not renormalised) and its barycentric coordinates.
  void RandomSample(int f, ORV_Vector3& point, ORV_Vector3& normal, ORV_Vector3& bc) const;

  INode* m_Node = nullptr;
  std::unique_ptr<Point3[]> m_VertexNormals;  // one per mesh vertex; null in world-space mode
  int32_t m_NormalCount = 0;                  // entries of m_VertexNormals
  int32_t m_OwnsMesh = 0;
  Matrix3 m_ObjectToWorld;
  Matrix3 m_WorldToObject;
  Matrix3 m_NormalToWorld;
  Matrix3 m_NormalToObject;
  Box3 m_WorldBounds;
  uint8_t m_WorldSpace = 0;
  Mesh* m_Mesh = nullptr;

 private:
  // Steps shared by both SetNode forms: transforms, mesh, normals, bounds.
  bool SetupTransforms(TimeValue t, INode* node, Interval& tmValid);
  bool SetupMesh(TimeValue t, INode* node);
  void SetupNormalsAndBounds();
  // The mesh's index of corner k of face f, or -1 outside the mesh.
  int CornerIndex(int f, int k) const;
};
