/*
 * Writes small OBJ, glTF and PLY scenes into the fixture's directory, imports them into the scene
 * behind ip with ImportScene, and checks the nodes, meshes, materials, lights and cameras that
 * result. Each file has to be on disk before the import that reads it, and so do the material
 * library and texture an OBJ refers to. SceneImportResult gives the counts and the first node or
 * camera; other nodes are found by name, so the tests rely on a taken name getting a number, as in
 * Floor01. The last test passes in scenes that must be refused and checks the message and that the
 * scene is unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "host/Bitmap.h"
#include "host/BitmapTex.h"
#include "host/GenCamera.h"
#include "host/GenLight.h"
#include "host/HostPi.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/MultiMtl.h"
#include "host/SceneImport.h"
#include "host/StdMat.h"
#include "host/TriObject.h"
#include "tests/support/HostSceneTest.h"

namespace fs = std::filesystem;

namespace {

class ImportTest : public HostSceneDirTest {
 protected:
  // Returns the full path, so a call can stand directly in a table of cases. A file of the same
  // name is overwritten.
  std::string Write(const char* name, const std::string& text) {
    // Binary mode keeps newlines and zero bytes as given on every platform. The stream is a
    // temporary, so it is flushed and closed at the end of this statement, before anyone gets the
    // path.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  // Needs a node whose object is a TriObject: the cast is unchecked, and EXPECT_NE records a null
  // node without stopping the call. The mesh still belongs to the object.
  Mesh& MeshOf(INode* n) {
    EXPECT_NE(n, nullptr);
    return static_cast<TriObject*>(n->GetObjectRef())->mesh;
  }
};

// Two cubes, "Box" and "Crate" (hard edges, one material per half),
// and a smooth pyramid with shared normals.
const char* kMtl = R"(newmtl red
Kd 0.8 0.1 0.1
Ns 100
newmtl green
Kd 0.1 0.8 0.1
d 0.5
Ni 1.33
map_Kd tex.png
newmtl lamp
Kd 1 1 1
Ke 4 3 2
)";

// OBJ indices start at 1 and run through the whole file, so vbase and nbase are the numbers of
// vertices and normals written before this cube. The dx offset moves the cube along x.
std::string CubeObj(const char* name, int vbase, int nbase, float dx) {
  std::string s = std::string("o ") + name + "\n";
  // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 is therefore (1,
  // 0, 1) before the shift.
  for (int i = 0; i < 8; ++i)
    s += "v " + std::to_string((i & 1) + dx) + " " + std::to_string((i >> 1) & 1) + " " + std::to_string((i >> 2) & 1) +
         "\n";
  s += "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n";
  // The sides stand in the order of the vn lines above and run counter-clockwise seen from
  // outside, so the normal computed from each side equals the one written for it. Side 0 (corners
  // 0, 2, 3, 1) faces -Z.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (int side = 0; side < 6; ++side) {
    // Sides 0 to 2 are red and 3 to 5 green, which makes two materials on one object.
    if (side == 0) s += "usemtl red\n";
    if (side == 3) s += "usemtl green\n";
    // Every side claims smoothing group 1 although its normals are hard. Taking the groups
    // straight from the file would smooth the whole cube, and the checks on groups and corner
    // normals would fail.
    s += "s 1\nf";
    // Corners are written as vertex//normal, without a texture index. The first corner of Crate is
    // 0 + 1 + 8 and 0 + 1 + 6, that is 9//7.
    for (int k = 0; k < 4; ++k)
      s += " " + std::to_string(quads[side][k] + 1 + vbase) + "//" + std::to_string(side + 1 + nbase);
    s += "\n";
  }
  return s;
}

TEST_F(ImportTest, ObjNamesMaterialsAndSmoothingGroups) {
  // Takes the name Pyramid, so the imported object of that name must arrive as Pyramid01.
  ip->CreateObjectNode(nullptr, "Pyramid");  // already in the scene
  Bitmap tex(1, 1);
  tex.Fill(AColor(0, 0, 1, 1));
  std::string err;
  // The image has to exist before the import, because the test later expects the map of the green
  // material to be loaded.
  ASSERT_TRUE(tex.SavePNG((dir / "tex.png").string(), err));
  Write("scene.mtl", kMtl);
  // Box uses up 8 vertices and 6 normals, hence the bases 8 and 6. The shift by 3 keeps the cubes
  // apart.
  std::string obj = "mtllib scene.mtl\n" + CubeObj("Box", 0, 0, 0) + CubeObj("Crate", 8, 6, 3);
  obj += "o Pyramid\nv 0 0 5\nv 1 0 5\nv 0 1 5\nv 0 0 6\n";
  obj += "vn -1 -1 -1\nvn 1 0 0\nvn 0 1 0\nvn 0 0 1\nusemtl lamp\ns 1\n";
  // After two cubes the indices go on at vertex 17 and normal 13. Each vertex keeps one normal in
  // all its faces (17 always goes with 13), and this makes the pyramid smooth.
  obj += "f 17//13 19//15 18//14\nf 17//13 18//14 20//16\nf 17//13 20//16 19//15\nf 18//14 19//15 20//16\n";
  std::string path = Write("scene.obj", obj);

  SceneImportResult r;
  ASSERT_TRUE(ImportScene(path, ip, r, err)) << err;
  // Faces are counted as triangles: the 6 quads of a cube become 12.
  EXPECT_EQ(r.faces, 12 + 12 + 4);
  EXPECT_EQ(r.materials, 4);  // assimp adds a default material
  INode* box = ip->GetINodeByName("Box");
  INode* box2 = ip->GetINodeByName("Crate");
  INode* pyr = ip->GetINodeByName("Pyramid01");
  ASSERT_TRUE(box && box2 && pyr);

  Mesh& m = MeshOf(box);
  EXPECT_EQ(m.getNumVerts(), 8);  // welded by position
  ASSERT_EQ(m.getNumFaces(), 12);
  std::set<int> ids;
  for (int f = 0; f < 12; ++f) ids.insert(m.getFaceMtlIndex(f));
  EXPECT_EQ(ids, (std::set<int>{0, 1}));
  auto* multi = dynamic_cast<MultiMtl*>(box->GetMtl());
  ASSERT_NE(multi, nullptr);
  ASSERT_EQ(multi->NumSubMtls(), 2);
  // The names are compared as a set because the order of the sub-materials is not part of what is
  // tested.
  std::set<std::string> names{multi->GetSubMtl(0)->GetName(), multi->GetSubMtl(1)->GetName()};
  EXPECT_EQ(names, (std::set<std::string>{"red", "green"}));

  // Every side is its own smoothing region: the two triangles of a side share
  // a group; sides that meet share no bit.
  std::map<Point3, uint32_t, bool (*)(const Point3&, const Point3&)> groupOfNormal(
      [](const Point3& a, const Point3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
  // Built before the loop below reads face and corner normals.
  m.buildNormals();
  for (int f = 0; f < 12; ++f) {
    uint32_t g = m.faces[size_t(f)].smGroup;
    EXPECT_NE(g, 0u);
    // The first triangle of a side stores its group under the side's normal; the second finds the
    // entry and must have the same group. Normals are compared exactly, which works here because
    // the sides lie along the axes.
    auto [it, fresh] = groupOfNormal.emplace(m.getFaceNormal(f), g);
    if (!fresh) {
      EXPECT_EQ(it->second, g);
    }
    // A corner normal equals the face normal only if nothing is smoothed across the edge. One
    // shared group bit would tilt it towards the neighbouring side.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR((m.getCornerNormal(f, k) - m.getFaceNormal(f)).Length(), 0.0f, 1e-5);
  }
  ASSERT_EQ(groupOfNormal.size(), 6u);
  // The % operator is the dot product. A side with itself gives 1 and with the opposite side -1,
  // so those pairs are passed over: opposite sides never touch and may share a group.
  for (auto& [n1, g1] : groupOfNormal)
    for (auto& [n2, g2] : groupOfNormal)
      if (n1 % n2 == 0.0f) {
        EXPECT_EQ(g1 & g2, 0u);  // perpendicular sides meet
      }

  Mesh& pm = MeshOf(pyr);
  ASSERT_EQ(pm.getNumFaces(), 4);
  // All four faces must have one common group, and not 0, since 0 means no smoothing.
  for (int f = 0; f < 4; ++f) EXPECT_EQ(pm.faces[size_t(f)].smGroup, pm.faces[0].smGroup);
  EXPECT_NE(pm.faces[0].smGroup, 0u);

  // Finds the slot of green by name, as either order is allowed.
  int gi = std::string(multi->GetSubMtl(0)->GetName()) == "green" ? 0 : 1;
  auto* green = static_cast<StdMat*>(multi->GetSubMtl(gi));
  ASSERT_STREQ(green->GetName(), "green");
  // The d value of the material file becomes the opacity and Ni the index of refraction; map_Kd
  // ends up in the diffuse slot, ID_DI.
  EXPECT_NEAR(green->GetOpacity(), 0.5f, 1e-6);
  EXPECT_NEAR(green->GetIOR(), 1.33f, 1e-6);
  auto* map = dynamic_cast<BitmapTex*>(green->GetSubTexmap(ID_DI));
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->IsLoaded());
  // The pyramid uses a single material, so its node holds the StdMat directly and no MultiMtl.
  auto* lamp = dynamic_cast<StdMat*>(pyr->GetMtl());
  ASSERT_NE(lamp, nullptr);
  EXPECT_TRUE(lamp->GetSelfIllumColorOn());
  // Emission above 1 must come through without clamping.
  EXPECT_EQ(lamp->GetEmission(), Color(4, 3, 2));
}

// A quad, a perspective camera and two punctual lights (spot and point),
// all in glTF's Y-up metres.
const char* kGltf = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0, 1, 2, 3, 4]}],
  "nodes": [
    {"name": "Floor", "mesh": 0},
    {"name": "Cam", "camera": 0, "translation": [0, 0, 10]},
    {"name": "Spot", "translation": [0, 5, 0], "rotation": [-0.7071068, 0, 0, 0.7071068],
     "extensions": {"KHR_lights_punctual": {"light": 0}}},
    {"name": "Bulb", "translation": [1, 2, 3], "extensions": {"KHR_lights_punctual": {"light": 1}}},
    {"name": "Floor", "mesh": 0, "translation": [0, 1, 0]}
  ],
  "extensionsUsed": ["KHR_lights_punctual"],
  "extensions": {"KHR_lights_punctual": {"lights": [
    {"type": "spot", "color": [1, 1, 1], "intensity": 2,
     "spot": {"innerConeAngle": 0.2, "outerConeAngle": 0.4}},
    {"type": "point", "color": [1, 0.5, 0.5], "intensity": 1}
  ]}},
  "cameras": [{"type": "perspective", "perspective": {"yfov": 0.8, "aspectRatio": 1.0, "znear": 0.1, "zfar": 100}}],
  "materials": [{"name": "Grey", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.6, 0.7, 1], "metallicFactor": 0}}],
  "meshes": [{"name": "FloorMesh", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "buffers": [{"byteLength": 60,
    "uri": "data:application/octet-stream;base64,AACgwAAAAAAAAKBAAACgQAAAAAAAAKBAAACgQAAAAAAAAKDAAACgwAAAAAAAAKDAAAABAAIAAAACAAMA"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-5, 0, -5], "max": [5, 0, 5]},
    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}
  ]
})";

// Going from Y up to Z up turns (x, y, z) into (x, -z, y). The bulb at (1, 2, 3) therefore lands
// at (1, -3, 2) and the camera at (0, 0, 10) at (0, -10, 0). The lengths themselves stay as they
// are, because the scene takes over metres as its unit.
TEST_F(ImportTest, GltfLightsCameraUnitsAndAxes) {
  std::string path = Write("scene.gltf", kGltf);
  SceneImportResult r;
  std::string err;
  ASSERT_TRUE(ImportScene(path, ip, r, err)) << err;
  EXPECT_EQ(r.lights, 2);
  EXPECT_EQ(r.cameras, 1);
  EXPECT_EQ(ip->GetSystemUnitType(), UNITS_METERS);
  // One scene unit is now a metre, that is 100 centimetres.
  EXPECT_FLOAT_EQ(GetMasterScale(UNITS_CENTIMETERS), 100.0f);

  // The floor lies in the host's XY plane (Z up).
  INode* floor = ip->GetINodeByName("Floor");
  ASSERT_NE(floor, nullptr);
  Mesh& m = MeshOf(floor);
  ASSERT_EQ(m.getNumFaces(), 2);
  Box3 b;
  // The vertices are taken through the object matrix, so the check holds whether the change of
  // axes sits in the mesh or in the node.
  for (int i = 0; i < m.getNumVerts(); ++i) b += m.getVert(i) * floor->GetObjectTM(0);
  EXPECT_NEAR(b.pmin.z, 0.0f, 1e-5);
  EXPECT_NEAR(b.pmax.z, 0.0f, 1e-5);
  EXPECT_NEAR(b.pmax.x - b.pmin.x, 10.0f, 1e-4);
  EXPECT_NEAR(b.pmax.y - b.pmin.y, 10.0f, 1e-4);
  EXPECT_EQ(floor->GetMtl()->GetDiffuse(), Color(0.5f, 0.6f, 0.7f));

  INode* cam = r.firstCamera;
  ASSERT_NE(cam, nullptr);
  Matrix3 ct = cam->GetObjectTM(0);
  EXPECT_NEAR((ct.GetTrans() - Point3(0, -10, 0)).Length(), 0.0f, 1e-4);
  // A camera looks along its own -Z, hence the negated third row. The glTF view direction (0, 0,
  // -1) becomes (0, 1, 0) in the host.
  Point3 look = Normalize(-ct.GetRow(2));
  EXPECT_NEAR((look - Point3(0, 1, 0)).Length(), 0.0f, 1e-4);
  auto* gc = static_cast<GenCamera*>(cam->GetObjectRef());
  EXPECT_NEAR(gc->GetFOV(), 0.8f, 1e-3);  // square image: horizontal = vertical
  EXPECT_NEAR(gc->GetClipDist(0, CAM_HITHER_CLIP), 0.1f, 1e-6);

  INode* spotNode = ip->GetINodeByName("Spot");
  ASSERT_NE(spotNode, nullptr);
  auto* spot = dynamic_cast<GenLight*>(spotNode->GetObjectRef());
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->Type(), SPOT_LGT);
  // glTF gives half angles in radians, the host full angles in degrees: 0.4 becomes about 45.8 and
  // 0.2 about 22.9.
  EXPECT_NEAR(spot->GetFallsize(), 2 * 0.4f * 180 / HOST_PI, 1e-2);
  EXPECT_NEAR(spot->GetHotspot(), 2 * 0.2f * 180 / HOST_PI, 1e-2);
  EXPECT_TRUE(spot->GetShadow());
  Matrix3 st = spotNode->GetObjectTM(0);
  EXPECT_NEAR((st.GetTrans() - Point3(0, 0, 5)).Length(), 0.0f, 1e-4);
  // Pointed straight down (the node turns glTF's -Z to -Y, which is host -Z).
  EXPECT_NEAR((Normalize(-st.GetRow(2)) - Point3(0, 0, -1)).Length(), 0.0f, 1e-4);

  INode* bulbNode = ip->GetINodeByName("Bulb");
  ASSERT_NE(bulbNode, nullptr);
  auto* bulb = dynamic_cast<GenLight*>(bulbNode->GetObjectRef());
  ASSERT_NE(bulb, nullptr);
  EXPECT_EQ(bulb->Type(), OMNI_LGT);
  EXPECT_NEAR((bulbNode->GetObjectTM(0).GetTrans() - Point3(1, -3, 2)).Length(), 0.0f, 1e-4);
  // The file's second "Floor" gets a name of its own.
  INode* bulbMesh = ip->GetINodeByName("Floor01");
  ASSERT_NE(bulbMesh, nullptr);
  EXPECT_NE(dynamic_cast<TriObject*>(bulbMesh->GetObjectRef()), nullptr);
  // Both Floor nodes share one mesh and differ by their placement. One metre up in glTF is z = 1
  // here.
  EXPECT_NEAR((bulbMesh->GetObjectTM(0).GetTrans() - Point3(0, 0, 1)).Length(), 0.0f, 1e-4);
}

// Each vertex has its own colour and its own texture coordinates. The results are gathered as sets
// of values, so the importer is free to renumber the vertices.
TEST_F(ImportTest, PlyVertexColoursAndTextureCoordinates) {
  std::string path = Write("tri.ply",
                           "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                           "property float z\nproperty float s\nproperty float t\nproperty uchar red\n"
                           "property uchar green\nproperty uchar blue\nelement face 1\n"
                           "property list uchar int vertex_indices\nend_header\n"
                           "0 0 0 0 0 255 0 0\n1 0 0 1 0 0 255 0\n0 1 0 0 1 0 0 255\n3 0 1 2\n");
  SceneImportResult r;
  std::string err;
  ASSERT_TRUE(ImportScene(path, ip, r, err)) << err;
  ASSERT_EQ(r.faces, 1);
  Mesh& m = MeshOf(r.firstNode);
  // Channel 0 holds the vertex colours and channel 1 the texture coordinates. The test stops here
  // if either is absent, because the loop below indexes into both.
  ASSERT_TRUE(m.mapSupport(0));
  ASSERT_TRUE(m.mapSupport(1));
  std::set<std::tuple<float, float, float>> colours, uvs;
  for (int k = 0; k < 3; ++k) {
    // Colours and texture coordinates have face lists of their own, so each value is reached
    // through t[k] of the map face and not through the vertex index.
    VertColor c = m.vertCol()[m.vcFace()[0].t[k]];
    colours.insert({c.x, c.y, c.z});
    UVVert t = m.mapVerts(1)[m.mapFaces(1)[0].t[k]];
    uvs.insert({t.x, t.y, 0.0f});
  }
  EXPECT_EQ(colours, (std::set<std::tuple<float, float, float>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(uvs, (std::set<std::tuple<float, float, float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_TRUE(m.CheckIndices());
}

// Here the odd line stands before the first element, and the vertex line ends in blanks; both must
// be accepted. An unknown line among the elements is refused, as the stray.ply case in the next
// test shows.
TEST_F(ImportTest, PlyHeaderNotesWithoutTheCommentKeywordAreAccepted) {
  const std::string path = Write("note.ply",
                                 "ply\nformat ascii 1.0\nCreated by an exporter, source file: \n"
                                 "element vertex 3  \nproperty float x\nproperty float y\nproperty float z\n"
                                 "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                                 "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
  SceneImportResult r;
  std::string err;
  ASSERT_TRUE(ImportScene(path, ip, r, err)) << err;
  EXPECT_EQ(r.faces, 1);
}

TEST_F(ImportTest, FailuresLeaveTheSceneAlone) {
  // This is the only child of the root, so the count must still be 1 after every failed import.
  ip->CreateObjectNode(nullptr, "Keep");
  // Write runs while the table is built, so the files exist before the loop starts; absent.obj is
  // never written. The expect text need only be a part of the message. The .glb text holds zero
  // bytes, so its length of 20 is passed along, as the string would otherwise end at the first
  // zero.
  struct Case {
    std::string path;
    const char* expect;
  } cases[] = {
      {(dir / "absent.obj").string(), "not found"},
      {Write("model.xyz", "v 0 0 0\n"), "unknown scene format"},
      {Write("broken.glb", std::string("glTF\x02\0\0\0\xff\xff\xff\x7f garbage", 20)), "cannot read"},
      {Write("broken.ply",
             "ply\nformat binary_little_endian 1.0\nelement vertex 99999999\nproperty float x\nend_header\n"),
       "cannot read"},
      {dir.string() + "/", "not a file"},
      // No "end_header": the PLY reader would never return.
      {Write("hang.ply", "ply\nformat ascii 1.0\nelemen+ vertex 3\nproperty float x\nelement face 0\n"),
       "malformed PLY header"},
      // The same under another name: assimp would try its PLY reader anyway.
      {Write("hang.gltf", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"), "malformed PLY header"},
      // The tab hides nothing: the count is still checked.
      {Write("tab.ply",
             "ply\nformat binary_little_endian 1.0\nelement\tvertex  99999999 \nproperty float x\n"
             "end_header\n"),
       "more elements than the file can hold"},
      {Write("stray.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproated\nend_header\n"),
       "an unknown line among its elements"},
      {Write("nocount.ply", "ply\nformat ascii 1.0\nelement vertex\nproperty float x\nend_header\n"),
       "an element line without its count"},
      // Only a camera: assimp marks the scene incomplete and says nothing.
      {Write("camera.gltf",
             "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
             "\"nodes\":[{\"camera\":0}],\"cameras\":[{\"type\":\"perspective\","
             "\"perspective\":{\"yfov\":0.7,\"znear\":0.1}}]}"),
       "it holds no geometry"},
      // A face without corners: assimp's triangulation would abort.
      {Write("empty_face.ply",
             "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
             "property float z\nelement face 2\nproperty list uchar int vertex_indices\n"
             "end_header\n0 0 0\n1 0 0\n0 1 0\n0\n3 0 1 2\n"),
       "a face has no corners"},
  };
  for (const Case& c : cases) {
    // A fresh result and message for each case, so that nothing left by an earlier failure can
    // satisfy the checks.
    SceneImportResult r;
    std::string err;
    EXPECT_FALSE(ImportScene(c.path, ip, r, err)) << c.path;
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.path << ": " << err;
    EXPECT_EQ(ip->GetRootNode()->NumberOfChildren(), 1) << c.path;
    EXPECT_EQ(r.nodes, 0);
  }
  // Goes by the extension alone and ignores case; neither file exists.
  EXPECT_TRUE(IsSceneFileSupported("A.GLB"));
  EXPECT_FALSE(IsSceneFileSupported("a.blend"));
}

}  // namespace
