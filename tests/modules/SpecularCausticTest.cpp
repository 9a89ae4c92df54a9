// Caustics through the whole calculation: the built-in Cornell box with a
// mirror block and a glass block, solved through the render cycle with the
// uniform grid as ray tracer. Light reflected and refracted by the blocks
// reaches the floor only with specular transport on and a limit that lets a
// path go on after its first bounce.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "modules/ORV_SolverContext.h"
#include "modules/ORV_UniformGridModule.h"
#include "tests/modules/SpecularTestScene.h"
#include "tests/support/ORV_SurfaceTestMaterials.h"
#include "tests/support/SolverTestScene.h"

namespace {

using namespace orv_solver_test;

class SpecularCausticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_Box = BuildCornellBox(GetCOREInterface());
    auto* lamp = new ORV_TestRadiosityMtl;
    lamp->m_Emission = Color(17.0f, 12.0f, 4.0f);
    lamp->m_DiffuseColor = Color(0.78f, 0.78f, 0.78f);
    lamp->m_SurfaceFlags = ORV_SURFACE_DIFFUSE | ORV_SURFACE_SYSTEMMESHING;
    m_Box.light->SetMtl(lamp);
    // The tall block is a mirror, the short one clear glass.
    m_Box.tallBlock->SetMtl(orv_specular_test::Material(ORV_SURFACE_SPECULARREFLECT, Color(0.9f, 0.9f, 0.9f)));
    m_Box.shortBlock->SetMtl(
        orv_specular_test::Material(ORV_SURFACE_SPECULARTRANSMIT, Color(0, 0, 0), Color(0.9f, 0.9f, 0.9f), 1.5f));
    m_Scene = std::make_unique<SolverScene>(150);
    m_Grid = std::make_unique<ORV_UniformGridModule>(&System());
    System().RegisterModule(&m_Scene->solver);
    System().RegisterModule(m_Grid.get());
    ASSERT_NE(System().m_RayTracer, nullptr);
    System().m_MaxSteps = 12;
    System().m_StopConvergence = 0.0f;
  }
  void TearDown() override {
    System().RenderEnd(0);
    m_Scene.reset();
    m_Grid.reset();
    GetCOREInterface()->Reset();
  }
  ORV_System& System() { return m_Scene->system; }

  // One render of frame 0 (the first query solves); the exitance of every
  // floor vertex afterwards, channel after channel.
  std::vector<float> FloorLight() {
    System().RenderEnd(0);
    System().Reset();  // solve from the scene again
    System().RenderBegin(0, 0);
    System().FrameBegin(0, nullptr, nullptr);
    ORV_SolverContext query;
    query.m_Time = 0;
    query.m_ObjectName = m_Box.floor->GetName();
    query.m_Face = 0;
    query.m_Barycentric = ORV_Vector3(0.3f, 0.3f, 0.4f);
    EXPECT_TRUE(System().FindRadiance(query));
    std::vector<float> light;
    ORV_Instance* floor = System().GetEnvironment()->GetInstanceByName(m_Box.floor->GetName());
    EXPECT_NE(floor, nullptr);
    if (!floor) return light;
    for (ORV_Surface* s : floor->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices)
        light.insert(light.end(), {v->m_Exitance.r, v->m_Exitance.g, v->m_Exitance.b});
    return light;
  }

  static double Sum(const std::vector<float>& light) {
    double sum = 0.0;
    for (float c : light) sum += c;
    return sum;
  }

  CornellBoxNodes m_Box;
  std::unique_ptr<SolverScene> m_Scene;
  std::unique_ptr<ORV_UniformGridModule> m_Grid;
};

TEST_F(SpecularCausticTest, AMirrorAndAGlassBlockSendCausticLightToTheFloor) {
  System().m_DoSpecular = false;
  const std::vector<float> off = FloorLight();
  ASSERT_FALSE(off.empty());
  EXPECT_EQ(System().m_RayTracer->GetRaysEvaluated(), 0);

  System().m_DoSpecular = true;
  const std::vector<float> on = FloorLight();
  ASSERT_EQ(on.size(), off.size());
  EXPECT_GT(System().m_RayTracer->GetRaysEvaluated(), 0);
  // Specular light only adds to what the diffuse shots left, and it adds a
  // visible amount.
  for (size_t i = 0; i < on.size(); ++i) EXPECT_GE(on[i], off[i]) << "floor value " << i;
  EXPECT_GT(Sum(on), Sum(off) * 1.1);

  // A limit of 1 stops every path at its first bounce: the floor is exactly
  // as without specular transport, although the rays were traced.
  System().m_SpecularLimit = 1;
  const std::vector<float> limited = FloorLight();
  EXPECT_GT(System().m_RayTracer->GetRaysEvaluated(), 0);
  EXPECT_EQ(limited, off);
}

TEST_F(SpecularCausticTest, TheMirrorAloneAndTheGlassAloneEachBringLight) {
  // The other block becomes a plain white diffuse one.
  for (INode* plain : {m_Box.shortBlock, m_Box.tallBlock}) {
    SCOPED_TRACE(plain == m_Box.shortBlock ? "mirror alone" : "glass alone");
    if (plain == m_Box.tallBlock)
      m_Box.shortBlock->SetMtl(
          orv_specular_test::Material(ORV_SURFACE_SPECULARTRANSMIT, Color(0, 0, 0), Color(0.9f, 0.9f, 0.9f), 1.5f));
    plain->SetMtl(orv_specular_test::Material(ORV_SURFACE_DIFFUSE));
    System().m_DoSpecular = false;
    const double off = Sum(FloorLight());
    System().m_DoSpecular = true;
    const double on = Sum(FloorLight());
    EXPECT_GT(on, off * 1.05);
  }
}

}  // namespace
