/*
 * Flattens the render meshes into one list of triangles and answers ray and light-picking queries
 * on it. Build has to keep its order: AddMesh fills the list, PrepareEmitters weighs its emitting
 * members, and BuildAccelerator copies the corners to Embree. A triangle's index in that list is
 * the common key, serving as Embree's primitive id, as the entry in the emitter list and as the
 * place of its pick probability. The list must therefore keep its order once built.
 */
#include "tools/pathtracer/PathScene.h"

#include <algorithm>
#include <map>
#include <utility>

#include "host/EmbreeSupport.h"
#include "host/Matrix3.h"
#include "host/Mesh.h"
#include "host/RenderMeshes.h"

namespace {

// Drops hits on the back of a triangle, so that rays pass through it.
void SkipBackFaces(const RTCFilterFunctionNArguments* args) {
  const auto* triangles = static_cast<const std::vector<PathTriangle>*>(args->geometryUserPtr);
  for (unsigned i = 0; i < args->N; ++i) {
    // Embree marks active rays with -1; setting 0 rejects the hit and lets the ray search on.
    if (args->valid[i] != -1) continue;
    const unsigned prim = RTCHitN_primID(args->hit, args->N, i);
    const Point3& n = (*triangles)[prim].normal;
    const float d = n.x * RTCRayN_dir_x(args->ray, args->N, i) + n.y * RTCRayN_dir_y(args->ray, args->N, i) +
                    n.z * RTCRayN_dir_z(args->ray, args->N, i);
    // Written as a negation so that edge-on hits and NaN are rejected too.
    if (!(d < 0.0f)) args->valid[i] = 0;
  }
}

}  // namespace

struct PathScene::Impl {
  RTCScene scene = nullptr;
};

std::unique_ptr<PathScene> PathScene::Build(INode* root, TimeValue t) {
  std::unique_ptr<PathScene> s(new PathScene);
  s->m_Impl = std::make_unique<Impl>();
  ForEachRenderMesh(root, t, [&](INode* n, const Mesh& m, const Matrix3& tm) { s->AddMesh(n, m, tm, t); });
  s->PrepareEmitters();
  s->BuildAccelerator();
  return s;
}

PathScene::~PathScene() {
  if (m_Impl && m_Impl->scene) rtcReleaseScene(m_Impl->scene);
}

void PathScene::AddMesh(INode* node, const Mesh& mesh, const Matrix3& tm, TimeValue t) {
  std::map<int, int> surfaceOfId;  // the node's material ids read so far
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    PathTriangle tri;
    const Face& face = mesh.faces[size_t(f)];
    const Point3 a = mesh.getVert(int(face.v[0])) * tm, b = mesh.getVert(int(face.v[1])) * tm,
                 c = mesh.getVert(int(face.v[2])) * tm;
    tri.v0 = a;
    tri.e1 = b - a;
    tri.e2 = c - a;
    const Point3 cross = CrossProd(tri.e1, tri.e2);
    const float twiceArea = Length(cross);
    // A NaN area is dropped here as well, before it could reach the bounds.
    if (!(twiceArea > 0.0f)) continue;  // degenerate: nothing to see or hit
    tri.normal = cross / twiceArea;
    tri.area = 0.5f * twiceArea;
    tri.node = node;
    tri.face = f;
    const int id = mesh.getFaceMtlIndex(f);
    // The map stores the index that the push_back below is about to fill. Faces with ids 0, 1, 0
    // thus add two surfaces, the third face sharing the first one's.
    auto [it, fresh] = surfaceOfId.try_emplace(id, int(m_Surfaces.size()));
    if (fresh) m_Surfaces.push_back(ReadPathSurface(node, id, t));
    tri.surface = it->second;
    m_Bounds += a;
    m_Bounds += b;
    m_Bounds += c;
    m_Triangles.push_back(tri);
  }
}

void PathScene::PrepareEmitters() {
  m_PickProbability.assign(m_Triangles.size(), 0.0f);
  double total = 0.0;
  std::vector<double> power;
  for (int i = 0; i < NumTriangles(); ++i) {
    const Color& e = SurfaceOf(i).emission;
    const double p = double(m_Triangles[size_t(i)].area) * (double(e.r) + double(e.g) + double(e.b));
    if (!(p > 0.0)) continue;
    m_Emitters.push_back(i);
    power.push_back(p);
    total += p;
  }
  double running = 0.0;
  for (size_t k = 0; k < m_Emitters.size(); ++k) {
    running += power[k];
    // Powers 1 and 3 give running sums 0.25 and 1, and pick probabilities 0.25 and 0.75.
    m_EmitterCdf.push_back(float(running / total));
    m_PickProbability[size_t(m_Emitters[k])] = float(power[k] / total);
  }
  if (!m_EmitterCdf.empty()) m_EmitterCdf.back() = 1.0f;
}

void PathScene::BuildAccelerator() {
  RTCDevice dev = SharedEmbreeDevice();
  // The scene then stays null, and both ray queries report no hit.
  if (!dev || m_Triangles.empty()) return;
  m_Impl->scene = rtcNewScene(dev);
  rtcSetSceneBuildQuality(m_Impl->scene, RTC_BUILD_QUALITY_HIGH);
  RTCGeometry g = rtcNewGeometry(dev, RTC_GEOMETRY_TYPE_TRIANGLE);
  const size_t n = m_Triangles.size();
  // Triangles share no vertices: number i owns vertices 3i to 3i + 2, which keeps primitive ids
  // equal to list indices.
  auto* v = static_cast<float*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * n));
  auto* idx = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), n));
  if (v && idx) {
    for (size_t i = 0; i < n; ++i) {
      const PathTriangle& tri = m_Triangles[i];
      const Point3 corners[3] = {tri.v0, tri.v0 + tri.e1, tri.v0 + tri.e2};
      for (int k = 0; k < 3; ++k) {
        v[9 * i + 3 * size_t(k)] = corners[k].x;
        v[9 * i + 3 * size_t(k) + 1] = corners[k].y;
        v[9 * i + 3 * size_t(k) + 2] = corners[k].z;
        idx[3 * i + size_t(k)] = unsigned(3 * i + size_t(k));
      }
    }
    // SkipBackFaces reads normals through this pointer, so the vector has to stay in place as long
    // as the Embree scene is used.
    rtcSetGeometryUserData(g, &m_Triangles);
    rtcSetGeometryIntersectFilterFunction(g, SkipBackFaces);
    rtcSetGeometryOccludedFilterFunction(g, SkipBackFaces);
    rtcCommitGeometry(g);
    rtcAttachGeometry(m_Impl->scene, g);
  }
  // Attaching gave the scene its own reference, so only the local one is dropped here.
  rtcReleaseGeometry(g);
  rtcCommitScene(m_Impl->scene);
}

float PathScene::Epsilon() const {
  if (m_Triangles.empty()) return 1e-5f;
  const Point3 w = m_Bounds.Width();
  // A scene 20 units across gives 2e-4; the floor of 1e-3 keeps the result above zero for a tiny
  // one.
  return std::max({w.x, w.y, w.z, 1e-3f}) * 1e-5f;
}

bool PathScene::Intersect(const Point3& org, const Point3& dir, float tnear, float tfar, float& t,
                          int& triangle) const {
  if (!m_Impl->scene || !(tfar > tnear)) return false;
  unsigned geomID = 0, primID = 0;
  if (!EmbreeNearest(m_Impl->scene, org, dir, tnear, tfar, t, geomID, primID)) return false;
  // The geometry id can be ignored because a single geometry is attached.
  triangle = int(primID);
  return true;
}

bool PathScene::Occluded(const Point3& org, const Point3& dir, float tnear, float tfar) const {
  return m_Impl->scene && tfar > tnear && EmbreeOccluded(m_Impl->scene, org, dir, tnear, tfar);
}

int PathScene::PickEmitter(float u, float& probability) const {
  if (m_Emitters.empty()) {
    probability = 0.0f;
    return -1;
  }
  // Finds the first running sum above u: with sums 0.25 and 1, u = 0.1 picks the first emitter and
  // u = 0.25 the second. The clamp below covers a u of 1.
  const size_t k = size_t(std::upper_bound(m_EmitterCdf.begin(), m_EmitterCdf.end(), u) - m_EmitterCdf.begin());
  const int i = m_Emitters[std::min(k, m_Emitters.size() - 1)];
  probability = m_PickProbability[size_t(i)];
  return i;
}
