#pragma once
// The host's triangle mesh: vertices, Face records, map channels (0 holds
// vertex colours, 1 and up texture coordinates) and the normals built from
// them. Vertex normals honour smoothing groups: at a vertex, faces that share a
// smoothing bit (directly or through other faces at that vertex) share one
// normal, the area-weighted mean of their face normals; a face without
// smoothing groups keeps its face normal at its corners. getNormal(i) is the
// first of vertex i's normals; getCornerNormal(f, k) the one face f uses.

#include <cstdint>
#include <vector>

#include "host/Box3.h"
#include "host/Face.h"
#include "host/MeshMap.h"
#include "host/Point3.h"

constexpr int MAX_MESHMAPS = 100;

class Mesh {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = default;
  Mesh& operator=(const Mesh&) = default;
  Mesh(Mesh&&) = default;
  Mesh& operator=(Mesh&&) = default;

  // Geometry. Counts beyond the limit are refused (false, mesh unchanged).
  bool setNumVerts(int n, bool keep = false);
  bool setNumFaces(int n, bool keep = false);
  int getNumVerts() const { return int(verts.size()); }
  int getNumFaces() const { return int(faces.size()); }
  void setVert(int i, const Point3& p) { verts[size_t(i)] = p; }
  const Point3& getVert(int i) const { return verts[size_t(i)]; }
  Point3& getVert(int i) { return verts[size_t(i)]; }
  int getFaceMtlIndex(int f) const { return faces[size_t(f)].getMatID(); }
  void setFaceMtlIndex(int f, uint16_t id) { faces[size_t(f)].setMatID(id); }
  // False when a face refers to a vertex that does not exist.
  bool CheckIndices() const;
  Box3 getBoundingBox() const;

  // Map channels.
  int getNumMaps() const { return int(maps.size()); }
  // Turns a channel on (with one map face per mesh face, all zero) or off.
  void setMapSupport(int ch, bool on = true);
  bool mapSupport(int ch) const;
  void setNumMapVerts(int ch, int n, bool keep = false);
  int getNumMapVerts(int ch) const;
  UVVert* mapVerts(int ch);
  TVFace* mapFaces(int ch);
  MeshMap* getMap(int ch);

  // Vertex colours: map channel 0.
  void setNumVertCol(int n, bool keep = false);
  int getNumVertCol() const { return getNumMapVerts(0); }
  // One colour face per mesh face; 0 turns the colours off.
  void setNumVCFaces(int n, bool keep = false);
  VertColor* vertCol() { return mapVerts(0); }
  TVFace* vcFace() { return mapFaces(0); }

  // Normals. Editing vertices or faces invalidates them.
  void InvalidateGeomCache() { m_NormalsValid = false; }
  void buildNormals();
  // Builds the normals when they are missing or stale.
  void checkNormals(bool illum);
  const Point3& getNormal(int v) const;
  Point3 getCornerNormal(int f, int k) const;
  Point3 getFaceNormal(int f) const;
  int getNumNormals() const { return int(m_Normals.size()); }

  std::vector<Point3> verts;
  std::vector<Face> faces;
  std::vector<MeshMap> maps;

 private:
  bool m_NormalsValid = false;
  std::vector<Point3> m_FaceNormals;
  std::vector<Point3> m_Normals;         // every distinct vertex normal
  std::vector<uint32_t> m_VertNormal;    // vertex -> its first normal
  std::vector<uint32_t> m_CornerNormal;  // 3 per face -> normal
};
