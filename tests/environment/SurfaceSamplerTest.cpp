// The surface sampler the meshing asks for the reflectance of new vertices:
// what it is asked, and what the midpoint takes when it answers or declines.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "environment/ORV_SurfaceSampler.h"
#include "tests/support/EnvironmentFixture.h"

using namespace orv_test;

namespace {

// Answers with a fixed colour for one instance only and records every question.
class RecordingSampler final : public ORV_SurfaceSampler {
 public:
  bool SampleDiffuse(const ORV_Instance* instance, int face, const ORV_Vector3& bc, ORV_Color3& diffuse) override {
    m_Asked.push_back({instance, face, bc});
    if (instance != m_Answers) return false;
    diffuse = m_Colour;
    return true;
  }
  bool SampleEmission(const ORV_Instance*, int, const ORV_Vector3&, ORV_Color3&) override { return false; }
  bool SampleSpecular(const ORV_Instance*, int, const ORV_Vector3&, ORV_Color3&, ORV_Color3&) override { return false; }

  struct Question {
    const ORV_Instance* instance;
    int face;
    ORV_Vector3 bc;
  };
  std::vector<Question> m_Asked;
  const ORV_Instance* m_Answers = nullptr;
  ORV_Color3 m_Colour{0.25f, 0.5f, 0.75f};
};

class SurfaceSamplerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Previous = Orv_GetSurfaceSampler();
    Orv_SetSurfaceSampler(&m_Sampler);
    m_Instance = AddInstance(m_Env, PairMesh());
    m_Left = m_Instance->m_Patches[0];
    m_Left->m_Vertex[0]->m_Color = Orv_PackColor(ORV_Color3(1.0f, 0.0f, 0.5f));
    m_Left->m_Vertex[1]->m_Color = Orv_PackColor(ORV_Color3(0.0f, 1.0f, 0.5f));
  }
  void TearDown() override { Orv_SetSurfaceSampler(m_Previous); }

  // The colour of the new vertex halfway between the first two corners of
  // the left patch, after subdividing its element.
  ORV_Color3 MidpointColourAfterSubdividing() {
    ORV_Vertex* a = m_Left->m_Vertex[0];
    ORV_Vertex* b = m_Left->m_Vertex[1];
    m_Env.SubdivideElement(0, m_Left->m_Elements[0]);
    ORV_Vertex* m = m_Left->m_Surface->GetVertex((a->m_Position + b->m_Position) * 0.5f);
    EXPECT_NE(m, nullptr);
    return m ? Orv_UnpackColor(m->m_Color) : ORV_Color3(-1.0f, -1.0f, -1.0f);
  }

  ORV_SurfaceSampler* m_Previous = nullptr;
  RecordingSampler m_Sampler;
  ORV_Environment m_Env{nullptr};
  ORV_Instance* m_Instance = nullptr;
  ORV_Patch* m_Left = nullptr;
};

void ExpectNear(const ORV_Color3& got, const ORV_Color3& want) {
  EXPECT_NEAR(got.r, want.r, 0.01f);
  EXPECT_NEAR(got.g, want.g, 0.01f);
  EXPECT_NEAR(got.b, want.b, 0.01f);
}

}  // namespace

TEST_F(SurfaceSamplerTest, AMidpointTakesTheSampledReflectanceOfItsFace) {
  m_Sampler.m_Answers = m_Instance;
  ExpectNear(MidpointColourAfterSubdividing(), m_Sampler.m_Colour);

  // Every new vertex of the subdivision was asked for on face 0 of the
  // instance; the one between the first two corners at (0.5, 0.5, 0).
  ASSERT_EQ(m_Sampler.m_Asked.size(), 3u);
  bool sawFirstEdge = false;
  for (const RecordingSampler::Question& q : m_Sampler.m_Asked) {
    EXPECT_EQ(q.instance, m_Instance);
    EXPECT_EQ(q.face, 0);
    EXPECT_NEAR(q.bc.x + q.bc.y + q.bc.z, 1.0f, 1e-5f);
    if (std::abs(q.bc.x - 0.5f) < 1e-5f && std::abs(q.bc.y - 0.5f) < 1e-5f) sawFirstEdge = true;
  }
  EXPECT_TRUE(sawFirstEdge);
}

TEST_F(SurfaceSamplerTest, AMidpointTheSamplerDeclinesTakesTheMeanOfItsEnds) {
  m_Sampler.m_Answers = nullptr;
  ExpectNear(MidpointColourAfterSubdividing(), ORV_Color3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(m_Sampler.m_Asked.size(), 3u);
}

TEST_F(SurfaceSamplerTest, WithoutASamplerAMidpointTakesTheMeanOfItsEnds) {
  Orv_SetSurfaceSampler(nullptr);
  ExpectNear(MidpointColourAfterSubdividing(), ORV_Color3(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(m_Sampler.m_Asked.empty());
}
