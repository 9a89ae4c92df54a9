/*
 * Sizes a triangle mesh and its map channels and derives smoothed normals. Resizing vertices or
 * faces marks the normals stale, and checkNormals() rebuilds them on demand; the normal getters
 * just look up what the last build left, so that call has to come first. The build fills one list
 * of normals, into which vertices and face corners hold indices, with UINT32_MAX for none.
 */
#include "host/Mesh.h"

namespace {
// Larger meshes are refused rather than risking an allocation failure.
constexpr int kMaxElements = 1 << 28;
// Lives at namespace scope because getNormal() returns a reference to it.
const Point3 kNoNormal(0, 0, 0);
}  // namespace

bool Mesh::setNumVerts(int n, bool keep) {
  if (n < 0 || n > kMaxElements) return false;
  if (!keep) verts.clear();
  verts.resize(size_t(n));
  m_NormalsValid = false;
  return true;
}

bool Mesh::setNumFaces(int n, bool keep) {
  if (n < 0 || n > kMaxElements) return false;
  if (!keep) faces.clear();
  faces.resize(size_t(n));
  // Used channels follow the face count, since CheckIndices() demands one map face per mesh face.
  for (MeshMap& m : maps)
    if (m.IsUsed()) m.faces.resize(size_t(n));
  m_NormalsValid = false;
  return true;
}

// Used map channels are checked as well: their face count must match the mesh and their indices
// must stay within their own vertices.
bool Mesh::CheckIndices() const {
  for (const Face& f : faces)
    for (uint32_t i : f.v)
      if (i >= verts.size()) return false;
  for (const MeshMap& m : maps) {
    if (!m.IsUsed()) continue;
    if (m.faces.size() != faces.size()) return false;
    for (const TVFace& tf : m.faces)
      for (uint32_t i : tf.t)
        if (i >= m.verts.size()) return false;
  }
  return true;
}

Box3 Mesh::getBoundingBox() const {
  Box3 b;
  for (const Point3& p : verts) b += p;
  return b;
}

// Growing maps can move the channels, so a MeshMap pointer from getMap() doesn't survive turning
// on a higher channel. Turning a channel off empties it but keeps its slot.
void Mesh::setMapSupport(int ch, bool on) {
  if (ch < 0 || ch >= MAX_MESHMAPS) return;
  if (ch >= getNumMaps()) {
    if (!on) return;
    maps.resize(size_t(ch) + 1);
  }
  MeshMap& m = maps[size_t(ch)];
  m.SetUsed(on);
  if (on) {
    m.faces.resize(faces.size());
  } else {
    m.verts.clear();
    m.faces.clear();
  }
}

bool Mesh::mapSupport(int ch) const { return ch >= 0 && ch < getNumMaps() && maps[size_t(ch)].IsUsed(); }

MeshMap* Mesh::getMap(int ch) { return mapSupport(ch) ? &maps[size_t(ch)] : nullptr; }

void Mesh::setNumMapVerts(int ch, int n, bool keep) {
  if (n < 0 || n > kMaxElements) return;
  if (!mapSupport(ch)) setMapSupport(ch, true);
  MeshMap* m = getMap(ch);
  // Still null when ch is out of range, as setMapSupport() ignores such channels.
  if (!m) return;
  if (!keep) m->verts.clear();
  m->verts.resize(size_t(n));
}

int Mesh::getNumMapVerts(int ch) const { return mapSupport(ch) ? int(maps[size_t(ch)].verts.size()) : 0; }

UVVert* Mesh::mapVerts(int ch) {
  MeshMap* m = getMap(ch);
  return m && !m->verts.empty() ? m->verts.data() : nullptr;
}

TVFace* Mesh::mapFaces(int ch) {
  MeshMap* m = getMap(ch);
  return m && !m->faces.empty() ? m->faces.data() : nullptr;
}

void Mesh::setNumVertCol(int n, bool keep) { setNumMapVerts(0, n, keep); }

void Mesh::setNumVCFaces(int n, bool keep) {
  if (n <= 0) {
    setMapSupport(0, false);
    return;
  }
  if (!mapSupport(0)) setMapSupport(0, true);
  MeshMap& m = maps[0];
  if (!keep) m.faces.clear();
  m.faces.resize(size_t(n));
}

void Mesh::checkNormals(bool) {
  // The size tests catch vertices or faces added or removed directly in the public vectors. Moving
  // a vertex leaves the sizes alone, so it needs InvalidateGeomCache() first.
  if (!m_NormalsValid || m_VertNormal.size() != verts.size() || m_CornerNormal.size() != 3 * faces.size())
    buildNormals();
}

void Mesh::buildNormals() {
  const size_t nf = faces.size(), nv = verts.size();
  m_FaceNormals.assign(nf, Point3());
  std::vector<Point3> weighted(nf);
  for (size_t f = 0; f < nf; ++f) {
    const Face& fc = faces[f];
    // A face with a bad index keeps zero normals and adds nothing to the sums.
    if (fc.v[0] >= nv || fc.v[1] >= nv || fc.v[2] >= nv) continue;
    // The cross product is twice the triangle's area long, so summing it unnormalized weights each
    // face by area.
    Point3 c = CrossProd(verts[fc.v[1]] - verts[fc.v[0]], verts[fc.v[2]] - verts[fc.v[0]]);
    weighted[f] = c;
    m_FaceNormals[f] = Normalize(c);
  }

  // Faces around each vertex (compressed rows), in face order.
  std::vector<uint32_t> start(nv + 1, 0), around;
  // Counts go one slot to the right so that the running sum turns them into start offsets: 2, 1
  // and 3 faces give 0, 2, 3, 6, and vertex v owns the entries from start[v] up to start[v + 1].
  for (const Face& fc : faces)
    for (uint32_t i : fc.v)
      if (i < nv) ++start[i + 1];
  for (size_t i = 0; i < nv; ++i) start[i + 1] += start[i];
  around.resize(start[nv]);
  // A write position per vertex, advanced as faces are filed, while start stays intact.
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (size_t f = 0; f < nf; ++f)
    for (uint32_t i : faces[f].v)
      if (i < nv) around[fill[i]++] = uint32_t(f);

  m_Normals.clear();
  m_VertNormal.assign(nv, UINT32_MAX);
  m_CornerNormal.assign(3 * nf, UINT32_MAX);

  struct Cluster {
    uint32_t mask;
    Point3 sum;
    std::vector<uint32_t> faces;
  };
  std::vector<Cluster> clusters;
  for (size_t v = 0; v < nv; ++v) {
    clusters.clear();
    for (uint32_t k = start[v]; k < start[v + 1]; ++k) {
      uint32_t f = around[k];
      // Faces are filed in order, so repeats of one face are neighbours and comparing with the
      // previous entry is enough.
      if (k > start[v] && around[k - 1] == f) continue;  // vertex used twice by one face
      uint32_t sm = faces[f].smGroup;
      // A zero mask shares no bit with another, so this cluster never merges and the face keeps
      // its own normal here.
      if (sm == 0) {
        clusters.push_back({0, weighted[f], {f}});
        continue;
      }
      // Merge every cluster sharing a bit with this face into one.
      Cluster merged{sm, weighted[f], {f}};
      for (size_t c = 0; c < clusters.size();) {
        // Groups can join through a third face: with masks 1 and 2 already apart, a face with mask
        // 3 pulls both into one cluster.
        if (clusters[c].mask & merged.mask) {
          merged.mask |= clusters[c].mask;
          merged.sum += clusters[c].sum;
          merged.faces.insert(merged.faces.end(), clusters[c].faces.begin(), clusters[c].faces.end());
          clusters.erase(clusters.begin() + long(c));
          c = 0;  // the grown mask may now reach clusters already passed
        } else {
          ++c;
        }
      }
      clusters.push_back(std::move(merged));
    }
    // Each cluster yields one normal, and just the corners that touch v are pointed at it; a
    // face's other corners are set when their vertices come up.
    for (const Cluster& c : clusters) {
      uint32_t idx = uint32_t(m_Normals.size());
      m_Normals.push_back(Normalize(c.sum));
      for (uint32_t f : c.faces)
        for (int k = 0; k < 3; ++k)
          if (faces[f].v[k] == v) m_CornerNormal[3 * size_t(f) + size_t(k)] = idx;
    }
    // The vertex's own normal: the one its first face uses there.
    if (start[v] < start[v + 1]) {
      uint32_t f = around[start[v]];
      for (int k = 0; k < 3; ++k)
        if (faces[f].v[k] == v) m_VertNormal[v] = m_CornerNormal[3 * size_t(f) + size_t(k)];
    }
  }
  m_NormalsValid = true;
}

const Point3& Mesh::getNormal(int v) const {
  // A vertex that no face uses still has UINT32_MAX here and gives the zero vector.
  if (v < 0 || size_t(v) >= m_VertNormal.size() || m_VertNormal[size_t(v)] == UINT32_MAX) return kNoNormal;
  return m_Normals[m_VertNormal[size_t(v)]];
}

Point3 Mesh::getCornerNormal(int f, int k) const {
  // A negative f or k wraps to a large value here, but the sign tests reject it before i is used.
  size_t i = 3 * size_t(f) + size_t(k);
  if (f < 0 || k < 0 || k > 2 || i >= m_CornerNormal.size() || m_CornerNormal[i] == UINT32_MAX) return kNoNormal;
  return m_Normals[m_CornerNormal[i]];
}

Point3 Mesh::getFaceNormal(int f) const {
  return f >= 0 && size_t(f) < m_FaceNormals.size() ? m_FaceNormals[size_t(f)] : kNoNormal;
}
