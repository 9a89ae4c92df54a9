/*
 * Checks the modifier stack: a derived object wraps a base object, and evaluating its node runs
 * the modifiers over a copy, from the bottom up. PaintMod and MoveMod are small modifiers whose
 * effects on colours and positions can be read off the resulting mesh. The tests follow the cached
 * result until a change message or a time outside its validity discards it, and the references
 * that pass between node, derived object and base. Objects start out unheld and live as long as
 * something refers to them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/Color.h"
#include "host/IDerivedObject.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/TriObject.h"
#include "tests/support/HostSceneTest.h"

namespace {

// Paints every vertex with one colour; valid over a given interval.
class PaintMod : public Modifier {
 public:
  // Counts its calls and remembers the node, so a test can tell a cached result from a fresh one.
  explicit PaintMod(Color c) : colour(c) {}
  Class_ID ClassID() override { return Class_ID(0x7e570001, 1); }
  uint32_t ChannelsUsed() override { return TOPO_CHANNEL | VERTCOLOR_CHANNEL; }
  uint32_t ChannelsChanged() override { return VERTCOLOR_CHANNEL; }
  Interval LocalValidity(TimeValue) override { return valid; }
  void ModifyObject(TimeValue t, ModContext&, ObjectState* os, INode* node) override {
    ++calls;
    lastNode = node;
    // The cast relies on the object being a mesh, which holds here because the stacks are built on
    // Triangle().
    Mesh& m = static_cast<TriObject*>(os->obj)->mesh;
    m.setNumVertCol(m.getNumVerts());
    // Colour faces need their own indices. There is one colour per vertex, so the loop below
    // copies each face's vertex indices unchanged.
    m.setNumVCFaces(m.getNumFaces());
    for (int i = 0; i < m.getNumVerts(); ++i) m.vertCol()[i] = VertColor(colour.r, colour.g, colour.b);
    for (int f = 0; f < m.getNumFaces(); ++f)
      m.vcFace()[f].setTVerts(m.faces[size_t(f)].v[0], m.faces[size_t(f)].v[1], m.faces[size_t(f)].v[2]);
    // Like a real modifier, it reports its change while being applied.
    NotifyDependents(Interval(t, t), PART_VERTCOLOR | PART_TOPO, REFMSG_CHANGE);
    // Narrows the result to the same interval LocalValidity reports, which is how (0, 100) reaches
    // the evaluated state.
    os->obj->UpdateValidity(VERTCOLOR_CHAN_NUM, valid);
  }
  Color colour;
  Interval valid = FOREVER();
  int calls = 0;
  INode* lastNode = nullptr;
};

// Moves every vertex by an offset.
class MoveMod : public Modifier {
 public:
  // One class does both jobs in the tests: with a zero offset it only scales, with scale 1 it only
  // moves.
  explicit MoveMod(Point3 d) : delta(d) {}
  Class_ID ClassID() override { return Class_ID(0x7e570002, 1); }
  uint32_t ChannelsUsed() override { return GEOM_CHANNEL; }
  uint32_t ChannelsChanged() override { return GEOM_CHANNEL; }
  void ModifyObject(TimeValue, ModContext&, ObjectState* os, INode*) override {
    Mesh& m = static_cast<TriObject*>(os->obj)->mesh;
    // Edits the vertices in place, so the base would change too if the stack passed on the
    // original instead of a copy.
    for (Point3& p : m.verts) p = p * scale + delta;
  }
  Point3 delta;
  float scale = 1.0f;
};

TriObject* Triangle() {
  TriObject* t = CreateNewTriObject();
  t->mesh.setNumVerts(3);
  t->mesh.setVert(0, Point3(0, 0, 0));
  t->mesh.setVert(1, Point3(1, 0, 0));
  t->mesh.setVert(2, Point3(0, 1, 0));
  t->mesh.setNumFaces(1);
  t->mesh.faces[0].setVerts(0, 1, 2);
  return t;
}

using ModifierTest = HostSceneTest;

TEST_F(ModifierTest, StackAppliesBottomUpOnACopy) {
  TriObject* base = Triangle();
  INode* node = ip->CreateObjectNode(base, "Tri");
  // For a moment both the node and the derived object hold the base. Creating the derived object
  // before the node lets go keeps the base alive through the switch.
  IDerivedObject* dobj = CreateDerivedObject(base);
  auto* scale = new MoveMod(Point3(0, 0, 0));
  scale->scale = 2.0f;
  auto* move = new MoveMod(Point3(10, 0, 0));
  dobj->AddModifier(scale);
  dobj->AddModifier(move);  // on top: applied after the scale
  node->SetObjectRef(dobj);
  // Index 0 is the top of the stack, the modifier added last and applied last.
  EXPECT_EQ(dobj->GetModifier(0), move);
  EXPECT_EQ(base->RefCount(), 1);  // only the derived object holds it now

  ObjectState os = node->EvalWorldState(0);
  ASSERT_NE(os.obj, nullptr);
  ASSERT_NE(os.obj, base);
  EXPECT_EQ(os.obj->SuperClassID(), GEOMOBJECT_CLASS_ID);
  // Scale first, then move: 1 * 2 + 10 = 12. The other order would give (1 + 10) * 2 = 22.
  EXPECT_EQ(static_cast<TriObject*>(os.obj)->mesh.getVert(1), Point3(12, 0, 0));
  EXPECT_EQ(base->mesh.getVert(1), Point3(1, 0, 0));  // the base is untouched

  // Takes off the move, leaving the scale: 1 * 2 = 2.
  dobj->DeleteModifier(0);
  dobj->DeleteModifier(7);  // outside the stack: nothing
  // The state is fetched again because the object from before the deletion may no longer exist.
  os = node->EvalWorldState(0);
  EXPECT_EQ(static_cast<TriObject*>(os.obj)->mesh.getVert(1), Point3(2, 0, 0));
}

TEST_F(ModifierTest, CachedUntilChangedOrInvalid) {
  INode* node = ip->CreateObjectNode(nullptr, "Tri");
  IDerivedObject* dobj = CreateDerivedObject(Triangle());
  auto* paint = new PaintMod(Color(1, 0, 0));
  paint->valid = Interval(0, 100);
  dobj->AddModifier(paint);
  node->SetObjectRef(dobj);

  ObjectState a = node->EvalWorldState(50);
  EXPECT_EQ(paint->calls, 1);
  EXPECT_EQ(paint->lastNode, node);
  EXPECT_EQ(a.Validity(50), Interval(0, 100));
  EXPECT_EQ(node->EvalWorldState(60).obj, a.obj);  // cached
  // Still one call, although PaintMod sends a change message from inside ModifyObject: the stack
  // must not let that discard the result it is just building.
  EXPECT_EQ(paint->calls, 1);
  node->EvalWorldState(200);  // outside the validity
  EXPECT_EQ(paint->calls, 2);
  paint->colour = Color(0, 0, 1);
  // Writing the colour field tells nobody, so the test sends the change message itself.
  paint->NotifyDependents(FOREVER(), PART_VERTCOLOR, REFMSG_CHANGE);
  ObjectState b = node->EvalWorldState(200);
  EXPECT_EQ(paint->calls, 3);
  Mesh& m = static_cast<TriObject*>(b.obj)->mesh;
  ASSERT_TRUE(m.mapSupport(0));
  EXPECT_EQ(m.vertCol()[2], VertColor(0, 0, 1));
  // Disabling needs no message from the caller. The base has no colour channel, so the result has
  // none once the modifier is skipped.
  paint->SetEnabled(false);
  EXPECT_FALSE(static_cast<TriObject*>(node->EvalWorldState(200).obj)->mesh.mapSupport(0));
}

TEST_F(ModifierTest, SharedModifierAndEmptyStackHandOver) {
  TriObject* t1 = Triangle();
  TriObject* t2 = Triangle();
  INode* n1 = ip->CreateObjectNode(nullptr, "One");
  INode* n2 = ip->CreateObjectNode(nullptr, "Two");
  IDerivedObject* d1 = CreateDerivedObject(t1);
  IDerivedObject* d2 = CreateDerivedObject(t2);
  auto* paint = new PaintMod(Color(0, 1, 0));
  d1->AddModifier(paint);
  d2->AddModifier(paint);
  n1->SetObjectRef(d1);
  n2->SetObjectRef(d2);
  // Each stack holds the shared modifier once, and both are registered as dependents, so a change
  // to it reaches both.
  EXPECT_EQ(paint->RefCount(), 2);
  EXPECT_EQ(paint->Dependents().size(), 2u);

  // Taking the modifier off one stack leaves the other; the empty derived
  // object hands its node over to the object below and goes.
  d1->DeleteModifier(0);
  EXPECT_EQ(paint->RefCount(), 1);
  // Moves d1's holder, the node n1, over to the base. This must come before MaybeAutoDelete, which
  // frees d1 only when nobody refers to it; d1 is not usable afterwards.
  d1->TransferReferences(d1->GetObjRef());
  EXPECT_EQ(n1->GetObjectRef(), t1);
  d1->MaybeAutoDelete();
  // The deleted d1 gave up its reference, leaving only the node's.
  EXPECT_EQ(t1->RefCount(), 1);
  // Without a stack there is nothing to copy for, so the node returns the base object itself.
  EXPECT_EQ(n1->EvalWorldState(0).obj, t1);
  EXPECT_TRUE(static_cast<TriObject*>(n2->EvalWorldState(0).obj)->mesh.mapSupport(0));

  // A derived object on top of another: both stacks apply.
  IDerivedObject* outer = CreateDerivedObject(n2->GetObjectRef());
  outer->AddModifier(new MoveMod(Point3(0, 0, 5)));
  n2->SetObjectRef(outer);
  Mesh& m = static_cast<TriObject*>(n2->EvalWorldState(0).obj)->mesh;
  EXPECT_EQ(m.getVert(0), Point3(0, 0, 5));
  EXPECT_TRUE(m.mapSupport(0));
  EXPECT_TRUE(outer->CanConvertToType(triObjectClassID));
  // Gives the caller a copy of its own, not the stack's cached result. Nobody holds it, so it is
  // disposed of with MaybeAutoDelete.
  Object* copy = outer->ConvertToType(0, triObjectClassID);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, n2->EvalWorldState(0).obj);
  EXPECT_EQ(static_cast<TriObject*>(copy)->mesh.getVert(0), Point3(0, 0, 5));
  copy->MaybeAutoDelete();
}

}  // namespace
