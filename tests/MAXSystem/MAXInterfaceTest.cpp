// The host interface over the stand-in host: validation of an environment
// against the scene, the global illumination light's node, the render-cycle
// state, the preview view and the simple forwarding operations.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/ORV_MAXLight.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "host/CornellBox.h"
#include "host/GenLight.h"
#include "host/ObjLightDesc.h"
#include "host/RendContext.h"
#include "host/SampleShadeContext.h"
#include "host/TransformTracks.h"
#include "host/TriObject.h"
#include "interface/ORV_ProgressDlg.h"
#include "platform/Orv_MessageBox.h"
#include "tests/MAXSystem/ORV_MAXTestScene.h"
#include "tests/support/ProgressTestDoubles.h"

namespace {

// Each test gets its own m_System, while the host behind GetCOREInterface() is shared by the whole
// program. Tests build nodes through Ip(), drive m_Host through a render cycle or a validation,
// and then read the public members that the calls left behind. m_Host belongs to m_System and is
// only borrowed here.
class MAXInterfaceTest : public ::testing::Test {
 protected:
  // The shared host is reset first so that nodes from another test cannot change the counts. The
  // cast reaches the concrete class, whose members the tests read; if it gives null, the fatal
  // assertion keeps the test body from running.
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_Host = dynamic_cast<ORV_MAXInterface*>(m_System.GetHostInterface());
    ASSERT_NE(m_Host, nullptr);
  }
  // The environment goes while the scene it was built from still exists, and only then is the host
  // emptied. m_System itself dies later, with the fixture.
  void TearDown() override {
    m_System.GetEnvironment()->DeleteEnvironment();
    GetCOREInterface()->Reset();
  }
  Interface* Ip() { return GetCOREInterface(); }
  // The six corners are two triangles that share a diagonal and fill the square from (x, 0) to (x
  // + 1, 1) at z = 0. Both wind counterclockwise seen from above, so they face +z. Offsets such as
  // 5 and 10 keep several of these squares apart.
  INode* Tri(const char* name, float x = 0.0f) {
    return Orv_TestTriangleNode(name, {Point3(x, 0, 0), Point3(x + 1, 0, 0), Point3(x, 1, 0), Point3(x + 1, 0, 0),
                                       Point3(x + 1, 1, 0), Point3(x, 1, 0)});
  }
  // Builds the environment from a frame's references, as a render does.
  bool Prepare() {
    // Closes a cycle that an earlier Prepare in the same test left open, which lets a test call
    // this repeatedly. On success the new cycle stays open, so the test ends it with RenderEnd or
    // by preparing again.
    m_Host->RenderEnd(0);
    if (!m_Host->RenderBegin(0)) return false;
    m_Host->FrameBegin(0, nullptr, nullptr);
    return m_Host->PrepareEnvironment();
  }
  // The cast is unchecked, so pass only nodes whose object is a TriObject, such as those from Tri.
  // The result is the scene's own mesh, not a copy: an edit through it is what the next validation
  // sees.
  static Mesh& MeshOf(INode* node) { return static_cast<TriObject*>(node->GetObjectRef())->mesh; }

  ORV_System m_System;
  ORV_MAXInterface* m_Host = nullptr;
};

TEST_F(MAXInterfaceTest, TheSystemMakesItsOwnImplementation) {
  EXPECT_EQ(m_Host->GetSystem(), &m_System);
  EXPECT_EQ(m_Host->m_RenderSC, nullptr);
  // Both ends at -999999 mark the interval as unset. RenderEnd puts the start back to this value,
  // as the render-cycle test checks.
  EXPECT_EQ(m_Host->m_Validity.Start(), -999999);
  EXPECT_EQ(m_Host->m_Validity.End(), -999999);
  EXPECT_EQ(m_Host->m_ObjectRefs.Count(), 0);
}

TEST_F(MAXInterfaceTest, ValidationCountsNodesFacesAndCorners) {
  INode* a = Tri("A");
  INode* b = Tri("B", 5.0f);
  Tri("C", 10.0f);
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_REBUILD);  // no environment yet

  Orv_TestEnvironmentFromScene(m_System);
  ORV_Environment* env = m_System.GetEnvironment();
  ASSERT_EQ(env->m_Instances.Count(), 3);
  // Nothing has changed since the build, so the result is valid; the time asked about, 320, is
  // also recorded in the environment.
  EXPECT_EQ(m_Host->ValidateEnvironment(320), ORV_ENV_VALID);
  EXPECT_EQ(env->m_Time, 320);
  EXPECT_EQ(env->m_ValidState, ORV_ENV_VALID);

  // A moved vertex of B: an update with the geometry check, nothing without.
  MeshOf(b).verts[1].z += 0.001f;
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_UPDATE);
  EXPECT_EQ(env->m_ValidState, ORV_ENV_UPDATE);
  // Instances follow the order of creation here: 0 is A and 1 is B. Only the instance whose
  // geometry moved is marked, and the state is tested as a bit mask.
  EXPECT_EQ(env->m_Instances[0]->m_State, 0);
  EXPECT_EQ(env->m_Instances[1]->m_State & ORV_INSTANCE_CHANGED, ORV_INSTANCE_CHANGED);
  m_System.m_ValidateGeometry = false;
  // The vertex is still displaced, but with the geometry check off only differences such as face
  // counts are noticed, and B has kept its two faces.
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_VALID);
  EXPECT_EQ(env->m_Instances[1]->m_State, 0);  // cleared by the new validation
  m_System.m_ValidateGeometry = true;

  // A moved node moves every corner.
  MeshOf(b).verts[1].z -= 0.001f;
  // The z value started at 0, so adding and then subtracting the same 0.001f gives exactly 0 again
  // and the corners match without a rebuild.
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_VALID);
  Matrix3 moved;
  moved.SetTrans(Point3(0, 0, 1));
  // The mesh is untouched and only the node's transform changes, so the update shows that corners
  // are compared after the transform is applied.
  a->SetNodeTM(0, moved);
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_UPDATE);
  a->SetNodeTM(0, Matrix3());

  // Another face count is an update whatever the geometry setting.
  m_System.m_ValidateGeometry = false;
  // A goes from two faces to three while the number of nodes stays at three, which separates this
  // case from the rebuilds below.
  Orv_TestAddTriangle(MeshOf(a), Point3(0, 0, 0), Point3(0, 0, 1), Point3(1, 0, 1));
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_UPDATE);
  EXPECT_NE(env->m_Instances[0]->m_State & ORV_INSTANCE_CHANGED, 0);

  // A deleted object, and a renamed one, need a rebuild.
  Orv_TestEnvironmentFromScene(m_System);
  b->SetName("Renamed");
  // The scene still holds three nodes with the same geometry. The rename alone forces the rebuild,
  // because instances are matched to nodes by name.
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_REBUILD);
  Orv_TestEnvironmentFromScene(m_System);
  Ip()->DeleteNode(b);
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_REBUILD);
  // env was fetched before the two rebuilds above, so this read relies on the system refilling one
  // environment object rather than replacing it.
  EXPECT_EQ(env->m_ValidState, ORV_ENV_REBUILD);
}

TEST_F(MAXInterfaceTest, ValidationOfTheCornellBox) {
  const CornellBoxNodes box = BuildCornellBox(Ip());
  Orv_TestEnvironmentFromScene(m_System);
  ORV_Environment* env = m_System.GetEnvironment();
  ASSERT_GE(env->m_Instances.Count(), 7);
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_VALID);

  Mesh* mesh = nullptr;
  if (auto* tri = dynamic_cast<TriObject*>(box.tallBlock->GetObjectRef())) mesh = &tri->mesh;
  ASSERT_NE(mesh, nullptr);
  mesh->verts[0].x += 1.0f;
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_UPDATE);
  // Looked up by name because the block's position in the instance table is not fixed by this
  // test.
  ORV_Instance* tall = env->GetInstanceByName(box.tallBlock->GetName());
  ASSERT_NE(tall, nullptr);
  EXPECT_NE(tall->m_State & ORV_INSTANCE_CHANGED, 0);
  mesh->verts[0].x -= 1.0f;
  // An update result does not stick: each validation compares the scene with the stored
  // environment afresh, so undoing the edit is enough.
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_VALID);

  Ip()->DeleteNode(box.shortBlock);
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_REBUILD);
}

TEST_F(MAXInterfaceTest, ValidationShowsItsProgressAndAsksOnCancel) {
  Tri("A");
  Tri("B", 5.0f);
  Orv_TestEnvironmentFromScene(m_System);
  Ip()->SetFrameRate(30);

  ORV_ScriptedViewFactory views;
  ORV_ScopedProgressViewFactory installed(&views);
  // At 30 frames per second a frame is 4800 / 30 = 160 ticks. Time 647 is seven ticks into frame
  // 4, and the title must show the whole frame number, 4.
  const uint8_t uncancelled = m_Host->ValidateEnvironment(4 * 160 + 7);
  EXPECT_EQ(uncancelled, ORV_ENV_VALID);
  ASSERT_EQ(views.m_Records.size(), 1u);
  EXPECT_EQ(views.Last().Text(ORV_IDC_PROGRESS_TITLE1), "Validating Environmnent:");
  EXPECT_EQ(views.Last().Text(ORV_IDC_PROGRESS_TITLE2), "Frame: 4");
  EXPECT_EQ(views.Last().m_Closes, 1);

  struct Case {
    int answer;
    uint8_t state;
  };
  // The scene is unchanged in both cases, so the differing results come from the answer alone: yes
  // accepts the environment as valid, no demands a rebuild.
  for (const Case c : {Case{ORV_IDYES, ORV_ENV_VALID}, Case{ORV_IDNO, ORV_ENV_REBUILD}}) {
    SCOPED_TRACE(c.answer);
    // The user presses Cancel while the host processes its messages.
    Ip()->SetMessagePump([&views] {
      // The pump may run when no progress view is open, so it checks before pressing Cancel.
      // Last() is the view of the current pass, since each validation adds a record.
      if (!views.m_Records.empty() && views.Last().m_IsOpen) views.Last().m_Listener->OnViewCommand(ORV_IDC_CANCEL);
      return true;
    });
    ORV_ScriptedResponder answers({c.answer});
    ORV_ScopedResponder responder(&answers);
    EXPECT_EQ(m_Host->ValidateEnvironment(0), c.state);
    // The pump holds a reference to the local views, so it must be removed before that object goes
    // out of scope.
    Ip()->SetMessagePump(nullptr);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(answers.Messages()[0].text, "Is the environment valid?");
    EXPECT_EQ(answers.Messages()[0].caption, "Orvane Validator");
    // The mask keeps only the button part of the style, so an icon bit would not upset the
    // comparison.
    EXPECT_EQ(answers.Messages()[0].style & ORV_MB_BUTTONMASK, unsigned(ORV_MB_YESNO));
    EXPECT_EQ(views.Last().m_IsOpen, false);
  }
}

TEST_F(MAXInterfaceTest, GlobalIllumLightIsKeptSingleAndRemoved) {
  // Counts by walking the scene from its root, so the checks depend on the nodes that really exist
  // and not on anything the interface remembers.
  auto count = [this] {
    ORV_Table<INode*> lights;
    Orv_EnumerateGlobalIllumLights(0, Ip()->GetRootNode(), lights);
    return lights;
  };
  m_Host->SetupGlobalIllumLight();  // the class is not registered: nothing to make
  EXPECT_EQ(count().Count(), 0);

  // Constructing this object registers the light class, so the same call that did nothing above
  // can now create a node.
  ORV_TestGlobalIllumClass lightClass;
  m_Host->SetupGlobalIllumLight();
  ORV_Table<INode*> lights = count();
  ASSERT_EQ(lights.Count(), 1);
  EXPECT_STREQ(lights[0]->GetName(), "Global Illum");
  const Point3 at = lights[0]->GetNodeTM(0).GetTrans();
  EXPECT_EQ(at, Point3(999999.0f, -999999.0f, 999999.0f));
  // Calling setup again must reuse the existing light; a second node here would mean one more for
  // every call.
  m_Host->SetupGlobalIllumLight();
  EXPECT_EQ(count().Count(), 1);

  INode* second = Ip()->CreateObjectNode(new ORV_TestLight(ORV_GLOBALILLUMLIGHTCLASSID), "Second GI");
  INode* third = Ip()->CreateObjectNode(new ORV_TestLight(ORV_GLOBALILLUMLIGHTCLASSID), "Third GI");
  (void)second;
  (void)third;
  EXPECT_EQ(count().Count(), 3);
  // Setup also trims: of the three lights now in the scene one remains, and it is the one carrying
  // the standard name.
  m_Host->SetupGlobalIllumLight();
  lights = count();
  ASSERT_EQ(lights.Count(), 1);
  EXPECT_STREQ(lights[0]->GetName(), "Global Illum");

  // Switching the system on and off goes through the same operations.
  m_System.SetEnableOrvane(false, true);
  EXPECT_EQ(count().Count(), 0);
  m_System.SetEnableOrvane(true, true);
  EXPECT_EQ(count().Count(), 1);
}

TEST_F(MAXInterfaceTest, RenderCycleStateAndHostFlag) {
  Tri("A");
  Tri("B", 5.0f);
  // Without standard lights: no lights, the flag cleared by the frame.
  m_System.m_HostFlag = true;
  // The flag was set beforehand so that its clearing can be seen. The scene has two meshes and no
  // light, so it stays false through FrameBegin too.
  ASSERT_TRUE(m_Host->RenderBegin(0));
  EXPECT_FALSE(m_System.m_HostFlag);
  m_Host->FrameBegin(160, nullptr, nullptr);
  EXPECT_EQ(m_Host->m_Time, 160);
  EXPECT_FALSE(m_System.m_HostFlag);
  EXPECT_EQ(m_Host->m_ObjectRefs.Count(), 2);
  ASSERT_NE(m_Host->GetObjectRef("B"), nullptr);
  EXPECT_STREQ(m_Host->GetObjectRef("B")->GetNode()->GetName(), "B");
  EXPECT_EQ(m_Host->GetObjectRef("Nope"), nullptr);
  EXPECT_TRUE(m_Host->m_Bounds.IsValid());
  // The object references and bounds live from FrameBegin to RenderEnd, which empties both and
  // resets the validity interval. A pointer from GetObjectRef should not be kept past this call.
  m_Host->RenderEnd(160);
  EXPECT_EQ(m_Host->m_ObjectRefs.Count(), 0);
  EXPECT_FALSE(m_Host->m_Bounds.IsValid());
  EXPECT_EQ(m_Host->m_Validity.Start(), -999999);

  // A switched-on omni light and an off one: one light with a descriptor.
  Ip()->CreateObjectNode(new GenLight(OMNI_LGT), "Omni");
  auto* off = new GenLight(OMNI_LGT);
  off->SetUseLight(0);
  Ip()->CreateObjectNode(off, "Off");
  ASSERT_TRUE(m_Host->RenderBegin(0));
  EXPECT_TRUE(m_System.m_HostFlag);
  ASSERT_EQ(m_Host->m_Lights.Count(), 1);
  EXPECT_STREQ(m_Host->m_Lights[0]->m_Node->GetName(), "Omni");
  EXPECT_NE(m_Host->m_Lights[0]->m_Desc, nullptr);
  // Cleared by hand to show that FrameBegin sets the flag again from the lights RenderBegin
  // collected, rather than leaving the old value.
  m_System.m_HostFlag = false;
  m_Host->FrameBegin(0, nullptr, nullptr);
  EXPECT_TRUE(m_System.m_HostFlag);
  m_Host->RenderEnd(0);
  EXPECT_EQ(m_Host->m_Lights.Count(), 0);
}

TEST_F(MAXInterfaceTest, RenderBeginRefusesDuplicateNames) {
  Tri("Same");
  Tri("Same", 5.0f);  // the host makes names unique on creation
  // SetName does not enforce uniqueness as creation does, so this leaves two nodes called "Same".
  // Object references are looked up by name, which needs distinct names.
  Ip()->GetINodeByName("Same01")->SetName("Same");
  EXPECT_FALSE(m_Host->RenderBegin(0));  // nobody fixed them ("Close")
  // Chosen by index, since the name no longer tells the two nodes apart.
  Ip()->GetRootNode()->GetChildNode(1)->SetName("Other");
  EXPECT_TRUE(m_Host->RenderBegin(0));
  m_Host->RenderEnd(0);
}

TEST_F(MAXInterfaceTest, SystemViewFromTheActiveViewport) {
  ViewExp* vp = Ip()->GetActiveViewport();
  vp->SetClientSize(800, 400);
  vp->SetFOV(1.0f);
  Matrix3 view;
  view.SetTrans(Point3(1, 2, -30));
  vp->SetAffineTM(view);
  Ip()->ReleaseViewport(vp);

  // A size of 0 by 0 means the viewport's own: 800 / 400 gives an aspect of 2 and an inverse of
  // 0.5.
  m_Host->UpdateSystemView(0, 0);
  EXPECT_FLOAT_EQ(m_System.m_ViewAspect, 2.0f);
  EXPECT_FLOAT_EQ(m_System.m_ViewInvAspect, 0.5f);
  EXPECT_FLOAT_EQ(m_System.m_ViewFov, 1.0f);
  // This is half the field of view in degrees: 1 radian gives 57.2952 * 0.5 = 28.6476. The
  // comparison is tight enough that the factor 57.29578 would fail it.
  EXPECT_FLOAT_EQ(m_System.m_ViewFovDegrees, 57.2952f * 0.5f);
  EXPECT_TRUE(m_System.m_ViewPerspective);
  // The translation sits in row 3 of the matrix, so its z of -30 is found at [3][2].
  EXPECT_FLOAT_EQ(m_System.m_ViewMatrix.m_Value[3][2], -30.0f);
  EXPECT_FLOAT_EQ(m_System.m_ViewMatrix.m_Value[3][3], 1.0f);
  EXPECT_GT(m_System.m_ViewFocalDistance, 0.0f);

  // An explicit size overrides the viewport's 800 by 400: 300 / 600 gives 0.5.
  m_Host->UpdateSystemView(300, 600);
  EXPECT_FLOAT_EQ(m_System.m_ViewAspect, 0.5f);
  EXPECT_FLOAT_EQ(m_System.m_ViewInvAspect, 2.0f);
}

TEST_F(MAXInterfaceTest, ForwardingToTheHost) {
  Ip()->SetSystemUnits(UNITS_CENTIMETERS, 1.0f);
  // With one unit set to a centimetre, 250 units come back as 2.5, so the result is in metres.
  EXPECT_NEAR(m_Host->ConvertSystemMetric(250.0f), 2.5f, 1e-5f);
  Ip()->SetFrameRate(25);
  Ip()->SetTime(960);
  // 4800 ticks per second over 25 frames is 192 ticks a frame, and time 960 is then frame 960 /
  // 192 = 5.
  EXPECT_EQ(m_Host->GetTicksPerFrame(), 192);
  EXPECT_EQ(m_System.GetCurrentFrame(), 5);

  const ORV_WindowHandle main = Orv_TestWindow(0x501), dialog = Orv_TestWindow(0x502);
  Ip()->SetMAXHWnd(main);
  EXPECT_EQ(m_Host->GetRootWindow(), main);
  m_Host->SystemRegisterDialog(dialog);
  EXPECT_TRUE(Ip()->IsDlgWndRegistered(dialog));
  m_Host->SystemUnRegisterDialog(dialog);
  EXPECT_FALSE(Ip()->IsDlgWndRegistered(dialog));
  m_Host->DisableKeyboardShortcuts();
  EXPECT_FALSE(Ip()->AcceleratorsEnabled());
  m_Host->EnableKeyboardShortcuts();
  EXPECT_TRUE(Ip()->AcceleratorsEnabled());

  Ip()->SetMessagePump([] { return false; });
  // The pump's own return value is passed through, so a host that reports false is seen by the
  // caller.
  EXPECT_FALSE(m_Host->DispatchMessages());
  Ip()->SetMessagePump(nullptr);

  const std::string config = m_Host->GetConfigureFileName().GetText();
  EXPECT_EQ(config, std::string(Ip()->GetDir(APP_PLUGCFG_DIR)) + "/orvane.cfg");
}

}  // namespace

namespace {

// Environments built by the parser: validation counts on the Cornell box and
// on a scene made in the host.
TEST_F(MAXInterfaceTest, ParsedEnvironmentsValidateAgainstTheirScene) {
  const CornellBoxNodes box = BuildCornellBox(Ip());
  ASSERT_TRUE(Prepare());
  ORV_Environment* env = m_System.GetEnvironment();
  ORV_Table<INode*> nodes;
  // The expected number of instances comes from enumerating the scene, so the test holds whatever
  // number of objects the box is made of.
  Orv_EnumerateRadGeometry(0, Ip()->GetRootNode(), nodes, &m_System);
  ASSERT_GT(nodes.Count(), 0);
  EXPECT_EQ(env->m_Instances.Count(), nodes.Count());
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_VALID);

  Mesh& floor = static_cast<TriObject*>(box.floor->GetObjectRef())->mesh;
  floor.verts[0].z += 0.5f;
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_UPDATE);
  floor.verts[0].z -= 0.5f;
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_VALID);
  Ip()->DeleteNode(box.tallBlock);
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_REBUILD);

  // Rebuilt after the deletion, it matches again; a new object breaks it.
  ASSERT_TRUE(Prepare());
  // The table was filled before the deletion and still lists the deleted node, so only its count
  // is used, less one.
  EXPECT_EQ(env->m_Instances.Count(), nodes.Count() - 1);
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_VALID);
  Tri("Extra", 1000.0f);
  EXPECT_EQ(m_Host->ValidateEnvironment(0), ORV_ENV_REBUILD);
  m_Host->RenderEnd(0);
}

// An animated object bounds the environment's validity interval: past it the
// environment needs an update even where the geometry check is off, and
// each frame's instances refer to that frame's object references.
TEST_F(MAXInterfaceTest, AnAnimatedObjectValidatesOnlyOverItsInterval) {
  INode* mover = Tri("Mover");
  TransformTracks tracks;
  // Step keys hold their value until the next key. The object rests at the origin up to tick 479
  // and jumps to x = 5 at 480, which makes 479 the last tick of the interval around time 0.
  tracks.position = {{0, Point3(0, 0, 0), KeyInterp::Step}, {480, Point3(5, 0, 0), KeyInterp::Step}};
  mover->SetTransformTracks(tracks);
  ASSERT_TRUE(Prepare());
  ORV_Environment* env = m_System.GetEnvironment();
  EXPECT_EQ(env->m_Interval.Start(), ORV_ENV_INTERVALSTART);
  EXPECT_EQ(env->m_Interval.End(), 479);
  // With the geometry check off the jump cannot be noticed through moved corners, so the update at
  // 480 can come only from the interval.
  m_System.m_ValidateGeometry = false;
  EXPECT_EQ(m_Host->ValidateEnvironment(479), ORV_ENV_VALID);
  EXPECT_EQ(m_Host->ValidateEnvironment(480), ORV_ENV_UPDATE);
  m_System.m_ValidateGeometry = true;

  ASSERT_EQ(env->m_Instances.Count(), 1);
  m_Host->FrameBegin(160, nullptr, nullptr);
  EXPECT_EQ(env->m_Instances[0]->m_ObjectRef, m_Host->GetObjectRef(ORV_String("Mover")));
  // GetObjectRef gives null for a name it does not find, so the equality above could also hold
  // between two nulls; this rules that out.
  EXPECT_NE(env->m_Instances[0]->m_ObjectRef, nullptr);
  m_Host->RenderEnd(0);
}

}  // namespace

namespace {

// A light that reaches every point from straight above.
class OverheadLightDesc : public ObjLightDesc {
 public:
  explicit OverheadLightDesc(INode* node) : ObjLightDesc(node) { lightPos = Point3(0, 0, 100); }
  bool Illuminate(ShadeContext&, const Point3& normal, Color& color, Point3& dir, float& dot_nl,
                  float& diffuseCoef) override {
    // The direction runs from the surface towards the light. A normal of (0, 0, 2) is normalised
    // first and gives a cosine of 1, the full white contribution. lightPos plays no part here.
    dir = Point3(0, 0, 1);
    dot_nl = diffuseCoef = DotProd(Normalize(normal), dir);
    color = Color(1, 1, 1);
    return true;
  }
};

// The standard-light pass reads the lights of the render shading context the
// interface recorded; without one it adds nothing.
TEST_F(MAXInterfaceTest, StandardLightsComeFromTheRecordedRenderContext) {
  Tri("Floor");
  INode* lamp = Ip()->CreateObjectNode(new ORV_TestLight(Class_ID(0x1001, 0)), "Lamp");
  OverheadLightDesc light(lamp);
  SampleShadeContext render;
  render.AddLight(&light);
  ASSERT_TRUE(Prepare());
  // Set by hand so that the flag is the same for both calls below and only the recorded context
  // differs.
  m_System.m_HostFlag = true;
  ORV_Instance* floor = m_System.GetEnvironment()->GetInstanceByName("Floor");
  ASSERT_NE(floor, nullptr);

  m_Host->m_RenderSC = nullptr;
  m_System.AddStandardLights();
  EXPECT_EQ(floor->m_Patches[0]->m_Unshot.r, 0.0f);
  m_Host->m_RenderSC = &render;
  m_System.AddStandardLights();
  EXPECT_GT(floor->m_Patches[0]->m_Unshot.r, 0.0f);
  m_Host->RenderEnd(0);
  EXPECT_EQ(m_Host->m_RenderSC, nullptr);  // a render's context does not outlive it
}

// A calculation without the renderer (no recorded render context) is lit by
// the scene lights RenderBegin collected, placed in world space whatever
// view an earlier render left behind, exactly as a render context in world
// space would light it.
TEST_F(MAXInterfaceTest, WithoutARenderContextTheSceneLightsLightTheEnvironment) {
  Tri("Floor");
  INode* lamp = Ip()->CreateObjectNode(new GenLight(OMNI_LGT), "Lamp");
  Matrix3 above;
  // The lamp hangs two units above a point inside the floor's unit square, so both upward-facing
  // triangles receive light.
  above.SetTrans(Point3(0.3f, 0.3f, 2.0f));
  lamp->SetNodeTM(0, above);
  // Runs a complete cycle and returns the red unshot light summed over the floor's two patches, or
  // -1 if the floor is missing. Prepare is not used because the stale view has to be planted
  // between RenderBegin and FrameBegin.
  const auto unshotWith = [&](ShadeContext* render, const Matrix3& staleView) {
    m_Host->RenderEnd(0);
    EXPECT_TRUE(m_Host->RenderBegin(0));
    m_Host->m_IdentityTM = staleView;
    m_Host->FrameBegin(0, nullptr, nullptr);
    EXPECT_TRUE(m_Host->PrepareEnvironment());
    m_Host->m_RenderSC = render;
    m_System.AddStandardLights();
    ORV_Instance* floor = m_System.GetEnvironment()->GetInstanceByName("Floor");
    return floor ? floor->m_Patches[0]->m_Unshot.r + floor->m_Patches[1]->m_Unshot.r : -1.0f;
  };
  Matrix3 faraway;
  faraway.SetTrans(Point3(40.0f, -25.0f, 7.0f));
  const float own = unshotWith(nullptr, Matrix3());
  EXPECT_GT(own, 0.0f);
  // Compared exactly: a leftover view must have no influence at all, not merely a small one.
  EXPECT_EQ(unshotWith(nullptr, faraway), own);

  std::unique_ptr<ObjLightDesc> desc(static_cast<GenLight*>(lamp->GetObjectRef())->CreateLightDesc(lamp));
  RendContext rc;
  desc->Update(0, rc, nullptr, true, true);
  // An identity view makes the descriptor's view space the same as world space, matching how the
  // interface places its own lights.
  desc->UpdateViewDepParams(Matrix3());
  SampleShadeContext render;
  render.AddLight(desc.get());
  EXPECT_FLOAT_EQ(unshotWith(&render, Matrix3()), own);
  // Drops the recorded pointer to the local render context before that context is destroyed.
  m_Host->RenderEnd(0);
}

}  // namespace
