// The scene walks, participation, the mesh helpers and the gathering of a
// frame's object references.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/ORV_SceneGather.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "host/CornellBox.h"
#include "host/GenCamera.h"
#include "host/GenLight.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

// Flattens the walked nodes to names in table order, so one comparison checks order, duplicates
// and omissions together. It dereferences each node, so call it before the scene is reset.
std::vector<std::string> Names(const ORV_Table<INode*>& nodes) {
  std::vector<std::string> names;
  for (INode* node : nodes) names.push_back(node->GetName());
  return names;
}

using Strings = std::vector<std::string>;

// Runs each test against the process-wide host scene, which is reset on both sides of the test so
// that no node carries over. The two tables collect what the walks and the gathering return; the
// nodes in them still belong to the scene.
class SceneEnumerationTest : public ::testing::Test {
 protected:
  void SetUp() override { GetCOREInterface()->Reset(); }
  void TearDown() override {
    // References go before the scene because they refer to its nodes; after the reset those node
    // pointers would dangle.
    Orv_FreeObjectReferences(m_Refs);
    GetCOREInterface()->Reset();
  }
  INode* Root() { return GetCOREInterface()->GetRootNode(); }
  // Adds a triangle in the z = 0 plane that spans 0 to 1 in x and y. The bounds expected further
  // down are worked out from these corners.
  INode* Tri(const char* name) {
    return Orv_TestTriangleNode(name, {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  }
  INode* Light(const char* name, Class_ID cid) {
    return GetCOREInterface()->CreateObjectNode(new ORV_TestLight(cid), name);
  }

  ORV_System m_System;
  ORV_Table<INode*> m_Nodes;
  ORV_Table<ORV_ObjectRef*> m_Refs;
};

// Nodes are created parent first, yet the expected order is deepest first: GrandChild, Child,
// Parent. Unrelated top-level nodes follow in the order they were created, so Last stays at the
// end.
TEST_F(SceneEnumerationTest, GeometryWalkPutsChildrenBeforeParentsAndFiltersObjects) {
  INode* parent = Tri("Parent");
  INode* child = Tri("Child");
  INode* grandChild = Tri("GrandChild");
  parent->AttachChild(child);
  child->AttachChild(grandChild);
  Tri("Hidden")->Hide(true);
  // From here each node is turned away for a different reason: an ignored class id, an object that
  // does not render, no object at all, and an object that is not geometry. Each reason needs its
  // own node, or one check could hide the loss of another.
  auto* ignored = new ORV_TestGeometry;
  ignored->m_Class = ORV_IGNOREDGEOMETRYCLASSID;
  GetCOREInterface()->CreateObjectNode(ignored, "Ignored");
  auto* unrenderable = new ORV_TestGeometry;
  unrenderable->m_Renderable = false;
  GetCOREInterface()->CreateObjectNode(unrenderable, "Unrenderable");
  GetCOREInterface()->CreateObjectNode(nullptr, "Empty");
  GetCOREInterface()->CreateObjectNode(new GenCamera, "Camera");
  Tri("Last");

  // The last argument decides whether hidden nodes are listed. With false Hidden is dropped; with
  // true it appears at its own place in the walk, between Parent and Last.
  Orv_EnumerateGeometry(0, Root(), m_Nodes, false);
  EXPECT_EQ(Names(m_Nodes), (Strings{"GrandChild", "Child", "Parent", "Last"}));
  m_Nodes.Clear();
  EXPECT_TRUE(Orv_EnumerateGeometry(0, Root(), m_Nodes, true));
  EXPECT_EQ(Names(m_Nodes), (Strings{"GrandChild", "Child", "Parent", "Hidden", "Last"}));
  // A walk from a node covers its subtree and appends to what is there.
  EXPECT_TRUE(Orv_EnumerateGeometry(0, child, m_Nodes, false));
  // Five names remain from the walk before, and the walk from Child adds GrandChild and Child: 5 +
  // 2 = 7. Parent lies above the starting node and is not added again.
  EXPECT_EQ(m_Nodes.Count(), 7);
}

TEST_F(SceneEnumerationTest, CameraAndLightWalksKeepHiddenNodes) {
  INode* camera = GetCOREInterface()->CreateObjectNode(new GenCamera, "Camera");
  camera->Hide(true);
  INode* spot = GetCOREInterface()->CreateObjectNode(new GenLight(SPOT_LGT), "Spot");
  spot->Hide(true);
  // Being switched off removes a standard light from the walk, whereas being hidden does not: Off
  // is missing from the list below and the hidden Spot is in it.
  auto* off = new GenLight(OMNI_LGT);
  off->SetUseLight(0);
  GetCOREInterface()->CreateObjectNode(off, "Off");
  INode* gi = Light("GI", ORV_GLOBALILLUMLIGHTCLASSID);
  // Hanging GI under Spot shows that the walk goes on into the children of a hidden node. It also
  // shows that the two light walks divide the lights between them, as neither list holds the
  // other's light.
  spot->AttachChild(gi);
  Tri("Geometry");

  EXPECT_TRUE(Orv_EnumerateCameras(0, Root(), m_Nodes));
  EXPECT_EQ(Names(m_Nodes), (Strings{"Camera"}));
  m_Nodes.Clear();
  EXPECT_TRUE(Orv_EnumerateLights(0, Root(), m_Nodes));
  EXPECT_EQ(Names(m_Nodes), (Strings{"Spot"}));
  m_Nodes.Clear();
  EXPECT_TRUE(Orv_EnumerateGlobalIllumLights(0, Root(), m_Nodes));
  EXPECT_EQ(Names(m_Nodes), (Strings{"GI"}));
  // A global illumination light is found even when switched off.
  static_cast<LightObject*>(gi->GetObjectRef())->SetUseLight(0);
  m_Nodes.Clear();
  Orv_EnumerateGlobalIllumLights(0, Root(), m_Nodes);
  EXPECT_EQ(m_Nodes.Count(), 1);
}

TEST_F(SceneEnumerationTest, NoGlobalIllumLightInAPlainScene) {
  BuildCornellBox(GetCOREInterface());
  // A standard light is added so that the walk has a light to reject. Finding none still returns
  // true, so callers must look at the count and not at the result.
  Light("Omni", GenLight::OmniClassID());
  EXPECT_TRUE(Orv_EnumerateGlobalIllumLights(0, Root(), m_Nodes));
  EXPECT_EQ(m_Nodes.Count(), 0);
}

// Visibility exactly 0.0 still takes part and a negative value does not, so B is listed and C is
// not. Particles are left out under the system's initial settings, and hidden nodes are left out
// throughout.
TEST_F(SceneEnumerationTest, ParticipationFollowsExclusionVisibilityAndParticles) {
  Tri("A");
  Tri("B")->SetVisibility(0.0f);
  Tri("C")->SetVisibility(-0.1f);
  auto* particles = new ORV_TestGeometry;
  particles->m_Particles = true;
  GetCOREInterface()->CreateObjectNode(particles, "Particles");
  Tri("Hidden")->Hide(true);

  m_Nodes.Append(Root());  // filled afresh
  EXPECT_TRUE(Orv_EnumerateRadGeometry(0, Root(), m_Nodes, &m_System));
  EXPECT_EQ(Names(m_Nodes), (Strings{"A", "B"}));

  // Two rules change at once: particle objects are let in, and A is named on the exclude list.
  // That leaves B and Particles.
  m_System.m_ExcludeParticles = false;
  m_System.m_GlobalExclude.Append(ORV_String("A"));
  Orv_EnumerateRadGeometry(0, Root(), m_Nodes, &m_System);
  EXPECT_EQ(Names(m_Nodes), (Strings{"B", "Particles"}));

  // The same list is now read the other way round: A, the one name on it, becomes the one node
  // admitted.
  m_System.m_GlobalExclude.m_Include = true;
  Orv_EnumerateRadGeometry(0, Root(), m_Nodes, &m_System);
  EXPECT_EQ(Names(m_Nodes), (Strings{"A"}));

  // Clearing removes the names but leaves the include flag set. The call still returns true,
  // because the scene has geometry and the list merely filtered it all out; the next test has the
  // case that returns false.
  m_System.m_GlobalExclude.Clear();
  EXPECT_TRUE(Orv_EnumerateRadGeometry(0, Root(), m_Nodes, &m_System));
  EXPECT_EQ(m_Nodes.Count(), 0);  // an empty include list admits nothing
}

TEST_F(SceneEnumerationTest, ParticipationFailsWithoutGeometry) {
  GetCOREInterface()->CreateObjectNode(new GenCamera, "Camera");
  Tri("Hidden")->Hide(true);
  // A stale entry is put in first, to show that the table is emptied on failure too. The hidden
  // triangle does not count as geometry here.
  m_Nodes.Append(Root());
  EXPECT_FALSE(Orv_EnumerateRadGeometry(0, Root(), m_Nodes, &m_System));
  EXPECT_EQ(m_Nodes.Count(), 0);
}

// The flag tells the caller who owns the result: false for a pointer into the node's own object,
// true for a fresh conversion that the caller must delete. Both helpers also set it to false when
// they return null.
TEST_F(SceneEnumerationTest, MeshHelpersReportWhoDeletes) {
  INode* tri = Tri("Tri");
  auto* geometry = new ORV_TestGeometry;
  Orv_TestAddTriangle(geometry->m_Mesh, Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0));
  INode* converted = GetCOREInterface()->CreateObjectNode(geometry, "Converted");
  auto* stubborn = new ORV_TestGeometry;
  stubborn->m_Converts = false;
  INode* none = GetCOREInterface()->CreateObjectNode(stubborn, "None");
  INode* camera = GetCOREInterface()->CreateObjectNode(new GenCamera, "Camera");

  // Starts at the opposite of the expected answer, so the check fails if the helper leaves the
  // flag untouched. The same is done before the null results below.
  bool mustDelete = true;
  EXPECT_EQ(Orv_GetTriObjectFromINode(0, tri, mustDelete), tri->GetObjectRef());
  EXPECT_FALSE(mustDelete);
  TriObject* made = Orv_GetTriObjectFromINode(0, converted, mustDelete);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(mustDelete);
  EXPECT_EQ(made->mesh.getNumFaces(), 1);
  made->MaybeAutoDelete();
  mustDelete = true;
  EXPECT_EQ(Orv_GetTriObjectFromINode(0, none, mustDelete), nullptr);
  EXPECT_FALSE(mustDelete);

  // The mesh is the one inside the node's triangle object, so deleting it would damage the scene.
  EXPECT_EQ(Orv_GetMeshFromINode(0, tri, mustDelete), &static_cast<TriObject*>(tri->GetObjectRef())->mesh);
  EXPECT_FALSE(mustDelete);
  Mesh* copy = Orv_GetMeshFromINode(0, converted, mustDelete);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(mustDelete);
  delete copy;
  // Three ways to have no mesh: an object that refuses conversion, an object that is not geometry,
  // and no node. The cast gives the null the same type as the others, without which the braced
  // list has no single element type.
  for (INode* node : {none, camera, static_cast<INode*>(nullptr)}) {
    mustDelete = true;
    EXPECT_EQ(Orv_GetMeshFromINode(0, node, mustDelete), nullptr);
    EXPECT_FALSE(mustDelete);
  }
}

TEST_F(SceneEnumerationTest, ObjectReferencesOfAFrame) {
  INode* a = Tri("A");
  // Moves A's corners to (10,20,30), (11,20,30) and (10,21,30). B stays at the origin, so together
  // they span (0,0,0) to (11,21,30), which also proves that bounds are taken in world space.
  a->SetNodeTM(0, TransMatrix(Point3(10, 20, 30)));
  auto* stubborn = new ORV_TestGeometry;
  stubborn->m_Converts = false;
  GetCOREInterface()->CreateObjectNode(stubborn, "NoMesh");
  Tri("Hidden")->Hide(true);
  INode* b = Tri("B");
  // Limits B's topology to times 0 to 40. The gathered validity is what the objects have in
  // common, so this one limit decides the result.
  b->GetObjectRef()->UpdateValidity(TOPO_CHANNEL, Interval(0, 40));

  // Both outputs start with values that would show through if they were merged in: a maximum of
  // 1000 would survive a union, and 5 to 6 would survive an intersection.
  ORV_BoundBox bounds(ORV_Vector3(0, 0, 0), ORV_Vector3(1000, 1000, 1000));
  ORV_Interval valid(5, 6);
  Orv_GetObjectReferences(0, m_Refs, bounds, valid);
  ASSERT_EQ(m_Refs.Count(), 3);
  EXPECT_EQ(m_Refs[0]->GetNode(), a);
  EXPECT_EQ(m_Refs[1]->GetNode(), nullptr);  // kept, without node or mesh
  EXPECT_EQ(m_Refs[2]->GetNode(), b);
  EXPECT_EQ(bounds.m_Min, ORV_Vector3(0, 0, 0));
  EXPECT_EQ(bounds.m_Max, ORV_Vector3(11, 21, 30));
  EXPECT_EQ(valid, ORV_Interval(0, 40));

  EXPECT_EQ(Orv_GetObjectRef(m_Refs, ORV_String("B")), m_Refs[2]);
  // The lookup finds a reference through its node, so the entry kept for NoMesh cannot be found by
  // name although it occupies a slot in the table.
  EXPECT_EQ(Orv_GetObjectRef(m_Refs, ORV_String("NoMesh")), nullptr);
  EXPECT_EQ(Orv_GetObjectRef(m_Refs, ORV_String("Hidden")), nullptr);
  EXPECT_EQ(Orv_GetObjectRef(m_Refs, ORV_String()), nullptr);
}

TEST_F(SceneEnumerationTest, ASceneWithoutGeometryKeepsBoundsAndValidity) {
  Tri("A");
  ORV_BoundBox bounds;
  ORV_Interval valid;
  Orv_GetObjectReferences(0, m_Refs, bounds, valid);
  ASSERT_EQ(m_Refs.Count(), 1);

  // The old references are deleted before the scene (now without geometry) is
  // walked; the node they refer to is gone by then.
  Orv_FreeObjectReferences(m_Refs);
  GetCOREInterface()->Reset();
  GetCOREInterface()->CreateObjectNode(new GenCamera, "Camera");
  Tri("Hidden")->Hide(true);
  // Distinctive values make any write to the outputs visible; default ones could hide a reset.
  bounds = ORV_BoundBox(ORV_Vector3(1, 2, 3), ORV_Vector3(4, 5, 6));
  valid.Set(7, 8);
  // A bare reference stands in for an earlier frame's result. The gathering deletes it and leaves
  // the table empty even though it finds no geometry.
  m_Refs.Append(new ORV_ObjectRef);
  Orv_GetObjectReferences(0, m_Refs, bounds, valid);
  EXPECT_EQ(m_Refs.Count(), 0);
  EXPECT_EQ(bounds.m_Min, ORV_Vector3(1, 2, 3));
  EXPECT_EQ(bounds.m_Max, ORV_Vector3(4, 5, 6));
  EXPECT_EQ(valid, ORV_Interval(7, 8));
}

TEST_F(SceneEnumerationTest, CornellBoxReferencesCoverTheRoom) {
  BuildCornellBox(GetCOREInterface());
  ORV_BoundBox bounds;
  ORV_Interval valid;
  Orv_GetObjectReferences(0, m_Refs, bounds, valid);
  // Lower bounds are used for the references and faces, so the room may gain detail without
  // breaking the test.
  ASSERT_GE(m_Refs.Count(), 7);
  int faces = 0;
  for (ORV_ObjectRef* ref : m_Refs) {
    // Stops the test at a reference without a node, before its faces are counted.
    ASSERT_NE(ref->GetNode(), nullptr) << "every wall and block has a mesh";
    faces += ref->GetNumFaces();
  }
  EXPECT_GE(faces, 30);
  EXPECT_NEAR(bounds.m_Max.x - bounds.m_Min.x, 556.0f, 5.0f);
  EXPECT_NEAR(bounds.m_Max.z - bounds.m_Min.z, 548.8f, 5.0f);
  // Nothing in the room changes with time, so the validity keeps its widest range.
  EXPECT_EQ(valid, ORV_Interval(-999999, 999999));
}

}  // namespace
