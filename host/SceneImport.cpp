#include "host/SceneImport.h"

#include <assimp/anim.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <unordered_map>
#include <vector>

#include "host/BitmapTex.h"
#include "host/GenCamera.h"
#include "host/GenLight.h"
#include "host/GltfFinish.h"
#include "host/HostPi.h"
#include "host/INode.h"
#include "host/ImageFile.h"
#include "host/Interface.h"
#include "host/MaterialConversion.h"
#include "host/MultiMtl.h"
#include "host/Notify.h"
#include "host/RecordingIOSystem.h"
#include "host/StdMat.h"
#include "host/TransformTracks.h"
#include "host/TriObject.h"

namespace fs = std::filesystem;

namespace {

// Corner normals closer than this (cosine) count as shared.
constexpr float kSameNormalCos = 0.9999f;
// Messages quote at most this much of a file name or library message.
constexpr size_t kMaxQuoted = 300;

const char* const kExtensions[] = {".obj", ".gltf", ".glb", ".3ds", ".fbx", ".dae", ".ply"};

std::string Bounded(const std::string& s) { return s.size() > kMaxQuoted ? s.substr(0, kMaxQuoted) + "..." : s; }

std::string LowerExtension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

Matrix3 ToMatrix3(const aiMatrix4x4& m) {
  return Matrix3(Point3(m.a1, m.b1, m.c1), Point3(m.a2, m.b2, m.c2), Point3(m.a3, m.b3, m.c3),
                 Point3(m.a4, m.b4, m.c4));
}

Point3 ToPoint3(const aiVector3D& v) { return Point3(v.x, v.y, v.z); }
Color ToColor(const aiColor3D& c) { return Color(c.r, c.g, c.b); }

// A frame whose -Z looks along dir with Y towards up, placed at pos.
Matrix3 LookFrame(const Point3& pos, Point3 dir, Point3 up) {
  dir = Normalize(dir);
  if (dir.LengthSquared() == 0.0f) dir = Point3(0, 0, -1);
  Point3 z = -dir;
  Point3 x = CrossProd(up, z);
  if (x.LengthSquared() < 1e-12f) x = CrossProd(std::fabs(z.x) < 0.9f ? Point3(1, 0, 0) : Point3(0, 1, 0), z);
  x = Normalize(x);
  Point3 y = CrossProd(z, x);
  return Matrix3(x, y, z, pos);
}

// Faces in one smoothing region share normals across their common edges.
// Regions of more than one face get a smoothing bit that no region touching
// them at a vertex has; single faces get none (they keep their face normal).
void AssignSmoothingGroups(Mesh& mesh, const std::vector<Point3>& cornerNormals) {
  const size_t nf = mesh.faces.size(), nv = mesh.verts.size();
  struct EdgeRef {
    uint64_t key;
    uint32_t face;
    uint8_t k;
  };
  std::vector<EdgeRef> edges;
  edges.reserve(3 * nf);
  for (size_t f = 0; f < nf; ++f)
    for (uint8_t k = 0; k < 3; ++k) {
      uint64_t a = mesh.faces[f].v[k], b = mesh.faces[f].v[(k + 1) % 3];
      if (a == b) continue;
      edges.push_back({std::min(a, b) << 32 | std::max(a, b), uint32_t(f), k});
    }
  std::sort(edges.begin(), edges.end(), [](const EdgeRef& x, const EdgeRef& y) { return x.key < y.key; });

  std::vector<uint32_t> parent(nf);
  std::iota(parent.begin(), parent.end(), 0u);
  auto find = [&parent](uint32_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  auto normalAt = [&](uint32_t f, uint32_t v) {
    for (int k = 0; k < 3; ++k)
      if (mesh.faces[f].v[k] == v) return cornerNormals[3 * size_t(f) + size_t(k)];
    return Point3();
  };
  for (size_t i = 0; i < edges.size();) {
    size_t j = i;
    while (j < edges.size() && edges[j].key == edges[i].key) ++j;
    uint32_t a = uint32_t(edges[i].key >> 32), b = uint32_t(edges[i].key & 0xffffffffu);
    for (size_t p = i; p < j; ++p)
      for (size_t q = p + 1; q < j; ++q) {
        uint32_t f = edges[p].face, g = edges[q].face;
        if (normalAt(f, a) % normalAt(g, a) >= kSameNormalCos && normalAt(f, b) % normalAt(g, b) >= kSameNormalCos)
          parent[find(f)] = find(g);
      }
    i = j;
  }

  // Faces around each vertex.
  std::vector<uint32_t> start(nv + 1, 0), around;
  for (const Face& fc : mesh.faces)
    for (uint32_t v : fc.v) ++start[v + 1];
  for (size_t v = 0; v < nv; ++v) start[v + 1] += start[v];
  around.resize(start[nv]);
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (size_t f = 0; f < nf; ++f)
    for (uint32_t v : mesh.faces[f].v) around[fill[v]++] = uint32_t(f);

  std::vector<uint32_t> regionSize(nf, 0), regionBits(nf, 0), regionOrder;
  for (size_t f = 0; f < nf; ++f) {
    uint32_t r = find(uint32_t(f));
    if (regionSize[r]++ == 0) regionOrder.push_back(r);
  }
  // Faces of each region, grouped by sorting face indices by region.
  std::vector<uint32_t> byRegion(nf);
  std::iota(byRegion.begin(), byRegion.end(), 0u);
  std::stable_sort(byRegion.begin(), byRegion.end(), [&](uint32_t x, uint32_t y) { return find(x) < find(y); });
  std::vector<uint32_t> firstOf(nf, 0);
  for (size_t i = 0; i < nf; ++i)
    if (i == 0 || find(byRegion[i]) != find(byRegion[i - 1])) firstOf[find(byRegion[i])] = uint32_t(i);
  for (uint32_t r : regionOrder) {
    if (regionSize[r] < 2) continue;
    uint32_t used = 0;
    for (uint32_t i = firstOf[r]; i < firstOf[r] + regionSize[r]; ++i)
      for (uint32_t v : mesh.faces[byRegion[i]].v)
        for (uint32_t k = start[v]; k < start[v + 1]; ++k) {
          uint32_t other = find(around[k]);
          if (other != r) used |= regionBits[other];
        }
    uint32_t bit = ~used & (used + 1);  // lowest free bit
    if (bit == 0) bit = 1u << (r % 32);
    regionBits[r] = bit;
  }
  for (size_t f = 0; f < nf; ++f) mesh.faces[f].smGroup = regionBits[find(uint32_t(f))];
}

// One map channel gathered from a node's meshes: each mesh's vertices in
// turn, and one index per face corner (none for meshes without the channel).
struct ChannelBuilder {
  std::vector<UVVert> verts;
  std::vector<uint32_t> corners;
  bool any = false;

  // Starts a mesh; returns the index of its first vertex.
  size_t Begin() const { return verts.size(); }
  void Corner(bool has, size_t base, unsigned ai) { corners.push_back(has ? uint32_t(base + ai) : UINT32_MAX); }
  // Moves the channel into the mesh; corners without a value use one extra
  // vertex holding fallback.
  void Finish(Mesh& mesh, int ch, const UVVert& fallback) {
    if (!any) return;
    uint32_t extra = uint32_t(verts.size());
    verts.push_back(fallback);
    mesh.setMapSupport(ch, true);
    MeshMap* map = mesh.getMap(ch);
    map->verts = std::move(verts);
    for (size_t f = 0; f < mesh.faces.size(); ++f)
      for (int k = 0; k < 3; ++k) {
        uint32_t t = corners[3 * f + size_t(k)];
        map->faces[f].t[k] = t == UINT32_MAX ? extra : t;
      }
  }
};

// The node mesh's vertex of each of am's vertices: equal points share one,
// found through weld (point bits -> vertex), new ones are appended.
std::vector<uint32_t> WeldVertices(const aiMesh* am, Mesh& mesh, std::unordered_map<uint64_t, uint32_t>& weld) {
  std::vector<uint32_t> remap(am->mNumVertices);
  for (unsigned v = 0; v < am->mNumVertices; ++v) {
    const aiVector3D& p = am->mVertices[v];
    uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    uint64_t key = (uint64_t(bits[0]) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(bits[1]) << 21) ^
                   (uint64_t(bits[2]) * 0xC2B2AE3D27D4EB4Full);
    // Collisions of the hash are resolved by comparing the stored point.
    uint32_t idx;
    for (;;) {
      auto [w, fresh] = weld.emplace(key, uint32_t(mesh.verts.size()));
      if (fresh) {
        mesh.verts.push_back(ToPoint3(p));
        idx = w->second;
        break;
      }
      if (mesh.verts[w->second] == ToPoint3(p)) {
        idx = w->second;
        break;
      }
      ++key;
    }
    remap[v] = idx;
  }
  return remap;
}

// Appends am's triangles to mesh with material id id: their vertices through
// remap, a normal per corner, and the corners of the UV and colour channels.
void AddMeshFaces(const aiMesh* am, uint16_t id, const std::vector<uint32_t>& remap, Mesh& mesh,
                  std::vector<Point3>& cornerNormals, ChannelBuilder& uvs, ChannelBuilder& colours) {
  size_t uvBase = uvs.Begin(), colBase = colours.Begin();
  bool hasUV = am->HasTextureCoords(0), hasCol = am->HasVertexColors(0);
  if (hasUV) {
    uvs.any = true;
    for (unsigned v = 0; v < am->mNumVertices; ++v) uvs.verts.push_back(ToPoint3(am->mTextureCoords[0][v]));
  }
  if (hasCol) {
    colours.any = true;
    for (unsigned v = 0; v < am->mNumVertices; ++v) {
      const aiColor4D& c = am->mColors[0][v];
      colours.verts.push_back(VertColor(c.r, c.g, c.b));
    }
  }
  for (unsigned f = 0; f < am->mNumFaces; ++f) {
    const aiFace& af = am->mFaces[f];
    if (af.mNumIndices != 3) continue;
    Face face;
    for (int k = 0; k < 3; ++k) {
      unsigned ai = af.mIndices[k];
      face.v[k] = remap[ai];
      cornerNormals.push_back(am->HasNormals() ? Normalize(ToPoint3(am->mNormals[ai])) : Point3());
      uvs.Corner(hasUV, uvBase, ai);
      colours.Corner(hasCol, colBase, ai);
    }
    face.setMatID(id);
    mesh.faces.push_back(face);
  }
}

class Importer {
 public:
  Importer(Interface* ip, const aiScene* scene, const fs::path& dir, bool gltf, SceneImportResult& result)
      : m_Ip(ip), m_Scene(scene), m_Dir(dir), m_Gltf(gltf), m_Result(result) {}

  ~Importer() {
    for (Mtl* m : m_Materials)
      if (m) m->Release();
  }

  // glTF: the emissiveStrength of each material, in file order (assimp
  // keeps that order and does not read the extension).
  void SetEmissiveStrengths(std::vector<float> strengths) { m_EmissiveStrengths = std::move(strengths); }
  // glTF: the node paths whose keys are held, not blended (GltfStepChannels).
  void SetStepChannels(std::set<std::string> steps) { m_StepChannels = std::move(steps); }

  void Run(const Matrix3& rootTM) {
    m_Materials.assign(m_Scene->mNumMaterials, nullptr);
    for (unsigned i = 0; i < m_Scene->mNumMaterials; ++i) {
      const float strength = i < m_EmissiveStrengths.size() ? m_EmissiveStrengths[i] : 1.0f;
      m_Materials[i] = ConvertMaterial(m_Scene->mMaterials[i], strength);
      m_Materials[i]->AddRef();  // held by the importer until the end
    }
    m_Result.materials = int(m_Scene->mNumMaterials);
    CollectChannels();
    const aiNode* root = m_Scene->mRootNode;
    // The file's root becomes the staging node itself; its transform and the
    // axis and unit conversion go to its children.
    Matrix3 top = ToMatrix3(root->mTransformation) * rootTM;
    BuildNode(root, &m_Staging, top, true);
    for (unsigned i = 0; i < root->mNumChildren; ++i) Convert(root->mChildren[i], &m_Staging, &top);
    AttachLightsAndCameras(rootTM);
  }

  // Moves the staged nodes into the scene, parents first, naming each unique.
  void Commit() {
    std::vector<std::pair<INode*, INode*>> order;  // node, staged parent
    Collect(&m_Staging, order);
    // An installed plug-in may give the new nodes materials of its own first.
    std::vector<INode*> nodes;
    nodes.reserve(order.size());
    for (auto& [node, parent] : order) nodes.push_back(node);
    ConvertNodeMaterials(nodes);
    for (auto& [node, parent] : order) node->Detach();
    if (m_Result.animated > 0) SetAnimRange(m_Ip->GetRootNode()->NumberOfChildren() == 0);
    for (auto& [node, parent] : order) {
      std::string name = node->GetName();
      m_Ip->MakeNameUnique(name);
      node->SetName(name.c_str());
      INode* target = parent == &m_Staging ? m_Ip->GetRootNode() : parent;
      target->AttachChild(node, false);
      BroadcastNotification(NOTIFY_SCENE_ADDED_NODE, node);
      if (!m_Result.firstNode) m_Result.firstNode = node;
      ++m_Result.nodes;
    }
  }

 private:
  static void Collect(INode* n, std::vector<std::pair<INode*, INode*>>& out) {
    for (int i = 0; i < n->NumberOfChildren(); ++i) {
      out.push_back({n->GetChildNode(i), n});
      Collect(n->GetChildNode(i), out);
    }
  }

  void Convert(const aiNode* an, INode* parent, const Matrix3* extra) {
    INode* node = new INode(an->mName.length ? an->mName.C_Str() : "Object");
    parent->AttachChild(node, false);
    Matrix3 local = ToMatrix3(an->mTransformation);
    if (extra) local = local * *extra;
    node->SetLocalTM(local);
    ApplyChannel(an, node, extra ? *extra : Matrix3());
    BuildNode(an, node, Matrix3(), false);
    for (unsigned i = 0; i < an->mNumChildren; ++i) Convert(an->mChildren[i], node, nullptr);
  }

  // Gives node the meshes of an (the root's meshes go to a child of their own).
  void BuildNode(const aiNode* an, INode* node, const Matrix3& rootLocal, bool isRoot) {
    m_NodeByName.emplace(an->mName.C_Str(), node);
    if (an->mNumMeshes == 0) return;
    if (isRoot) {
      INode* child = new INode(an->mName.length ? an->mName.C_Str() : "Object");
      node->AttachChild(child, false);
      child->SetLocalTM(rootLocal);
      node = child;
    }
    TriObject* tri = CreateNewTriObject();
    node->SetObjectRef(tri);
    Mesh& mesh = tri->mesh;
    std::vector<unsigned> mtlOfId;  // local material id -> file material
    std::unordered_map<uint64_t, uint32_t> weld;
    std::vector<Point3> cornerNormals;
    ChannelBuilder uvs, colours;
    size_t faceTotal = 0;
    for (unsigned i = 0; i < an->mNumMeshes; ++i) faceTotal += m_Scene->mMeshes[an->mMeshes[i]]->mNumFaces;
    mesh.faces.reserve(faceTotal);
    cornerNormals.reserve(3 * faceTotal);
    uvs.corners.reserve(3 * faceTotal);
    for (unsigned i = 0; i < an->mNumMeshes; ++i) {
      const aiMesh* am = m_Scene->mMeshes[an->mMeshes[i]];
      if (!(am->mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
      auto it = std::find(mtlOfId.begin(), mtlOfId.end(), am->mMaterialIndex);
      uint16_t id = uint16_t(it - mtlOfId.begin());
      if (it == mtlOfId.end()) mtlOfId.push_back(am->mMaterialIndex);
      const std::vector<uint32_t> remap = WeldVertices(am, mesh, weld);
      AddMeshFaces(am, id, remap, mesh, cornerNormals, uvs, colours);
      ++m_Result.meshes;
    }
    mesh.InvalidateGeomCache();
    uvs.Finish(mesh, 1, UVVert());
    colours.Finish(mesh, 0, VertColor(1, 1, 1));
    // Missing normals (no normals in a mesh) count as hard everywhere.
    AssignSmoothingGroups(mesh, cornerNormals);
    m_Result.faces += mesh.getNumFaces();
    SetNodeMaterial(node, mtlOfId);
  }

  // One file material on node, or a multi-material of several; the wire
  // colour follows the material's diffuse colour.
  void SetNodeMaterial(INode* node, const std::vector<unsigned>& mtlOfId) {
    if (mtlOfId.size() == 1) {
      node->SetMtl(m_Materials[mtlOfId[0]]);
    } else if (mtlOfId.size() > 1) {
      auto* multi = new MultiMtl(int(mtlOfId.size()));
      multi->SetName(node->GetName());
      for (size_t i = 0; i < mtlOfId.size(); ++i) multi->SetSubMtl(int(i), m_Materials[mtlOfId[i]]);
      node->SetMtl(multi);
    }
    if (node->GetMtl()) {
      const Color d = node->GetMtl()->GetDiffuse(0);
      node->SetWireColor(WireColorRGB(int(std::clamp(d.r, 0.0f, 1.0f) * 255), int(std::clamp(d.g, 0.0f, 1.0f) * 255),
                                      int(std::clamp(d.b, 0.0f, 1.0f) * 255)));
    }
  }

  Mtl* ConvertMaterial(const aiMaterial* am, float emissiveStrength) {
    auto* m = new StdMat;
    aiString name;
    m->SetName(am->Get(AI_MATKEY_NAME, name) == AI_SUCCESS && name.length ? name.C_Str() : "Material");
    aiColor3D c;
    float f = 0;
    if (am->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) m->SetDiffuse(ToColor(c));
    aiColor4D base;
    if (am->Get(AI_MATKEY_BASE_COLOR, base) == AI_SUCCESS) m->SetDiffuse(Color(base.r, base.g, base.b));
    m->SetAmbient(m->GetDiffuse() * 0.2f);
    if (am->Get(AI_MATKEY_COLOR_SPECULAR, c) == AI_SUCCESS) m->SetSpecular(ToColor(c));
    if (am->Get(AI_MATKEY_SHININESS, f) == AI_SUCCESS && f > 0.0f) {
      m->SetShininess((f - 4.0f) / 196.0f);
      float strength = 1.0f;
      am->Get(AI_MATKEY_SHININESS_STRENGTH, strength);
      m->SetShinStr(strength);
    }
    if (am->Get(AI_MATKEY_OPACITY, f) == AI_SUCCESS) m->SetOpacity(f);
    if (am->Get(AI_MATKEY_TRANSMISSION_FACTOR, f) == AI_SUCCESS && f > 0.0f) m->SetOpacity(1.0f - f);
    if (am->Get(AI_MATKEY_REFRACTI, f) == AI_SUCCESS && f > 0.0f) m->SetIOR(f);
    if (am->Get(AI_MATKEY_COLOR_EMISSIVE, c) == AI_SUCCESS && (c.r > 0 || c.g > 0 || c.b > 0)) {
      float strength = 1.0f;
      am->Get(AI_MATKEY_EMISSIVE_INTENSITY, strength);
      m->SetSelfIllumColorOn(true);
      m->SetSelfIllumColor(ToColor(c) * (strength * emissiveStrength));
    }
    float reflectivity = 0;
    if (am->Get(AI_MATKEY_REFLECTIVITY, reflectivity) == AI_SUCCESS && reflectivity > 0.0f) {
      Color rc(1, 1, 1);
      if (am->Get(AI_MATKEY_COLOR_REFLECTIVE, c) == AI_SUCCESS && (c.r > 0 || c.g > 0 || c.b > 0)) rc = ToColor(c);
      m->SetReflectivity(rc * std::min(reflectivity, 1.0f));
    }
    float metallic = 0, roughness = 1;
    if (am->Get(AI_MATKEY_METALLIC_FACTOR, metallic) == AI_SUCCESS &&
        am->Get(AI_MATKEY_ROUGHNESS_FACTOR, roughness) == AI_SUCCESS && metallic >= 0.9f && roughness <= 0.1f)
      m->SetReflectivity(m->GetDiffuse());
    int twoSided = 0;
    if (am->Get(AI_MATKEY_TWOSIDED, twoSided) == AI_SUCCESS) m->SetTwoSided(twoSided != 0);

    aiString tex;
    if (am->GetTexture(aiTextureType_DIFFUSE, 0, &tex) == AI_SUCCESS ||
        am->GetTexture(aiTextureType_BASE_COLOR, 0, &tex) == AI_SUCCESS) {
      if (BitmapTex* map = ConvertTexture(tex.C_Str())) m->SetSubTexmap(ID_DI, map);
    }
    return m;
  }

  BitmapTex* ConvertTexture(const std::string& ref) {
    if (ref.empty()) return nullptr;
    auto* map = new BitmapTex;
    if (const aiTexture* emb = m_Scene->GetEmbeddedTexture(ref.c_str())) {
      HostImage img;
      std::string err;
      if (emb->mHeight == 0) {
        LoadImageMemory(reinterpret_cast<const unsigned char*>(emb->pcData), emb->mWidth, img, err);
      } else if (emb->mWidth > 0 && (long long)emb->mWidth * emb->mHeight <= kMaxImagePixels) {
        img.width = int(emb->mWidth);
        img.height = int(emb->mHeight);
        img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
        for (size_t i = 0; i < size_t(img.width) * size_t(img.height); ++i) {
          const aiTexel& t = emb->pcData[i];
          img.rgba[4 * i] = float(t.r) / 255.0f;
          img.rgba[4 * i + 1] = float(t.g) / 255.0f;
          img.rgba[4 * i + 2] = float(t.b) / 255.0f;
          img.rgba[4 * i + 3] = float(t.a) / 255.0f;
        }
      }
      map->SetMapName(ref);
      if (!img.Empty()) map->SetImage(std::move(img));
      return map;
    }
    std::string name = ref;
    for (char& ch : name)
      if (ch == '\\') ch = '/';
    std::error_code ec;
    fs::path p(name);
    if (p.is_relative() && fs::is_regular_file(m_Dir / p, ec)) p = m_Dir / p;
    map->SetMapName(p.string());
    if (fs::is_regular_file(p, ec)) m_Result.files.push_back(p.string());
    map->LoadMap();  // a missing map shows the material's own colour
    return map;
  }

  // Lights and cameras sit on the nodes of their names; a node that already
  // carries geometry gets a child for them.
  INode* HolderFor(const char* name, const char* fallback) {
    // Of several nodes with that name, one still free is preferred.
    INode* parent = &m_Staging;
    auto [lo, hi] = m_NodeByName.equal_range(name);
    for (auto it = lo; it != hi; ++it) {
      if (parent == &m_Staging) parent = it->second;
      if (it->second != &m_Staging && !it->second->GetObjectRef() && it->second->NumberOfChildren() == 0)
        return it->second;
    }
    INode* child = new INode(*name ? name : fallback);
    parent->AttachChild(child, false);
    if (parent == &m_Staging) child->SetLocalTM(m_RootTM);
    return child;
  }

  // An animated holder keeps its tracks, the frame put before them.
  void Place(INode* node, const Matrix3& frame) {
    if (const TransformTracks* animated = node->GetTransformTracks()) {
      TransformTracks tracks = *animated;
      tracks.pre = frame * tracks.pre;
      node->SetTransformTracks(std::move(tracks));
      return;
    }
    node->SetLocalTM(frame * node->GetLocalTM(0));
  }

  // The node channels of the file's first animation (further animations are
  // other clips of the same scene), by node name.
  void CollectChannels() {
    if (m_Scene->mNumAnimations == 0 || !m_Scene->mAnimations[0]) return;
    const aiAnimation* anim = m_Scene->mAnimations[0];
    m_TicksPerSecond = anim->mTicksPerSecond > 0.0 ? anim->mTicksPerSecond : 25.0;
    for (unsigned i = 0; i < anim->mNumChannels; ++i)
      if (const aiNodeAnim* channel = anim->mChannels[i]) m_Channels.emplace(channel->mNodeName.C_Str(), channel);
  }

  TimeValue HostTime(double animTicks) {
    const double ticks = std::round(animTicks / m_TicksPerSecond * TIME_TICKSPERSEC);
    const TimeValue t = TimeValue(std::clamp(ticks, -1e9, 1e9));
    m_FirstKey = std::min(m_FirstKey, t);
    m_LastKey = std::max(m_LastKey, t);
    return t;
  }

  template <class T, class K, class Convert>
  void ConvertKeys(const K* keys, unsigned count, const T& still, std::vector<AnimKey<T>>& out, Convert convert) {
    for (unsigned k = 0; k < count; ++k) out.push_back({HostTime(keys[k].mTime), convert(keys[k].mValue)});
    // A channel without keys of a kind keeps the node's own value.
    if (out.empty()) out.push_back({0, still});
  }

  template <class T>
  void HoldIfStepped(const std::string& channel, std::vector<AnimKey<T>>& keys) const {
    if (m_StepChannels.count(channel))
      for (AnimKey<T>& k : keys) k.interp = KeyInterp::Step;
  }

  // Keyframe tracks for node when the animation has a channel of its name;
  // post is the fixed frame after the node's own transform.
  void ApplyChannel(const aiNode* an, INode* node, const Matrix3& post) {
    auto found = m_Channels.find(an->mName.C_Str());
    if (found == m_Channels.end()) return;
    const aiNodeAnim* ch = found->second;
    aiVector3D scaling, position;
    aiQuaternion rotation;
    an->mTransformation.Decompose(scaling, rotation, position);
    TransformTracks tracks;
    tracks.post = post;
    auto point = [](const aiVector3D& v) { return ToPoint3(v); };
    auto quat = [](const aiQuaternion& q) { return Quat(q.x, q.y, q.z, q.w).Normalized(); };
    ConvertKeys(ch->mPositionKeys, ch->mNumPositionKeys, ToPoint3(position), tracks.position, point);
    ConvertKeys(ch->mRotationKeys, ch->mNumRotationKeys, quat(rotation), tracks.rotation, quat);
    ConvertKeys(ch->mScalingKeys, ch->mNumScalingKeys, ToPoint3(scaling), tracks.scale, point);
    const std::string name = an->mName.C_Str();
    HoldIfStepped(name + "/translation", tracks.position);
    HoldIfStepped(name + "/rotation", tracks.rotation);
    HoldIfStepped(name + "/scale", tracks.scale);
    node->SetTransformTracks(std::move(tracks));
    ++m_Result.animated;
  }

  // The animation range: the keys' frames in an empty scene, else the
  // range grown to hold them.
  void SetAnimRange(bool emptyScene) {
    const int tpf = m_Ip->GetTicksPerFrame();
    const TimeValue first = TimeValue(std::floor(double(m_FirstKey) / tpf)) * tpf;
    const TimeValue last = TimeValue(std::ceil(double(m_LastKey) / tpf)) * tpf;
    const Interval now = m_Ip->GetAnimRange();
    m_Ip->SetAnimRange(emptyScene ? Interval(first, std::max(last, first + tpf))
                                  : Interval(std::min(first, now.Start()), std::max(last, now.End())));
  }

  void AttachLightsAndCameras(const Matrix3& rootTM) {
    m_RootTM = ToMatrix3(m_Scene->mRootNode->mTransformation) * rootTM;
    for (unsigned i = 0; i < m_Scene->mNumLights; ++i) {
      const aiLight* al = m_Scene->mLights[i];
      LightType type;
      switch (al->mType) {
        case aiLightSource_POINT:
        case aiLightSource_AREA: type = OMNI_LGT; break;
        case aiLightSource_SPOT: type = SPOT_LGT; break;
        case aiLightSource_DIRECTIONAL: type = DIRECT_LGT; break;
        default: continue;
      }
      auto* light = new GenLight(type);
      Color col = ToColor(al->mColorDiffuse);
      float peak = std::max({col.r, col.g, col.b});
      if (peak > 1.0f) {
        light->SetRGBColor(0, col / peak);
        light->SetIntensity(0, peak);
      } else {
        light->SetRGBColor(0, col);
      }
      if (type == SPOT_LGT) {
        float outer = std::clamp(2.0f * al->mAngleOuterCone * 180.0f / HOST_PI, 1.0f, 179.5f);
        float inner = std::clamp(2.0f * al->mAngleInnerCone * 180.0f / HOST_PI, 0.5f, outer);
        if (inner >= outer) inner = outer * 0.9f;
        light->SetFallsize(0, outer);
        light->SetHotspot(0, inner);
      }
      if (al->mAttenuationQuadratic > 0.0f)
        light->SetDecay(DECAY_INVSQ, 1.0f / std::sqrt(al->mAttenuationQuadratic));
      else if (al->mAttenuationLinear > 0.0f)
        light->SetDecay(DECAY_INV, 1.0f / al->mAttenuationLinear);
      light->SetShadow(true);
      INode* node = HolderFor(al->mName.C_Str(), "Light");
      node->SetObjectRef(light);
      Place(node, LookFrame(ToPoint3(al->mPosition), ToPoint3(al->mDirection), ToPoint3(al->mUp)));
      ++m_Result.lights;
    }
    for (unsigned i = 0; i < m_Scene->mNumCameras; ++i) {
      const aiCamera* ac = m_Scene->mCameras[i];
      auto* cam = new GenCamera;
      // assimp gives half the horizontal angle, except that its glTF reader
      // gives the whole angle and repeats the node's translation as the
      // camera's own position.
      if (ac->mHorizontalFOV > 0.0f) cam->SetFOV(0, m_Gltf ? ac->mHorizontalFOV : 2.0f * ac->mHorizontalFOV);
      Point3 camPos = m_Gltf ? Point3() : ToPoint3(ac->mPosition);
      if (ac->mOrthographicWidth > 0.0f) {
        cam->SetOrtho(true);
        cam->SetOrthoWidth(2.0f * ac->mOrthographicWidth);
      }
      cam->SetClipRange(ac->mClipPlaneNear, ac->mClipPlaneFar);
      float lookLen = ToPoint3(ac->mLookAt).Length();
      if (lookLen > 1.0f) cam->SetTDist(0, lookLen);
      INode* node = HolderFor(ac->mName.C_Str(), "Camera");
      node->SetObjectRef(cam);
      Place(node, LookFrame(camPos, ToPoint3(ac->mLookAt), ToPoint3(ac->mUp)));
      if (!m_Result.firstCamera) m_Result.firstCamera = node;
      ++m_Result.cameras;
    }
  }

  Interface* m_Ip;
  const aiScene* m_Scene;
  fs::path m_Dir;
  bool m_Gltf;
  SceneImportResult& m_Result;
  INode m_Staging{"import"};
  std::vector<Mtl*> m_Materials;
  std::vector<float> m_EmissiveStrengths;
  std::multimap<std::string, INode*> m_NodeByName;
  Matrix3 m_RootTM;
  std::multimap<std::string, const aiNodeAnim*> m_Channels;
  std::set<std::string> m_StepChannels;
  double m_TicksPerSecond = 25.0;
  TimeValue m_FirstKey = TIME_PosInfinity, m_LastKey = TIME_NegInfinity;
};

// The file's unit in metres (0 when the file does not say) and its up axis
// (1 = Y, 2 = Z) with its sign.
void FileFrame(const aiScene* scene, const std::string& ext, double& metres, int& up, int& upSign) {
  metres = 0.0;
  up = 1;
  upSign = 1;
  if (ext == ".gltf" || ext == ".glb" || ext == ".dae") metres = 1.0;
  if (const aiMetadata* md = scene->mMetaData) {
    double d = 0;
    float fl = 0;
    int32_t i = 0;
    if (ext == ".fbx") {
      if (md->Get("UnitScaleFactor", d) && d > 0)
        metres = d * 0.01;
      else if (md->Get("UnitScaleFactor", fl) && fl > 0)
        metres = double(fl) * 0.01;
      if (md->Get("UpAxis", i) && (i == 1 || i == 2)) up = i;
      if (md->Get("UpAxisSign", i) && i < 0) upSign = -1;
    }
  }
}

// The whitespace-separated words of a line.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    const size_t begin = at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    if (at > begin) words.push_back(line.substr(begin, at - begin));
  }
  return words;
}

// assimp's PLY reader allocates every element a header declares before it
// reads them (and keeps the memory when the file then ends early), and it
// never returns from a header without "end_header". So the header is checked
// first: "ply", then only the header keywords of the format, an element
// count no larger than the file (each element takes at least one byte), and
// "end_header" within the first 64 KiB. Exporters write notes without
// "comment" before the first element, which assimp reads past; those are
// passed over, but anything unknown among the elements is refused.
bool PlyHeaderSound(const std::string& path, std::string& why) {
  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  if (ec) return true;  // the reader reports it
  std::ifstream in(path, std::ios::binary);
  std::string line;
  size_t consumed = 0;
  bool first = true, elements = false;
  while (consumed < 65536 && std::getline(in, line)) {
    consumed += line.size() + 1;
    const std::vector<std::string> words = Words(line);
    if (first) {
      if (words.size() != 1 || words[0] != "ply") break;
      first = false;
      continue;
    }
    if (words.empty()) continue;
    if (words[0] == "end_header") return true;
    if (words[0] != "element") {
      const bool known = words[0] == "format" || words[0] == "comment" || words[0] == "obj_info" ||
                         (words[0] == "property" && elements);
      if (!known && elements) break;
      continue;
    }
    elements = true;
    char* end = nullptr;
    const unsigned long long n = words.size() == 3 ? std::strtoull(words[2].c_str(), &end, 10) : 0;
    if (words.size() != 3 || !end || *end != '\0' || words[2][0] == '-') {
      why = "malformed PLY header (an element line without its count)";
      return false;
    }
    if (n > size) {
      why = "the header declares more elements than the file can hold";
      return false;
    }
  }
  if (first)
    why = "malformed PLY header (the file does not start with \"ply\")";
  else if (consumed >= 65536 || !in)
    why = "malformed PLY header (no \"end_header\" in its first 64 KiB)";
  else
    why = "malformed PLY header (an unknown line among its elements)";
  return false;
}

// Why assimp gave no usable scene. Its readers mark a file that holds no
// mesh (only cameras, lights or empty nodes) incomplete without a message,
// some after adding stand-in boxes for its cameras and lights.
std::string ReadFailure(const aiScene* scene, const char* message) {
  if (message && *message) return Bounded(message);
  if (scene) return "it holds no geometry (only cameras, lights or empty nodes)";
  return "no reader of this format accepts it";
}

bool FacesSound(const aiScene* scene) {
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh* mesh = scene->mMeshes[m];
    if (!mesh) return false;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices == 0 || !face.mIndices) return false;
      for (unsigned k = 0; k < face.mNumIndices; ++k)
        if (face.mIndices[k] >= mesh->mNumVertices) return false;
    }
  }
  return true;
}

// The emissiveStrength (KHR_materials_emissive_strength) of every material
// of a glTF file, 1 where a material has none; empty when the JSON cannot be
// read (assimp reports that file's faults itself).
std::vector<float> GltfEmissiveStrengths(const std::string& path) {
  nlohmann::json json;
  std::string ignored;
  std::vector<float> strengths;
  if (!ReadGltfJson(path, json, ignored) || !json.contains("materials") || !json["materials"].is_array())
    return strengths;
  for (const nlohmann::json& material : json["materials"]) {
    float strength = 1.0f;
    const nlohmann::json* ext =
        material.is_object() && material.contains("extensions") ? &material["extensions"] : nullptr;
    if (ext && ext->is_object() && ext->contains(kEmissiveStrengthExtension)) {
      const nlohmann::json& e = (*ext)[kEmissiveStrengthExtension];
      if (e.is_object() && e.contains("emissiveStrength") && e["emissiveStrength"].is_number()) {
        const float v = e["emissiveStrength"].get<float>();
        if (std::isfinite(v) && v >= 0.0f) strength = v;
      }
    }
    strengths.push_back(strength);
  }
  return strengths;
}

// glTF: the node paths ("Name/translation", "Name/rotation", "Name/scale")
// that the first animation moves in steps (assimp gives every sampler as
// linear keys).
std::set<std::string> GltfStepChannels(const std::string& path) {
  nlohmann::json json;
  std::string ignored;
  std::set<std::string> steps;
  if (!ReadGltfJson(path, json, ignored) || !json.contains("animations") || !json["animations"].is_array() ||
      json["animations"].empty() || !json.contains("nodes") || !json["nodes"].is_array())
    return steps;
  const nlohmann::json& anim = json["animations"][0];
  const nlohmann::json& nodes = json["nodes"];
  if (!anim.is_object() || !anim.contains("channels") || !anim.contains("samplers") || !anim["samplers"].is_array() ||
      !anim["channels"].is_array())
    return steps;
  for (const nlohmann::json& channel : anim["channels"]) {
    if (!channel.is_object() || !channel.contains("sampler") || !channel["sampler"].is_number_unsigned() ||
        !channel.contains("target") || !channel["target"].is_object())
      continue;
    const nlohmann::json& target = channel["target"];
    const size_t sampler = channel["sampler"].get<size_t>();
    if (sampler >= anim["samplers"].size() || !target.contains("node") || !target["node"].is_number_unsigned() ||
        !target.contains("path") || !target["path"].is_string())
      continue;
    const nlohmann::json& s = anim["samplers"][sampler];
    const size_t node = target["node"].get<size_t>();
    if (!s.is_object() || s.value("interpolation", std::string()) != "STEP" || node >= nodes.size() ||
        !nodes[node].is_object() || !nodes[node].contains("name") || !nodes[node]["name"].is_string())
      continue;
    steps.insert(nodes[node]["name"].get<std::string>() + "/" + target["path"].get<std::string>());
  }
  return steps;
}

}  // namespace

bool IsSceneFileSupported(const std::string& path) {
  std::string ext = LowerExtension(path);
  if (ext.empty()) {
    ext = path;
    if (!ext.empty() && ext[0] != '.') ext = "." + ext;
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  return std::find(std::begin(kExtensions), std::end(kExtensions), ext) != std::end(kExtensions);
}

namespace {

// The checks before a read: the file exists, is a regular file of a supported
// format and, where it is or looks like PLY, has a sound header.
bool CheckSceneFile(const std::string& path, const std::string& ext, std::string& error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    error = "scene file \"" + Bounded(path) + "\" not found";
    return false;
  }
  if (!fs::is_regular_file(path, ec)) {
    error = "\"" + Bounded(path) + "\" is not a file";
    return false;
  }
  if (!IsSceneFileSupported(path)) {
    error = "unknown scene format \"" + Bounded(ext) + "\" of \"" + Bounded(path) +
            "\" (supported: .obj, .gltf, .glb, .3ds, .fbx, .dae, .ply)";
    return false;
  }
  std::string why;
  // assimp picks its reader by content when the named format does not read
  // the file, so a PLY header is checked whatever the file's extension.
  bool looksPly = false;
  {
    std::ifstream head(path, std::ios::binary);
    char magic[4] = {};
    head.read(magic, 4);
    looksPly = head.gcount() >= 3 && std::memcmp(magic, "ply", 3) == 0;
  }
  if ((ext == ".ply" || looksPly) && !PlyHeaderSound(path, why)) {
    error = "cannot read \"" + Bounded(path) + "\": " + why;
    return false;
  }
  return true;
}

// The transform from the file's frame to the host's (Z up): the file's up
// axis turned to Z and, when the file names its units, either the scene's
// units (an empty scene) or a scale to them.
Matrix3 FileToHost(const aiScene* scene, const std::string& ext, Interface* ip) {
  double metres = 0;
  int up = 1, upSign = 1;
  FileFrame(scene, ext, metres, up, upSign);
  Matrix3 conv;
  if (up == 1)
    conv = RotateXMatrix(float(upSign) * HOST_PI / 2);  // Y up -> Z up
  else if (upSign < 0)
    conv = RotateXMatrix(HOST_PI);
  bool emptyScene = ip->GetRootNode()->NumberOfChildren() == 0;
  if (metres > 0.0) {
    if (emptyScene) {
      if (std::fabs(metres - 1.0) < 1e-9)
        ip->SetSystemUnits(UNITS_METERS, 1.0f);
      else if (std::fabs(metres - 0.01) < 1e-9)
        ip->SetSystemUnits(UNITS_CENTIMETERS, 1.0f);
      else
        ip->SetSystemUnits(UNITS_METERS, float(metres));
    } else {
      float s = float(metres / double(ip->GetMasterScale(UNITS_METERS)));
      conv = conv * ScaleMatrix(Point3(s, s, s));
    }
  }
  return conv;
}

}  // namespace

bool ImportScene(const std::string& path, Interface* ip, SceneImportResult& result, std::string& error) {
  result = SceneImportResult();
  if (!ip) {
    error = "no host interface";
    return false;
  }
  std::string ext = LowerExtension(path);
  if (!CheckSceneFile(path, ext, error)) return false;
  try {
    std::vector<std::string> opened;
    Assimp::Importer importer;
    importer.SetIOHandler(new RecordingIOSystem(opened));
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, 80.0f);
    // Read first, check the faces, and only then post-process: assimp's
    // triangulation aborts the process on a face without indices, which its
    // own validation lets through.
    const aiScene* scene = importer.ReadFile(path, aiProcess_ValidateDataStructure);
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
      error = "cannot read \"" + Bounded(path) + "\": " + ReadFailure(scene, importer.GetErrorString());
      return false;
    }
    if (!FacesSound(scene)) {
      error = "cannot read \"" + Bounded(path) + "\": a face has no corners or refers to a missing vertex";
      return false;
    }
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                         aiProcess_SortByPType | aiProcess_GenSmoothNormals);
    if (!scene || !scene->mRootNode) {
      error = "cannot read \"" + Bounded(path) + "\": " + Bounded(importer.GetErrorString());
      return false;
    }
    Matrix3 conv = FileToHost(scene, ext, ip);
    const bool gltf = ext == ".gltf" || ext == ".glb";
    Importer imp(ip, scene, fs::path(path).parent_path(), gltf, result);
    if (gltf) {
      imp.SetEmissiveStrengths(GltfEmissiveStrengths(path));
      imp.SetStepChannels(GltfStepChannels(path));
    }
    imp.Run(conv);
    imp.Commit();
    result.files.insert(result.files.begin(), opened.begin(), opened.end());
  } catch (const std::exception& e) {
    error = "cannot import \"" + Bounded(path) + "\": " + Bounded(e.what());
    result = SceneImportResult();
    return false;
  } catch (...) {
    error = "cannot import \"" + Bounded(path) + "\"";
    result = SceneImportResult();
    return false;
  }
  return true;
}
