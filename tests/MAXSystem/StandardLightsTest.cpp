// The standard-light pass: Lambert weighting, the lights and settings that
// add nothing, direct light at vertices, and gradient refinement that ends
// with the energy of one evaluation on the refined mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "MAXSystem/ORV_StandardLights.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "host/ObjLightDesc.h"
#include "host/SampleShadeContext.h"
#include "host/StdMat.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_ParserTestScenes.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

// A directional light from m_ToLight (camera space, which the tests keep
// equal to world space) of one colour, reaching the points m_Reaches accepts.
class ORV_TestLightDesc : public ObjLightDesc {
 public:
  // Gives the light an ordinary position. The pass recognises a global illumination light by a
  // special position too, as a case further down shows, so the default must differ from that.
  explicit ORV_TestLightDesc(INode* node) : ObjLightDesc(node) { lightPos = Point3(0, 0, 100); }
  // Reports the plain cosine between normal and light direction, without clamping: 1 for a facing
  // surface, 0.5 at sixty degrees, -1 from behind. It returns true even when negative, so the pass
  // itself has to drop light from behind. The direction is used as given and must have unit
  // length.
  bool Illuminate(ShadeContext& sc, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                  float& diffuseCoef) override {
    // Without a function set, the light reaches every point. A refusal returns before the outputs
    // are written, so the caller must not read them.
    if (m_Reaches && !m_Reaches(sc.P())) return false;
    dir = m_ToLight;
    dot_nl = DotProd(Normalize(normal), dir);
    diffuseCoef = dot_nl;
    color = m_Color;
    return true;
  }
  Point3 m_ToLight{0, 0, 1};
  Color m_Color{1.0f, 2.0f, 3.0f};
  std::function<bool(const Point3&)> m_Reaches;
};

// Gives each test its own system and render context. A test adds triangles and lights, calls Parse
// to turn the scene into an environment, runs the pass and reads patches or vertices.
class StandardLightsTest : public ::testing::Test {
 public:
  void SetUp() override {
    GetCOREInterface()->Reset();
    // The pass adds nothing while this flag is off, so it is on for each test and one case
    // switches it off on purpose.
    m_System.m_HostFlag = true;
    m_System.m_SolutionTime = 0;
  }
  void TearDown() override {
    // Takes things down in order of dependence: the environment, then the references it was parsed
    // from, then the light descriptors, and last the nodes that these point to.
    m_System.GetEnvironment()->DeleteEnvironment();
    m_Refs.reset();
    m_Lights.clear();
    GetCOREInterface()->Reset();
  }

  // A light node (of class cid) with a test descriptor listed by the render context.
  ORV_TestLightDesc* AddLight(const char* name, Class_ID cid = Class_ID(0x1001, 0)) {
    INode* node = GetCOREInterface()->CreateObjectNode(new ORV_TestLight(cid), name);
    // The fixture owns the descriptors and the render context gets plain pointers. Holding them
    // through unique_ptr keeps those addresses valid when the vector grows.
    m_Lights.push_back(std::make_unique<ORV_TestLightDesc>(node));
    m_Render.AddLight(m_Lights.back().get());
    return m_Lights.back().get();
  }

  void Parse() {
    // Gathers the scene afresh on each call, so nodes must be added beforehand. The references are
    // kept in a member because they have to outlive this method. A failed assertion here ends just
    // this method, not the calling test.
    m_Refs = std::make_unique<ORV_TestReferences>(0);
    ASSERT_TRUE(ORV_EnvironmentParser(&m_System, &m_Refs->m_Refs).ParseEnvironment(0));
  }

  const ORV_Instance* Instance(const char* name) { return m_System.GetEnvironment()->GetInstanceByName(name); }
  ORV_Color3 Unshot(const char* name, int f = 0) { return Instance(name)->m_Patches[f]->m_Unshot; }

  ORV_System m_System;
  SampleShadeContext m_Render;
  std::vector<std::unique_ptr<ORV_TestLightDesc>> m_Lights;
  std::unique_ptr<ORV_TestReferences> m_Refs;
};

TEST_F(StandardLightsTest, PatchTiltedSixtyDegreesGetsHalfTheLight) {
  // The tilted triangle has edges (1,0,0) and (0, 0.5, 0.866), so its normal is (0, -0.866, 0.5).
  // Against light from (0,0,1) the cosine is 0.5, while both triangles have the same area.
  const float c60 = 0.5f, s60 = std::sqrt(3.0f) / 2.0f;
  Orv_TestTriangleNode("Facing", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  Orv_TestTriangleNode("Tilted", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, c60, s60)});
  AddLight("Lamp");
  Parse();
  Orv_AddStandardLights(&m_System, &m_Render);
  const ORV_Color3 facing = Unshot("Facing"), tilted = Unshot("Tilted");
  // Wire-colour grey 128/255 reflects a third at each of three corners.
  const float rho = 128.0f / 255.0f;
  // With light (1,2,3) this gives about 0.502 in red and 1.506 in blue. The tilted patch is
  // compared with the measured facing patch, which cancels the reflectance and allows a tighter
  // tolerance.
  EXPECT_NEAR(facing.r, 1.0f * rho * 0.9999f, 1e-4f);
  EXPECT_NEAR(facing.b, 3.0f * rho * 0.9999f, 1e-4f);
  EXPECT_NEAR(tilted.r, 0.5f * facing.r, 1e-5f);
  EXPECT_NEAR(tilted.g, 0.5f * facing.g, 1e-5f);
  EXPECT_NEAR(tilted.b, 0.5f * facing.b, 1e-5f);
}

TEST_F(StandardLightsTest, LightsAndSettingsThatAddNothing) {
  Orv_TestTriangleNode("Floor", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  struct Case {
    const char* what;
    std::function<void(StandardLightsTest&)> setup;
  };
  // Each entry changes one thing that should keep the floor dark. The loop puts the defaults back
  // before each setup, so the cases do not depend on their order.
  const std::vector<Case> cases = {
      {"global illumination light's position",
       [](StandardLightsTest& t) { t.AddLight("GI")->lightPos = Point3(999999, -999999, 999999); }},
      {"global illumination light's class",
       [](StandardLightsTest& t) { t.AddLight("GI", ORV_GLOBALILLUMLIGHTCLASSID); }},
      {"light excluded by name",
       [](StandardLightsTest& t) {
         t.AddLight("Lamp");
         t.m_System.m_GlobalExclude.Append(ORV_String("Lamp"));
       }},
      {"include list without the light",
       [](StandardLightsTest& t) {
         t.AddLight("Lamp");
         // Naming Floor makes this a list with an entry, so the lamp is refused for being absent
         // from it and not because the list is empty.
         t.m_System.m_GlobalExclude.m_Include = true;
         t.m_System.m_GlobalExclude.Append(ORV_String("Floor"));
       }},
      {"indirect distribution only",
       [](StandardLightsTest& t) {
         t.AddLight("Lamp");
         t.m_System.m_Distribution = 2;
       }},
      {"no standard light switched on",
       [](StandardLightsTest& t) {
         t.AddLight("Lamp");
         t.m_System.m_HostFlag = false;
       }},
      {"light facing away", [](StandardLightsTest& t) { t.AddLight("Lamp")->m_ToLight = Point3(0, 0, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list and its count are reset together, since they describe the same lights. Earlier
    // descriptors stay alive in m_Lights but are no longer seen by the pass.
    m_Render.lights.clear();
    m_Render.nLights = 0;
    m_System.m_GlobalExclude.Clear();
    m_System.m_GlobalExclude.m_Include = false;
    m_System.m_Distribution = 3;
    m_System.m_HostFlag = true;
    c.setup(*this);
    // Parsing again after the setup gives the floor a new patch, so light from an earlier case
    // cannot reach the check.
    Parse();
    Orv_AddStandardLights(&m_System, &m_Render);
    EXPECT_EQ(Unshot("Floor"), ORV_Color3(0, 0, 0));
  }
  // Without a render shading context nothing happens either.
  m_Render.lights.clear();
  m_Render.nLights = 0;
  AddLight("Lamp");
  Parse();
  Orv_AddStandardLights(&m_System, nullptr);
  EXPECT_EQ(Unshot("Floor"), ORV_Color3(0, 0, 0));
  // The counter-check: the same scene and light with a context do give light. Without it, a floor
  // that could not be lit at all would pass every case above.
  Orv_AddStandardLights(&m_System, &m_Render);
  EXPECT_GT(Unshot("Floor").r, 0.0f);
}

TEST_F(StandardLightsTest, AConeThatMissesLeavesThePatchAsItWas) {
  Orv_TestTriangleNode("Lit", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  Orv_TestTriangleNode("Missed", {Point3(10, 0, 0), Point3(11, 0, 0), Point3(10, 1, 0)});
  // The cut at x = 5 falls between the triangles: Lit spans 0 to 1 and Missed spans 10 to 11.
  AddLight("Spot")->m_Reaches = [](const Point3& p) { return p.x < 5.0f; };
  Parse();
  // Three different nonzero values show that the pass neither clears nor scales a patch the light
  // does not reach; starting from black would hide both.
  m_System.GetEnvironment()->GetInstanceByName("Missed")->m_Patches[0]->m_Unshot = ORV_Color3(0.25f, 0.5f, 0.75f);
  Orv_AddStandardLights(&m_System, &m_Render);
  EXPECT_EQ(Unshot("Missed"), ORV_Color3(0.25f, 0.5f, 0.75f));
  EXPECT_GT(Unshot("Lit").g, 0.0f);
}

TEST_F(StandardLightsTest, OnlySurfacesThatKeepDirectLightLightTheirVertices) {
  Orv_TestTriangleNode("Keeps", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  Orv_TestTriangleNode("Plain", {Point3(5, 0, 0), Point3(6, 0, 0), Point3(5, 1, 0)});
  AddLight("Lamp");
  Parse();
  const ORV_Instance* keeps = Instance("Keeps");
  // The flag is set after parsing because the surface does not exist before, and ahead of the
  // pass, which reads it.
  keeps->m_Surfaces[0]->m_Flags |= ORV_SURFACE_STOREDIRECT;
  Orv_AddStandardLights(&m_System, &m_Render);
  // Vertices hold the light as it arrives, here (1,2,3) times a cosine of 1. The patch's unshot
  // light is also multiplied by the reflectance.
  for (const ORV_Vertex* v : keeps->m_Surfaces[0]->m_Vertices) EXPECT_EQ(v->m_Exitance, ORV_Color3(1, 2, 3));
  for (const ORV_Vertex* v : Instance("Plain")->m_Surfaces[0]->m_Vertices)
    EXPECT_EQ(v->m_Exitance, ORV_Color3(0, 0, 0));
  // Surfaces without the flag still feed the calculation; it decides just about storing light at
  // vertices.
  EXPECT_GT(Unshot("Plain").r, 0.0f);
}

// For vertex colours every surface's vertices take the direct light, and
// the calculation's energy, the mesh and the caustics stay as they were.
TEST_F(StandardLightsTest, TheVertexPassLightsEveryVertexAndAddsNoEnergy) {
  Orv_TestTriangleNode("Plain", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  Orv_TestTriangleNode("Missed", {Point3(10, 0, 0), Point3(11, 0, 0), Point3(10, 1, 0)});
  AddLight("Lamp")->m_Reaches = [](const Point3& p) { return p.x < 5.0f; };
  // Both meshing switches are on so that refinement would be allowed. The unchanged element count
  // then shows that the vertex pass leaves the mesh alone by itself.
  m_System.m_DoMeshing = true;
  m_System.m_DoAdaptiveMeshing = true;
  Parse();
  const int elements = m_System.GetEnvironment()->NumElements();
  Orv_AddStandardLightsAtVertices(&m_System, &m_Render);
  for (const ORV_Vertex* v : Instance("Plain")->m_Surfaces[0]->m_Vertices)
    EXPECT_EQ(v->m_Exitance, ORV_Color3(1, 2, 3));
  for (const ORV_Vertex* v : Instance("Missed")->m_Surfaces[0]->m_Vertices)
    EXPECT_EQ(v->m_Exitance, ORV_Color3(0, 0, 0));
  EXPECT_EQ(Unshot("Plain"), ORV_Color3(0, 0, 0));
  EXPECT_EQ(m_System.GetEnvironment()->NumElements(), elements);
}

TEST_F(StandardLightsTest, SharpShadowEdgeRefinesAndEndsAsOneEvaluationOfTheFinerMesh) {
  TriObject* tri = CreateNewTriObject();
  Orv_TestGridMesh(tri->mesh, 1, 1);
  for (Point3& p : tri->mesh.verts) p = p * 16.0f;
  // The corners were changed directly, so geometry cached from their old positions has to be
  // discarded.
  tri->mesh.InvalidateGeomCache();
  GetCOREInterface()->CreateObjectNode(tri, "Floor");
  // Light stops abruptly at x = 5, inside the floor. Elements across that line have a steep
  // gradient however often they are split, so the minimum area has to end the refinement there.
  AddLight("Lamp")->m_Reaches = [](const Point3& p) { return p.x < 5.0f; };
  m_System.m_DoMeshing = true;
  m_System.m_DoAdaptiveMeshing = true;
  m_System.m_AdaptiveTolerance = 0.1f;
  m_System.m_MinSurfaceArea = 4.0f;
  Parse();
  ORV_Environment* env = m_System.GetEnvironment();
  // The second half of the test clears this criterion to stop refinement, which proves something
  // just if it was set to begin with.
  ASSERT_TRUE(env->m_Flags & ORV_CRITERIA_MAXGRADIENT);
  ORV_Surface* s = env->m_Instances[0]->m_Surfaces[0];
  s->m_Flags |= ORV_SURFACE_STOREDIRECT;
  Orv_AddStandardLights(&m_System, &m_Render);
  EXPECT_GT(env->NumElements(), 2);
  // No element across the edge is left steep unless it reached the minimum area.
  for (const ORV_Patch* p : env->m_Instances[0]->m_Patches)
    for (const ORV_Element* e : p->m_Elements) EXPECT_TRUE(e->GetGradient() <= 0.1f || e->m_Area <= 4.0f) << e->m_Area;

  // The refined result is recorded and then zeroed, because the pass adds to what is already
  // there. Running it once more on the finished mesh gives the reference: light left over from
  // coarser rounds would make the recorded values larger.
  std::vector<ORV_Color3> unshot, exitance;
  for (ORV_Patch* p : env->m_Instances[0]->m_Patches) {
    unshot.push_back(p->m_Unshot);
    p->m_Unshot = ORV_Color3(0, 0, 0);
  }
  for (ORV_Vertex* v : s->m_Vertices) {
    exitance.push_back(v->m_Exitance);
    v->m_Exitance = ORV_Color3(0, 0, 0);
  }
  const int elements = env->NumElements();
  // Clears one bit and keeps the other flags. The cast is there because the complement is computed
  // as an int.
  env->m_Flags &= uint8_t(~ORV_CRITERIA_MAXGRADIENT);
  Orv_AddStandardLights(&m_System, &m_Render);
  // An unchanged mesh is what allows the values to be compared index by index below.
  EXPECT_EQ(env->NumElements(), elements);
  for (size_t i = 0; i < unshot.size(); ++i) {
    EXPECT_NEAR(env->m_Instances[0]->m_Patches[int(i)]->m_Unshot.r, unshot[i].r, 1e-4f);
    EXPECT_NEAR(env->m_Instances[0]->m_Patches[int(i)]->m_Unshot.b, unshot[i].b, 1e-4f);
  }
  for (int i = 0; i < s->m_Vertices.Count(); ++i) {
    EXPECT_NEAR(s->m_Vertices[i]->m_Exitance.g, exitance[size_t(i)].g, 1e-5f);
  }
}

}  // namespace
