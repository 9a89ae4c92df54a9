// The system's ray queries: building the tracer on demand under the trace
// lock, rebuilding for another time and after a close, and mapping a hit to
// the environment's element.

#include <thread>
#include <vector>

#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ORV_GridTestFixture.h"

namespace {

class GridSystemTest : public GridTestFixture {
 protected:
  void SetUp() override {
    GridTestFixture::SetUp();
    m_System.RegisterModule(&m_Module);  // selects it and makes the ray tracer
  }
  void TearDown() override {
    m_System.GetEnvironment()->DeleteEnvironment();
    GridTestFixture::TearDown();
  }

  // The same mesh as a host node and as an environment instance of that name,
  // lifted to height z; every vertex normal is (x, y, 1) of its position.
  ORV_Instance* Layer(const char* name, float z) {
    orv_test::MeshDesc desc = orv_test::GridMesh(2, 2, 4.0f);
    desc.name = name;
    for (ORV_Vector3& p : desc.positions) p.z = z;
    std::vector<Point3> corners;
    for (const orv_test::Face& f : desc.faces)
      for (int k = 0; k < 3; ++k) corners.push_back(Orv_Vector3ToMAXPoint3(desc.positions[size_t(f.v[k])]));
    Orv_TestTriangleNode(name, corners);
    ORV_Instance* instance = orv_test::AddInstance(*m_System.GetEnvironment(), desc);
    for (ORV_Patch* patch : instance->m_Patches)
      for (ORV_Vertex* v : patch->m_Vertex) v->m_Normal = ORV_Vector3(v->m_Position.x, v->m_Position.y, 1.0f);
    return instance;
  }

  bool Trace(const ORV_Ray& ray, int32_t time = 0) {
    ORV_TraceContext from;
    m_Hit = ORV_TraceContext();
    return m_System.RayIntersect(ray, from, m_Hit, time, nullptr);
  }

  ORV_TraceContext m_Hit;
};

TEST_F(GridSystemTest, TheTracerIsBuiltWhenItDoesNotHoldForTheTime) {
  ASSERT_NE(m_System.m_RayTracer, nullptr);
  Orv_TestTriangleNode("Floor", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
  GetCOREInterface()->GetINodeByName("Floor")->GetObjectRef()->UpdateValidity(GEOM_CHANNEL, Interval(0, 100));
  const ORV_Ray down(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, -1));

  EXPECT_TRUE(Trace(down, 50));
  EXPECT_EQ(m_Host->m_Gathers, 1);
  EXPECT_TRUE(Trace(down, 100));  // still valid: no rebuild
  EXPECT_EQ(m_Host->m_Gathers, 1);
  EXPECT_TRUE(Trace(down, 200));
  EXPECT_EQ(m_Host->m_Gathers, 2);
  EXPECT_NEAR(m_Hit.m_Distance, 10.0f, 1e-5f);

  // Closing at the end of a render: the next render builds again.
  m_System.CloseRayTracer();
  EXPECT_EQ(m_System.m_RayTracer->GetRaysEvaluated(), 0);
  EXPECT_TRUE(Trace(down, 200));
  EXPECT_EQ(m_Host->m_Gathers, 3);
}

TEST_F(GridSystemTest, NoTracerOrNoSceneMeansNoHit) {
  const ORV_Ray down(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, -1));
  EXPECT_FALSE(Trace(down));  // nothing to build
  ORV_System bare;            // no ray accelerator selected
  ORV_TraceContext from, hit;
  Orv_TestTriangleNode("Floor", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
  EXPECT_FALSE(bare.RayIntersect(down, from, hit, 0, nullptr));
  EXPECT_TRUE(Trace(down));
}

TEST_F(GridSystemTest, AHitIsMappedToTheElementThatHoldsIt) {
  ORV_Instance* layer = Layer("Layer", 0.0f);
  // Refine the patch under the ray so that the answer lands in a child element.
  const ORV_Ray down(ORV_Vector3(1.3f, 2.1f, 10.0f), ORV_Vector3(0, 0, -1));
  ASSERT_TRUE(Trace(down));
  const int face = m_Hit.m_FaceIndex;
  ORV_Patch* patch = layer->m_Patches[face];
  m_System.GetEnvironment()->SubdivideElement(face, patch->m_Elements[0]);
  ASSERT_EQ(patch->m_Elements.Count(), 4);

  ORV_Element* element = nullptr;
  ORV_TraceContext hit;
  ASSERT_TRUE(m_System.RayIntersect(down, nullptr, element, hit));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->m_Patch, patch);
  EXPECT_EQ(hit.m_FaceIndex, face);
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Layer");
  const ORV_Vector3 point(1.3f, 2.1f, 0.0f);
  EXPECT_NEAR((hit.m_HitPoint - point).Magnitude(), 0.0f, 1e-5f);
  // The normal: the patch's corner normals (x, y, 1) blended at the hit.
  EXPECT_NEAR(hit.m_Normal.x, 1.3f, 1e-4f);
  EXPECT_NEAR(hit.m_Normal.y, 2.1f, 1e-4f);
  EXPECT_NEAR(hit.m_Normal.z, 1.0f, 1e-4f);
  // The coordinates are those of the point in the element.
  ORV_Vector3 rebuilt = element->m_Vertex[0]->m_Position * hit.m_BaryCoords.x +
                        element->m_Vertex[1]->m_Position * hit.m_BaryCoords.y +
                        element->m_Vertex[2]->m_Position * hit.m_BaryCoords.z;
  EXPECT_NEAR((rebuilt - point).Magnitude(), 0.0f, 1e-4f);
  EXPECT_TRUE(Orv_ValidBaryCoords(hit.m_BaryCoords));
}

TEST_F(GridSystemTest, TheSourcePatchAndExcludedObjectsAreSkipped) {
  ORV_Instance* upper = Layer("Upper", 0.0f);
  Layer("Lower", -3.0f);
  // Leaving a point of an upper patch downward.
  const ORV_Ray down(ORV_Vector3(1.3f, 2.1f, 0.0f), ORV_Vector3(0, 0, -1));
  ASSERT_TRUE(Trace(down));
  ORV_Patch* source = upper->m_Patches[m_Hit.m_FaceIndex];

  ORV_Element* element = nullptr;
  ORV_TraceContext hit;
  ASSERT_TRUE(m_System.RayIntersect(down, source, element, hit));
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "Lower");
  EXPECT_NEAR(hit.m_Distance, 3.0f, 1e-5f);
  EXPECT_EQ(element->GetInstance()->m_Name, ORV_String("Lower"));

  m_System.m_GlobalExclude.Append(ORV_String("Lower"));
  element = nullptr;
  EXPECT_FALSE(m_System.RayIntersect(down, source, element, hit));
  EXPECT_EQ(element, nullptr);
}

TEST_F(GridSystemTest, AHitOutsideTheEnvironmentMapsToNothing) {
  Orv_TestTriangleNode("NotParsed", {Point3(-10, -10, 0), Point3(10, -10, 0), Point3(0, 10, 0)});
  ORV_Element* element = nullptr;
  ORV_TraceContext hit;
  EXPECT_FALSE(m_System.RayIntersect(ORV_Ray(ORV_Vector3(0, 0, 10), ORV_Vector3(0, 0, -1)), nullptr, element, hit));
  EXPECT_EQ(element, nullptr);
  EXPECT_EQ(std::string(hit.m_ObjectName.GetText()), "NotParsed");  // the grid did hit it
}

TEST_F(GridSystemTest, QueriesRunWhileOtherTimesRebuild) {
  Orv_SRand(5);
  Orv_TestTriangleNode("Soup", Orv_TestTriangleSoup(500, -20.0f, 20.0f, 6.0f));
  GetCOREInterface()->GetINodeByName("Soup")->GetObjectRef()->UpdateValidity(GEOM_CHANNEL, Interval(0, 0));
  // Four threads query; two of them at another time, so every query of theirs
  // may rebuild the grid under the others' feet.
  std::vector<std::thread> threads;
  std::atomic<int> hits{0};
  for (int n = 0; n < 4; ++n) {
    threads.emplace_back([this, n, &hits] {
      for (int i = 0; i < 150; ++i) {
        ORV_TraceContext from, hit;
        const float a = 0.01f * float(i * 4 + n);
        const ORV_Ray ray(ORV_Vector3(40.0f * std::cos(a), 40.0f * std::sin(a), 3.0f),
                          ORV_Vector3(-std::cos(a), -std::sin(a), -0.05f));
        if (m_System.RayIntersect(ray, from, hit, n % 2, nullptr)) ++hits;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_GT(hits.load(), 0);
  EXPECT_GT(m_Host->m_Gathers.load(), 1);
}

}  // namespace
