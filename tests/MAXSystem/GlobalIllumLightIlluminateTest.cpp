// The global illumination light at render time: its render-begin and
// render-end hooks and its descriptor's update drive the system's render
// cycle, and Illuminate hands the solver's radiance (through
// ORV_System::FindRadiance) to the renderer as diffuse light along the normal.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MAXSystem/ORV_GlobalIllumDesc.h"
#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_MAXInterface.h"
#include "foundation/Orv_HostValues.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/RendContext.h"
#include "host/RenderGlobalContext.h"
#include "host/SampleShadeContext.h"
#include "modules/ORV_SolverContext.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_RecordingHost.h"
#include "tests/support/ORV_SceneTestHelpers.h"
#include "tests/support/ORV_TestModules.h"

namespace {

// A test solver that keeps the last query it answered.
class ContextSolver : public ORV_TestSolver {
 public:
  ContextSolver() : ORV_TestSolver("Context Solver", ORV_Color3(0.2f, 0.4f, 0.8f)) {}
  ORV_Color3 GetRadiance(const ORV_SolverContext& context) override {
    // The query is copied because the caller may reuse its context for the next shading point; the
    // base class then gives the answer as usual.
    m_Last = context;
    return ORV_TestSolver::GetRadiance(context);
  }
  ORV_SolverContext m_Last;
};

class MtlEditorContext : public SampleShadeContext {
 public:
  // The one difference from the ordinary sample context, so a refusal can be traced to the
  // material editor.
  bool InMtlEditor() override { return true; }
};

// Output sentinels that tell whether Illuminate wrote them.
struct Outputs {
  // Seven differs from the solver's colour, from black and from the 1.0 a lit point receives, so a
  // write by Illuminate shows up.
  Color color{7, 7, 7};
  Point3 dir{7, 7, 7};
  float dotNL = 7.0f;
  float diffuseCoef = 7.0f;
  // Exact comparison of floats is right here, because untouched values have been through no
  // arithmetic.
  bool Untouched() const {
    return color == Color(7, 7, 7) && dir == Point3(7, 7, 7) && dotNL == 7.0f && diffuseCoef == 7.0f;
  }
};

class GlobalIllumIlluminateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_Host = new ORV_RecordingHost;
    m_System.SetHostInterface(m_Host);
    m_System.RegisterModule(&m_Solver);
    m_System.SetEnableOrvane(true, false);
    m_Light = new ORV_GlobalIllumLight(&m_System);
    m_LightNode = GetCOREInterface()->CreateObjectNode(m_Light, "Global Illum");
    m_Box = Orv_TestTriangleNode("Box01", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});

    // Camera space: the camera sits at (0, 0, 10) looking down -Z.
    Matrix3 camToWorld;
    // With this offset the camera-space point (1, 2, -10) set below lies at (1, 2, 0) in world
    // space, which is the position the solver query must carry.
    camToWorld.SetTrans(Point3(0, 0, 10));
    m_SC.SetCameraToWorld(camToWorld);
    m_SC.node = m_Box;
    // Has to equal the time given to BeginFrame, since a context from another frame gets black.
    m_SC.time = 320;
    m_SC.face = 2;
    m_SC.bary = Point3(0.2f, 0.3f, 0.5f);
    m_SC.p = Point3(1, 2, -10);
    m_SC.normal = Point3(0, 0, 1);
    m_SC.view = Point3(0, 0, -1);
  }
  // The descriptor goes first because its destruction ends the render on m_System. Reset then
  // deletes the nodes and the light while m_System, which the light points to, still exists.
  void TearDown() override {
    m_Desc.reset();
    GetCOREInterface()->Reset();
  }
  // The new descriptor is built before reset destroys the old one, so the old one's end of render
  // comes last. A caller that replaces a descriptor must therefore call Update again before it
  // illuminates.
  void MakeDesc() { m_Desc.reset(static_cast<ORV_GlobalIllumDesc*>(m_Light->CreateLightDesc(m_LightNode))); }
  // Render begin on the light and the descriptor's update for t.
  void BeginFrame(TimeValue t) {
    // The descriptor is made in the middle of this sequence and reads the system switch at that
    // moment, so a test has to set the switch before it calls BeginFrame.
    m_Light->RenderBegin(t, 0);
    MakeDesc();
    m_Desc->Update(t, m_RendContext, nullptr, true, true);
  }
  bool Illuminate(ShadeContext& sc, Outputs& out) {
    return m_Desc->Illuminate(sc, sc.Normal(), out.color, out.dir, out.dotNL, out.diffuseCoef);
  }

  ORV_System m_System;
  ORV_RecordingHost* m_Host = nullptr;  // owned by m_System
  ContextSolver m_Solver;
  ORV_GlobalIllumLight* m_Light = nullptr;  // held by its node
  INode* m_LightNode = nullptr;
  INode* m_Box = nullptr;
  RendContext m_RendContext;
  SampleShadeContext m_SC;
  std::unique_ptr<ORV_GlobalIllumDesc> m_Desc;
};

TEST_F(GlobalIllumIlluminateTest, RenderHooksForwardToTheSystem) {
  EXPECT_EQ(m_Light->RenderBegin(160, 0x40), 0);
  EXPECT_TRUE(m_System.IsSystemActive());
  // The record is compared whole and without clearing it first, so a host call added to SetUp
  // would fail this test too.
  EXPECT_EQ(m_Host->Calls(), (std::vector<std::string>{"RenderBegin 160", "ValidateEnvironment 160"}));
  EXPECT_EQ(m_Solver.Calls(), (std::vector<std::string>{"RenderBegin 160"}));
  EXPECT_EQ(m_Light->RenderEnd(160), 0);
  EXPECT_FALSE(m_System.IsSystemActive());
  EXPECT_EQ(m_Host->Count("RenderEnd 160"), 1);
  EXPECT_EQ(m_Solver.Calls().back(), "RenderEnd 160");
}

TEST_F(GlobalIllumIlluminateTest, UpdateBeginsTheRenderTheViewAndTheFrame) {
  MakeDesc();
  m_Host->ClearCalls();
  EXPECT_EQ(m_Desc->Update(320, m_RendContext, nullptr, true, true), 1);
  EXPECT_EQ(m_Desc->m_RenderTime, 320);
  // Update alone starts the whole cycle, without RenderBegin on the light: render, then view, then
  // frame. The environment is validated twice, once after the render begins and once just before
  // the frame does.
  EXPECT_EQ(m_Host->Calls(),
            (std::vector<std::string>{"RenderBegin 320", "ValidateEnvironment 320", "UpdateSystemView 1 1",
                                      "ValidateEnvironment 320", "FrameBegin 320"}));
  EXPECT_EQ(m_Host->m_LastRendContext, &m_RendContext);
  EXPECT_EQ(m_System.m_CurrentTime, 320);
  EXPECT_EQ(m_Desc->LightPosition(), ORV_GLOBALILLUMLIGHTPOS);

  // The descriptor's end closes the render cycle.
  m_Desc.reset();
  // The descriptor closes the render with time 0 and not with the 320 of its last update.
  EXPECT_EQ(m_Host->Calls().back(), "RenderEnd 0");
  EXPECT_FALSE(m_System.IsSystemActive());
}

TEST_F(GlobalIllumIlluminateTest, IlluminateHandsTheSolversRadianceAlongTheNormal) {
  BeginFrame(320);
  Outputs out;
  ASSERT_TRUE(Illuminate(m_SC, out));
  // The calculation is started by the first valid query and not by Update; the test with another
  // frame time shows zero solves after the same BeginFrame.
  EXPECT_EQ(m_Solver.m_Solves, 1);
  EXPECT_EQ(out.color, Color(0.2f, 0.4f, 0.8f));
  // Because the direction is the normal itself, the cosine and the diffuse coefficient are both 1
  // and the radiance reaches the renderer undiminished.
  EXPECT_EQ(out.dir, m_SC.normal);
  EXPECT_FLOAT_EQ(out.dotNL, 1.0f);
  EXPECT_FLOAT_EQ(out.diffuseCoef, 1.0f);
  EXPECT_TRUE(m_Desc->affectDiffuse);
  EXPECT_FALSE(m_Desc->affectSpecular);
  EXPECT_FALSE(m_Desc->ambientOnly);

  // The query: the node's name, the face, world-space geometry.
  const ORV_SolverContext& q = m_Solver.m_Last;
  EXPECT_EQ(q.m_Time, 320);
  EXPECT_STREQ(q.m_ObjectName.GetText(), "Box01");
  EXPECT_EQ(q.m_Face, 2);
  // The camera matrix is a pure translation: (1, 2, -10) moves by (0, 0, 10) to (1, 2, 0), while
  // the normal and view vectors stay as they were.
  EXPECT_EQ(q.m_Position, ORV_Vector3(1.0f, 2.0f, 0.0f));
  EXPECT_EQ(q.m_Normal, ORV_Vector3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(q.m_View, ORV_Vector3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(q.m_Barycentric, ORV_Vector3(0.2f, 0.3f, 0.5f));

  // Later queries only read the solution.
  ASSERT_TRUE(Illuminate(m_SC, out));
  EXPECT_EQ(m_Solver.m_Solves, 1);
}

TEST_F(GlobalIllumIlluminateTest, EachShadingPointQueriesItsOwnNode) {
  // A thread keeps its query from one point to the next: the name must
  // follow the node all the same.
  BeginFrame(320);
  // A copy of m_SC, so the node is the only thing that differs between the two points.
  SampleShadeContext other = m_SC;
  other.node = Orv_TestTriangleNode("Sphere01", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  Outputs out;
  // The order covers a change of node, a repeat and a change back. A name left over from the point
  // before would fail at the second or the fourth entry.
  const std::pair<SampleShadeContext*, const char*> points[] = {
      {&m_SC, "Box01"}, {&other, "Sphere01"}, {&other, "Sphere01"}, {&m_SC, "Box01"}};
  for (const auto& [sc, name] : points) {
    ASSERT_TRUE(Illuminate(*sc, out));
    EXPECT_STREQ(m_Solver.m_Last.m_ObjectName.GetText(), name);
  }
}

TEST_F(GlobalIllumIlluminateTest, WhileACalculationRunsNothingIsTouched) {
  BeginFrame(320);
  m_System.SetRunning(true);
  Outputs out;
  // Refusing here means returning false without writing the outputs, unlike the missing node case,
  // which writes black.
  EXPECT_FALSE(Illuminate(m_SC, out));
  EXPECT_TRUE(out.Untouched());
  EXPECT_EQ(m_Solver.m_Queries, 0);
  m_System.SetRunning(false);
  EXPECT_TRUE(Illuminate(m_SC, out));
}

TEST_F(GlobalIllumIlluminateTest, NoLightFromASystemSwitchedOffOrInTheMaterialEditor) {
  m_System.SetEnableOrvane(false, false);
  BeginFrame(320);
  Outputs out;
  EXPECT_FALSE(Illuminate(m_SC, out));
  EXPECT_TRUE(out.Untouched());
  // The switch is read when the descriptor is made.
  m_System.SetEnableOrvane(true, false);
  // Switching the system on does not help the existing descriptor, which was made while the system
  // was off.
  EXPECT_FALSE(Illuminate(m_SC, out));
  MakeDesc();
  m_Desc->Update(320, m_RendContext, nullptr, true, true);
  EXPECT_TRUE(Illuminate(m_SC, out));

  MtlEditorContext editor;
  editor.node = m_Box;
  editor.time = 320;
  Outputs inEditor;
  // The descriptor in use has just lit an ordinary point, so this refusal comes from the editor
  // context and not from the switch.
  EXPECT_FALSE(Illuminate(editor, inEditor));
  EXPECT_TRUE(inEditor.Untouched());
}

TEST_F(GlobalIllumIlluminateTest, NoNodeOrAnotherFrameGivesBlack) {
  BeginFrame(320);
  SampleShadeContext noNode = m_SC;
  noNode.node = nullptr;
  Outputs out;
  EXPECT_FALSE(Illuminate(noNode, out));
  // The result is false as for a system switched off, but the colour is overwritten with black.
  // The solver is not asked.
  EXPECT_EQ(out.color, Color(0, 0, 0));
  EXPECT_EQ(m_Solver.m_Queries, 0);

  SampleShadeContext otherFrame = m_SC;
  // The frame was begun for 320. A context at 480 is answered with black and must not set off a
  // calculation.
  otherFrame.time = 480;
  Outputs other;
  EXPECT_FALSE(Illuminate(otherFrame, other));
  EXPECT_EQ(other.color, Color(0, 0, 0));
  EXPECT_EQ(m_Solver.m_Solves, 0);
}

TEST_F(GlobalIllumIlluminateTest, DescriptorTakesTheLightsSwitchesAndTheSystemsExclusions) {
  m_System.m_GlobalExclude.Append(ORV_String("Box01"));
  // Set before MakeDesc, because the descriptor takes its switches from the light when it is
  // created.
  m_Light->SetAffectSpecular(0);
  MakeDesc();
  EXPECT_TRUE(m_Desc->affectDiffuse);
  EXPECT_FALSE(m_Desc->affectSpecular);
  EXPECT_FALSE(m_Desc->ambientOnly);
  ASSERT_EQ(m_Desc->GetExclList().Count(), 1);
  EXPECT_STREQ(m_Desc->GetExclList()[0], "Box01");
  Point3 normal(0, 0, 1);
  float atten = 0.0f, dist = 0.0f;
  EXPECT_EQ(m_Desc->IntersectRay(m_SC, Point3(), Point3(), atten, dist), 0);
  // The colour comes back as it went in, so no falloff is applied.
  EXPECT_EQ(m_Desc->AttenuateIllum(m_SC, Point3(), Color(0.5f, 0.5f, 0.5f), normal, 0.0f, atten, dist),
            Color(0.5f, 0.5f, 0.5f));

  // A node without a light leaves the defaults; nothing breaks.
  ORV_GlobalIllumDesc onGeometry(m_Box, &m_System);
  EXPECT_TRUE(onGeometry.affectDiffuse);
  EXPECT_TRUE(onGeometry.affectSpecular);
  ORV_GlobalIllumDesc onNothing(nullptr, &m_System);
  EXPECT_TRUE(onNothing.affectSpecular);
}

TEST(GlobalIllumIlluminateHost, TheHostInterfaceGetsTheShadingContextAndTheViewTransform) {
  GetCOREInterface()->Reset();
  ORV_System system;  // with the host's own implementation
  // This test stands outside the fixture because it needs the host interface the system creates
  // itself, not the recording one.
  auto* host = dynamic_cast<ORV_MAXInterface*>(system.GetHostInterface());
  ASSERT_NE(host, nullptr);
  system.SetEnableOrvane(true, false);
  auto* light = new ORV_GlobalIllumLight(&system);
  INode* node = GetCOREInterface()->CreateObjectNode(light, "Global Illum");
  INode* box = Orv_TestTriangleNode("Box01", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  {
    // The enclosing block destroys the descriptor before RenderEnd is called on the light, while
    // the system and the node still exist.
    std::unique_ptr<ORV_GlobalIllumDesc> desc(static_cast<ORV_GlobalIllumDesc*>(light->CreateLightDesc(node)));
    RendContext rc;
    light->RenderBegin(0, 0);
    desc->Update(0, rc, nullptr, true, true);
    EXPECT_EQ(host->m_IdentityTM, Orv_Matrix4ToMAXMatrix3(system.m_ViewMatrix));

    Matrix3 worldToCam;
    worldToCam.SetTrans(Point3(3, 4, 5));
    // A new view transform goes to two places: the host interface uses it as its identity
    // transform and the descriptor keeps it as worldToCam.
    EXPECT_EQ(desc->UpdateViewDepParams(worldToCam), 1);
    EXPECT_EQ(host->m_IdentityTM, worldToCam);
    EXPECT_EQ(desc->worldToCam, worldToCam);

    SampleShadeContext sc;
    sc.node = box;
    Color color;
    Point3 dir;
    float dot = 0.0f, coef = 0.0f;
    desc->Illuminate(sc, sc.Normal(), color, dir, dot, coef);
    EXPECT_EQ(host->m_RenderSC, &sc);

    // Rows that query a current solution cannot run the calculation: they
    // leave the recorded context alone.
    SampleShadeContext row;
    row.node = box;
    // Begin and end have to be paired. Between them the host keeps &sc; the same row queried after
    // the end is recorded, so the bracket makes the difference and not the context.
    system.BeginReadOnlyQueries();
    desc->Illuminate(row, row.Normal(), color, dir, dot, coef);
    system.EndReadOnlyQueries();
    EXPECT_EQ(host->m_RenderSC, &sc);
    desc->Illuminate(row, row.Normal(), color, dir, dot, coef);
    EXPECT_EQ(host->m_RenderSC, &row);
  }
  light->RenderEnd(0);
  // sc and row were locals of the block above and are gone by now, so a pointer kept past this
  // point would dangle.
  EXPECT_EQ(host->m_RenderSC, nullptr);  // forgotten when the render ends
  // Deletes the light while the local system it points to is still alive.
  GetCOREInterface()->Reset();
}

}  // namespace
