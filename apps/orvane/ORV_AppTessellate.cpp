#include "apps/orvane/ORV_AppTessellate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/TriObject.h"

namespace {

float FaceArea(const Mesh& mesh, const Face& f) {
  const Point3& a = mesh.verts[f.v[0]];
  return 0.5f * Length(CrossProd(mesh.verts[f.v[1]] - a, mesh.verts[f.v[2]] - a));
}

// Midpoints of the edges of a set of triangles over a vertex array, one new
// vertex per edge however many triangles share it.
template <class Vertex>
class EdgeSplitter {
 public:
  explicit EdgeSplitter(std::vector<Vertex>& verts) : m_Verts(verts) {}
  uint32_t Mid(uint32_t a, uint32_t b) {
    const uint64_t key = uint64_t(std::min(a, b)) << 32 | std::max(a, b);
    auto [it, made] = m_Mids.try_emplace(key, uint32_t(m_Verts.size()));
    if (made) m_Verts.push_back((m_Verts[a] + m_Verts[b]) * 0.5f);
    return it->second;
  }

 private:
  std::vector<Vertex>& m_Verts;
  std::unordered_map<uint64_t, uint32_t> m_Mids;
};

// The four corner triples of triangle c (a, b, c) with the edge midpoints
// ab, bc, ca the splitter gives: three corner triangles and the middle one.
template <class Vertex>
void Split(EdgeSplitter<Vertex>& splitter, const uint32_t c[3], uint32_t out[4][3]) {
  const uint32_t m[3] = {splitter.Mid(c[0], c[1]), splitter.Mid(c[1], c[2]), splitter.Mid(c[2], c[0])};
  const uint32_t tris[4][3] = {{c[0], m[0], m[2]}, {m[0], c[1], m[1]}, {m[2], m[1], c[2]}, {m[0], m[1], m[2]}};
  std::copy(&tris[0][0], &tris[0][0] + 12, &out[0][0]);
}

TriObject* NodeMesh(INode* node) { return node ? dynamic_cast<TriObject*>(node->GetObjectRef()) : nullptr; }

// The most an object-space area grows in the world through the node's
// transform: the square of its longest axis (an upper bound of the largest
// stretch for the rotations and scales scenes carry).
float AreaScale(INode* node, TimeValue t) {
  const Matrix3 tm = node->GetObjectTM(t);
  float longest = 0.0f;
  for (int i = 0; i < 3; ++i) longest = std::max(longest, Length(tm.GetRow(i)));
  return longest * longest;
}

// The scene's triangle meshes, each once in the order first met, with the
// largest area scale among the nodes that show it.
struct SceneMesh {
  TriObject* tri;
  float areaScale;
};

void CollectMeshes(INode* node, TimeValue t, std::vector<SceneMesh>& out) {
  if (!node) return;
  if (TriObject* tri = NodeMesh(node)) {
    const float scale = AreaScale(node, t);
    auto it = std::find_if(out.begin(), out.end(), [tri](const SceneMesh& m) { return m.tri == tri; });
    if (it == out.end())
      out.push_back({tri, scale});
    else
      it->areaScale = std::max(it->areaScale, scale);
  }
  for (int i = 0; i < node->NumberOfChildren(); ++i) CollectMeshes(node->GetChildNode(i), t, out);
}

}  // namespace

int Orv_AppTessellationRounds(const Mesh& mesh, float maxArea) {
  if (!(maxArea > 0.0f)) return 0;
  float largest = 0.0f;
  for (const Face& f : mesh.faces) largest = std::max(largest, FaceArea(mesh, f));
  int rounds = 0;
  while (largest > maxArea && rounds < ORV_MAX_ROUNDS) {
    largest *= 0.25f;
    ++rounds;
  }
  return rounds;
}

void Orv_AppSubdivideMesh(Mesh& mesh, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    std::vector<Face> faces;
    faces.reserve(mesh.faces.size() * 4);
    EdgeSplitter<Point3> geometry(mesh.verts);
    for (const Face& f : mesh.faces) {
      uint32_t parts[4][3];
      Split(geometry, f.v, parts);
      // Outer edges keep the visibility of the edge they are part of.
      const bool vis[4][3] = {{f.getEdgeVis(0), false, f.getEdgeVis(2)},
                              {f.getEdgeVis(0), f.getEdgeVis(1), false},
                              {false, f.getEdgeVis(1), f.getEdgeVis(2)},
                              {false, false, false}};
      for (int k = 0; k < 4; ++k) {
        Face part = f;
        part.setVerts(parts[k][0], parts[k][1], parts[k][2]);
        part.setEdgeVisFlags(vis[k][0], vis[k][1], vis[k][2]);
        faces.push_back(part);
      }
    }
    for (MeshMap& map : mesh.maps) {
      if (map.faces.size() != mesh.faces.size()) continue;
      std::vector<TVFace> tvFaces;
      tvFaces.reserve(map.faces.size() * 4);
      EdgeSplitter<UVVert> coords(map.verts);
      for (const TVFace& tf : map.faces) {
        uint32_t parts[4][3];
        Split(coords, tf.t, parts);
        for (auto& p : parts) tvFaces.emplace_back(p[0], p[1], p[2]);
      }
      map.faces = std::move(tvFaces);
    }
    mesh.faces = std::move(faces);
  }
  if (rounds > 0) mesh.InvalidateGeomCache();
}

int Orv_AppTessellateScene(Interface* ip, float maxArea) {
  if (!ip) return 0;
  std::vector<SceneMesh> meshes;
  CollectMeshes(ip->GetRootNode(), ip->GetTime(), meshes);
  int faces = 0;
  for (const SceneMesh& m : meshes) {
    Mesh& mesh = m.tri->GetMesh();
    // The limit holds in the world: a mesh that its node scales up or down
    // is divided by the area its faces have there. A mesh whose indices are
    // out of range is left alone for the engine to refuse.
    if (mesh.CheckIndices() && m.areaScale > 0.0f)
      Orv_AppSubdivideMesh(mesh, Orv_AppTessellationRounds(mesh, maxArea / m.areaScale));
    faces += mesh.getNumFaces();
  }
  return faces;
}

bool Orv_AppSceneHasArea(Interface* ip) {
  if (!ip) return false;
  std::vector<SceneMesh> meshes;
  CollectMeshes(ip->GetRootNode(), ip->GetTime(), meshes);
  for (const SceneMesh& m : meshes) {
    const Mesh& mesh = m.tri->GetMesh();
    if (!mesh.CheckIndices()) return true;
    for (const Face& f : mesh.faces)
      if (FaceArea(mesh, f) > ORV_APP_MIN_FACE_AREA) return true;
  }
  return false;
}

bool Orv_AppSceneBounds(Interface* ip, Point3& lo, Point3& hi) {
  if (!ip) return false;
  lo = Point3(1e30f, 1e30f, 1e30f);
  hi = Point3(-1e30f, -1e30f, -1e30f);
  bool any = false;
  std::vector<INode*> stack{ip->GetRootNode()};
  while (!stack.empty()) {
    INode* node = stack.back();
    stack.pop_back();
    if (!node) continue;
    for (int i = 0; i < node->NumberOfChildren(); ++i) stack.push_back(node->GetChildNode(i));
    TriObject* tri = NodeMesh(node);
    if (!tri) continue;
    const Matrix3 tm = node->GetObjectTM(ip->GetTime());
    for (const Point3& v : tri->GetMesh().verts) {
      const Point3 p = v * tm;
      lo = Point3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
      hi = Point3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
      any = true;
    }
  }
  return any;
}

float Orv_AppDefaultPatchArea(Interface* ip) {
  Point3 lo, hi;
  if (!Orv_AppSceneBounds(ip, lo, hi)) return 0.0f;
  const float step = Length(hi - lo) / 10.0f;
  return step * step;
}
