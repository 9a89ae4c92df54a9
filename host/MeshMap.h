#pragma once
// One map channel of a Mesh: its own vertices (texture coordinates, or colours
// for the vertex-colour channel 0) and one TVFace per mesh face.

#include <vector>

#include "host/Face.h"
#include "host/Point3.h"

typedef Point3 UVVert;
typedef Point3 VertColor;

class MeshMap {
 public:
  bool IsUsed() const { return m_Used; }
  void SetUsed(bool on) { m_Used = on; }
  std::vector<UVVert> verts;
  std::vector<TVFace> faces;

 private:
  bool m_Used = false;
};
