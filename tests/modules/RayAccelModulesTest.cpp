// Both ray accelerators, the uniform grid and Embree, on the grid's queries:
// the nearest front-facing face as testing every face finds it, the face a
// ray leaves and excluded objects passed over, back faces unseen, and the
// Embree module's place among the built-in modules.

#include <cmath>
#include <memory>
#include <string>

#include "foundation/ORV_NameTable.h"
#include "modules/ORV_BuiltinModules.h"
#include "modules/ORV_EmbreeAccel.h"
#include "modules/ORV_EmbreeAccelModule.h"
#include "tests/support/ORV_GridTestFixture.h"

namespace {

class RayAccelModulesTest : public GridTestFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void TearDown() override {
    m_Accel.reset();
    GridTestFixture::TearDown();
  }
  // The accelerator under test, built for the scene (the grid is built too:
  // the brute force reads its object list).
  ORV_RayAccel& Accel(ORV_NameTable* exclusions = nullptr) {
    if (!m_Accel) {
      EXPECT_TRUE(Grid().Setup(0, exclusions));
      if (GetParam() == "grid") {
        m_Accel.reset(static_cast<ORV_RayAccel*>(m_Module.CreateWorker()));
      } else {
        m_Accel.reset(static_cast<ORV_RayAccel*>(m_Embree.CreateWorker()));
      }
      EXPECT_TRUE(m_Accel->Setup(0, exclusions));
    }
    return *m_Accel;
  }
  void BuildSoup() {
    Orv_SRand(99);
    Orv_TestTriangleNode("SoupA", Orv_TestTriangleSoup(600, -50.0f, 50.0f, 12.0f));
    INode* b = Orv_TestTriangleNode("SoupB", Orv_TestTriangleSoup(300, -40.0f, 40.0f, 8.0f));
    b->SetNodeTM(0, RotateZMatrix(0.6f) * TransMatrix(Point3(20, -10, 5)));
    INode* c = Orv_TestTriangleNode("SoupC", Orv_TestTriangleSoup(300, -30.0f, 30.0f, 20.0f));
    c->SetNodeTM(0, ScaleMatrix(Point3(1.5f, 0.5f, 1.0f)) * RotateXMatrix(1.1f));
  }
  ORV_Ray RandomRay() {
    const Point3 o = Orv_TestRandomPoint(-80.0f, 80.0f);
    const Point3 d = (Orv_TestRandomPoint(-20.0f, 20.0f) - o) * Orv_TestRandom(0.01f, 2.0f);
    return ORV_Ray(Orv_MAXPoint3ToVector3(o), Orv_MAXPoint3ToVector3(d));
  }

  ORV_EmbreeAccelModule m_Embree{&m_System};
  struct Ender {
    void operator()(ORV_RayAccel* accel) const { accel->DeleteThis(); }
  };
  std::unique_ptr<ORV_RayAccel, Ender> m_Accel;
};

TEST_P(RayAccelModulesTest, NearestFaceMatchesTestingEveryFace) {
  BuildSoup();
  Orv_SRand(7);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    const ORV_Ray ray = RandomRay();
    ExpectSameHitAsBruteForce(Accel(), ray, i, hits);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(hits, 400);
  EXPECT_EQ(Accel().GetRaysEvaluated(), 2000);
  EXPECT_GE(Accel().GetRayIntersections(), hits);
  EXPECT_GE(Accel().GetIntersectionTests(), hits);
  EXPECT_GT(Accel().GetLogText().Length(), 0);
}

TEST_P(RayAccelModulesTest, TheFaceARayLeavesIsPassedOver) {
  // Two facing triangles: a ray from the first one's middle towards the
  // second, which it must reach, not the face it starts on.
  Orv_TestTriangleNode("Pair", {Point3(0, 0, 0), Point3(10, 0, 0), Point3(0, 10, 0),    // faces +z
                                Point3(0, 0, 5), Point3(0, 10, 5), Point3(10, 0, 5)});  // faces -z
  const ORV_Ray up(ORV_Vector3(2, 2, 0), ORV_Vector3(0, 0, 1));
  const ORV_Ray down(ORV_Vector3(2, 2, 5), ORV_Vector3(0, 0, -1));
  ORV_TraceContext from, hit;
  from.m_ObjectName = "Pair";
  from.m_FaceIndex = 1;
  ASSERT_TRUE(Accel().Intersect(down, from, hit, nullptr));
  EXPECT_EQ(hit.m_FaceIndex, 0);
  EXPECT_NEAR(hit.m_Distance, 5.0f, 1e-4f);
  // Going up from face 0 meets face 1 from its front.
  from.m_FaceIndex = 0;
  ASSERT_TRUE(Accel().Intersect(up, from, hit, nullptr));
  EXPECT_EQ(hit.m_FaceIndex, 1);
  // A ray meeting only a back face finds nothing.
  const ORV_Ray under(ORV_Vector3(2, 2, -3), ORV_Vector3(0, 0, 1));
  from.m_FaceIndex = 1;
  EXPECT_FALSE(Accel().Intersect(under, from, hit, nullptr));
}

TEST_P(RayAccelModulesTest, ExcludedObjectsNeitherBlockNorAnswer) {
  BuildSoup();
  ORV_NameTable exclude;
  exclude.m_Include = false;
  exclude.Append(ORV_String("SoupB"));
  ORV_NameTable onlyA;
  onlyA.m_Include = true;
  onlyA.Append(ORV_String("SoupA"));
  Orv_SRand(11);
  int hits = 0;
  for (int i = 0; i < 500; ++i) {
    const ORV_Ray ray = RandomRay();
    ORV_TraceContext from, hit;
    if (Accel().Intersect(ray, from, hit, &exclude)) {
      ++hits;
      EXPECT_FALSE(hit.m_ObjectName == ORV_String("SoupB"));
    }
    if (Accel().Intersect(ray, from, hit, &onlyA)) {
      EXPECT_TRUE(hit.m_ObjectName == ORV_String("SoupA"));
    }
  }
  EXPECT_GT(hits, 50);
}

TEST_P(RayAccelModulesTest, ClosingForgetsTheSceneAndTheStatistics) {
  BuildSoup();
  ORV_TraceContext from, hit;
  Accel().Intersect(RandomRay(), from, hit, nullptr);
  EXPECT_TRUE(Accel().IsValid(0));
  Accel().Close();
  EXPECT_FALSE(Accel().IsValid(0));
  EXPECT_EQ(Accel().GetRaysEvaluated(), 0);
  EXPECT_EQ(Accel().GetLogText().Length(), 0);
  EXPECT_FALSE(Accel().Intersect(RandomRay(), from, hit, nullptr));
}

INSTANTIATE_TEST_SUITE_P(BothAccelerators, RayAccelModulesTest, ::testing::Values("grid", "embree"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(EmbreeAccelModule, IsABuiltInRayAcceleratorAfterTheGridWhichStaysTheDefault) {
  ORV_BuiltinModuleList& shared = ORV_BuiltinModuleList::Shared();
  ORV_Module* embree = shared.Get(ORV_BUILTIN_EMBREE);
  ASSERT_NE(embree, nullptr);
  EXPECT_STREQ(embree->GetName(), "Embree Ray Acceleration");
  EXPECT_EQ(embree->GetClassID(), uint32_t(ORV_EMBREEACCEL_CLASSID));
  EXPECT_TRUE(embree->IsType(ORV_TYPE_RAYACCEL));
  ORV_System* system = Orv_GetSharedSystem();
  const ORV_Table<ORV_Module*>& accelerators = system->GetModuleManager()->m_RayAccelerators;
  const int grid = accelerators.Find(shared.Get(ORV_BUILTIN_RAYACCEL));
  const int mine = accelerators.Find(embree);
  ASSERT_GE(grid, 0);
  EXPECT_GT(mine, grid);
  EXPECT_EQ(system->m_RayAccelModule, shared.Get(ORV_BUILTIN_RAYACCEL));
}

}  // namespace
