/*
 * Copies render meshes into one Embree scene in world space, then answers ray queries against it.
 * Build fills the scene, the node table and the bounds and commits once; afterwards the queries
 * only read. Without a device or a root, Build returns an object with no scene, which reports no
 * hits.
 */
#include "host/ShadowScene.h"

#include <algorithm>

#include "host/EmbreeSupport.h"
#include "host/Matrix3.h"
#include "host/Mesh.h"
#include "host/RenderMeshes.h"

struct ShadowScene::Impl {
  RTCScene scene = nullptr;
};

std::shared_ptr<ShadowScene> ShadowScene::Build(INode* root, TimeValue t) {
  std::shared_ptr<ShadowScene> s(new ShadowScene);
  s->m_Impl = std::make_unique<Impl>();
  s->m_Time = t;
  RTCDevice dev = SharedEmbreeDevice();
  if (!dev || !root) return s;
  s->m_Impl->scene = rtcNewScene(dev);
  ForEachRenderMesh(root, t, [&](INode* n, const Mesh& m, const Matrix3& tm) {
    RTCGeometry g = rtcNewGeometry(dev, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                          3 * sizeof(float), size_t(m.getNumVerts())));
    auto* idx = static_cast<unsigned*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                               3 * sizeof(unsigned), size_t(m.getNumFaces())));
    // A geometry whose buffers could not be made is skipped, but still released below.
    if (v && idx) {
      for (int i = 0; i < m.getNumVerts(); ++i) {
        Point3 w = m.getVert(i) * tm;
        v[3 * size_t(i)] = w.x;
        v[3 * size_t(i) + 1] = w.y;
        v[3 * size_t(i) + 2] = w.z;
        s->m_Bounds += w;
      }
      for (int f = 0; f < m.getNumFaces(); ++f)
        for (int k = 0; k < 3; ++k) idx[3 * f + k] = m.faces[size_t(f)].v[k];
      rtcCommitGeometry(g);
      unsigned id = rtcAttachGeometry(s->m_Impl->scene, g);
      // Embree picks the id, so the table grows to fit it; Intersect uses it to turn a hit back
      // into its node.
      if (s->m_Nodes.size() <= id) s->m_Nodes.resize(id + 1, nullptr);
      s->m_Nodes[id] = n;
      s->m_NumTriangles += m.getNumFaces();
    }
    // The scene holds its own reference to an attached geometry, so only the local one is dropped
    // here.
    rtcReleaseGeometry(g);
  });
  // Embree needs this commit before rays can be traced.
  rtcCommitScene(s->m_Impl->scene);
  return s;
}

ShadowScene::~ShadowScene() {
  if (m_Impl && m_Impl->scene) rtcReleaseScene(m_Impl->scene);
}

float ShadowScene::Epsilon() const {
  Point3 w = m_Bounds.Width();
  // The floor keeps the result above zero for a scene without extent; a largest side of 200 gives
  // 0.002.
  float size = std::max({w.x, w.y, w.z, 1e-3f});
  return size * 1e-5f;
}

bool ShadowScene::Occluded(const Point3& org, const Point3& dir, float tnear, float tfar) const {
  // Written as a negation so that a NaN limit counts as an empty interval too.
  if (!m_Impl->scene || m_NumTriangles == 0 || !(tfar > tnear)) return false;
  return EmbreeOccluded(m_Impl->scene, org, dir, tnear, tfar);
}

bool ShadowScene::Intersect(const Point3& org, const Point3& dir, float tnear, float tfar, float& t, INode*& node,
                            int& face) const {
  if (!m_Impl->scene || m_NumTriangles == 0 || !(tfar > tnear)) return false;
  unsigned geomID = 0, primID = 0;
  if (!EmbreeNearest(m_Impl->scene, org, dir, tnear, tfar, t, geomID, primID)) return false;
  node = geomID < m_Nodes.size() ? m_Nodes[geomID] : nullptr;
  face = int(primID);
  return true;
}
