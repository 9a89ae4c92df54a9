#include "host/ShadowScene.h"

#include <embree3/rtcore.h>

#include <cmath>
#include <limits>
#include <mutex>

#include "host/GeomObject.h"
#include "host/INode.h"
#include "host/Mesh.h"
#include "host/View.h"

namespace {

// One Embree device for the process, made on first use.
RTCDevice SharedDevice() {
  static std::once_flag once;
  static RTCDevice device = nullptr;
  std::call_once(once, [] { device = rtcNewDevice(nullptr); });
  return device;
}

struct PlainView : View {
  Point2 ViewToScreen(const Point3& p) override { return Point2(p.x, p.y); }
};

void CollectNodes(INode* n, std::vector<INode*>& out) {
  for (int i = 0; i < n->NumberOfChildren(); ++i) CollectNodes(n->GetChildNode(i), out);
  if (!n->IsRootNode()) out.push_back(n);
}

}  // namespace

struct ShadowScene::Impl {
  RTCScene scene = nullptr;
};

std::shared_ptr<ShadowScene> ShadowScene::Build(INode* root, TimeValue t) {
  std::shared_ptr<ShadowScene> s(new ShadowScene);
  s->m_Impl = std::make_unique<Impl>();
  s->m_Time = t;
  RTCDevice dev = SharedDevice();
  if (!dev || !root) return s;
  s->m_Impl->scene = rtcNewScene(dev);
  std::vector<INode*> nodes;
  CollectNodes(root, nodes);
  PlainView view;
  for (INode* n : nodes) {
    if (n->IsHidden(1) || n->GetVisibility(t) < 0.0f) continue;
    ObjectState os = n->EvalWorldState(t);
    if (!os.obj || os.obj->SuperClassID() != GEOMOBJECT_CLASS_ID || !os.obj->IsRenderable()) continue;
    bool del = false;
    Mesh* m = static_cast<GeomObject*>(os.obj)->GetRenderMesh(t, n, view, del);
    if (!m) continue;
    if (m->getNumFaces() > 0 && m->CheckIndices()) {
      Matrix3 tm = n->GetObjectTM(t);
      RTCGeometry g = rtcNewGeometry(dev, RTC_GEOMETRY_TYPE_TRIANGLE);
      auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                            3 * sizeof(float), size_t(m->getNumVerts())));
      auto* idx = static_cast<unsigned*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                 3 * sizeof(unsigned), size_t(m->getNumFaces())));
      if (v && idx) {
        for (int i = 0; i < m->getNumVerts(); ++i) {
          Point3 w = m->getVert(i) * tm;
          v[3 * i] = w.x;
          v[3 * i + 1] = w.y;
          v[3 * i + 2] = w.z;
          s->m_Bounds += w;
        }
        for (int f = 0; f < m->getNumFaces(); ++f)
          for (int k = 0; k < 3; ++k) idx[3 * f + k] = m->faces[size_t(f)].v[k];
        rtcCommitGeometry(g);
        unsigned id = rtcAttachGeometry(s->m_Impl->scene, g);
        if (s->m_Nodes.size() <= id) s->m_Nodes.resize(id + 1, nullptr);
        s->m_Nodes[id] = n;
        s->m_NumTriangles += m->getNumFaces();
      }
      rtcReleaseGeometry(g);
    }
    if (del) delete m;
  }
  rtcCommitScene(s->m_Impl->scene);
  return s;
}

ShadowScene::~ShadowScene() {
  if (m_Impl && m_Impl->scene) rtcReleaseScene(m_Impl->scene);
}

float ShadowScene::Epsilon() const {
  Point3 w = m_Bounds.Width();
  float size = std::max({w.x, w.y, w.z, 1e-3f});
  return size * 1e-5f;
}

bool ShadowScene::Occluded(const Point3& org, const Point3& dir, float tnear, float tfar) const {
  if (!m_Impl->scene || m_NumTriangles == 0 || !(tfar > tnear)) return false;
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  RTCRay ray{};
  ray.org_x = org.x;
  ray.org_y = org.y;
  ray.org_z = org.z;
  ray.dir_x = dir.x;
  ray.dir_y = dir.y;
  ray.dir_z = dir.z;
  ray.tnear = tnear;
  ray.tfar = tfar;
  ray.mask = 0xffffffffu;
  rtcOccluded1(m_Impl->scene, &ctx, &ray);
  return ray.tfar == -std::numeric_limits<float>::infinity();
}

bool ShadowScene::Intersect(const Point3& org, const Point3& dir, float tnear, float tfar, float& t, INode*& node,
                            int& face) const {
  if (!m_Impl->scene || m_NumTriangles == 0 || !(tfar > tnear)) return false;
  RTCIntersectContext ctx;
  rtcInitIntersectContext(&ctx);
  RTCRayHit rh{};
  rh.ray.org_x = org.x;
  rh.ray.org_y = org.y;
  rh.ray.org_z = org.z;
  rh.ray.dir_x = dir.x;
  rh.ray.dir_y = dir.y;
  rh.ray.dir_z = dir.z;
  rh.ray.tnear = tnear;
  rh.ray.tfar = tfar;
  rh.ray.mask = 0xffffffffu;
  rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(m_Impl->scene, &ctx, &rh);
  if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) return false;
  t = rh.ray.tfar;
  node = rh.hit.geomID < m_Nodes.size() ? m_Nodes[rh.hit.geomID] : nullptr;
  face = int(rh.hit.primID);
  return true;
}
