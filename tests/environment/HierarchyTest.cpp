// The environment hierarchy: defaults, ownership, adjacency operations and
// navigation of the six entity classes.

#include <gtest/gtest.h>

#include "environment/ORV_TraceContext.h"
#include "foundation/Orv_Triangle.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "system/ORV_System.h"
#include "tests/support/EnvironmentFixture.h"

using namespace orv_test;

namespace {

// The pair mesh with the first side (a, b) of its left patch at hand.
class PairEdgeTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and each one below reads through those above it:
  // env before the instance, the instance before its surface and corners, and all of them before
  // the edge lookup. Reordering them would read pointers that are not set yet.
  ORV_Environment env{nullptr};
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Surface* s = instance->m_Surfaces[0];
  ORV_Vertex* a = instance->m_Patches[0]->m_Vertex[0];
  ORV_Vertex* b = instance->m_Patches[0]->m_Vertex[1];
  ORV_Edge* ab = s->GetEdge(a, b);
};

}  // namespace

TEST(HierarchyTest, NewEntitiesHaveTheirDefaults) {
  ORV_Environment env(nullptr);
  EXPECT_EQ(env.m_Time, -1);
  EXPECT_EQ(env.m_ValidState, ORV_ENV_REBUILD);
  // The initial bound is inverted, with its minimum above its maximum on each axis, so it holds no
  // point.
  EXPECT_EQ(env.m_Bound.m_Min, ORV_Vector3(1e10f, 1e10f, 1e10f));
  EXPECT_EQ(env.m_Bound.m_Max, ORV_Vector3(-1e10f, -1e10f, -1e10f));
  EXPECT_EQ(env.m_Interval, ORV_Interval(-999999, 999999));
  EXPECT_EQ(env.NumInstances() + env.NumSurfaces() + env.NumPatches() + env.NumElements() + env.NumEdges() +
                env.NumVertices(),
            0);

  ORV_Instance instance(&env);
  EXPECT_TRUE(instance.m_WorldToObject.IsIdentity());
  EXPECT_TRUE(instance.m_NormalTransform.IsIdentity());
  EXPECT_EQ(instance.m_Name.Length(), 0);
  ORV_Surface* s = instance.CreateSurface(3, 5);
  EXPECT_EQ(s->m_Flags, 0x601u);
  EXPECT_EQ(s->m_IOR, 1.0f);
  EXPECT_EQ(s->m_Opacity, 1.0f);
  EXPECT_EQ(s->m_MaxArea, 1e10f);
  EXPECT_EQ(s->m_MaxGradient, 0.1f);
  EXPECT_EQ(s->m_MinArea, 1000.0f);
  EXPECT_EQ(s->m_Params[2], 1.0f);
  EXPECT_EQ(s->m_Colors[0], ORV_Color3(0, 0, 0));
  EXPECT_EQ(s->m_Colors[1], ORV_Color3(1, 1, 1));
  EXPECT_EQ(s->m_Diffuse, ORV_Color3(1, 1, 1));
  EXPECT_FALSE(s->m_Exclusion.m_Include);
  EXPECT_EQ(s->m_TotalArea, 1.0f);
  EXPECT_EQ(s->GetInstance(), &instance);

  ORV_Vertex* v = s->CreateVertex(ORV_Vector3(1, 2, 3));
  EXPECT_EQ(v->m_Normal, ORV_Vector3(1, 0, 0));
  EXPECT_EQ(v->m_Exitance, ORV_Color3());
  EXPECT_EQ(v->m_Color, ORV_PackedColor());
  ORV_Patch patch(s);
  EXPECT_EQ(patch.m_Area, 1.0f);
  EXPECT_EQ(patch.m_State, 0);
  EXPECT_EQ(patch.m_Elements.Count(), 0);
  ORV_Element element(&patch);
  // An element must not start with area 0, because that value marks it as dead;
  // DeadElementsUseNoVertex shows what a dead element answers.
  EXPECT_EQ(element.m_Area, 1.0f);
  EXPECT_EQ(element.m_Partner, nullptr);
}

TEST(HierarchyTest, NavigationFollowsOwnerLinksToTheSystem) {
  ORV_System system;
  ORV_Environment* env = system.GetEnvironment();
  ASSERT_NE(env, nullptr);
  EXPECT_EQ(env->GetSystem(), &system);
  ORV_Instance* instance = AddInstance(*env, PairMesh());
  ORV_Patch* patch = instance->m_Patches[0];
  ORV_Element* e = patch->m_Elements[0];
  ORV_Vertex* v = patch->m_Vertex[0];
  ORV_Edge* edge = v->m_Edges[0];
  EXPECT_EQ(v->GetEnvironment(), env);
  EXPECT_EQ(v->GetSystem(), &system);
  EXPECT_EQ(e->GetSurface(), patch->m_Surface);
  EXPECT_EQ(e->GetInstance(), instance);
  EXPECT_EQ(e->GetSystem(), &system);
  EXPECT_EQ(patch->GetInstance(), instance);
  EXPECT_EQ(edge->GetEnvironment(), env);
  // With no patch above it, the chain of owner links ends at the first step, and the getters
  // answer null instead of following it.
  ORV_Element orphan(nullptr);
  EXPECT_EQ(orphan.GetSystem(), nullptr);
  EXPECT_EQ(orphan.GetSurface(), nullptr);
  env->DeleteEnvironment();
}

TEST(HierarchyTest, DeleteEnvironmentFreesEveryEntityAndKeepsTheStatistics) {
  ORV_Environment env(nullptr);
  AddInstance(env, GridMesh(6, 6));
  for (ORV_Patch* p : env.m_Instances[0]->m_Patches) env.SubdivideElement(0, p->m_Elements[0]);
  // The first four fields are expected to be reset, the total area and the ambient colour to
  // survive. Setting them all beforehand makes both outcomes visible.
  env.m_Time = 160;
  env.m_ValidState = ORV_ENV_VALID;
  env.m_Flags = ORV_CRITERIA_MAXAREA;
  env.m_MaxIntensity = 3.0f;
  env.m_TotalArea = 36.0f;
  env.m_Ambient = ORV_Color3(0.1f, 0.2f, 0.3f);
  // A precondition for the pool checks at the end: without blocks in use now, a count of 0 after
  // the deletion would prove nothing.
  EXPECT_GT(ORV_Vertex::GetPool().BlockCount(), 0);
  EXPECT_GT(ORV_Edge::GetPool().BlockCount(), 0);

  env.DeleteEnvironment();

  EXPECT_EQ(env.m_Instances.Count(), 0);
  EXPECT_EQ(env.NumVertices() + env.NumEdges() + env.NumElements() + env.NumPatches() + env.NumSurfaces() +
                env.NumInstances(),
            0);
  EXPECT_EQ(env.m_Time, -1);
  EXPECT_EQ(env.m_ValidState, ORV_ENV_REBUILD);
  EXPECT_EQ(env.m_Flags, 0);
  EXPECT_EQ(env.m_MaxIntensity, 0.0f);
  EXPECT_EQ(env.m_TotalArea, 36.0f);
  EXPECT_EQ(env.m_Ambient, ORV_Color3(0.1f, 0.2f, 0.3f));
  // Every pooled entity went back to its pool, which returned its blocks.
  EXPECT_EQ(ORV_Vertex::GetPool().BlockCount(), 0);
  // The pools are reached through the class, not through env, so an entity still alive elsewhere
  // in the process could hold a block and make these counts fail.
  EXPECT_EQ(ORV_Edge::GetPool().BlockCount(), 0);
  EXPECT_EQ(ORV_Element::GetPool().BlockCount(), 0);
  EXPECT_EQ(ORV_Patch::GetPool().BlockCount(), 0);
  EXPECT_EQ(ORV_Surface::GetPool().BlockCount(), 0);
  EXPECT_EQ(ORV_Instance::GetPool().BlockCount(), 0);
}

TEST(HierarchyTest, LookupsByKeyAreExact) {
  ORV_Environment env(nullptr);
  ORV_Instance* box = AddInstance(env, PairMesh());
  box->m_Name = "Box";
  EXPECT_EQ(env.GetInstanceByName("Box"), box);
  EXPECT_EQ(env.GetInstanceByName("box"), nullptr);
  EXPECT_EQ(env.GetInstanceByName(nullptr), nullptr);

  ORV_Surface* s = box->m_Surfaces[0];  // material 1, smoothing group 1
  EXPECT_EQ(box->GetSurface(1, 1), s);
  EXPECT_EQ(box->GetSurface(1, 2), nullptr);
  EXPECT_EQ(box->GetSurface(2, 1), nullptr);

  EXPECT_EQ(s->GetVertex(ORV_Vector3(4, 0, 0)), box->m_Patches[0]->m_Vertex[1]);
  // Coordinates are compared without a tolerance: a difference of 1e-6 in z is already a miss.
  // Code that looks up a midpoint therefore has to compute the very same floats, as Mid in
  // MeshingTest does.
  EXPECT_EQ(s->GetVertex(ORV_Vector3(4, 0, 1e-6f)), nullptr);
}

TEST_F(PairEdgeTest, GetEdgeFindsAnEdgeThatWasSplit) {
  ASSERT_NE(ab, nullptr);
  // The order of the ends does not matter to the lookup. Neighbours with the same winding walk
  // their shared side in opposite directions, so this keeps them on one edge.
  EXPECT_EQ(s->GetEdge(b, a), ab);
  EXPECT_EQ(s->GetEdge(a, nullptr), nullptr);
  EXPECT_EQ(s->CreateEdge(b, a), ab);  // found, not created again

  env.SubdivideElement(0, instance->m_Patches[0]->m_Elements[0]);
  EXPECT_TRUE(ab->IsSplit());
  // After the split a's table no longer lists ab, yet GetEdge still returns it, so the search
  // cannot stop at the edges a vertex lists directly.
  EXPECT_EQ(a->m_Edges.Find(ab), -1);
  EXPECT_EQ(s->GetEdge(a, b), ab);
  EXPECT_EQ(ab->NumSubdivisions(), 1);
  // Child 0 spans a and m, child 1 spans m and b, with m at (2, 0, 0).
  ORV_Vertex* m = ab->m_Child[0]->m_Vertex[1];
  EXPECT_EQ(ab->UsesVerticesSub(m, b), ab->m_Child[1]);
  // UsesVerticesSub searches from an edge down to its children, while UsesVertices also looks up:
  // asked for the parent's ends, the child answers with ab.
  EXPECT_EQ(ab->m_Child[1]->UsesVertices(a, b), ab);
  EXPECT_TRUE(ab->UsesVertexSub(m));
  EXPECT_FALSE(ab->m_Child[0]->UsesVertexSub(b));
}

TEST(HierarchyTest, SplitEdgesPassElementsToTheirLeaves) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Surface* s = instance->m_Surfaces[0];
  ORV_Patch* left = instance->m_Patches[0];
  ORV_Patch* right = instance->m_Patches[1];
  ORV_Edge* shared = s->GetEdge(right->m_Vertex[0], right->m_Vertex[2]);
  // Only the left patch is subdivided, so the right element stays whole beside a split side. It
  // has to be listed on both halves, or one of them would not know its neighbour.
  env.SubdivideElement(0, left->m_Elements[0]);
  ASSERT_TRUE(shared->IsSplit());
  ORV_Element* neighbour = right->m_Elements[0];
  ORV_Edge* half0 = shared->m_Child[0];
  ORV_Edge* half1 = shared->m_Child[1];
  EXPECT_NE(half0->m_Elements.Find(neighbour), -1);
  EXPECT_NE(half1->m_Elements.Find(neighbour), -1);

  // Removing through one half removes from the whole family.
  half0->RemoveElement(neighbour, nullptr);
  EXPECT_EQ(half0->m_Elements.Find(neighbour), -1);
  EXPECT_EQ(half1->m_Elements.Find(neighbour), -1);

  // Adding to the split edge clears its own table and lists on both halves.
  shared->m_Elements.Append(neighbour);
  shared->AddElement(neighbour);
  EXPECT_EQ(shared->m_Elements.Count(), 0);
  EXPECT_NE(half0->m_Elements.Find(neighbour), -1);
  EXPECT_NE(half1->m_Elements.Find(neighbour), -1);
  EXPECT_EQ(half0->m_Elements.Count(), 2);  // a child of the left patch and the neighbour

  ORV_Element stand(right);
  // The replacement is asked of the split edge and has to reach its halves: one is checked for the
  // old element, the other for the new one.
  shared->ReplaceElement(neighbour, &stand);
  EXPECT_EQ(half0->m_Elements.Find(neighbour), -1);
  EXPECT_NE(half1->m_Elements.Find(&stand), -1);
  // stand is a local and is destroyed before env, so it must leave the edge tables again. The
  // invariants are then checked with the real neighbour back in place.
  shared->ReplaceElement(&stand, neighbour);
  EXPECT_TRUE(CheckInvariants(env, false).empty()) << Join(CheckInvariants(env, false));
}

TEST(HierarchyTest, VertexEdgeTablesNeverListAnEdgeTwice) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Vertex* v = instance->m_Patches[0]->m_Vertex[0];
  ASSERT_EQ(v->m_Edges.Count(), 2);
  ORV_Edge* first = v->m_Edges[0];
  ORV_Edge* second = v->m_Edges[1];
  // second is already listed, so replacing first with it only removes first: the count falls from
  // 2 to 1 instead of leaving second in both slots.
  v->ReplaceEdge(first, second);
  EXPECT_EQ(v->m_Edges.Count(), 1);
  EXPECT_EQ(v->m_Edges[0], second);
  v->ReplaceEdge(first, first);  // old not listed: added
  v->AddEdge(first);
  EXPECT_EQ(v->m_Edges.Count(), 2);
  v->RemoveEdge(first);
  v->RemoveEdge(first);
  EXPECT_EQ(v->m_Edges.Count(), 1);
  v->AddEdge(first);
}

TEST_F(PairEdgeTest, SurfaceRemoveAndReplaceEdgeUnlistTheOldEdge) {
  // The slot is noted before the replacement, to check that the new edge takes the old one's place
  // instead of being appended.
  const int index = s->m_Edges.Find(ab);
  ORV_Edge* stand = new ORV_Edge(a, b);
  s->ReplaceEdge(ab, stand);
  EXPECT_EQ(s->m_Edges[index], stand);
  // Taking an edge off the surface also takes it off both end vertices; otherwise they would keep
  // a pointer to ab after the delete below.
  EXPECT_EQ(a->m_Edges.Find(ab), -1);
  EXPECT_EQ(b->m_Edges.Find(ab), -1);
  delete ab;
  s->RemoveEdge(ab);  // no longer listed: nothing happens
  EXPECT_EQ(s->m_Edges[index], stand);
  a->AddEdge(stand);
  s->RemoveEdge(stand);
  EXPECT_EQ(s->m_Edges.Find(stand), -1);
  EXPECT_EQ(a->m_Edges.Find(stand), -1);
  delete stand;
  // ab and stand are both gone and the mesh is one edge short, so the counter is lowered by hand
  // to agree.
  --env.m_NumEdges;
}

TEST(HierarchyTest, CollinearPatchGetsTheSmallestLiveArea) {
  ORV_Environment env(nullptr);
  MeshDesc desc;
  desc.positions = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  desc.faces = {{{0, 1, 2}, 0}};
  ORV_Instance* instance = AddInstance(env, desc);
  ORV_Patch* patch = instance->m_Patches[0];
  // The three points lie on the line x = y = z, so the true area is 0. It is raised to 1e-10,
  // since an element of area 0 counts as dead and would drop out of the vertex queries.
  EXPECT_EQ(patch->m_Area, 1e-10f);
  ORV_Element* e = patch->m_Elements[0];
  EXPECT_EQ(e->m_Area, 1e-10f);
  EXPECT_FALSE(e->IsDead());
  EXPECT_TRUE(e->UsesVertex(patch->m_Vertex[0], false));
}

TEST(HierarchyTest, DeadElementsUseNoVertex) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Vertex* shared = instance->m_Patches[0]->m_Vertex[1];
  EXPECT_EQ(shared->GetNumElements(), 2);
  ORV_Element* dead = instance->m_Patches[1]->m_Elements[0];
  // Setting the area by hand leaves the element in its tables, so the checks below show which
  // queries filter dead elements out.
  dead->m_Area = 0.0f;
  EXPECT_FALSE(dead->UsesVertex(shared, false));
  EXPECT_FALSE(dead->UsesVertex(shared, true));
  // The count leaves the dead element out, 2 becoming 1, so it can be smaller than the list that
  // GetElementList returns.
  EXPECT_EQ(shared->GetNumElements(), 1);
  ORV_Table<ORV_Element*> list;
  shared->GetElementList(list);  // the plain list still holds every listed element
  EXPECT_EQ(list.Count(), 2);
  ORV_Table<ORV_Patch*> patches;
  shared->GetPatchList(patches);
  EXPECT_EQ(patches.Count(), 2);
}

TEST(HierarchyTest, CheckConsistancyRestoresThePatchWinding) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* patch = instance->m_Patches[0];
  ORV_Element* e = patch->m_Elements[0];
  std::swap(e->m_Vertex[0], e->m_Vertex[1]);
  ORV_Vertex* before[3] = {e->m_Vertex[0], e->m_Vertex[1], e->m_Vertex[2]};
  e->CheckConsistancy();
  // The swap above turned (A, B, C) into (B, A, C), which winds the other way. Slot 0 stays and
  // slots 1 and 2 trade places, giving (B, C, A): a rotation of (A, B, C), so the winding is right
  // although the starting corner differs.
  EXPECT_EQ(e->m_Vertex[0], before[0]);
  EXPECT_EQ(e->m_Vertex[1], before[2]);
  EXPECT_EQ(e->m_Vertex[2], before[1]);
  e->CheckConsistancy();
  EXPECT_EQ(e->m_Vertex[1], before[2]);
}

TEST(HierarchyTest, ElementQueries) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* patch = instance->m_Patches[0];
  ORV_Element* e = patch->m_Elements[0];
  EXPECT_EQ(e->GetPatchBC(), ORV_CENTERBC);
  EXPECT_TRUE(e->UsesEdge(patch->m_Vertex[2], patch->m_Vertex[0]));
  EXPECT_FALSE(e->UsesEdge(patch->m_Vertex[0], patch->m_Vertex[0]));
  EXPECT_FALSE(e->IsSpecular());
  patch->m_Surface->m_Flags |= ORV_SURFACE_SPECULARTRANSMIT;
  EXPECT_TRUE(e->IsSpecular());
  patch->m_Vertex[1]->m_Exitance = ORV_Color3(0.5f, 0.0f, 0.0f);
  patch->m_Vertex[2]->m_Exitance = ORV_Color3(0.0f, 0.0f, -0.75f);
  // The gradient is the largest difference in one channel between two corners. Corners 1 and 2
  // differ by 0.5 in red and 0.75 in blue, which gives 0.75; summing the channels would give 1.25.
  // The negative blue shows that the sign is dropped.
  EXPECT_FLOAT_EQ(e->GetGradient(), 0.75f);
  ORV_Vertex *a = nullptr, *b = nullptr;
  EXPECT_EQ(e->GetSharedEdge(a, b), -1);
  EXPECT_EQ(e->GetNonSharedVertex(), nullptr);

  // The halves of a bisection share the bisector.
  env.SubdivideElement(1, instance->m_Patches[1]->m_Elements[0]);
  env.FixMeshing();
  ASSERT_EQ(patch->m_Elements.Count(), 2);
  ORV_Element* h1 = patch->m_Elements[0];
  ORV_Element* h2 = patch->m_Elements[1];
  const int edge = h1->GetSharedEdge(a, b);
  ASSERT_GE(edge, 0);
  EXPECT_TRUE(h2->UsesEdge(a, b));
  EXPECT_TRUE(a == patch->m_Vertex[0] || b == patch->m_Vertex[0]);  // the apex is on the bisector
  ORV_Vertex* opposite = h1->GetNonSharedVertex();
  EXPECT_FALSE(opposite == a || opposite == b);
  EXPECT_TRUE(h1->UsesVertex(opposite, false));
}

TEST(HierarchyTest, PatchPointsAndElementLookup) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* patch = instance->m_Patches[0];  // (0,0,0), (4,0,0), (0,4,0)
  EXPECT_EQ(patch->m_Area, 8.0f);
  EXPECT_EQ(patch->UVPoint(0.5f, 0.0f), ORV_Vector3(2, 0, 0));
  // u runs out from corner A and v along the opposite side, so (1, 0.5) is the middle of BC, (2,
  // 2, 0). Plain weights on AB and AC would give (4, 2, 0).
  EXPECT_EQ(patch->UVPoint(1.0f, 0.5f), ORV_Vector3(2, 2, 0));
  Orv_SRand(ORV_RENDER_SEED);
  for (int i = 0; i < 50; ++i) {
    const ORV_Vector3 p = patch->GetRandomSample();
    const ORV_Vector3 bc = Orv_BaryCoords(ORV_Vector3(0, 0, 0), ORV_Vector3(4, 0, 0), ORV_Vector3(0, 4, 0), p);
    EXPECT_TRUE(Orv_ValidBaryCoords(bc)) << p.x << " " << p.y;
  }
  Orv_SRand(ORV_RENDER_SEED);
  const ORV_Vector3 first = patch->GetRandomSample();
  // Reseeding makes both calls draw the same random numbers. The only element covers the whole
  // patch, so the two samples agree exactly.
  Orv_SRand(ORV_RENDER_SEED);
  EXPECT_EQ(patch->m_Elements[0]->GetRandomSample(), first);

  EXPECT_EQ(patch->GetElementIndex(ORV_Vector3(100, 100, 0)), 0);  // one element: always it
  env.SubdivideElement(0, patch->m_Elements[0]);
  EXPECT_EQ(patch->GetElementIndex(ORV_Vector3(100, 100, 0)), -1);
  EXPECT_EQ(patch->GetPatchElement(ORV_Vector3(0.5f, 0.5f, 0)), patch->m_Elements[0]);  // the corner-A child
  // The child at corner B covers (2, 0), (4, 0) and (2, 2), and this point falls inside it.
  EXPECT_EQ(patch->GetElementIndex(ORV_Vector3(3.5f, 0.2f, 0)), 1);
  ORV_Patch empty(patch->m_Surface);
  EXPECT_EQ(empty.GetPatchElement(ORV_Vector3(0, 0, 0)), nullptr);
  EXPECT_EQ(empty.GetElementIndex(ORV_Vector3(0, 0, 0)), -1);
}

TEST(HierarchyTest, PlaneIntersectHitsOnlyFrontFacesAhead) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());  // normals (0, 0, 1)
  ORV_Patch* patch = instance->m_Patches[0];
  float t = -1.0f;
  EXPECT_TRUE(patch->PlaneIntersect(ORV_Ray(ORV_Vector3(1, 1, 5), ORV_Vector3(0, 0, -2)), t));
  // t counts in lengths of the direction vector, which is not normalised here: a height of 5 at 2
  // per step gives 2.5.
  EXPECT_FLOAT_EQ(t, 2.5f);
  EXPECT_FALSE(patch->PlaneIntersect(ORV_Ray(ORV_Vector3(1, 1, -5), ORV_Vector3(0, 0, 1)), t));  // back face
  EXPECT_FALSE(patch->PlaneIntersect(ORV_Ray(ORV_Vector3(1, 1, 5), ORV_Vector3(1, 0, 0)), t));   // parallel
}

TEST(HierarchyTest, PatchElementTableOperations) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* patch = instance->m_Patches[0];
  ORV_Patch* other = instance->m_Patches[1];
  ORV_Element* first = patch->m_Elements[0];
  ORV_Element* extra = new ORV_Element(other);
  patch->AddElement(extra);
  patch->AddElement(extra);
  EXPECT_EQ(patch->m_Elements.Count(), 2);
  // The element was built for the other patch; adding it points it at its new owner.
  EXPECT_EQ(extra->m_Patch, patch);
  ORV_Element* stand = new ORV_Element(nullptr);
  patch->ReplaceElement(first, stand);
  EXPECT_EQ(patch->m_Elements[0], stand);
  EXPECT_EQ(stand->m_Patch, patch);
  patch->RemoveElement(stand);
  EXPECT_EQ(patch->m_Elements.Count(), 1);
  patch->ReplaceElement(stand, first);  // stand no longer listed: first is appended
  EXPECT_EQ(patch->m_Elements.Count(), 2);
  delete stand;
}

TEST(HierarchyTest, ExclusionFollowsTheSurfaceNameTable) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* patch = instance->m_Patches[0];
  patch->m_Surface->m_Exclusion.Append("Lamp");
  EXPECT_TRUE(patch->CheckExclusion("Lamp"));
  EXPECT_FALSE(patch->CheckExclusion("Wall"));
  // The flag turns the table's meaning round: without it the listed names are excluded, with it
  // the names that are not listed.
  patch->m_Surface->m_Exclusion.m_Include = true;
  EXPECT_FALSE(patch->CheckExclusion("Lamp"));
  EXPECT_TRUE(patch->CheckExclusion("Wall"));
}

TEST(HierarchyTest, MeshingCriteriaComeFromTheSurfaceOrTheSystem) {
  ORV_System system;
  ORV_Environment* env = system.GetEnvironment();
  ORV_Instance* instance = AddInstance(*env, PairMesh());
  ORV_Surface* s = instance->m_Surfaces[0];
  s->m_Flags = ORV_SURFACE_DIFFUSE | ORV_SURFACE_MAXAREA;
  s->m_MaxArea = 5.0f;
  s->m_MinSubdivisions = 3;

  system.m_DoMeshing = false;
  // With meshing off, the surface's own values (area 5, 3 subdivisions) are ignored and fixed ones
  // come back.
  EXPECT_FALSE(s->UseMaxArea());
  EXPECT_EQ(s->GetMaxArea(), 1000.0f);
  EXPECT_EQ(s->GetMaxGradient(), 1.0f);
  EXPECT_EQ(s->GetMinSubdivisions(), 0);
  EXPECT_EQ(s->GetMinArea(), 1000.0f);

  system.m_DoMeshing = true;
  EXPECT_TRUE(s->UseMaxArea());
  EXPECT_FALSE(s->UseMaxGradient());
  // The switch and the value are separate: the surface has no flag for minimum subdivisions, but
  // the getter still returns the stored 3. A caller has to ask both.
  EXPECT_FALSE(s->UseMinSubdivisions());
  EXPECT_EQ(s->GetMaxArea(), 5.0f);
  EXPECT_EQ(s->GetMinSubdivisions(), 3);
  EXPECT_EQ(s->GetMinArea(), 1000.0f);

  // This flag hands the criteria over to the system. The surface's own MAXAREA flag is still set,
  // but system.m_UseMaxArea now decides.
  s->m_Flags |= ORV_SURFACE_SYSTEMMESHING;
  system.m_UseMaxArea = false;
  system.m_DoAdaptiveMeshing = true;
  system.m_UseMinSubs = true;
  system.m_MaxSurfaceArea = 250.0f;
  system.m_AdaptiveTolerance = 0.05f;
  system.m_MinSubdivisions = 2;
  system.m_MinSurfaceArea = 7.0f;
  EXPECT_FALSE(s->UseMaxArea());
  EXPECT_TRUE(s->UseMaxGradient());
  EXPECT_TRUE(s->UseMinSubdivisions());
  EXPECT_EQ(s->GetMaxArea(), 250.0f);
  EXPECT_EQ(s->GetMaxGradient(), 0.05f);
  EXPECT_EQ(s->GetMinSubdivisions(), 2);
  EXPECT_EQ(s->GetMinArea(), 7.0f);
  env->DeleteEnvironment();
}

TEST(HierarchyTest, EdgeElementListDescendsIntoTheHalvesUsingTheVertex) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* right = instance->m_Patches[1];
  ORV_Vertex* b = right->m_Vertex[0];  // shared corner (4, 0, 0)
  ORV_Edge* shared = instance->m_Surfaces[0]->GetEdge(b, right->m_Vertex[2]);
  env.SubdivideElement(0, instance->m_Patches[0]->m_Elements[0]);
  ORV_Vertex* m = shared->m_Child[0]->m_Vertex[1];

  ORV_Table<ORV_Element*> list;
  shared->GetElementList(list, m);
  // The right element is listed on both halves but enters the list once; counting it twice would
  // give 4.
  EXPECT_EQ(list.Count(), 3);  // a left child on each half and the right patch's element
  EXPECT_NE(list.Find(right->m_Elements[0]), -1);
  list.Clear();
  shared->GetElementList(list, b);
  EXPECT_EQ(list.Count(), 2);  // only the half ending at b
  EXPECT_NE(list.Find(right->m_Elements[0]), -1);
  EXPECT_EQ(m->GetNumElements(), 4);  // and the centre child, through the inner edges
}

TEST(HierarchyTest, RayIntersectFillsTheTraceContext) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());  // normals (0, 0, 1)
  ORV_Patch* patch = instance->m_Patches[0];              // (0,0,0), (4,0,0), (0,4,0)
  // Corner normals whose centre blend still faces +z: the plane stays z = 0.
  patch->m_Vertex[0]->m_Normal = ORV_Vector3(1, 0, 1);
  patch->m_Vertex[2]->m_Normal = ORV_Vector3(-1, 0, 1);
  ORV_TraceContext context;
  EXPECT_TRUE(patch->RayIntersect(ORV_Ray(ORV_Vector3(1, 2, 4), ORV_Vector3(0, 0, -1)), context));
  EXPECT_FLOAT_EQ(context.m_Distance, 4.0f);
  EXPECT_EQ(context.m_HitPoint, ORV_Vector3(1, 2, 0));
  // The hit (1, 2) lies 1/4 of the way along AB and 2/4 along AC, so the weights of A, B and C are
  // 0.25, 0.25 and 0.5.
  EXPECT_NEAR(context.m_BaryCoords.x, 0.25f, 1e-6f);
  EXPECT_NEAR(context.m_BaryCoords.y, 0.25f, 1e-6f);
  EXPECT_NEAR(context.m_BaryCoords.z, 0.5f, 1e-6f);
  EXPECT_EQ(context.m_Normal, ORV_Vector3(0, 0, 0));  // not asked for

  context.m_Flag = ORV_TRACE_WANTNORMAL;
  EXPECT_TRUE(patch->RayIntersect(ORV_Ray(ORV_Vector3(1, 2, 4), ORV_Vector3(0, 0, -1)), context));
  // The corner normals are blended with those weights: x = 0.25 * 1 + 0.25 * 0 + 0.5 * -1 = -0.25,
  // and z = 1. The result is not normalised.
  EXPECT_NEAR(context.m_Normal.x, -0.25f, 1e-6f);
  EXPECT_NEAR(context.m_Normal.z, 1.0f, 1e-6f);

  // A fresh context, so that a zero normal shows that a miss writes none even when the flag asks
  // for it.
  ORV_TraceContext miss;
  miss.m_Flag = ORV_TRACE_WANTNORMAL;
  EXPECT_FALSE(patch->RayIntersect(ORV_Ray(ORV_Vector3(3, 3, 4), ORV_Vector3(0, 0, -1)), miss));  // outside
  EXPECT_EQ(miss.m_Normal, ORV_Vector3(0, 0, 0));
  EXPECT_FALSE(patch->RayIntersect(ORV_Ray(ORV_Vector3(1, 1, -4), ORV_Vector3(0, 0, 1)), miss));  // from behind
}
