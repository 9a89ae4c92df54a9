/*
 * Exports small scenes to real files in the fixture's directory, then checks them by importing
 * them again or by reading the raw file. Going back through the importer shows that a scene
 * survives, while ReadStrictPly and AccessorFloats look at the stored bytes, which an exporter and
 * importer sharing one mistake could not reveal. ColouredQuad supplies most of the geometry. Many
 * tests also look at what else is in the directory, since an export must leave no temporary files
 * and must not replace files of the user's.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/Bitmap.h"
#include "host/BitmapTex.h"
#include "host/CornellBox.h"
#include "host/GltfFinish.h"
#include "host/INode.h"
#include "host/ReadWholeFile.h"
#include "host/SceneExport.h"
#include "host/SceneImport.h"
#include "host/StdMat.h"
#include "host/TriObject.h"
#include "tests/support/HostSceneTest.h"

namespace fs = std::filesystem;

namespace {

using ExportTest = HostSceneDirTest;

// Bounds of a mesh node in world space; the node must hold a TriObject, as the cast is unchecked.
Box3 WorldBounds(INode* n) {
  Box3 b;
  Mesh& m = static_cast<TriObject*>(n->GetObjectRef())->mesh;
  for (int i = 0; i < m.getNumVerts(); ++i) b += m.getVert(i) * n->GetObjectTM(0);
  return b;
}

TEST_F(ExportTest, CornellBoxRoundTripThroughGlb) {
  CornellBoxNodes box = BuildCornellBox(ip);
  // Bake a colour into the floor, as vertex colours of map channel 0.
  Mesh& floor = static_cast<TriObject*>(box.floor->GetObjectRef())->mesh;
  floor.setNumVertCol(floor.getNumVerts());
  floor.setNumVCFaces(floor.getNumFaces());
  for (int i = 0; i < floor.getNumVerts(); ++i) floor.vertCol()[i] = VertColor(0.25f, 0.5f, 0.75f);
  // Colour faces have indices of their own. With one colour per vertex they can repeat the
  // geometry's indices, so that each corner finds the colour of its vertex.
  for (int f = 0; f < floor.getNumFaces(); ++f)
    floor.vcFace()[f].setTVerts(floor.faces[size_t(f)].v[0], floor.faces[size_t(f)].v[1], floor.faces[size_t(f)].v[2]);
  // Measured before the export, because Reset empties the scene and the nodes in box cannot be
  // used after it.
  Box3 tallMM = WorldBounds(box.tallBlock);

  std::string path = (dir / "cornell.glb").string(), err;
  SceneExportResult out;
  ASSERT_TRUE(ExportScene(path, ip, 0, out, err)) << err;
  EXPECT_EQ(out.nodes, 8);  // the camera is not geometry
  // Five walls and the light are quads of two triangles, which makes 12, and two blocks without a
  // bottom add 10 each, so 32 faces in 8 nodes.
  EXPECT_EQ(out.faces, 2 * 6 + 2 * 10);
  // The target must be the only entry, so anything written on the way has been cleared up.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "cornell.glb");

  ip->Reset();
  SceneImportResult in;
  ASSERT_TRUE(ImportScene(path, ip, in, err)) << err;
  EXPECT_EQ(in.faces, out.faces);
  EXPECT_EQ(ip->GetSystemUnitType(), UNITS_METERS);
  INode* tall = ip->GetINodeByName("TallBlock");
  INode* floorBack = ip->GetINodeByName("Floor");
  ASSERT_TRUE(tall && floorBack);
  Box3 tallM = WorldBounds(tall);
  for (int a = 0; a < 3; ++a) {
    // The scene was in millimetres and comes back in metres, hence the factor 0.001: the tall
    // block's 330 becomes 0.33. Comparing axis by axis also shows that the turn to the file's axes
    // and back cancels out.
    EXPECT_NEAR(tallM.pmin[a], tallMM.pmin[a] * 0.001f, 1e-5) << a;
    EXPECT_NEAR(tallM.pmax[a], tallMM.pmax[a] * 0.001f, 1e-5) << a;
  }
  Mesh& fm = static_cast<TriObject*>(floorBack->GetObjectRef())->mesh;
  ASSERT_TRUE(fm.mapSupport(0));
  // The colour is looked up through the colour face, not by vertex number, as the importer may
  // have ordered the vertices differently.
  EXPECT_NEAR(fm.vertCol()[fm.vcFace()[0].t[0]].z, 0.75f, 1e-3);
  auto* red = dynamic_cast<StdMat*>(ip->GetINodeByName("LeftWall")->GetMtl());
  ASSERT_NE(red, nullptr);
  EXPECT_NEAR(red->GetDiffuse().r, 0.63f, 1e-3);
  auto* lamp = dynamic_cast<StdMat*>(ip->GetINodeByName("Light")->GetMtl());
  ASSERT_NE(lamp, nullptr);
  EXPECT_TRUE(lamp->GetSelfIllumColorOn());
}

// Every format the host writes reads back with all its triangles.
TEST_F(ExportTest, EveryFormatReadsBack) {
  for (const char* ext : {".glb", ".gltf", ".obj", ".ply", ".dae", ".fbx", ".3ds"}) {
    ip->Reset();
    BuildCornellBox(ip);
    std::string path = (dir / (std::string("box") + ext)).string(), err;
    SceneExportResult out;
    ASSERT_TRUE(ExportScene(path, ip, 0, out, err)) << ext << ": " << err;
    ip->Reset();
    SceneImportResult in;
    ASSERT_TRUE(ImportScene(path, ip, in, err)) << ext << ": " << err;
    // Triangles must agree exactly. The number of nodes need not, since a format such as PLY holds
    // a single mesh.
    EXPECT_EQ(in.faces, out.faces) << ext;
    EXPECT_GE(in.nodes, 1) << ext;
  }
}

TEST_F(ExportTest, ObjWritesItsMaterialFileAndErrorsAreClear) {
  BuildCornellBox(ip);
  std::string err;
  SceneExportResult out;
  ASSERT_TRUE(ExportScene((dir / "room.obj").string(), ip, 0, out, err)) << err;
  EXPECT_TRUE(fs::exists(dir / "room.obj"));
  EXPECT_TRUE(fs::exists(dir / "room.mtl"));
  int entries = 0;
  // An entry that begins with a dot counts 100, so a hidden leftover cannot stand in for a missing
  // file: the two expected files give 2, and with one leftover the sum is 102.
  for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename().string()[0] == '.' ? 100 : 1;
  EXPECT_EQ(entries, 2);  // no staging directory left behind
  EXPECT_FALSE(ExportScene((dir / "room.xyz").string(), ip, 0, out, err));
  EXPECT_NE(err.find("unknown scene format"), std::string::npos);
  EXPECT_FALSE(ExportScene((dir / "none" / "room.glb").string(), ip, 0, out, err));
  EXPECT_NE(err.find("no such directory"), std::string::npos);
}

// A strict reader of binary little-endian PLY: the header's element and
// property lines, then a body whose bytes are exactly those the header
// declares, vertex rows kept raw for the caller.
struct PlyProperty {
  std::string type, name, countType;  // countType only for lists
};
struct PlyFile {
  // -1 means that the element has not been declared yet, which ReadStrictPly uses to demand each
  // element once, vertices first.
  long vertices = -1, faces = -1;
  std::vector<PlyProperty> vertex, face;
  size_t vertexStride = 0;
  std::string rows;                            // vertices * vertexStride bytes
  std::vector<std::vector<uint32_t>> corners;  // of each face
};

size_t TypeSize(const std::string& t) {
  if (t == "uchar" || t == "char" || t == "uint8" || t == "int8") return 1;
  if (t == "ushort" || t == "short" || t == "uint16" || t == "int16") return 2;
  if (t == "uint" || t == "int" || t == "float" || t == "uint32" || t == "int32" || t == "float32") return 4;
  if (t == "double" || t == "float64") return 8;
  // Zero marks a type name that is not known, and the header parser rejects such a property.
  return 0;
}

uint32_t LittleU32(const std::string& b, size_t at) {
  uint32_t v = 0;
  // Bytes are added from the highest down, so 01 02 00 00 gives 0x0201 = 513 on a machine of any
  // byte order. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the
  // higher bits. The caller must make sure that four bytes exist at the offset.
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}

::testing::AssertionResult ReadStrictPly(const std::string& path, PlyFile& ply) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string data = all.str();
  size_t end = data.find("end_header\n");
  if (data.rfind("ply\n", 0) != 0 || end == std::string::npos) return ::testing::AssertionFailure() << "no header";
  // The header is cut off before end_header, so the loop below never meets that line.
  std::istringstream header(data.substr(0, end));
  std::string line;
  // The first line, "ply", has been checked above and is dropped; the second call replaces it with
  // the format line.
  std::getline(header, line);
  std::getline(header, line);
  if (line != "format binary_little_endian 1.0") return ::testing::AssertionFailure() << line;
  // Points to the property list of the latest element. It is null until one is declared, so a
  // property line before that is refused.
  std::vector<PlyProperty>* current = nullptr;
  while (std::getline(header, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "comment") continue;
    if (word == "element") {
      std::string name;
      long count = -1;
      words >> name >> count;
      if (name == "vertex" && ply.vertices < 0 && ply.faces < 0)
        ply.vertices = count, current = &ply.vertex;
      else if (name == "face" && ply.vertices >= 0 && ply.faces < 0)
        ply.faces = count, current = &ply.face;
      else
        return ::testing::AssertionFailure() << "unexpected " << line;
    } else if (word == "property" && current) {
      PlyProperty p;
      words >> p.type;
      // In "property list uchar int vertex_indices" the first word read is "list", so the count
      // type follows and the item type then takes the place of "list".
      if (p.type == "list") words >> p.countType >> p.type;
      words >> p.name;
      if (!TypeSize(p.type) || (!p.countType.empty() && !TypeSize(p.countType)) || p.name.empty())
        return ::testing::AssertionFailure() << "bad property " << line;
      current->push_back(p);
    } else {
      return ::testing::AssertionFailure() << "bad line " << line;
    }
  }
  for (const PlyProperty& p : ply.vertex) {
    // A list would give each vertex row its own length, and the fixed stride used below would no
    // longer find the rows.
    if (!p.countType.empty()) return ::testing::AssertionFailure() << "list in vertex";
    // There is no padding between properties: nine floats and three uchars, for example, make 9 *
    // 4 + 3 = 39 bytes.
    ply.vertexStride += TypeSize(p.type);
  }
  if (ply.face.size() != 1 || ply.face[0].countType != "uchar" || ply.face[0].type != "int" ||
      ply.face[0].name != "vertex_indices")
    return ::testing::AssertionFailure() << "faces are not one list uchar int vertex_indices";
  size_t at = end + std::strlen("end_header\n");
  const size_t rowBytes = size_t(ply.vertices) * ply.vertexStride;
  // The body starts inside or just at the end of the data, so this subtraction cannot wrap below
  // zero.
  if (data.size() - at < rowBytes) return ::testing::AssertionFailure() << "vertices cut short";
  ply.rows = data.substr(at, rowBytes);
  at += rowBytes;
  for (long f = 0; f < ply.faces; ++f) {
    if (at >= data.size()) return ::testing::AssertionFailure() << "faces cut short";
    // The count is a single byte because the header was required to say uchar. The cast keeps
    // counts above 127 positive.
    const size_t n = uint8_t(data[at++]);
    if (data.size() - at < 4 * n) return ::testing::AssertionFailure() << "face cut short";
    std::vector<uint32_t> c;
    for (size_t k = 0; k < n; ++k, at += 4) {
      c.push_back(LittleU32(data, at));
      if (c.back() >= uint32_t(ply.vertices)) return ::testing::AssertionFailure() << "index out of range";
    }
    ply.corners.push_back(c);
  }
  // Leftover bytes are an error as well. Colours stored as floats under a uchar header would add 9
  // bytes to each vertex, and this exact match of lengths would expose them.
  if (at != data.size()) return ::testing::AssertionFailure() << data.size() - at << " bytes after the faces";
  return ::testing::AssertionSuccess();
}

// A quad of four corners, each with its colour when `colours` is given.
INode* ColouredQuad(Interface* ip, const char* name, const Point3 (&corners)[4], const VertColor* colours) {
  TriObject* tri = CreateNewTriObject();
  Mesh& m = tri->mesh;
  m.setNumVerts(4);
  m.setNumFaces(2);
  for (int i = 0; i < 4; ++i) m.setVert(i, corners[i]);
  m.faces[0].setVerts(0, 1, 2);
  m.faces[1].setVerts(0, 2, 3);
  // Both triangles are in one smoothing group, so the corners on their shared diagonal can have a
  // common normal.
  for (Face& f : m.faces) f.setSmGroup(1);
  // Without colours, map channel 0 is not set up at all, which gives the tests a mesh that has no
  // colours of its own.
  if (colours) {
    m.setNumVertCol(4);
    m.setNumVCFaces(2);
    for (int i = 0; i < 4; ++i) m.vertCol()[i] = colours[i];
    // The corner order is that of the geometry faces above, so colour i belongs to corner i.
    m.vcFace()[0].setTVerts(0, 1, 2);
    m.vcFace()[1].setTVerts(0, 2, 3);
  }
  return ip->CreateObjectNode(tri, name);
}

// Vertex colours written to PLY are bytes under a uchar header, the body is
// exactly as long as the header says, and they read back within one step.
TEST_F(ExportTest, PlyVertexColoursAreBytesThatReadBack) {
  const Point3 painted[4] = {Point3(0, 0, 0), Point3(100, 0, 0), Point3(100, 100, 0), Point3(0, 100, 0)};
  // This quad runs round in the opposite direction to the painted one, so its normal points down
  // where the other's points up.
  const Point3 plain[4] = {Point3(0, 0, 50), Point3(0, 100, 50), Point3(100, 100, 50), Point3(100, 0, 50)};
  // Out-of-range values clamp; 0.5 rounds to 128.
  const VertColor colours[4] = {VertColor(0, 0.5f, 1), VertColor(0.2f, 0.4f, 0.6f), VertColor(1.5f, -0.25f, 0.999f),
                                VertColor(0.01f, 0.75f, 0.3f)};
  // Each value is clamped to 0..1, multiplied by 255 and rounded: 0.2 gives 51, 0.75 gives 191.25
  // and so 191, and 0.3 gives 76.5 and so 77.
  const uint8_t bytes[4][3] = {{0, 128, 255}, {51, 102, 153}, {255, 0, 255}, {3, 191, 77}};
  ColouredQuad(ip, "Painted", painted, colours);
  ColouredQuad(ip, "Plain", plain, nullptr);
  std::string path = (dir / "painted.ply").string(), err;
  SceneExportResult out;
  ASSERT_TRUE(ExportScene(path, ip, 0, out, err)) << err;
  EXPECT_EQ(out.faces, 4);

  PlyFile ply;
  ASSERT_TRUE(ReadStrictPly(path, ply));
  const char* names[] = {
      "x", "y", "z", "nx", "ny", "nz", "red", "green", "blue", "radiance_red", "radiance_green", "radiance_blue"};
  // The names and their order are fixed exactly, because the row offsets used below depend on
  // them.
  ASSERT_EQ(ply.vertex.size(), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(ply.vertex[i].name, names[i]);
    EXPECT_EQ(ply.vertex[i].type, i < 6 || i >= 9 ? "float" : "uchar") << names[i];
  }
  EXPECT_EQ(ply.faces, 4);
  EXPECT_LE(ply.vertices, 12);  // corners that agree in everything are shared
  // Each painted corner carries its bytes; the plain quad is white. Host
  // (x, y, z) is (x, z, -y) in the Y-up file.
  int seen[4] = {};
  for (long v = 0; v < ply.vertices; ++v) {
    const size_t row = size_t(v) * ply.vertexStride;
    float p[6];
    // A row holds six floats in bytes 0 to 23, the colour in 24 to 26 and three radiance floats
    // from 27 on. Those last floats are not aligned, so they are put together from bytes instead
    // of being read through a float pointer.
    for (int k = 0; k < 6; ++k) p[k] = std::bit_cast<float>(LittleU32(ply.rows, row + 4 * size_t(k)));
    const uint8_t* c = reinterpret_cast<const uint8_t*>(ply.rows.data() + row + 24);
    EXPECT_NEAR(std::fabs(p[4]), 1.0f, 1e-5) << v;  // both quads face up or down in the file
    // Height in the file is host z, which is 0 only for the painted quad. Its corner (100, 100, 0)
    // is found at (100, 0, -100).
    if (std::fabs(p[1]) < 1e-3f) {
      int i = 0;
      while (i < 4 && !(std::fabs(painted[i].x - p[0]) < 1e-3f && std::fabs(-painted[i].y - p[2]) < 1e-3f)) ++i;
      ASSERT_LT(i, 4) << v;
      ++seen[i];
      for (int k = 0; k < 3; ++k) EXPECT_EQ(c[k], bytes[i][k]) << "corner " << i << " channel " << k;
      // The light itself beside the bytes: unclamped, negative as 0.
      const float light[3] = {colours[i].x, colours[i].y, colours[i].z};
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::bit_cast<float>(LittleU32(ply.rows, row + 27 + 4 * size_t(k))), std::max(light[k], 0.0f))
            << "corner " << i << " channel " << k;
    } else {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(c[k], 255) << v;
    }
  }
  // The loop checks only the vertices that exist, so a corner missing from the file would pass
  // unnoticed without this.
  for (int i = 0; i < 4; ++i) EXPECT_GE(seen[i], 1) << i;

  // Back through the importer: every corner of the painted quad within
  // quantisation of its colour (clamped), the plain quad white.
  ip->Reset();
  SceneImportResult in;
  ASSERT_TRUE(ImportScene(path, ip, in, err)) << err;
  ASSERT_EQ(in.faces, 4);
  ASSERT_NE(in.firstNode, nullptr);
  // The first node alone is looked at: the count of corners at the end shows that its mesh
  // includes the whole painted quad.
  Mesh& m = static_cast<TriObject*>(in.firstNode->GetObjectRef())->mesh;
  ASSERT_TRUE(m.mapSupport(0));
  const Matrix3 tm = in.firstNode->GetObjectTM(0);
  int checked = 0;
  for (int f = 0; f < m.getNumFaces(); ++f)
    for (int k = 0; k < 3; ++k) {
      // Taken through the node's transform, the corner is in host axes again and can be compared
      // with painted directly.
      const Point3 p = m.getVert(int(m.faces[size_t(f)].v[k])) * tm;
      const VertColor& c = m.vertCol()[m.vcFace()[f].t[k]];
      VertColor want(1, 1, 1);
      if (std::fabs(p.z) < 1e-2f) {
        int i = 0;
        while (i < 4 && Length(painted[i] - p) > 1e-2f) ++i;
        ASSERT_LT(i, 4) << p.x << " " << p.y;
        want = VertColor(bytes[i][0] / 255.0f, bytes[i][1] / 255.0f, bytes[i][2] / 255.0f);
        // Rounding to a byte moves a value by up to half a step, 0.5 / 255. The blue of the last
        // corner needs all of it: 0.3 is stored as 77 and returns as 0.30196, off by 0.00196, so
        // the extra 1e-5 covers float error. Against the stored byte itself, further down, only
        // that small tolerance is left.
        EXPECT_NEAR(c.x, std::clamp(colours[i].x, 0.0f, 1.0f), 0.5f / 255 + 1e-5f) << i;
        EXPECT_NEAR(c.y, std::clamp(colours[i].y, 0.0f, 1.0f), 0.5f / 255 + 1e-5f) << i;
        EXPECT_NEAR(c.z, std::clamp(colours[i].z, 0.0f, 1.0f), 0.5f / 255 + 1e-5f) << i;
        ++checked;
      }
      EXPECT_NEAR(c.x, want.x, 1e-5f);
      EXPECT_NEAR(c.y, want.y, 1e-5f);
      EXPECT_NEAR(c.z, want.z, 1e-5f);
    }
  // Two painted triangles have three corners each.
  EXPECT_EQ(checked, 6);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "painted.ply");
}

// The floats of accessor `index` of a document (float VEC3 or VEC4, packed).
std::vector<float> AccessorFloats(const GltfDocument& doc, size_t index, int components) {
  const nlohmann::json& a = doc.json["accessors"][index];
  // An accessor names a bufferView, which in turn names a place in the binary data. Both have a
  // byteOffset that may be left out and then counts as 0, and the start is their sum.
  const nlohmann::json& v = doc.json["bufferViews"][a["bufferView"].get<size_t>()];
  const size_t at = v.value("byteOffset", size_t(0)) + a.value("byteOffset", size_t(0));
  std::vector<float> out(a["count"].get<size_t>() * size_t(components));
  // If the range does not fit in the binary data, nothing is copied and the result keeps its
  // zeros, so a caller sees wrong values rather than a failure here.
  if (at + out.size() * 4 <= doc.bin.size()) std::memcpy(out.data(), doc.bin.data() + at, out.size() * 4);
  return out;
}

// glTF vertex colours are exposure x light clamped to [0, 1], with min and
// max that match; the light itself is kept in _RADIANCE, in both forms.
TEST_F(ExportTest, GltfVertexColoursStayInRangeAndKeepTheLight) {
  const Point3 corners[4] = {Point3(0, 0, 0), Point3(100, 0, 0), Point3(100, 100, 0), Point3(0, 100, 0)};
  const VertColor light[4] = {VertColor(2.5f, 0.5f, 0.1f), VertColor(0.2f, 1.6f, 0.6f), VertColor(0.9f, 0.3f, 4.0f),
                              VertColor(0.01f, 0.75f, 0.3f)};
  ColouredQuad(ip, "Lit", corners, light);
  for (const char* name : {"lit.glb", "lit.gltf"})
    for (float exposure : {1.0f, 0.5f}) {
      std::string err;
      SceneExportResult out;
      SceneExportOptions options;
      // At 0.5 the light 1.6 becomes 0.8 and is kept, while 2.5 becomes 1.25 and is cut to 1. The
      // two exposures thus cover scaling and clamping together.
      options.exposure = exposure;
      ASSERT_TRUE(ExportScene((dir / name).string(), ip, 0, out, err, options)) << err;
      GltfDocument doc;
      ASSERT_TRUE(ReadGltfDocument(dir / name, doc, err)) << err;
      const nlohmann::json& attributes = doc.json["meshes"][0]["primitives"][0]["attributes"];
      ASSERT_TRUE(attributes.contains("COLOR_0") && attributes.contains(kRadianceAttribute)) << attributes.dump();
      const size_t colourIndex = attributes["COLOR_0"].get<size_t>();
      const std::vector<float> colour = AccessorFloats(doc, colourIndex, 4);
      const std::vector<float> radiance = AccessorFloats(doc, attributes[kRadianceAttribute].get<size_t>(), 3);
      ASSERT_EQ(colour.size() / 4, radiance.size() / 3);
      // Four vertices of three floats: the two triangles share the corners on their diagonal.
      ASSERT_EQ(radiance.size(), 12u);
      float hi = 0.0f, brightest = 0.0f;
      for (size_t v = 0; v < 4; ++v)
        for (size_t c = 0; c < 3; ++c) {
          // The colour is compared with the radiance of the same vertex and not with light[v], so
          // the order of vertices in the file does not matter. Colours have a fourth component and
          // radiance has not, hence the strides 4 and 3.
          EXPECT_FLOAT_EQ(colour[4 * v + c], std::min(1.0f, exposure * radiance[3 * v + c])) << name << v << c;
          hi = std::max(hi, colour[4 * v + c]);
          brightest = std::max(brightest, radiance[3 * v + c]);
        }
      // Exposure must not touch the stored radiance, so the brightest value is 4.0 in both passes.
      EXPECT_FLOAT_EQ(brightest, 4.0f) << name;
      const nlohmann::json& accessor = doc.json["accessors"][colourIndex];
      // The maximum has to describe the clamped colours. One taken before clamping would say 4.0
      // at exposure 1, where the largest stored value is 1.
      EXPECT_FLOAT_EQ(
          std::max({accessor["max"][0].get<float>(), accessor["max"][1].get<float>(), accessor["max"][2].get<float>()}),
          hi);
    }
}

// Every normal written is of unit length, also at degenerate faces (corners
// on one line), whose normals have no direction of their own.
TEST_F(ExportTest, GltfNormalsAreUnitEvenAtDegenerateFaces) {
  const Point3 flat[4] = {Point3(0, 0, 0), Point3(100, 0, 0), Point3(100, 100, 0), Point3(0, 100, 0)};
  // All four corners share y and z, so both triangles have no area and the cross product of their
  // edges is zero, which cannot be scaled to unit length.
  const Point3 line[4] = {Point3(0, 0, 10), Point3(50, 0, 10), Point3(100, 0, 10), Point3(150, 0, 10)};
  ColouredQuad(ip, "Flat", flat, nullptr);
  ColouredQuad(ip, "Line", line, nullptr);
  std::string err;
  SceneExportResult out;
  ASSERT_TRUE(ExportScene((dir / "normals.glb").string(), ip, 0, out, err)) << err;
  GltfDocument doc;
  ASSERT_TRUE(ReadGltfDocument(dir / "normals.glb", doc, err)) << err;
  int checked = 0;
  for (const nlohmann::json& mesh : doc.json["meshes"]) {
    const std::vector<float> n = AccessorFloats(doc, mesh["primitives"][0]["attributes"]["NORMAL"].get<size_t>(), 3);
    // The squared length is enough to test for 1. The counter shows afterwards that there were
    // normals to test at all.
    for (size_t i = 0; i + 2 < n.size(); i += 3, ++checked)
      EXPECT_NEAR(n[i] * n[i] + n[i + 1] * n[i + 1] + n[i + 2] * n[i + 2], 1.0f, 1e-5f) << mesh.dump();
  }
  EXPECT_GT(checked, 0);
}

// An emitter brighter than glTF's emissiveFactor allows keeps its light
// through KHR_materials_emissive_strength, and imports with it again.
TEST_F(ExportTest, StrongEmittersKeepTheirLightThroughEmissiveStrength) {
  const Point3 corners[4] = {Point3(0, 0, 0), Point3(100, 0, 0), Point3(100, 100, 0), Point3(0, 100, 0)};
  INode* lamp = ColouredQuad(ip, "Lamp", corners, nullptr);
  auto* mtl = new StdMat;
  mtl->SetSelfIllumColorOn(true);
  mtl->SetSelfIllumColor(Color(4.0f, 2.0f, 1.0f));
  lamp->SetMtl(mtl);
  for (const char* name : {"lamp.gltf", "lamp.glb"}) {
    std::string err;
    SceneExportResult out;
    ASSERT_TRUE(ExportScene((dir / name).string(), ip, 0, out, err)) << err;
    nlohmann::json json;
    ASSERT_TRUE(ReadGltfJson(dir / name, json, err)) << err;
    const nlohmann::json& material = json["materials"][0];
    // The largest channel, 4, becomes the strength and the factor is the colour divided by it: (4,
    // 2, 1) / 4 = (1, 0.5, 0.25). These values are exact in binary, so they can be compared
    // without a tolerance.
    EXPECT_EQ(material["emissiveFactor"], nlohmann::json({1.0, 0.5, 0.25})) << material.dump();
    EXPECT_EQ(material["extensions"][kEmissiveStrengthExtension]["emissiveStrength"], 4.0) << material.dump();
    const nlohmann::json& used = json["extensionsUsed"];
    EXPECT_NE(std::find(used.begin(), used.end(), kEmissiveStrengthExtension), used.end()) << used;
    // Only the extensions the file uses are listed (assimp lists others).
    EXPECT_EQ(std::find(used.begin(), used.end(), "KHR_materials_volume"), used.end()) << used;
  }
  ip->Reset();
  SceneImportResult in;
  std::string err;
  ASSERT_TRUE(ImportScene((dir / "lamp.glb").string(), ip, in, err)) << err;
  INode* back = ip->GetINodeByName("Lamp");
  ASSERT_NE(back, nullptr);
  auto* imported = dynamic_cast<StdMat*>(back->GetMtl());
  ASSERT_NE(imported, nullptr);
  const Color e = imported->GetEmission();
  // The import has to multiply factor and strength again; the factor alone would give only (1,
  // 0.5, 0.25).
  EXPECT_FLOAT_EQ(e.r, 4.0f);
  EXPECT_FLOAT_EQ(e.g, 2.0f);
  EXPECT_FLOAT_EQ(e.b, 1.0f);
}

// Textures go inside a .glb, and beside a .gltf under a relative name that
// never takes the place of a different file of the user's; maps other tools
// cannot read are left out.
TEST_F(ExportTest, TexturesAreEmbeddedInGlbAndCopiedBesideGltf) {
  fs::create_directories(dir / "maps");
  fs::create_directories(dir / "out");
  Bitmap image(2, 2);
  image.SetPixel(1, 0, AColor(1, 0, 0, 1));
  std::string err;
  const fs::path source = dir / "maps" / "wood grain.png";
  ASSERT_TRUE(image.Save(source.string(), err)) << err;
  // The space in the texture's name turns into an underscore on export, which leads to this very
  // name. Different content is already there, so the copy has to move on to wood_grain-1.png.
  std::ofstream(dir / "out" / "wood_grain.png") << "the user's own file";
  std::ofstream(dir / "maps" / "notes.tga") << "not an image other tools read";
  const Point3 a[4] = {Point3(0, 0, 0), Point3(100, 0, 0), Point3(100, 100, 0), Point3(0, 100, 0)};
  const Point3 b[4] = {Point3(0, 0, 50), Point3(100, 0, 50), Point3(100, 100, 50), Point3(0, 100, 50)};
  const auto textured = [&](const char* name, const fs::path& file, const Point3(&corners)[4]) {
    auto* map = new BitmapTex;
    map->SetMapName(file.string());
    auto* mtl = new StdMat;
    mtl->SetName(name);
    mtl->SetSubTexmap(ID_DI, map);
    INode* node = ColouredQuad(ip, name, corners, nullptr);
    node->SetMtl(mtl);
    // Texture coordinates to place the map by: u, v from the corners.
    Mesh& mesh = static_cast<TriObject*>(node->GetObjectRef())->mesh;
    // Channel 1 is switched on before its arrays are sized and filled. Dividing by 100 spreads the
    // map once over the quad, from (0, 0) to (1, 1).
    mesh.setMapSupport(1);
    mesh.setNumMapVerts(1, 4);
    for (int i = 0; i < 4; ++i) mesh.mapVerts(1)[i] = UVVert(corners[i].x / 100.0f, corners[i].y / 100.0f, 0.0f);
    mesh.mapFaces(1)[0].setTVerts(0, 1, 2);
    mesh.mapFaces(1)[1].setTVerts(0, 2, 3);
  };
  textured("Wood", source, a);
  textured("Notes", dir / "maps" / "notes.tga", b);
  std::vector<uint8_t> pngBytes;
  ASSERT_TRUE(ReadWholeFile(source.string(), pngBytes, 1 << 20, err)) << err;

  SceneExportResult out;
  ASSERT_TRUE(ExportScene((dir / "out" / "scene.gltf").string(), ip, 0, out, err)) << err;
  nlohmann::json json;
  ASSERT_TRUE(ReadGltfJson(dir / "out" / "scene.gltf", json, err)) << err;
  // Two materials have a map, but the .tga is left out, so one image remains.
  ASSERT_EQ(json["images"].size(), 1u) << json.dump();
  EXPECT_EQ(json["images"][0]["uri"], "wood_grain-1.png");
  std::vector<uint8_t> copied;
  ASSERT_TRUE(ReadWholeFile((dir / "out" / "wood_grain-1.png").string(), copied, 1 << 20, err)) << err;
  // The copy is byte for byte the source file and not a newly encoded picture.
  EXPECT_EQ(copied, pngBytes);
  std::ifstream users(dir / "out" / "wood_grain.png");
  std::string kept((std::istreambuf_iterator<char>(users)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "the user's own file");
  // A second export finds its own copy and names it again.
  ASSERT_TRUE(ExportScene((dir / "out" / "scene.gltf").string(), ip, 0, out, err)) << err;
  ASSERT_TRUE(ReadGltfJson(dir / "out" / "scene.gltf", json, err)) << err;
  EXPECT_EQ(json["images"][0]["uri"], "wood_grain-1.png");

  ASSERT_TRUE(ExportScene((dir / "out" / "scene.glb").string(), ip, 0, out, err)) << err;
  GltfDocument doc;
  ASSERT_TRUE(ReadGltfDocument(dir / "out" / "scene.glb", doc, err)) << err;
  ASSERT_EQ(doc.json["images"].size(), 1u);
  const nlohmann::json& embedded = doc.json["images"][0];
  EXPECT_FALSE(embedded.contains("uri"));
  EXPECT_EQ(embedded["mimeType"], "image/png");
  const nlohmann::json& view = doc.json["bufferViews"][embedded["bufferView"].get<size_t>()];
  const size_t at = view["byteOffset"].get<size_t>(), length = view["byteLength"].get<size_t>();
  // The range is checked first, because the iterators built from it below would be invalid beyond
  // the end of the data.
  ASSERT_LE(at + length, doc.bin.size());
  EXPECT_EQ(std::vector<uint8_t>(doc.bin.begin() + std::ptrdiff_t(at), doc.bin.begin() + std::ptrdiff_t(at + length)),
            pngBytes);
}

// A PLY write that stops part-way (here at the file-size limit, as on a
// full disk) fails with the system's reason and leaves no file behind.
TEST_F(ExportTest, APlyWriteThatFailsPartWayGivesTheReason) {
  // The scene is built before the fork, so the child inherits it complete.
  BuildCornellBox(ip);
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(channel[0]);
    // By default this signal ends the process when the size limit is passed. Ignored, it lets the
    // write fail with EFBIG instead, an error the exporter can report. Signal setting and limit
    // are changed only in the child, so the test process keeps its own.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &small);
    std::string err;
    SceneExportResult out;
    const bool written = ExportScene((dir / "box.ply").string(), ip, 0, out, err);
    // The size limit applies to files and not to pipes, so the message still gets through. Status
    // 3 marks a failure to send it.
    if (write(channel[1], err.data(), err.size()) < 0) _exit(3);
    // Zero means that the export failed, as it should. _exit leaves at once, without running the
    // fixture's clean-up or the test runner's remaining work a second time in the child.
    _exit(written ? 1 : 0);
  }
  // The parent has to give up its own write end, or the read loop below would never see the end of
  // the data and would hang.
  close(channel[1]);
  std::string reason;
  char buffer[512];
  // The pipe is emptied before waitpid, so a child blocked on a full pipe cannot keep both
  // processes waiting for each other.
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, size_t(n));
  close(channel[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status has meaning only after a normal exit, so a child ended by a signal is caught
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the export claimed success";
  EXPECT_NE(reason.find("box.ply"), std::string::npos) << reason;
  // The reason must be the system's text for the size limit, beside the name of the file.
  EXPECT_NE(reason.find(std::strerror(EFBIG)), std::string::npos) << reason;
  EXPECT_TRUE(fs::is_empty(dir)) << "a part-written file was left";
}

}  // namespace
