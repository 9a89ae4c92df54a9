// Caustic rays of the standard-light pass: from the light's position toward
// every specular patch it reaches, carrying the light's colour shared among
// the samples, and none without specular transport.

#include <memory>
#include <string>
#include <vector>

#include "MAXSystem/ORV_StandardLights.h"
#include "foundation/Orv_Triangle.h"
#include "host/ObjLightDesc.h"
#include "host/SampleShadeContext.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "tests/modules/SpecularTestScene.h"
#include "tests/support/ExpectNear.h"

namespace {

using namespace orv_specular_test;

// A light at lightPos (camera space, equal to world space here) that reaches
// every point with one colour.
class PointLightDesc : public ObjLightDesc {
 public:
  PointLightDesc(INode* node, const Point3& position) : ObjLightDesc(node) { lightPos = position; }
  bool Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                  float& diffuseCoef) override {
    dir = Normalize(lightPos - sc.P());
    dot_nl = DotProd(Normalize(normal), dir);
    diffuseCoef = dot_nl;
    color = m_Color;
    return true;
  }
  Color m_Color{1.0f, 2.0f, 3.0f};
};

class SpecularStandardLightTest : public SpecularFixture {
 protected:
  void SetUp() override {
    SpecularFixture::SetUp();
    m_System.m_HostFlag = true;
    // A grey mirror of two patches on the ground and a ceiling above it (a
    // default material: direct light never reaches its vertices).
    Node("Mirror", Square(-1, 1, -1, 1, 0, true), Material(ORV_SURFACE_SPECULARREFLECT, Color(0.5f, 0.5f, 0.5f)));
    Node("Ceiling", {Point3(-40, -40, 4), Point3(0, 40, 4), Point3(40, -40, 4)}, nullptr);
    INode* node = GetCOREInterface()->CreateObjectNode(new ORV_TestLight(Class_ID(0x1001, 0)), "Lamp");
    m_Light = std::make_unique<PointLightDesc>(node, Point3(-2.0f, 0.3f, 2.0f));
    m_Render.AddLight(m_Light.get());
    Parse();
  }
  void TearDown() override {
    SpecularFixture::TearDown();
    m_Light.reset();
  }

  void Run() { Orv_AddStandardLights(&m_System, &m_Render); }

  // The rays that start at the light.
  std::vector<ORV_Ray> FromLight() {
    std::vector<ORV_Ray> rays;
    for (const ORV_Ray& r : m_Tracer->m_Rays)
      if (r.m_Origin == ORV_Vector3(-2.0f, 0.3f, 2.0f)) rays.push_back(r);
    return rays;
  }

  SampleShadeContext m_Render;
  std::unique_ptr<PointLightDesc> m_Light;
};

TEST_F(SpecularStandardLightTest, OneRayFromTheLightToTheCentreOfEachSpecularPatch) {
  Run();
  const std::vector<ORV_Ray> rays = FromLight();
  ASSERT_EQ(rays.size(), 2u);              // the ceiling is not specular
  EXPECT_EQ(m_Tracer->m_Rays.size(), 4u);  // each reflected once
  const ORV_Instance* mirror = Instance("Mirror");
  for (int i = 0; i < 2; ++i) {
    const ORV_Vertex* const* c = mirror->m_Patches[i]->m_Vertex;
    const ORV_Vector3 centre =
        c[0]->m_Position * ORV_CENTERBC.x + c[1]->m_Position * ORV_CENTERBC.y + c[2]->m_Position * ORV_CENTERBC.z;
    EXPECT_TRUE(ExpectNear(rays[size_t(i)].m_Direction, (centre - ORV_Vector3(-2.0f, 0.3f, 2.0f)).Normalized(), 1e-6f));
  }
  // Each ray brings the light's colour times the mirror's reflectance to
  // the ceiling, a third at each of its corners.
  EXPECT_TRUE(ExpectNear(Light("Ceiling"), ORV_Color3(1, 2, 3) * 0.5f * 0.9999f * 2.0f, 1e-5f));
}

TEST_F(SpecularStandardLightTest, SeveralSamplesShareTheLightAtRandomPointsOfThePatch) {
  m_System.m_SpecularSamples = 4;
  Orv_SRand(ORV_RENDER_SEED);
  Run();
  const std::vector<ORV_Ray> rays = FromLight();
  ASSERT_EQ(rays.size(), 8u);
  for (const ORV_Ray& ray : rays) {
    const ORV_Vector3 p = ray.PointAt(-ray.m_Origin.z / ray.m_Direction.z);
    EXPECT_LE(std::abs(p.x), 1.0f + 1e-5f);
    EXPECT_LE(std::abs(p.y), 1.0f + 1e-5f);
  }
  EXPECT_TRUE(ExpectNear(Light("Ceiling"), ORV_Color3(1, 2, 3) * 0.5f * 0.9999f * 2.0f, 1e-5f));
}

TEST_F(SpecularStandardLightTest, NoCausticsWithoutSpecularTransportOrBeyondTheFirstBounceAtLimitOne) {
  m_System.m_DoSpecular = false;
  Run();
  EXPECT_TRUE(m_Tracer->m_Rays.empty());
  EXPECT_EQ(Light("Ceiling"), ORV_Color3(0, 0, 0));

  m_System.m_DoSpecular = true;
  m_System.m_SpecularLimit = 1;
  Run();
  EXPECT_EQ(m_Tracer->m_Rays.size(), 2u);
  EXPECT_EQ(Light("Ceiling"), ORV_Color3(0, 0, 0));
}

}  // namespace
