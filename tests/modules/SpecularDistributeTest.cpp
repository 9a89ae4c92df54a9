// The specular part of a shot: which elements send rays, where the rays go,
// the energy they carry, several samples per element, and the hemicube
// worker handing its shot to the tracer only when specular transport applies.

#include <cmath>
#include <string>
#include <vector>

#include "foundation/Orv_Triangle.h"
#include "interface/ORV_RadProgressDlg.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "modules/Orv_DistributeSpecular.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "tests/modules/SpecularTestScene.h"
#include "tests/support/ExpectNear.h"
#include "tests/support/ProgressTestDoubles.h"

namespace {

using namespace orv_specular_test;

ORV_Vector3 Centre(const ORV_Vertex* const corners[3]) {
  return corners[0]->m_Position * ORV_CENTERBC.x + corners[1]->m_Position * ORV_CENTERBC.y +
         corners[2]->m_Position * ORV_CENTERBC.z;
}

class SpecularDistributeTest : public SpecularFixture {
 protected:
  void SetUp() override {
    SpecularFixture::SetUp();
    // The shooter: a triangle of area 1 at height 2 facing down, its centre
    // at y = 0 exactly.
    Node("Lamp", {Point3(-0.5f, -1, 2), Point3(-1.5f, 0, 2), Point3(-0.5f, 1, 2)}, nullptr);
    // A mirror of two elements of area 2 on the ground.
    Node("Mirror", Square(0, 2, -1, 1, 0, true), Material(ORV_SURFACE_SPECULARREFLECT));
    // Specular patches that must send nothing: one facing away from the
    // shooter, one seeing it exactly edge-on (the plane y = 0).
    Node("Away", Square(-3, -2, -1, 1, 0.5f, false), Material(ORV_SURFACE_SPECULARREFLECT));
    Node("EdgeOn", {Point3(2, 0, 1), Point3(3, 0, 1), Point3(2, 0, 3)}, Material(ORV_SURFACE_SPECULARREFLECT));
    // A diffuse plate and the ceiling that receives the reflected light.
    Node("Plate", Square(3, 4, -1, 1, 0, true), nullptr);
    Node("Ceiling", {Point3(-40, -40, 3), Point3(0, 40, 3), Point3(40, -40, 3)}, nullptr);
    Parse();
    m_Shooter = Instance("Lamp")->m_Patches[0];
    m_Shooter->m_State |= ORV_PATCH_DIRECTSOURCE;
    m_System.m_SourceEnergy = ORV_Color3(2, 4, 6);
    // Every element of every instance but the shooter and the ceiling gets
    // a factor; the mirror's second element gets exactly 0.
    for (ORV_Instance* instance : m_System.GetEnvironment()->m_Instances)
      for (ORV_Patch* p : instance->m_Patches)
        for (size_t k = 0; k < size_t(p->m_Elements.Count()); ++k) {
          const std::string name = instance->m_Name.GetText();
          float f = name == "Lamp" || name == "Ceiling" ? 0.0f : 0.1f;
          if (name == "Mirror" && p == instance->m_Patches[1]) f = 0.0f;
          m_Factors.push_back(f);
          if (name == "Mirror" && p == instance->m_Patches[0]) m_MirrorFactor = int(m_Factors.size()) - 1;
        }
  }

  void Distribute() { Orv_DistributeSpecular(&m_System, m_Shooter, m_Factors.data(), int32_t(m_Factors.size())); }
  const ORV_Element* MirrorElement() { return Instance("Mirror")->m_Patches[0]->m_Elements[0]; }

  ORV_Patch* m_Shooter = nullptr;
  std::vector<float> m_Factors;
  int m_MirrorFactor = -1;
};

TEST_F(SpecularDistributeTest, OnlyFacingSpecularElementsWithAFactorSendOneRayToTheirCentre) {
  m_System.m_SpecularLimit = 1;  // one query per ray
  Distribute();
  ASSERT_EQ(m_Tracer->m_Rays.size(), 1u);
  const ORV_Ray& ray = m_Tracer->m_Rays[0];
  const ORV_Vector3 origin = Centre(m_Shooter->m_Vertex);
  EXPECT_EQ(origin.y, 0.0f);
  EXPECT_TRUE(ExpectNear(ray.m_Origin, origin, 1e-6f));
  EXPECT_TRUE(ExpectNear(ray.m_Direction, (Centre(MirrorElement()->m_Vertex) - origin).Normalized(), 1e-6f));
}

TEST_F(SpecularDistributeTest, ARayCarriesTheReciprocalFactorCappedAtOne) {
  // Shooter area 1, mirror element area 2: the share is f / 2, at most 1.
  const struct {
    float factor;
    float share;
  } cases[] = {{0.1f, 0.05f}, {1.0f, 0.5f}, {10.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE("factor " + std::to_string(c.factor));
    for (ORV_Vertex* v : Instance("Ceiling")->m_Patches[0]->m_Vertex) v->m_Exitance = ORV_Color3(0, 0, 0);
    m_Factors[size_t(m_MirrorFactor)] = c.factor;
    Distribute();
    // A white mirror and no decay: the ceiling keeps a third at each corner.
    EXPECT_TRUE(ExpectNear(Light("Ceiling"), ORV_Color3(2, 4, 6) * (c.share * 0.3333f * 3.0f), 1e-5f));
  }
}

TEST_F(SpecularDistributeTest, SeveralSamplesAimAtRandomPointsOfTheElementAndShareTheEnergy) {
  Distribute();
  const ORV_Color3 single = Light("Ceiling");
  for (ORV_Vertex* v : Instance("Ceiling")->m_Patches[0]->m_Vertex) v->m_Exitance = ORV_Color3(0, 0, 0);

  m_System.m_SpecularSamples = 3;
  m_System.m_SpecularLimit = 1;
  Orv_SRand(ORV_RENDER_SEED);
  Distribute();
  ASSERT_EQ(m_Tracer->m_Rays.size(), 5u);  // two from the first run
  const std::vector<ORV_Ray> rays(m_Tracer->m_Rays.begin() + 2, m_Tracer->m_Rays.end());
  const ORV_Element* e = MirrorElement();
  for (const ORV_Ray& ray : rays) {
    // Where the ray meets the ground lies inside the element.
    const ORV_Vector3 p = ray.PointAt(-ray.m_Origin.z / ray.m_Direction.z);
    EXPECT_TRUE(Orv_ValidBaryCoords(
        Orv_BaryCoords(e->m_Vertex[0]->m_Position, e->m_Vertex[1]->m_Position, e->m_Vertex[2]->m_Position, p)));
  }
  EXPECT_NE(rays[0].m_Direction, rays[1].m_Direction);
  // The same seed gives the same rays.
  m_Tracer->m_Rays.clear();
  Orv_SRand(ORV_RENDER_SEED);
  Distribute();
  ASSERT_EQ(m_Tracer->m_Rays.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(m_Tracer->m_Rays[i].m_Direction, rays[i].m_Direction);

  // Three rays of a third each bring what the one ray brought.
  m_System.m_SpecularLimit = 5;
  Distribute();
  EXPECT_TRUE(ExpectNear(Light("Ceiling"), single, 1e-5f));

  m_Tracer->m_Rays.clear();
  m_System.m_SpecularSamples = 0;
  Distribute();
  EXPECT_TRUE(m_Tracer->m_Rays.empty());
}

TEST_F(SpecularDistributeTest, TheHemicubeHandsItsShotToTheTracerWhenSpecularTransportApplies) {
  ORV_ScriptedViewFactory views;
  ORV_ScopedProgressViewFactory scoped(&views);
  ORV_HemicubeDistribution hemicube;
  hemicube.SetResolution(100);
  ASSERT_TRUE(hemicube.Init(&m_System));
  ASSERT_TRUE(m_System.GetEnvironment()->m_Flags & ORV_CRITERIA_SPECULAR);
  ORV_RadProgressDlg* dialog = m_System.GetProgressDlg();
  dialog->StartProgress(&m_System);
  std::shared_ptr<ORV_ViewRecord> record = views.m_Records.back();
  std::string status;
  m_Tracer->m_BeforeQuery = [&] { status = record->Text(ORV_IDC_RAD_STATUS); };

  const struct {
    bool doSpecular, directOnly, directSource, sends;
  } cases[] = {
      {true, true, true, true}, {false, false, true, false}, {true, true, false, false}, {true, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.doSpecular) + std::to_string(c.directOnly) + std::to_string(c.directSource));
    m_Tracer->m_Rays.clear();
    m_System.m_DoSpecular = c.doSpecular;
    m_System.m_SpecularDirectOnly = c.directOnly;
    m_Shooter->m_State = c.directSource ? ORV_PATCH_DIRECTSOURCE : 0;
    hemicube.Distribute(m_Shooter);
    EXPECT_EQ(!m_Tracer->m_Rays.empty(), c.sends);
    if (c.sends) {
      EXPECT_EQ(status, "Distributing Specular Energy...");
    }
  }
  EXPECT_EQ(record->Text(ORV_IDC_RAD_STATUS), "Calculating Global Illumination Step...");
  dialog->EndProgress();
  hemicube.Close();
}

}  // namespace
