// Vertex colours: the modifier's class, its effect on the mesh the host
// evaluates and its chunk; writing a solution into the scene and taking it
// off again, with shared modifiers and other modifiers in the stacks.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/ORV_VertexColorMod.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_HostColor.h"
#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "host/CornellBox.h"
#include "host/IDerivedObject.h"
#include "host/SceneFile.h"
#include "host/TriObject.h"
#include "tests/MAXSystem/ORV_MAXTestScene.h"

namespace {

// Another modifier: lifts every vertex by 1 along z.
class LiftMod : public Modifier {
 public:
  // Differs from the colour modifier's id, so CountColorMods skips this modifier and the tests can
  // recognise it in a stack.
  Class_ID ClassID() override { return Class_ID(0x1111, 0x2222); }
  uint32_t ChannelsUsed() override { return GEOM_CHANNEL; }
  uint32_t ChannelsChanged() override { return GEOM_CHANNEL; }
  // Adds to the heights that arrive, so a mesh passed through twice would rise by 2. The cast
  // requires a triangle object in the pipeline.
  void ModifyObject(TimeValue, ModContext&, ObjectState* os, INode*) override {
    for (Point3& p : static_cast<TriObject*>(os->obj)->mesh.verts) p.z += 1.0f;
  }
};

class VertexColorTest : public ::testing::Test {
 protected:
  // With gamma on, the written colours would no longer match the exitance that ExpectColorsOf
  // compares them with. The host interface belongs to the system and is only borrowed here.
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_Host = dynamic_cast<ORV_MAXInterface*>(m_System.GetHostInterface());
    m_System.m_UseGamma = false;  // colours equal the exitance
  }
  void TearDown() override {
    m_System.GetEnvironment()->DeleteEnvironment();
    GetCOREInterface()->Reset();
  }
  // A unit square at z = 0, shifted along x, made of faces (0,1,2) and (0,2,3). The faces share
  // vertices 0 and 2 and one smoothing group. For x = 3 the corners run from (3,0,0) to (4,1,0),
  // clear of a square at 0.
  INode* Quad(const char* name, float x = 0.0f) {
    INode* node = Orv_TestTriangleNode(name, {});
    Mesh& m = static_cast<TriObject*>(node->GetObjectRef())->mesh;
    m.setNumVerts(4);
    m.setVert(0, Point3(x, 0, 0));
    m.setVert(1, Point3(x + 1, 0, 0));
    m.setVert(2, Point3(x + 1, 1, 0));
    m.setVert(3, Point3(x, 1, 0));
    m.setNumFaces(2);
    m.faces[0].setVerts(0, 1, 2);
    m.faces[1].setVerts(0, 2, 3);
    m.faces[0].setSmGroup(1);
    m.faces[1].setSmGroup(1);
    return node;
  }
  // The node's stack: its derived objects, top first.
  static std::vector<IDerivedObject*> Stack(INode* node) {
    std::vector<IDerivedObject*> stack;
    // The walk ends at the first object that is not derived, the base object, which is left out.
    // An unmodified node therefore gives an empty list.
    for (Object* o = node->GetObjectRef(); o && o->SuperClassID() == GEN_DERIVOB_CLASS_ID;) {
      stack.push_back(static_cast<IDerivedObject*>(o));
      o = stack.back()->GetObjRef();
    }
    return stack;
  }
  static int CountColorMods(INode* node) {
    // One derived object can hold several modifiers, so both levels are counted. A stray second
    // colour modifier is found wherever it sits in the stack.
    int n = 0;
    for (IDerivedObject* d : Stack(node))
      for (int i = 0; i < d->NumModifiers(); ++i) n += d->GetModifier(i)->ClassID() == ORV_VERTEXCOLORMODCLASSID;
    return n;
  }
  // Every corner of the evaluated mesh carries the exitance of the patch's
  // corner vertex.
  void ExpectColorsOf(INode* node) {
    // The trace adds the node's name to failures from this shared helper. An ASSERT in here leaves
    // only the helper, and the calling test goes on.
    SCOPED_TRACE(node->GetName());
    // Instance and node are matched by name, so the nodes checked need distinct names.
    ORV_Instance* instance = m_System.GetEnvironment()->GetInstanceByName(node->GetName());
    ASSERT_NE(instance, nullptr);
    // Evaluating runs the whole modifier stack, so the check covers what the host would display
    // and not just the modifier's table.
    auto* tri = dynamic_cast<TriObject*>(node->EvalWorldState(0).obj);
    ASSERT_NE(tri, nullptr);
    Mesh& mesh = tri->mesh;
    ASSERT_EQ(mesh.getNumVertCol(), mesh.getNumVerts());
    ASSERT_NE(mesh.vcFace(), nullptr);
    for (int f = 0; f < mesh.getNumFaces(); ++f)
      for (int k = 0; k < 3; ++k) {
        // Patch f is taken to be face f, with corners in the same order. An environment that
        // reordered its patches would break this comparison.
        const ORV_Color3 e = instance->m_Patches[f]->m_Vertex[k]->GetAdjustedExitance(true, false);
        const VertColor c = mesh.vertCol()[mesh.vcFace()[f].t[k]];
        // The colour faces must repeat the geometry's indices: colour i belongs to mesh vertex i.
        EXPECT_EQ(mesh.vcFace()[f].t[k], mesh.faces[size_t(f)].v[k]);
        EXPECT_FLOAT_EQ(c.x, e.r);
        EXPECT_FLOAT_EQ(c.y, e.g);
        EXPECT_FLOAT_EQ(c.z, e.b);
      }
  }
  // Changes the environment only. The scene keeps its old colours until the next
  // UpdateVertexColors.
  void ScaleExitance(float factor) {
    for (ORV_Instance* instance : m_System.GetEnvironment()->m_Instances)
      for (ORV_Surface* s : instance->m_Surfaces)
        for (ORV_Vertex* v : s->m_Vertices) v->m_Exitance = v->m_Exitance * factor;
  }

  ORV_System m_System;
  ORV_MAXInterface* m_Host = nullptr;
};

TEST(VertexColorMod, ClassFacts) {
  ClassDesc* desc = Orv_GetVertexColorClassDesc();
  // The descriptor is a single shared object, so asking twice gives the same pointer.
  ASSERT_EQ(desc, Orv_GetVertexColorClassDesc());
  EXPECT_STREQ(desc->ClassName(), "Orvane Vertex Color");
  EXPECT_STREQ(desc->Category(), "Quenfor Graphics");
  EXPECT_EQ(desc->SuperClassID(), OSM_CLASS_ID);
  EXPECT_EQ(desc->ClassID(), Class_ID(0x53f82933, 0x192250a5));
  EXPECT_EQ(desc->IsPublic(), 0);
  // Create returns an untyped pointer, which a dynamic_cast cannot take. It is first cast to
  // ReferenceTarget and then checked for its real class.
  auto* made = dynamic_cast<ORV_VertexColorMod*>(static_cast<ReferenceTarget*>(desc->Create(false)));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->m_Created);
  EXPECT_STREQ(made->GetObjectName(), "Orvane Vertex Color");
  EXPECT_EQ(made->ChannelsUsed(), 0x81u);
  EXPECT_EQ(made->ChannelsChanged(), 0x81u);
  // An empty interval means not valid at any time, so a fresh modifier has to be evaluated before
  // its result can be relied on.
  EXPECT_TRUE(made->LocalValidity(0).Empty());
  made->MaybeAutoDelete();
  // The true argument says that the object is made for loading, and m_Created stays false.
  auto* loaded = dynamic_cast<ORV_VertexColorMod*>(static_cast<ReferenceTarget*>(desc->Create(true)));
  EXPECT_FALSE(loaded->m_Created);
  loaded->MaybeAutoDelete();
}

TEST(VertexColorMod, ModifyGivesEveryVertexAColourWhiteBeyondTheTable) {
  ORV_VertexColorMod mod;
  TriObject* tri = CreateNewTriObject();
  // This reference keeps the object alive through the test; the Release at the end gives it up.
  tri->AddRef();
  Orv_TestAddTriangle(tri->mesh, Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0));
  ModContext mc;
  ObjectState os(tri);
  mod.ModifyObject(0, mc, &os, nullptr);  // an empty table leaves the mesh alone
  EXPECT_EQ(tri->mesh.getNumVertCol(), 0);
  // Validity is set even when there was nothing to apply, since an empty table gives the same
  // result at all times.
  EXPECT_EQ(mod.LocalValidity(0), FOREVER());

  mod.m_Colors.Append(Color(0.25f, 0.5f, 0.75f));
  mod.m_Colors.Append(Color(1.0f, 0.0f, 0.0f));
  mod.ModifyObject(0, mc, &os, nullptr);
  // Three mesh vertices meet two table entries: vertices 0 and 1 take theirs, and vertex 2 falls
  // back to white.
  ASSERT_EQ(tri->mesh.getNumVertCol(), 3);
  EXPECT_EQ(tri->mesh.vertCol()[0], Point3(0.25f, 0.5f, 0.75f));
  EXPECT_EQ(tri->mesh.vertCol()[1], Point3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(tri->mesh.vertCol()[2], Point3(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(tri->ChannelValidity(VERTCOLOR_CHAN_NUM), FOREVER());
  // Clearing the table also empties the validity, otherwise the earlier result would still count
  // as current.
  mod.ResetColorTab();
  EXPECT_EQ(mod.m_Colors.Count(), 0);
  EXPECT_TRUE(mod.LocalValidity(0).Empty());

  mod.m_Colors.Append(Color(0.5f, 0.5f, 0.5f));
  // The clone must bring its colours along and not just its class.
  ORV_VertexColorMod* copy = mod.Clone();
  ASSERT_EQ(copy->m_Colors.Count(), 1);
  EXPECT_EQ(copy->m_Colors[0].r, 0.5f);
  copy->MaybeAutoDelete();
  tri->Release();
}

TEST(VertexColorMod, ChunkRoundTripAndDamagedCounts) {
  ORV_VertexColorMod mod;
  // Red runs up to 4999 and blue is negative, so clamping to the range 0 to 1 on the way out or in
  // would show.
  for (int i = 0; i < 5000; ++i) mod.m_Colors.Append(Color(float(i), 0.5f, -1.0f));
  ChunkWriter writer;
  ASSERT_EQ(mod.Save(&writer), IO_OK);
  const std::vector<uint8_t> bytes = writer.Bytes();
  // A 6-byte header, a 4-byte count and 12 bytes for each colour: 6 + 4 + 60000 = 60010 bytes.
  ASSERT_EQ(bytes.size(), 6u + 4u + 5000u * 12u);
  // The chunk id is in the first two bytes, low byte first.
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0x120);

  ORV_VertexColorMod loaded;
  // Load must replace what is there. If it appended, the count would be 5001.
  loaded.m_Colors.Append(Color(9, 9, 9));
  ChunkReader reader(bytes);
  ASSERT_EQ(loaded.Load(&reader), IO_OK);
  ASSERT_EQ(loaded.m_Colors.Count(), 5000);
  EXPECT_EQ(loaded.m_Colors[4999].r, 4999.0f);
  EXPECT_EQ(loaded.m_Colors[4999].b, -1.0f);

  // A count larger than the chunk, and a negative one, fail and load nothing.
  for (int32_t count : {5001, 0x7fffffff, -3}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> damaged = bytes;
    // Overwrites the count, which follows the 6-byte header, and leaves the chunk's length as it
    // was. With 5001 the colours would need 60012 bytes where 60000 are present; 0x7fffffff times
    // 12 does not fit in 32 bits.
    std::memcpy(damaged.data() + 6, &count, 4);
    ORV_VertexColorMod broken;
    broken.m_Colors.Append(Color(9, 9, 9));
    ChunkReader damagedReader(damaged);
    EXPECT_NE(broken.Load(&damagedReader), IO_OK);
    // The colour put in beforehand is gone too: a failed load leaves an empty table, not the old
    // one.
    EXPECT_EQ(broken.m_Colors.Count(), 0);
  }
}

TEST_F(VertexColorTest, WithoutAnEnvironmentNothingIsWritten) {
  INode* a = Quad("A");
  EXPECT_FALSE(m_System.UpdateVertexColors(0, true));
  // The refusal must come before the scene is touched, so not even an empty derived object may be
  // left behind.
  EXPECT_TRUE(Stack(a).empty());
}

TEST_F(VertexColorTest, StaleEnvironmentWritesNothing) {
  INode* a = Quad("A");
  Orv_TestEnvironmentFromScene(m_System);
  // Moves a corner after the environment was built, so the stored geometry no longer matches the
  // scene.
  static_cast<TriObject*>(a->GetObjectRef())->mesh.verts[2].z = 3.0f;
  EXPECT_FALSE(m_Host->UpdateVertexColors(0, true));
  EXPECT_TRUE(Stack(a).empty());
  // The failed call also marks the environment as needing an update.
  EXPECT_EQ(m_System.GetEnvironment()->m_ValidState, ORV_ENV_UPDATE);
}

TEST_F(VertexColorTest, RoundTripWritesUpdatesAndRemoves) {
  INode* a = Quad("A");
  INode* b = Quad("B", 3.0f);
  // Remembered to show later that removal puts back this very object and not a copy.
  Object* baseA = a->GetObjectRef();
  Orv_TestEnvironmentFromScene(m_System);
  int redraws = 0;
  // The hook counts in a local variable, which is why it is taken off again at the end.
  GetCOREInterface()->SetRedrawHook([&redraws](TimeValue) { ++redraws; });

  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  EXPECT_EQ(redraws, 1);
  ExpectColorsOf(a);
  ExpectColorsOf(b);
  ASSERT_EQ(Stack(a).size(), 1u);
  // The update puts one derived object between the node and its untouched base.
  EXPECT_EQ(Stack(a)[0]->GetObjRef(), baseA);
  EXPECT_EQ(CountColorMods(a), 1);

  // A second update changes the colours in the same modifier.
  ScaleExitance(0.5f);
  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  ExpectColorsOf(a);
  ExpectColorsOf(b);
  // The second update has to find the modifier from the first. Adding another would give a taller
  // stack or a count of 2.
  EXPECT_EQ(Stack(a).size(), 1u);
  EXPECT_EQ(CountColorMods(a), 1);
  EXPECT_EQ(CountColorMods(b), 1);

  m_Host->RemoveAllVertexColors();
  // One redraw for each of the three calls: two updates and one removal.
  EXPECT_EQ(redraws, 3);
  EXPECT_EQ(a->GetObjectRef(), baseA);
  EXPECT_TRUE(Stack(b).empty());
  auto* tri = dynamic_cast<TriObject*>(a->EvalWorldState(0).obj);
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->mesh.getNumVertCol(), 0);
  GetCOREInterface()->SetRedrawHook(nullptr);
}

TEST_F(VertexColorTest, SharedModifiersAreSplitAndOtherModifiersKept) {
  // Two nodes instancing one modified object: a lift under a colour modifier.
  INode* a = Quad("A");
  Object* base = a->GetObjectRef();
  IDerivedObject* shared = CreateDerivedObject(base);
  // The modifier added last lies on top, so the lift goes in before the colours.
  shared->AddModifier(new LiftMod);
  auto* oldColors = new ORV_VertexColorMod;
  // A colour that no vertex of the environment has, so leftovers of the old table would be
  // noticed.
  oldColors->m_Colors.Append(Color(7, 7, 7));
  shared->AddModifier(oldColors);
  a->SetObjectRef(shared);
  INode* b = GetCOREInterface()->CreateObjectNode(shared, "B");
  Matrix3 placed;
  // Moves B 5 units along x so the two squares do not lie on each other.
  placed.SetTrans(Point3(5, 0, 0));
  b->SetNodeTM(0, placed);
  // Built after the stack is complete, so the environment is made from the lifted mesh and is not
  // stale at the update.
  Orv_TestEnvironmentFromScene(m_System);
  // Different light on the two copies.
  m_System.GetEnvironment()->GetInstanceByName("B")->m_Surfaces[0]->m_Vertices[0]->m_Exitance =
      ORV_Color3(3.0f, 2.0f, 1.0f);

  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  ExpectColorsOf(a);
  ExpectColorsOf(b);
  EXPECT_EQ(CountColorMods(a), 1);
  EXPECT_EQ(CountColorMods(b), 1);
  // The nodes now need different colours, which one shared modifier could not hold.
  EXPECT_NE(Orv_FindVertexColorMod(a), Orv_FindVertexColorMod(b));
  // Each has its own colour modifier on top of the lifted shared object.
  ASSERT_EQ(Stack(a).size(), 2u);
  ASSERT_EQ(Stack(b).size(), 2u);
  // The lower entry is still one object for both nodes. It holds only the lift, so the old colour
  // modifier was taken out of it.
  EXPECT_EQ(Stack(a)[1], Stack(b)[1]);
  EXPECT_EQ(Stack(a)[1]->NumModifiers(), 1);
  EXPECT_EQ(Stack(a)[1]->GetModifier(0)->ClassID(), Class_ID(0x1111, 0x2222));
  // The base height 0 plus one lift gives 1, so splitting the stack neither lost nor doubled the
  // lift.
  EXPECT_FLOAT_EQ(static_cast<TriObject*>(a->EvalWorldState(0).obj)->mesh.verts[0].z, 1.0f);

  // Taking the colours off leaves the shared lift, and no empty derived object.
  m_Host->RemoveAllVertexColors();
  ASSERT_EQ(Stack(a).size(), 1u);
  EXPECT_EQ(Stack(a)[0], Stack(b)[0]);
  EXPECT_EQ(Stack(a)[0]->NumModifiers(), 1);
  EXPECT_EQ(CountColorMods(a) + CountColorMods(b), 0);
}

TEST_F(VertexColorTest, SharedColourModifierInOneObjectIsUnsharedToo) {
  INode* a = Quad("A");
  Object* base = a->GetObjectRef();
  IDerivedObject* shared = CreateDerivedObject(base);
  // Here the colour modifier is all the shared object holds, so nothing is left in it once the
  // colours move to the nodes.
  shared->AddModifier(new ORV_VertexColorMod);
  a->SetObjectRef(shared);
  INode* b = GetCOREInterface()->CreateObjectNode(shared, "B");
  Orv_TestEnvironmentFromScene(m_System);
  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  EXPECT_NE(Orv_FindVertexColorMod(a), Orv_FindVertexColorMod(b));
  ASSERT_EQ(Stack(a).size(), 1u);
  ASSERT_EQ(Stack(b).size(), 1u);
  // Each node's own derived object sits directly on the base; the emptied shared one must not
  // remain in between.
  EXPECT_EQ(Stack(a)[0]->GetObjRef(), base);
  EXPECT_EQ(Stack(b)[0]->GetObjRef(), base);
  m_Host->RemoveAllVertexColors();
  EXPECT_EQ(a->GetObjectRef(), base);
  EXPECT_EQ(b->GetObjectRef(), base);
}

TEST_F(VertexColorTest, CornellBoxGetsColoursOnEveryObject) {
  BuildCornellBox(GetCOREInterface());
  Orv_TestEnvironmentFromScene(m_System);
  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  for (ORV_Instance* instance : m_System.GetEnvironment()->m_Instances) {
    // The instances outlive no scene change here, so each name still leads back to the node it
    // came from.
    INode* node = GetCOREInterface()->GetINodeByName(instance->m_Name.GetText());
    ASSERT_NE(node, nullptr);
    ExpectColorsOf(node);
  }
  m_Host->RemoveAllVertexColors();
  for (ORV_Instance* instance : m_System.GetEnvironment()->m_Instances)
    EXPECT_TRUE(Stack(GetCOREInterface()->GetINodeByName(instance->m_Name.GetText())).empty());
}

}  // namespace

namespace {

// The whole way on a parsed Cornell box: the colours the host evaluates are
// those of the environment's vertices, also where faces of two surfaces
// share a mesh vertex.
TEST_F(VertexColorTest, ParsedCornellBoxRoundTrip) {
  BuildCornellBox(GetCOREInterface());
  // The environment is parsed through the host's render calls instead of the test helper. The
  // order is RenderBegin, FrameBegin, PrepareEnvironment, with RenderEnd closing the sequence.
  ASSERT_TRUE(m_Host->RenderBegin(0));
  m_Host->FrameBegin(0, nullptr, nullptr);
  ASSERT_TRUE(m_Host->PrepareEnvironment());
  ORV_Environment* env = m_System.GetEnvironment();
  ASSERT_GT(env->m_Instances.Count(), 0);
  // Numbers the vertices across all surfaces. Red steps from 0 to 0.96 and starts again after 97
  // vertices, so neighbours in the list differ and a mixed-up index shows in the colours.
  int n = 0;
  for (ORV_Instance* instance : env->m_Instances)
    for (ORV_Surface* s : instance->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) v->m_Exitance = ORV_Color3(0.01f * float(n++ % 97), 0.25f, 0.5f);
  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  // Repeated on purpose: the checks below expect one modifier and one derived object on each node
  // even after two updates.
  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  for (ORV_Instance* instance : env->m_Instances) {
    INode* node = GetCOREInterface()->GetINodeByName(instance->m_Name.GetText());
    ASSERT_NE(node, nullptr);
    ExpectColorsOf(node);
    EXPECT_EQ(CountColorMods(node), 1);
    EXPECT_EQ(Stack(node).size(), 1u);
  }
  m_Host->RemoveAllVertexColors();
  for (ORV_Instance* instance : env->m_Instances)
    EXPECT_TRUE(Stack(GetCOREInterface()->GetINodeByName(instance->m_Name.GetText())).empty());
  m_Host->RenderEnd(0);
}

}  // namespace

namespace {

// The colours travel in the host's scene file and come back without a new
// calculation.
TEST_F(VertexColorTest, SceneFileKeepsTheColours) {
  const std::string plugin = "vertex-color-scene-test";
  // The loader can recreate the modifier only if its class is in the directory. The name groups
  // the entry so that it can be removed afterwards.
  ClassDirectory::Instance().Add(Orv_GetVertexColorClassDesc(), plugin);
  INode* a = Quad("A");
  Quad("B", 3.0f);
  Orv_TestEnvironmentFromScene(m_System);
  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  // A copy, because the mesh it comes from goes away with the reset. Map 0 is the vertex colour
  // channel, read through vertCol() after loading.
  const std::vector<Point3> before = static_cast<TriObject*>(a->EvalWorldState(0).obj)->mesh.maps[0].verts;
  ASSERT_EQ(before.size(), 4u);

  const std::string path = ::testing::TempDir() + "vertex_colors.orvscene";
  std::string error;
  ASSERT_TRUE(SaveSceneFile(path, GetCOREInterface(), error)) << error;
  // With the environment and the scene both gone, the colours checked below can come only from the
  // file.
  m_System.GetEnvironment()->DeleteEnvironment();
  GetCOREInterface()->Reset();
  ASSERT_TRUE(LoadSceneFile(path, GetCOREInterface(), error)) << error;
  INode* loaded = GetCOREInterface()->GetINodeByName("A");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(CountColorMods(loaded), 1);
  auto* tri = dynamic_cast<TriObject*>(loaded->EvalWorldState(0).obj);
  ASSERT_NE(tri, nullptr);
  ASSERT_EQ(tri->mesh.getNumVertCol(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tri->mesh.vertCol()[i], before[size_t(i)]);
  // The class directory is shared by the whole process, so the entry is removed to keep it from
  // reaching other tests.
  ClassDirectory::Instance().RemovePlugin(plugin);
  std::remove(path.c_str());
}

}  // namespace

namespace {

// A mesh vertex on faces of two surfaces shows the later face's surface
// vertex.
TEST_F(VertexColorTest, SharedMeshVertexTakesTheLaterFacesColour) {
  INode* a = Quad("A");
  Mesh& mesh = static_cast<TriObject*>(a->GetObjectRef())->mesh;
  // Quad gives both faces one smoothing group. A different group and material put face 1 on a
  // surface of its own.
  mesh.faces[1].setSmGroup(2);  // a second surface
  mesh.faces[1].setMatID(1);
  ASSERT_TRUE(m_Host->RenderBegin(0));
  m_Host->FrameBegin(0, nullptr, nullptr);
  ASSERT_TRUE(m_Host->PrepareEnvironment());
  ORV_Instance* instance = m_System.GetEnvironment()->GetInstanceByName("A");
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->m_Surfaces.Count(), 2);
  ORV_Patch* first = instance->m_Patches[0];
  ORV_Patch* second = instance->m_Patches[1];
  ASSERT_NE(first->m_Vertex[0], second->m_Vertex[0]);  // each surface has its own copy
  // The first face becomes pure red and the second pure blue, so the colour found on a shared
  // vertex tells which face wrote it.
  for (ORV_Vertex* v : first->m_Vertex) v->m_Exitance = ORV_Color3(1.0f, 0.0f, 0.0f);
  for (ORV_Vertex* v : second->m_Vertex) v->m_Exitance = ORV_Color3(0.0f, 0.0f, 1.0f);
  ASSERT_TRUE(m_Host->UpdateVertexColors(0, true));
  const ORV_VertexColorMod* mod = Orv_FindVertexColorMod(a);
  ASSERT_NE(mod, nullptr);
  // The table has one entry for each mesh vertex, although the two surfaces keep separate copies
  // of the shared corners.
  ASSERT_EQ(mod->m_Colors.Count(), 4);
  // Corner 0 of the second face is mesh vertex 0, which is shared; corner 1 of the first face is
  // mesh vertex 1, which is not.
  const Color later = Orv_Color3ToMAXColor(second->m_Vertex[0]->GetAdjustedExitance(true, false));
  const Color only = Orv_Color3ToMAXColor(first->m_Vertex[1]->GetAdjustedExitance(true, false));
  // Rules out comparing black with black, which would match whichever face had won.
  EXPECT_GT(later.b, 0.0f);
  EXPECT_GT(only.r, 0.0f);
  // Faces (0,1,2) and (0,2,3) have vertices 0 and 2 in common. Face 1 comes later, so both must be
  // blue.
  for (int v : {0, 2}) {  // on both faces
    EXPECT_EQ(mod->m_Colors[v].r, later.r);
    EXPECT_EQ(mod->m_Colors[v].b, later.b);
  }
  EXPECT_EQ(mod->m_Colors[1].r, only.r);  // on the first face only
  EXPECT_EQ(mod->m_Colors[1].b, only.b);
  m_Host->RenderEnd(0);
}

}  // namespace
