// The system's settings and the renderer's in the host's own scene file: a
// scene saved with the global illumination light and the production renderer
// and loaded again gives every setting and module parameter back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_GlobalIllumLightClassDesc.h"
#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/ORV_Renderer.h"
#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "host/ClassDirectory.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Notify.h"
#include "host/SceneFile.h"
#include "modules/ORV_HemicubeModule.h"
#include "system/ORV_System.h"

namespace {

// Works on the process-wide shared system and hemicube module, which outlive a test. Their state
// is recorded in SetUp and put back in TearDown, so that tests may change settings freely.
class SceneFileStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    // The loader creates objects through the class directory, so both classes must be registered
    // before a scene is loaded.
    ASSERT_TRUE(ClassDirectory::Instance().Add(Orv_GlobalIllumLightClassDesc(), "scene-state-test"));
    ASSERT_TRUE(ClassDirectory::Instance().Add(Orv_GetRenderClassDesc(), "scene-state-test"));
    m_Saved = Snapshot();
    m_Resolution = Orv_GetHemicubeModule()->m_Resolution;
    // One file per test and process: ctest runs the tests side by side.
    m_Path = ::testing::TempDir() + "scene_state_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
             "_" + std::to_string(::getpid()) + ".orvscene";
  }
  void TearDown() override {
    // The scene goes first, while its classes are still registered. The settings are restored
    // after that, so that nothing the reset does to them remains.
    GetCOREInterface()->Reset();
    Restore(m_Saved);
    Orv_GetHemicubeModule()->SetResolution(m_Resolution);
    ClassDirectory::Instance().RemovePlugin("scene-state-test");
    std::remove(m_Path.c_str());
  }
  static ORV_System& Shared() { return *Orv_GetSharedSystem(); }
  static ORV_MAXInterface& Host() { return *dynamic_cast<ORV_MAXInterface*>(Shared().GetHostInterface()); }
  // Writes the host interface's state into memory, after the notification that a real save sends.
  // Two snapshots can be compared byte by byte, which covers settings that no test names.
  static std::vector<uint8_t> Snapshot() {
    BroadcastNotification(NOTIFY_FILE_PRE_SAVE);
    ChunkWriter w;
    Host().Save(&w);
    return w.Bytes();
  }
  static void Restore(const std::vector<uint8_t>& bytes) {
    BroadcastNotification(NOTIFY_FILE_PRE_OPEN);
    ChunkReader r(bytes);
    // Load handles one open chunk per call. CloseChunk then moves past whatever was left unread,
    // so the next header is found; the loop ends at the first result other than IO_OK.
    while (r.OpenChunk() == IO_OK) {
      Host().Load(&r);
      r.CloseChunk();
    }
  }

  std::vector<uint8_t> m_Saved;
  int32_t m_Resolution = 0;
  std::string m_Path;
};

// Follows one state through the whole trip: set values, snapshot, save, overwrite, load, snapshot
// again. The light node has to be in the scene because the system's settings are stored with it.
TEST_F(SceneFileStateTest, ASavedSceneGivesBackEverySettingAndTheRenderersOwn) {
  Interface* ip = GetCOREInterface();
  auto* light = static_cast<ORV_GlobalIllumLight*>(Orv_GlobalIllumLightClassDesc()->Create());
  ip->CreateObjectNode(light, "Global Illum");
  light->SetIntensity(0, 2.5f);
  light->SetShadow(0);
  auto* renderer = static_cast<ORV_Renderer*>(static_cast<ReferenceTarget*>(Orv_GetRenderClassDesc()->Create()));
  renderer->Params().SetRayTraceDepth(4);
  renderer->Params().SetAntiAliasLevel(2);
  ip->SetProductionRenderer(renderer);

  ORV_System& s = Shared();
  s.SetMaxSteps(77);
  s.SetAdaptiveTolerance(0.0625f);
  s.m_GlobalExclude.Append(ORV_String("Floor"));
  Orv_GetHemicubeModule()->SetResolution(123);
  const std::vector<uint8_t> expected = Snapshot();
  std::string error;
  ASSERT_TRUE(SaveSceneFile(m_Path, ip, error)) << error;

  // Each value differs from the saved one, so a load that restored nothing would fail. The step
  // count stands for a solution in progress, which loading must discard.
  s.SetMaxSteps(5);
  s.SetAdaptiveTolerance(0.5f);
  s.m_GlobalExclude.Clear();
  Orv_GetHemicubeModule()->SetResolution(40);
  s.m_StepsDone = 12;
  ASSERT_TRUE(LoadSceneFile(m_Path, ip, error)) << error;
  // Compares the entire state; the single checks after it make a failure easier to read.
  EXPECT_EQ(Snapshot(), expected);
  EXPECT_EQ(s.m_MaxSteps, 77);
  EXPECT_EQ(Orv_GetHemicubeModule()->m_Resolution, 123);
  EXPECT_EQ(s.m_StepsDone, 0);  // the old solution went
  EXPECT_EQ(Host().SkippedChunks(), 0);

  auto* loaded = dynamic_cast<ORV_Renderer*>(ip->GetProductionRenderer());
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded, renderer);
  EXPECT_EQ(loaded->Params().m_RayTraceDepth, 4);
  EXPECT_EQ(loaded->Params().m_AntiAliasLevel, 2);
  INode* node = ip->GetINodeByName("Global Illum");
  ASSERT_NE(node, nullptr);
  auto* back = dynamic_cast<ORV_GlobalIllumLight*>(node->GetObjectRef());
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->GetIntensity(0), 2.5f);
  EXPECT_EQ(back->GetShadow(), 0);

  // Loading the same file a second time is a new scene again.
  s.m_StepsDone = 9;
  ASSERT_TRUE(LoadSceneFile(m_Path, ip, error)) << error;
  EXPECT_EQ(s.m_StepsDone, 0);
}

// A light whose system chunks are damaged: a setting of the wrong size, a
// file name without its end and an unknown chunk, then a good one.
IOResult DamagedState(ISave* s) {
  // Writes a chunk with exactly the given bytes, so that size and content can disagree with what
  // the reader expects for that id.
  const auto chunk = [s](uint16_t id, const void* data, uint32_t size) {
    s->BeginChunk(id);
    uint32_t n = 0;
    s->Write(data, size, &n);
    s->EndChunk();
  };
  // Two bytes for a setting that is stored as a wider integer. They would read as 5 if taken as a
  // short, so the test can tell a rejected value (64 stays) from an accepted one.
  const uint8_t shortInt[2] = {5, 0};
  chunk(0x5401, shortInt, 2);
  // The size of 4 covers the letters and leaves out the terminating zero of the literal.
  chunk(0x5902, "/tmp", 4);
  const uint32_t unknown = 0xfeedface;
  chunk(0x7777, &unknown, 4);
  // The valid chunk comes last, so that its value arrives only if reading goes on past the three
  // bad ones.
  const float gamma = 1.5f;
  chunk(0x5408, &gamma, 4);
  return IO_OK;
}

TEST_F(SceneFileStateTest, DamagedSettingsCostOnlyThemselvesAndTheSceneLoads) {
  Interface* ip = GetCOREInterface();
  auto* light = static_cast<ORV_GlobalIllumLight*>(Orv_GlobalIllumLightClassDesc()->Create());
  ip->CreateObjectNode(light, "Global Illum");
  light->SetIntensity(0, 3.0f);
  // The damaged writer is installed just for the save. It is removed before the result is
  // asserted, because a failed assertion leaves the test and would keep the writer in place for
  // later tests.
  ORV_GlobalIllumLight::SetSceneStateIO(DamagedState, nullptr);
  std::string error;
  const bool saved = SaveSceneFile(m_Path, ip, error);
  ORV_GlobalIllumLight::SetSceneStateIO(nullptr, nullptr);
  ASSERT_TRUE(saved) << error;

  ORV_System& s = Shared();
  // Two known values with opposite fates: 64 must survive the damaged chunk, and 2.2 must give way
  // to the 1.5 from the good one.
  s.SetMaxSteps(64);
  s.SetGamma(2.2f);
  ASSERT_TRUE(LoadSceneFile(m_Path, ip, error)) << error;
  EXPECT_EQ(s.m_MaxSteps, 64);
  EXPECT_EQ(s.m_ImportFile.Length(), 0);
  EXPECT_FLOAT_EQ(s.m_Gamma, 1.5f);
  EXPECT_EQ(Host().SkippedChunks(), 2);
  INode* node = ip->GetINodeByName("Global Illum");
  ASSERT_NE(node, nullptr);
  // The light's own parameters are read correctly although the system chunks saved with it were
  // damaged.
  EXPECT_FLOAT_EQ(static_cast<ORV_GlobalIllumLight*>(node->GetObjectRef())->GetIntensity(0), 3.0f);
}

}  // namespace
