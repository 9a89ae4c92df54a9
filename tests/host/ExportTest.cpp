#include <gtest/gtest.h>

#include <filesystem>

#include "HostSceneTest.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/SceneExport.h"
#include "host/SceneImport.h"
#include "host/StdMat.h"
#include "host/TriObject.h"

namespace fs = std::filesystem;

namespace {

using ExportTest = HostSceneDirTest;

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
  for (int f = 0; f < floor.getNumFaces(); ++f)
    floor.vcFace()[f].setTVerts(floor.faces[size_t(f)].v[0], floor.faces[size_t(f)].v[1], floor.faces[size_t(f)].v[2]);
  Box3 tallMM = WorldBounds(box.tallBlock);

  std::string path = (dir / "cornell.glb").string(), err;
  SceneExportResult out;
  ASSERT_TRUE(ExportScene(path, ip, 0, out, err)) << err;
  EXPECT_EQ(out.nodes, 8);  // the camera is not geometry
  EXPECT_EQ(out.faces, 2 * 6 + 2 * 10);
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
    EXPECT_NEAR(tallM.pmin[a], tallMM.pmin[a] * 0.001f, 1e-5) << a;
    EXPECT_NEAR(tallM.pmax[a], tallMM.pmax[a] * 0.001f, 1e-5) << a;
  }
  Mesh& fm = static_cast<TriObject*>(floorBack->GetObjectRef())->mesh;
  ASSERT_TRUE(fm.mapSupport(0));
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
  for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename().string()[0] == '.' ? 100 : 1;
  EXPECT_EQ(entries, 2);  // no staging directory left behind
  EXPECT_FALSE(ExportScene((dir / "room.xyz").string(), ip, 0, out, err));
  EXPECT_NE(err.find("unknown scene format"), std::string::npos);
  EXPECT_FALSE(ExportScene((dir / "none" / "room.glb").string(), ip, 0, out, err));
  EXPECT_NE(err.find("no such directory"), std::string::npos);
}

}  // namespace
