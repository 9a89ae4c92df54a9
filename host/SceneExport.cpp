#include "host/SceneExport.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Exporter.hpp>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "host/BitmapTex.h"
#include "host/GeomObject.h"
#include "host/GltfFinish.h"
#include "host/HostPi.h"
#include "host/INode.h"
#include "host/ImageFile.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/Mtl.h"
#include "host/StdMat.h"
#include "host/View.h"
#include "platform/Orv_ReplaceFile.h"
#include "platform/Orv_SameFile.h"
#include "platform/Orv_WriteTarget.h"

namespace fs = std::filesystem;

namespace {

struct Format {
  const char* ext;
  const char* id;
  bool IsGltf() const { return ext == std::string(".glb") || ext == std::string(".gltf"); }
};
const Format kFormats[] = {{".glb", "glb2"},    {".gltf", "gltf2"}, {".obj", "obj"}, {".ply", "orvply"},
                           {".dae", "collada"}, {".fbx", "fbxa"},   {".3ds", "3ds"}};

std::string LowerExtension(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

const Format* FormatFor(const std::string& path) {
  std::string ext = LowerExtension(path);
  for (const Format& f : kFormats)
    if (ext == f.ext) return &f;
  return nullptr;
}

struct PlainView : View {
  Point2 ViewToScreen(const Point3& p) override { return Point2(p.x, p.y); }
};

void CollectNodes(INode* n, std::vector<INode*>& out) {
  if (!n->IsRootNode()) out.push_back(n);
  for (int i = 0; i < n->NumberOfChildren(); ++i) CollectNodes(n->GetChildNode(i), out);
}

aiVector3D ToAi(const Point3& p) { return aiVector3D(p.x, p.y, p.z); }

// The absolute path of a texture file that other tools can read (PNG or
// JPEG, by signature), or empty.
std::string ExportableImage(const std::string& file) {
  if (file.empty()) return {};
  std::ifstream in(file, std::ios::binary);
  unsigned char head[8] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (!ImageMimeType(head, size_t(in.gcount()))) return {};
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  return ec ? std::string() : absolute.string();
}

// Materials of the export, one per host material (a sub-material of a
// multi-material counts on its own), and one without its texture for
// meshes that have no texture coordinates to place it by.
class MaterialTable {
 public:
  unsigned IndexFor(Mtl* m, uint32_t wire, bool mapped = true) {
    auto key = std::make_pair(static_cast<void*>(m), m ? (mapped ? 0u : 1u) : wire);
    auto it = m_Index.find(key);
    if (it != m_Index.end()) return it->second;
    aiMaterial* am = new aiMaterial;
    Color d = m ? m->GetDiffuse()
                : Color(float(WireRed(wire)) / 255.0f, float(WireGreen(wire)) / 255.0f, float(WireBlue(wire)) / 255.0f);
    aiString name(m ? (*m->GetName() ? m->GetName() : "Material") : "Wire colour");
    am->AddProperty(&name, AI_MATKEY_NAME);
    aiColor3D diffuse(d.r, d.g, d.b);
    am->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    aiColor4D base(d.r, d.g, d.b, 1.0f);
    am->AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
    if (m) {
      Color s = m->GetSpecular();
      aiColor3D spec(s.r, s.g, s.b);
      am->AddProperty(&spec, 1, AI_MATKEY_COLOR_SPECULAR);
      float opacity = 1.0f - m->GetXParency();
      am->AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
    }
    // Emission of every kind of material, so that a baked scene keeps its
    // emitters; linear light, which may exceed 1.
    if (const Color e = m ? m->GetEmittedLight() : Color(0, 0, 0); e.r > 0 || e.g > 0 || e.b > 0) {
      aiColor3D em(e.r, e.g, e.b);
      am->AddProperty(&em, 1, AI_MATKEY_COLOR_EMISSIVE);
    }
    if (m && m->ClassID() == StdMat::GetClassID()) {
      auto* sm = static_cast<StdMat*>(m);
      float ior = sm->GetIOR();
      am->AddProperty(&ior, 1, AI_MATKEY_REFRACTI);
      if (auto* tex = dynamic_cast<BitmapTex*>(sm->GetSubTexmap(ID_DI)); mapped && tex && sm->MapEnabled(ID_DI)) {
        const std::string file = ExportableImage(tex->FindMapFile());
        if (!file.empty()) {
          aiString path(file);
          am->AddProperty(&path, AI_MATKEY_TEXTURE_DIFFUSE(0));
        }
      }
    }
    unsigned idx = unsigned(m_Materials.size());
    m_Materials.push_back(am);
    m_Index.emplace(key, idx);
    return idx;
  }
  std::vector<aiMaterial*>& Materials() { return m_Materials; }

 private:
  std::map<std::pair<void*, uint32_t>, unsigned> m_Index;
  std::vector<aiMaterial*> m_Materials;
};

// n at unit length; a normal that has none (a degenerate face's) becomes
// the face's own direction, or the file's up.
Point3 UnitNormal(const Point3& n, const Point3 (&corners)[3]) {
  for (const Point3& candidate : {n, CrossProd(corners[1] - corners[0], corners[2] - corners[0])}) {
    const float length = Length(candidate);
    if (length > 0.0f && std::isfinite(length)) return candidate / length;
  }
  return Point3(0.0f, 1.0f, 0.0f);
}

// One mesh of the faces of one material id, vertices per corner.
aiMesh* MakeMesh(Mesh& m, const std::vector<int>& faces, const Matrix3& toFile, const Matrix3& normalToFile,
                 unsigned material, const char* name) {
  auto* am = new aiMesh;
  am->mName = aiString(name);
  am->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  am->mMaterialIndex = material;
  unsigned nv = unsigned(3 * faces.size());
  am->mNumVertices = nv;
  am->mVertices = new aiVector3D[nv];
  am->mNormals = new aiVector3D[nv];
  bool uv = m.mapSupport(1), col = m.mapSupport(0);
  if (uv) {
    am->mTextureCoords[0] = new aiVector3D[nv];
    am->mNumUVComponents[0] = 2;
  }
  if (col) am->mColors[0] = new aiColor4D[nv];
  am->mNumFaces = unsigned(faces.size());
  am->mFaces = new aiFace[faces.size()];
  for (size_t i = 0; i < faces.size(); ++i) {
    int f = faces[i];
    const Face& fc = m.faces[size_t(f)];
    aiFace& af = am->mFaces[i];
    af.mNumIndices = 3;
    af.mIndices = new unsigned[3];
    const Point3 corners[3] = {m.getVert(int(fc.v[0])) * toFile, m.getVert(int(fc.v[1])) * toFile,
                               m.getVert(int(fc.v[2])) * toFile};
    for (int k = 0; k < 3; ++k) {
      unsigned v = unsigned(3 * i + size_t(k));
      af.mIndices[k] = v;
      am->mVertices[v] = ToAi(corners[k]);
      am->mNormals[v] = ToAi(UnitNormal(normalToFile.VectorTransform(m.getCornerNormal(f, k)), corners));
      if (uv) {
        const UVVert& t = m.maps[1].verts[m.maps[1].faces[size_t(f)].t[k]];
        am->mTextureCoords[0][v] = aiVector3D(t.x, t.y, 0);
      }
      if (col) {
        const VertColor& c = m.maps[0].verts[m.maps[0].faces[size_t(f)].t[k]];
        am->mColors[0][v] = aiColor4D(c.x, c.y, c.z, 1.0f);
      }
    }
  }
  return am;
}

// Binary little-endian PLY of all meshes merged (their vertices are already
// in the file's space): float x y z and nx ny nz, float s t when any mesh has
// texture coordinates, uchar red green blue when any has vertex colours
// (followed by the unclamped linear light as float radiance_red,
// radiance_green and radiance_blue, which readers that do not know them pass
// over), and triangles as "list uchar int vertex_indices" - the layout
// MeshLab and Blender read. Colours are stored as round(exposure * linear *
// 255), clamped, the same plain scaling the export uses for wire colours;
// meshes without colours or coordinates get white and (0, 0). Assimp's own binary PLY writer declares
// colours as uchar but stores floats, so it cannot be used.
class PlyBody {
 public:
  void U8(uint8_t v) { m_Bytes.push_back(char(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_Bytes.push_back(char((v >> (8 * i)) & 0xFFu));
  }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  const std::string& Bytes() const { return m_Bytes; }

 private:
  std::string m_Bytes;
};

uint8_t ColorByte(float c) {
  if (!(c > 0.0f)) return 0;  // also NaN
  if (c >= 1.0f) return 255;
  return uint8_t(std::lround(c * 255.0f));
}

// The export property that carries SceneExportOptions::exposure to writers.
constexpr const char* kExposureProperty = "ORV_EXPOSURE";

// Assimp keeps no text of an exception that an exporter throws (its own
// error type cannot be made outside the library), so our writer leaves its
// reason here for ExportScene.
thread_local std::string t_WriterError;

[[noreturn]] void Fail(const std::string& why) {
  t_WriterError = why;
  throw std::runtime_error(why);
}

void WritePly(const char* file, Assimp::IOSystem*, const aiScene* scene, const Assimp::ExportProperties* properties) {
  const float exposure = properties ? properties->GetPropertyFloat(kExposureProperty, 1.0f) : 1.0f;
  bool uv = false, col = false;
  size_t nv = 0, nf = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh* m = scene->mMeshes[i];
    uv = uv || m->HasTextureCoords(0);
    col = col || m->HasVertexColors(0);
    nv += m->mNumVertices;
    nf += m->mNumFaces;
  }
  if (nv > size_t(INT32_MAX)) Fail("too many vertices for PLY");

  std::string header = "ply\nformat binary_little_endian 1.0\ncomment Orvane scene export\n";
  header += "element vertex " + std::to_string(nv) + "\n";
  for (const char* p : {"x", "y", "z", "nx", "ny", "nz"}) header += std::string("property float ") + p + "\n";
  if (uv) header += "property float s\nproperty float t\n";
  if (col) {
    header += "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    header += "property float radiance_red\nproperty float radiance_green\nproperty float radiance_blue\n";
  }
  header += "element face " + std::to_string(nf) + "\nproperty list uchar int vertex_indices\nend_header\n";

  PlyBody body;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh* m = scene->mMeshes[i];
    for (unsigned v = 0; v < m->mNumVertices; ++v) {
      const aiVector3D& p = m->mVertices[v];
      const aiVector3D n = m->HasNormals() ? m->mNormals[v] : aiVector3D();
      for (float x : {p.x, p.y, p.z, n.x, n.y, n.z}) body.F32(x);
      if (uv) {
        const aiVector3D t = m->HasTextureCoords(0) ? m->mTextureCoords[0][v] : aiVector3D();
        body.F32(t.x);
        body.F32(t.y);
      }
      if (col) {
        const aiColor4D c = m->HasVertexColors(0) ? m->mColors[0][v] : aiColor4D(1, 1, 1, 1);
        body.U8(ColorByte(c.r * exposure));
        body.U8(ColorByte(c.g * exposure));
        body.U8(ColorByte(c.b * exposure));
        for (float light : {c.r, c.g, c.b}) body.F32(light > 0.0f ? light : 0.0f);  // NaN to 0 as well
      }
    }
  }
  uint32_t base = 0;
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
    const aiMesh* m = scene->mMeshes[i];
    for (unsigned f = 0; f < m->mNumFaces; ++f) {
      const aiFace& af = m->mFaces[f];
      if (af.mNumIndices > 255) Fail("a face has too many corners for PLY");
      body.U8(uint8_t(af.mNumIndices));
      for (unsigned k = 0; k < af.mNumIndices; ++k) body.U32(base + af.mIndices[k]);
    }
    base += m->mNumVertices;
  }

  // Written directly rather than through the IO system so that a failed
  // close (a full disk) is seen.
  errno = 0;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) Fail(std::string("cannot open the file: ") + std::strerror(errno ? errno : EIO));
  out.write(header.data(), std::streamsize(header.size()));
  out.write(body.Bytes().data(), std::streamsize(body.Bytes().size()));
  const int writeError = errno;
  out.close();
  if (out.fail())
    Fail(std::string("cannot write the file: ") + std::strerror(writeError ? writeError : errno ? errno : EIO));
}

// A directory of its own beside the target for the files being written.
fs::path MakeStagingDir(const fs::path& parent, std::error_code& ec) {
  std::random_device rd;
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path d = parent / (".orvexport-" + std::to_string(rd()));
    if (fs::create_directory(d, ec)) return d;
  }
  if (!ec) ec = std::make_error_code(std::errc::file_exists);
  return {};
}

// Moves every staged file onto the file its name finally names beside the
// target. All are checked before any moves: none may replace anything but a
// regular file, nor a file of keep. The target itself moves last, so that it
// never refers to companion files that did not arrive.
bool PlaceStagedFiles(const fs::path& staging, const fs::path& target, const std::vector<std::string>& keep,
                      std::string& error) {
  std::vector<std::pair<fs::path, std::string>> moves;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(staging)) {
    const std::string name = (target.parent_path() / e.path().filename()).string();
    const Orv_WriteTarget place = Orv_ResolveWriteTarget(name);
    std::string why = place.refusal;
    for (const std::string& k : keep)
      if (why.empty() && Orv_SameFile(place.path, k)) why = "it is a file the scene was read from";
    if (!why.empty()) {
      error = std::string("cannot write \"").append(name).append("\": ").append(why);
      return false;
    }
    // A replaced file keeps its permissions.
    if (place.exists) fs::permissions(e.path(), fs::status(place.path, ec).permissions(), ec);
    moves.emplace_back(e.path(), place.path);
  }
  std::stable_partition(moves.begin(), moves.end(),
                        [&](const auto& m) { return m.first.filename() != target.filename(); });
  for (const auto& [from, onto] : moves) {
    std::string why;
    if (!Orv_RenameOnto(from.string(), onto, &why)) {
      error = std::string("cannot write \"").append(onto).append("\": ").append(why);
      return false;
    }
  }
  return true;
}

// The file's node for one host node, its meshes (one per material) appended
// to meshes; nullptr when the node is hidden or has no renderable faces.
aiNode* ExportNode(INode* n, TimeValue t, const Matrix3& zUpToYUp, PlainView& view, MaterialTable& materials,
                   std::vector<aiMesh*>& meshes, SceneExportResult& result) {
  if (n->IsHidden(1)) return nullptr;
  ObjectState os = n->EvalWorldState(t);
  if (!os.obj || os.obj->SuperClassID() != GEOMOBJECT_CLASS_ID || !os.obj->IsRenderable()) return nullptr;
  bool del = false;
  Mesh* mesh = static_cast<GeomObject*>(os.obj)->GetRenderMesh(t, n, view, del);
  if (!mesh) return nullptr;
  std::unique_ptr<Mesh> owned(del ? mesh : nullptr);
  if (mesh->getNumFaces() == 0 || !mesh->CheckIndices()) return nullptr;
  mesh->checkNormals(true);
  Matrix3 toFile = n->GetObjectTM(t) * zUpToYUp;
  Matrix3 inv = toFile.Inverse();
  Matrix3 normalToFile(Point3(inv[0][0], inv[1][0], inv[2][0]), Point3(inv[0][1], inv[1][1], inv[2][1]),
                       Point3(inv[0][2], inv[1][2], inv[2][2]), Point3());
  std::map<int, std::vector<int>> byId;
  for (int f = 0; f < mesh->getNumFaces(); ++f) byId[mesh->getFaceMtlIndex(f)].push_back(f);
  auto* an = new aiNode(n->GetName());
  std::vector<unsigned> own;
  Mtl* mtl = n->GetMtl();
  for (auto& [id, faces] : byId) {
    Mtl* sub = mtl;
    while (sub && sub->NumSubMtls() > 0) sub = sub->GetSubMtl(id % sub->NumSubMtls());
    unsigned mi = materials.IndexFor(sub, n->GetWireColor(), mesh->mapSupport(1));
    own.push_back(unsigned(meshes.size()));
    meshes.push_back(MakeMesh(*mesh, faces, toFile, normalToFile, mi, n->GetName()));
    result.faces += int(faces.size());
  }
  an->mNumMeshes = unsigned(own.size());
  an->mMeshes = new unsigned[own.size()];
  std::copy(own.begin(), own.end(), an->mMeshes);
  return an;
}

// The file's scene: a root with one child a renderable host node, and at
// least one material.
std::unique_ptr<aiScene> BuildExportScene(Interface* ip, TimeValue t, const Matrix3& zUpToYUp,
                                          SceneExportResult& result) {
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode("Scene");
  MaterialTable materials;
  std::vector<aiMesh*> meshes;
  std::vector<aiNode*> children;
  std::vector<INode*> nodes;
  CollectNodes(ip->GetRootNode(), nodes);
  PlainView view;
  for (INode* n : nodes) {
    aiNode* an = ExportNode(n, t, zUpToYUp, view, materials, meshes, result);
    if (!an) continue;
    an->mParent = scene->mRootNode;
    children.push_back(an);
    ++result.nodes;
  }
  if (materials.Materials().empty()) materials.IndexFor(nullptr, WireColorRGB(128, 128, 128));
  scene->mNumMeshes = unsigned(meshes.size());
  scene->mMeshes = new aiMesh*[std::max<size_t>(meshes.size(), 1)];
  std::copy(meshes.begin(), meshes.end(), scene->mMeshes);
  scene->mNumMaterials = unsigned(materials.Materials().size());
  scene->mMaterials = new aiMaterial*[materials.Materials().size()];
  std::copy(materials.Materials().begin(), materials.Materials().end(), scene->mMaterials);
  scene->mRootNode->mNumChildren = unsigned(children.size());
  scene->mRootNode->mChildren = new aiNode*[std::max<size_t>(children.size(), 1)];
  std::copy(children.begin(), children.end(), scene->mRootNode->mChildren);
  result.meshes = int(meshes.size());
  return scene;
}

// Writes scene in a staging folder beside target, finishes a glTF file there
// and only then puts the files in place; the staging folder goes either way.
bool WriteStagedScene(const aiScene& scene, const Format& format, const fs::path& target, const std::string& path,
                      const SceneExportOptions& options, std::string& error) {
  std::error_code ec;
  fs::path staging = MakeStagingDir(target.parent_path(), ec);
  if (staging.empty()) {
    error = "cannot write \"" + path + "\": " + ec.message();
    return false;
  }
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{staging};
  Assimp::Exporter exporter;
  exporter.RegisterExporter(Assimp::Exporter::ExportFormatEntry("orvply", "PLY with byte colours", "ply", &WritePly));
  fs::path staged = staging / target.filename();
  Assimp::ExportProperties properties;
  properties.SetPropertyFloat(kExposureProperty, options.exposure);
  t_WriterError.clear();
  if (exporter.Export(&scene, format.id, staged.string(), aiProcess_JoinIdenticalVertices, &properties) != AI_SUCCESS) {
    std::string why = exporter.GetErrorString();
    if (why.empty()) why = t_WriterError;
    error = "cannot write \"" + path + "\": " + (why.empty() ? "the writer failed" : why.substr(0, 300));
    return false;
  }
  if (format.IsGltf()) {
    const GltfFinishOptions finish{options.exposure, target.parent_path()};
    std::string why;
    if (!FinishGltfFile(staged, finish, why)) {
      error = "cannot write \"" + path + "\": " + why.substr(0, 300);
      return false;
    }
  }
  return PlaceStagedFiles(staging, target, options.keep, error);
}

}  // namespace

bool IsSceneExportSupported(const std::string& path) { return FormatFor(path) != nullptr; }

std::vector<std::string> SceneExportFiles(const std::string& path) {
  const fs::path target(Orv_ResolveWriteTarget(path).path);
  std::vector<std::string> files{target.string()};
  const std::string ext = LowerExtension(path);
  const char* companion = ext == ".gltf" ? ".bin" : ext == ".obj" ? ".mtl" : nullptr;
  if (companion) files.push_back(fs::path(target).replace_extension(companion).string());
  return files;
}

bool ExportScene(const std::string& path, Interface* ip, TimeValue t, SceneExportResult& result, std::string& error,
                 const SceneExportOptions& options) {
  result = SceneExportResult();
  const Format* format = FormatFor(path);
  if (!format) {
    error =
        "unknown scene format \"" + LowerExtension(path) + "\" (supported: .glb, .gltf, .obj, .ply, .dae, .fbx, .3ds)";
    return false;
  }
  if (!ip) {
    error = "no host interface";
    return false;
  }
  const Orv_WriteTarget resolved = Orv_ResolveWriteTarget(path);
  if (!resolved.Writable()) {
    error = "cannot write \"" + path + "\": " + resolved.refusal;
    return false;
  }
  fs::path target = fs::absolute(fs::path(resolved.path));
  std::error_code ec;
  if (!fs::is_directory(target.parent_path(), ec)) {
    error = "cannot write \"" + path + "\": no such directory";
    return false;
  }
  // Host Z-up to the file's Y-up; glTF also wants metres.
  float scale = format->IsGltf() ? ip->GetMasterScale(UNITS_METERS) : 1.0f;
  Matrix3 zUpToYUp = RotateXMatrix(-HOST_PI / 2) * ScaleMatrix(Point3(scale, scale, scale));

  try {
    std::unique_ptr<aiScene> scene = BuildExportScene(ip, t, zUpToYUp, result);
    return WriteStagedScene(*scene, *format, target, path, options, error);
  } catch (const std::exception& e) {
    error = "cannot write \"" + path + "\": " + std::string(e.what()).substr(0, 300);
    return false;
  }
}
