/*
 * Saves scenes to a temporary file and loads them back through the same host interface. The first
 * test resets the scene between the two steps and then looks its nodes up by name, because the
 * pointers from before the reset no longer count. The second damages the bytes of a saved file in
 * several ways and checks that a failed load reports its reason and leaves the current scene as it
 * was. Both tests work on the fixture's one path, which TearDown deletes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/CornellBox.h"
#include "host/GenLight.h"
#include "host/IDerivedObject.h"
#include "host/INode.h"
#include "host/MultiMtl.h"
#include "host/SceneFile.h"
#include "host/StdMat.h"
#include "host/TriObject.h"
#include "tests/support/HostSceneTest.h"

namespace fs = std::filesystem;

namespace {

class SceneFileTest : public HostSceneTest {
 protected:
  void SetUp() override {
    HostSceneTest::SetUp();
    path = (fs::temp_directory_path() / ("orvhost_scene_" + std::to_string(::getpid()) + ".orvscene")).string();
  }
  void TearDown() override {
    HostSceneTest::TearDown();
    fs::remove(path);
  }
  std::string path;
};

TEST_F(SceneFileTest, CornellBoxWithSharedMaterialsLightsAndStacks) {
  CornellBoxNodes box = BuildCornellBox(ip);
  auto* spot = new GenLight(SPOT_LGT);
  spot->SetFallsize(0, 70);
  spot->SetShadow(1);
  spot->GetExclList().AddName("Floor");
  INode* lightNode = ip->CreateObjectNode(spot, "Spot");
  lightNode->SetNodeTM(0, TransMatrix(Point3(278, 280, 540)));
  // Together with the transform set at time 0 this animates the light. The check at time 200 lies
  // past this last key, so it expects the key's position to hold.
  lightNode->AddLocalTMKey(160, TransMatrix(Point3(100, 280, 540)));
  box.shortBlock->AttachChild(lightNode);
  // Read this before the derived object goes on: afterwards GetObjectRef returns the derived
  // object, and the cast to TriObject would be wrong.
  uint32_t group3 = static_cast<TriObject*>(box.tallBlock->GetObjectRef())->mesh.faces[3].smGroup;
  // An instanced stack: one derived object on two nodes.
  IDerivedObject* dobj = CreateDerivedObject(box.tallBlock->GetObjectRef());
  box.tallBlock->SetObjectRef(dobj);
  INode* twin = ip->CreateObjectNode(dobj, "TallTwin");
  twin->Hide(true);
  ip->AddNewNamedSelSet({box.floor, twin}, "Pick");
  ip->SetRendTimeType(REND_TIMERANGE);
  ip->SetRendEnd(3200);

  std::string err;
  ASSERT_TRUE(SaveSceneFile(path, ip, err)) << err;
  // Empties the scene, so whatever is found below came from the file. The node and light pointers
  // taken above must not be used from here on.
  ip->Reset();
  ASSERT_TRUE(LoadSceneFile(path, ip, err)) << err;

  EXPECT_EQ(ip->GetSystemUnitType(), UNITS_MILLIMETERS);
  EXPECT_EQ(ip->GetRendTimeType(), REND_TIMERANGE);
  EXPECT_EQ(ip->GetRendEnd(), 3200);
  INode* floor = ip->GetINodeByName("Floor");
  INode* tall = ip->GetINodeByName("TallBlock");
  INode* tw = ip->GetINodeByName("TallTwin");
  INode* sp = ip->GetINodeByName("Spot");
  ASSERT_TRUE(floor && tall && tw && sp);
  EXPECT_EQ(floor->GetMtl(), tall->GetMtl());  // the shared white stays shared
  EXPECT_EQ(tall->GetObjectRef(), tw->GetObjectRef());
  EXPECT_EQ(tall->GetObjectRef()->SuperClassID(), GEN_DERIVOB_CLASS_ID);
  EXPECT_TRUE(tw->IsHidden());
  // The node refers to the derived object now, so the mesh is reached by evaluating the stack, not
  // by casting the object reference.
  Mesh& m = static_cast<TriObject*>(tall->EvalWorldState(0).obj)->mesh;
  EXPECT_EQ(m.getNumFaces(), 10);
  EXPECT_EQ(m.faces[3].smGroup, group3);
  // If the group had been 0 from the start, the comparison above would pass even for a file that
  // lost the smoothing groups.
  EXPECT_NE(group3, 0u);
  auto* lamp = static_cast<StdMat*>(ip->GetINodeByName("Light")->GetMtl());
  EXPECT_EQ(lamp->GetEmission(), Color(17, 12, 4));
  EXPECT_STREQ(lamp->GetName(), "Light");

  EXPECT_STREQ(sp->GetParentNode()->GetName(), "ShortBlock");
  EXPECT_EQ(sp->GetNodeTM(0).GetTrans(), Point3(278, 280, 540));
  EXPECT_EQ(sp->GetNodeTM(200).GetTrans(), Point3(100, 280, 540));
  auto* l = static_cast<GenLight*>(sp->GetObjectRef());
  EXPECT_EQ(l->Type(), SPOT_LGT);
  EXPECT_FLOAT_EQ(l->GetFallsize(), 70.0f);
  EXPECT_TRUE(l->GetShadow());
  // FindName gives an index, so 0 means the first entry, not a failure.
  EXPECT_EQ(l->GetExclList().FindName("Floor"), 0);
  ASSERT_EQ(ip->GetNumNamedSelSets(), 1);
  EXPECT_EQ(ip->GetNamedSelSetItemCount(0), 2);
  // The set was made as floor, then twin; index 1 being the twin shows that the order survives
  // too.
  EXPECT_EQ(ip->GetNamedSelSetItem(0, 1), tw);
}

TEST_F(SceneFileTest, BadFilesLeaveTheSceneAlone) {
  ip->CreateObjectNode(CreateNewTriObject(), "Keep");
  std::string err;
  ASSERT_TRUE(SaveSceneFile(path, ip, err)) << err;
  std::ifstream in(path, std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(in)), {});
  in.close();
  struct Case {
    std::string bytes;
    const char* expect;
  } cases[] = {
      {"hello", "not a readable scene file"},
      {good.substr(0, good.size() / 2), "not a readable scene file"},
      {std::string(good).replace(6, 8, "NOTSCENE"), "not a readable scene file"},
  };
  // A class the host does not know: change the mesh's class id.
  std::string foreign = good;
  // The explicit length 8 is needed because the literal contains zero bytes, which would otherwise
  // end the string early. In the match, at + 4 is the \x09 byte, the one changed below.
  size_t at = foreign.find(std::string("\x10\0\0\0\x09\0\0\0", 8));
  ASSERT_NE(at, std::string::npos);
  foreign[at + 4] = 0x77;
  cases[0] = {foreign, "does not know"};
  ip->Reset();
  // The saved file holds a node named Keep while the scene now holds Current. A load that touched
  // the scene before failing would change the child count or the child pointer checked in the
  // loop.
  INode* keep = ip->CreateObjectNode(nullptr, "Current");
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the load opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(LoadSceneFile(path, ip, err));
    EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    EXPECT_EQ(ip->GetRootNode()->NumberOfChildren(), 1);
    EXPECT_EQ(ip->GetRootNode()->GetChildNode(0), keep);
  }
  EXPECT_FALSE(LoadSceneFile(path + ".missing", ip, err));
  EXPECT_FALSE(SaveSceneFile("/nonexistent-dir/a.orvscene", ip, err));
}

}  // namespace
