// Adaptive meshing: subdivision, bisection, merging of halves and the
// conforming passes, checked against the structural invariants.

#include <gtest/gtest.h>

#include <random>

#include "environment/ORV_MeshStatistics.h"
#include "tests/support/EnvironmentFixture.h"

using namespace orv_test;

namespace {

// Surfaces find vertices by exact coordinates, so this has to give the same floats as the midpoint
// the split created; a differently rounded formula could miss it.
ORV_Vector3 Mid(const ORV_Vertex* a, const ORV_Vertex* b) { return (a->m_Position + b->m_Position) * 0.5f; }

// With conforming false, T-vertices are accepted; with true they count as faults. A fault does not
// stop the test, and all of them are joined into one message.
void ExpectSound(const ORV_Environment& env, bool conforming) {
  const std::vector<std::string> faults = CheckInvariants(env, conforming);
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

}  // namespace

TEST(MeshingTest, SubdividingASinglePatchMakesFourQuarterElements) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, TriangleMesh(2.0f));
  ORV_Patch* patch = instance->m_Patches[0];
  ORV_Vertex* a = patch->m_Vertex[0];
  const int vertices = env.NumVertices(), edges = env.NumEdges();

  env.SubdivideElement(0, patch->m_Elements[0]);

  ASSERT_EQ(patch->m_Elements.Count(), 4);
  EXPECT_EQ(env.NumVertices(), vertices + 3);
  // Each of the 3 sides gains 2 halves and the centre child adds 3 inner edges: 6 + 3 = 9. The
  // split sides still count, because they stay as the parents of their halves.
  EXPECT_EQ(env.NumEdges(), edges + 9);
  EXPECT_EQ(env.NumElements(), 4);
  EXPECT_EQ(instance->m_NumElements, 4);
  for (const ORV_Element* e : patch->m_Elements) {
    EXPECT_FLOAT_EQ(e->m_Area, patch->m_Area / 4);
    // Partners are the two halves of a bisection; the children of a subdivision have none.
    EXPECT_EQ(e->m_Partner, nullptr);
  }
  EXPECT_EQ(patch->m_Elements[0]->m_Vertex[0], a);  // the corner-A child keeps the first slot
  ExpectSound(env, true);
}

TEST(MeshingTest, NeighbourOfASubdividedPatchIsBisectedByFixMeshing) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* left = instance->m_Patches[0];
  ORV_Patch* right = instance->m_Patches[1];
  env.SubdivideElement(0, left->m_Elements[0]);
  ExpectSound(env, false);
  // One split side asks for a bisection, two for a subdivision. Here just the shared side is
  // split.
  EXPECT_TRUE(right->m_Elements[0]->NeedsBisect());
  EXPECT_FALSE(right->m_Elements[0]->NeedsSubdivision());
  const int vertices = env.NumVertices(), edges = env.NumEdges();

  env.FixMeshing();

  ASSERT_EQ(right->m_Elements.Count(), 2);
  // The cut ends at the midpoint the left patch has already created, so no vertex is added and the
  // bisector is the one new edge.
  EXPECT_EQ(env.NumVertices(), vertices);
  EXPECT_EQ(env.NumEdges(), edges + 1);
  const ORV_Element* h1 = right->m_Elements[0];
  const ORV_Element* h2 = right->m_Elements[1];
  EXPECT_EQ(h1->m_Partner, h2);
  EXPECT_EQ(h2->m_Partner, h1);
  EXPECT_FLOAT_EQ(h1->m_Area, right->m_Area / 2);
  EXPECT_FLOAT_EQ(h2->m_Area, right->m_Area / 2);
  ExpectSound(env, true);
}

TEST(MeshingTest, SubdividingABisectedHalfMergesItFirst) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* right = instance->m_Patches[1];
  env.SubdivideElement(0, instance->m_Patches[0]->m_Elements[0]);
  env.FixMeshing();
  ASSERT_EQ(right->m_Elements.Count(), 2);
  const int elements = env.NumElements(), edges = env.NumEdges();

  // The call is given one half, but it first restores the whole right element and then splits
  // that, so the children are quarters of the patch and not of a half.
  env.SubdivideElement(1, right->m_Elements[1]);

  EXPECT_EQ(env.NumElements(), elements + 2);  // -1 for the merge, +3 for the subdivision
  EXPECT_EQ(right->m_Elements.Count(), 4);
  // The bisector disappears; 2 new halves on each of the two unsplit sides and 3 inner edges.
  EXPECT_EQ(env.NumEdges(), edges - 1 + 4 + 3);
  for (const ORV_Element* e : right->m_Elements) {
    EXPECT_FLOAT_EQ(e->m_Area, right->m_Area / 4);
    EXPECT_EQ(e->m_Partner, nullptr);
  }
  ExpectSound(env, false);
  env.FixMeshing();
  ExpectSound(env, true);
}

TEST(MeshingTest, RestoreBisectedGivesBackTheElementAndLeavesLoneElementsAlone) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* right = instance->m_Patches[1];
  ORV_Element* lone = instance->m_Patches[0]->m_Elements[0];
  // An element without a partner has nothing to merge and comes back as the same pointer, unlike a
  // failed merge, which returns null.
  EXPECT_EQ(env.RestoreBisected(lone), lone);

  env.SubdivideElement(0, lone);
  env.FixMeshing();
  const int edges = env.NumEdges();
  ORV_Element* merged = env.RestoreBisected(right->m_Elements[0]);
  ASSERT_NE(merged, nullptr);
  ASSERT_EQ(right->m_Elements.Count(), 1);
  EXPECT_EQ(right->m_Elements[0], merged);
  EXPECT_FLOAT_EQ(merged->m_Area, right->m_Area);
  EXPECT_EQ(env.NumEdges(), edges - 1);
  for (ORV_Vertex* corner : right->m_Vertex) EXPECT_TRUE(merged->UsesVertex(corner, false));
  ExpectSound(env, false);
  // The merge removes the bisector but leaves the shared side split, so the element needs
  // bisecting again and the mesh does not conform until then.
  EXPECT_TRUE(merged->NeedsBisect());
}

TEST(MeshingTest, RestoreBisectedWithoutMatchingGeometryChangesNothing) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  // Two patches made partners by hand: they share an edge but no corner is
  // the midpoint of the two others.
  ORV_Element* e = instance->m_Patches[0]->m_Elements[0];
  ORV_Element* f = instance->m_Patches[1]->m_Elements[0];
  e->m_Partner = f;
  f->m_Partner = e;
  const int elements = env.NumElements(), edges = env.NumEdges();
  EXPECT_EQ(env.RestoreBisected(e), nullptr);
  EXPECT_EQ(env.NumElements(), elements);
  EXPECT_EQ(env.NumEdges(), edges);
  // The links made by hand describe no real bisection, so they are cleared before the mesh is
  // checked.
  e->m_Partner = f->m_Partner = nullptr;
  ExpectSound(env, true);
}

TEST(MeshingTest, ElementWithTwoSplitEdgesIsSubdividedReusingBothMidpoints) {
  ORV_Environment env(nullptr);
  // A centre triangle (0, 1, 2) with neighbours on its sides 0-1 and 1-2.
  MeshDesc desc;
  desc.positions = {{0, 0, 0}, {4, 0, 0}, {2, 4, 0}, {2, -4, 0}, {6, 4, 0}};
  // Face 1 lies on side 0-1 and face 2 on side 1-2, so subdividing both leaves the centre with two
  // split sides and side 0-2 whole.
  desc.faces = {{{0, 1, 2}, 0}, {{0, 3, 1}, 0}, {{1, 4, 2}, 0}};
  ORV_Instance* instance = AddInstance(env, desc);
  env.SubdivideElement(1, instance->m_Patches[1]->m_Elements[0]);
  env.SubdivideElement(2, instance->m_Patches[2]->m_Elements[0]);
  ORV_Patch* centre = instance->m_Patches[0];
  ASSERT_TRUE(centre->m_Elements[0]->NeedsSubdivision());
  const int vertices = env.NumVertices();

  env.SubdivideElement(0, centre->m_Elements[0]);

  EXPECT_EQ(env.NumVertices(), vertices + 1);  // only the midpoint of side 0-2 is new
  EXPECT_EQ(centre->m_Elements.Count(), 4);
  env.FixMeshing();
  ExpectSound(env, true);
}

TEST(MeshingTest, MidpointInterpolatesExitanceAndNormalOfItsEdge) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Patch* left = instance->m_Patches[0];
  ORV_Vertex* a = left->m_Vertex[0];
  ORV_Vertex* b = left->m_Vertex[1];
  a->m_Exitance = ORV_Color3(1.0f, 2.0f, 3.0f);
  b->m_Exitance = ORV_Color3(3.0f, 0.0f, 1.0f);
  a->m_Normal = ORV_Vector3(0.0f, 0.0f, 1.0f);
  b->m_Normal = ORV_Vector3(1.0f, 0.0f, 0.0f);
  a->m_Color = Orv_PackColor(ORV_Color3(1.0f, 0.0f, 0.5f));
  b->m_Color = Orv_PackColor(ORV_Color3(0.0f, 1.0f, 0.5f));
  env.SubdivideElement(0, left->m_Elements[0]);

  ORV_Vertex* m = left->m_Surface->GetVertex(Mid(a, b));
  ASSERT_NE(m, nullptr);
  // Each channel is the mean of the two ends: (1 + 3) / 2, (2 + 0) / 2 and (3 + 1) / 2.
  EXPECT_EQ(m->m_Exitance, ORV_Color3(2.0f, 1.0f, 2.0f));
  EXPECT_EQ(m->m_Normal, ORV_Vector3(0.5f, 0.0f, 0.5f));  // not normalised
  // Without a host object to sample, the reflectance is the mean of the ends.
  const ORV_Color3 colour = Orv_UnpackColor(m->m_Color);
  // The colours have been through packing, so they are compared with a tolerance and not exactly.
  EXPECT_NEAR(colour.r, 0.5f, 0.01f);
  EXPECT_NEAR(colour.g, 0.5f, 0.01f);
  EXPECT_NEAR(colour.b, 0.5f, 0.01f);
}

TEST(MeshingTest, FixMeshingOnAConformingMeshChangesNothing) {
  ORV_Environment env(nullptr);
  AddInstance(env, GridMesh(3, 3));
  for (ORV_Patch* p : env.m_Instances[0]->m_Patches) env.SubdivideElement(0, p->m_Elements[0]);
  const int elements = env.NumElements(), edges = env.NumEdges(), vertices = env.NumVertices();
  env.FixMeshing();
  EXPECT_EQ(env.NumElements(), elements);
  EXPECT_EQ(env.NumEdges(), edges);
  EXPECT_EQ(env.NumVertices(), vertices);
  ExpectSound(env, true);
}

TEST(MeshingTest, MissingEdgeMakesMeshingOperationsDoNothing) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Surface* s = instance->m_Surfaces[0];
  ORV_Element* e = instance->m_Patches[0]->m_Elements[0];
  ORV_Edge* side = s->GetEdge(e->m_Vertex[0], e->m_Vertex[1]);
  // With the side gone from the surface GetEdge cannot find it, and the meshing calls have to give
  // up before they change anything, or the patch would be left partly split.
  s->RemoveEdge(side);
  EXPECT_FALSE(e->NeedsBisect());
  EXPECT_FALSE(e->NeedsSubdivision());
  const int elements = env.NumElements();
  env.SubdivideElement(0, e);
  env.BisectElement(e);
  EXPECT_EQ(env.NumElements(), elements);
  EXPECT_EQ(instance->m_Patches[0]->m_Elements[0], e);
  // RemoveEdge only unlists the edge, so the test frees it and lowers the counter itself.
  delete side;
  --env.m_NumEdges;
}

// Random subdivision sequences over several meshes of patches sharing edges:
// after every FixMeshing the mesh conforms and every invariant holds; between
// them (T-vertices allowed) every other invariant holds.
TEST(MeshingTest, RandomSubdivisionSequencesConformAfterFixMeshing) {
  struct Case {
    const char* name;
    std::vector<MeshDesc> meshes;
  };
  const std::vector<Case> cases = {
      {"grid", {GridMesh(4, 3)}},
      {"fan", {FanMesh(9)}},
      {"tetrahedron", {TetraMesh()}},
      {"two surfaces and a second instance", {GridMesh(4, 2, 1.0f, 2), FanMesh(5)}},
  };
  // The standard fixes the sequence mt19937 produces for a seed, so a failing run can be repeated.
  std::mt19937 random(20261218);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ORV_Environment env(nullptr);
    for (const MeshDesc& desc : c.meshes) AddInstance(env, desc);
    for (int round = 0; round < 4; ++round) {
      for (int step = 0; step < 25; ++step) {
        ORV_Instance* instance = env.m_Instances[random() % env.m_Instances.Count()];
        const int face = static_cast<int>(random() % instance->m_Patches.Count());
        ORV_Patch* patch = instance->m_Patches[face];
        env.SubdivideElement(face, patch->m_Elements[static_cast<int>(random() % patch->m_Elements.Count())]);
      }
      ExpectSound(env, false);
      env.FixMeshing();
      ExpectSound(env, true);
      for (ORV_Instance* instance : env.m_Instances)
        for (ORV_Patch* p : instance->m_Patches)
          for (ORV_Element* e : p->m_Elements) {
            EXPECT_FALSE(e->NeedsBisect());
            EXPECT_FALSE(e->NeedsSubdivision());
          }
      // Later rounds would build on a broken mesh and bury the first failure under others.
      if (HasFailure()) return;
    }
  }
}

TEST(MeshingTest, StatisticsHelpersScanEveryElementAndEdge) {
  ORV_Environment env(nullptr);
  // An empty environment gives back the values the scans start from: 0 for a maximum, 1e10 for the
  // minimum.
  EXPECT_EQ(Orv_GetMaxSurfaceArea(&env), 0.0f);
  EXPECT_EQ(Orv_GetMinSurfaceArea(&env), 1e10f);
  EXPECT_EQ(Orv_GetMaxGradient(&env), 0.0f);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  env.SubdivideElement(0, instance->m_Patches[0]->m_Elements[0]);
  env.FixMeshing();
  // Set after the meshing, so the midpoints, interpolated earlier, keep a zero exitance. The
  // largest difference is then the full 0.75 between this corner and its neighbours.
  instance->m_Patches[0]->m_Vertex[1]->m_Exitance = ORV_Color3(0.0f, 0.75f, 0.0f);
  EXPECT_FLOAT_EQ(Orv_GetMaxSurfaceArea(&env), 4.0f);  // the bisection halves of the right patch
  EXPECT_FLOAT_EQ(Orv_GetMinSurfaceArea(&env), 2.0f);  // the quarters of the left patch
  EXPECT_FLOAT_EQ(Orv_GetMaxGradient(&env), 0.75f);
  int minCount = 0, maxCount = 0;
  GetMaxElementsPerEdge(&env, minCount, maxCount);
  EXPECT_EQ(minCount, 0);  // split edges list no elements
  EXPECT_EQ(maxCount, 2);
}

// BisectElement cuts through the one split side, towards the opposite corner,
// with the halves' corners in the element's order.
TEST(MeshingTest, BisectionHalvesFollowTheSplitSide) {
  struct Case {
    const char* side;
    int neighbour;     // patch whose subdivision splits that side of the centre
    int h1[3], h2[3];  // corners of the halves: 0-2 the centre's corners, 3 the midpoint
  };
  // For AB the cut runs from midpoint 3 to corner 2: the first half is (0, 1, 2) with corner 1
  // replaced by 3, the second has corner 0 replaced. The other rows follow the same rule, the
  // later end of the split side first and then the earlier one, which keeps the winding.
  const Case cases[] = {
      {"AB", 1, {0, 3, 2}, {3, 1, 2}},
      {"AC", 3, {0, 1, 3}, {3, 1, 2}},
      {"BC", 2, {0, 1, 3}, {0, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    ORV_Environment env(nullptr);
    MeshDesc desc;  // the centre (A, B, C) = (0, 1, 2) and a neighbour on each side
    desc.positions = {{0, 0, 0}, {4, 0, 0}, {2, 4, 0}, {2, -4, 0}, {6, 4, 0}, {-2, 4, 0}};
    // Faces 1, 2 and 3 lie on sides AB, BC and AC; the neighbour numbers in the table rely on this
    // order.
    desc.faces = {{{0, 1, 2}, 0}, {{0, 3, 1}, 0}, {{1, 4, 2}, 0}, {{0, 2, 5}, 0}};
    ORV_Instance* instance = AddInstance(env, desc);
    ORV_Patch* centre = instance->m_Patches[0];
    ORV_Element* e = centre->m_Elements[0];
    EXPECT_FALSE(e->NeedsBisect());
    env.BisectElement(e);  // nothing split yet: nothing happens
    ASSERT_EQ(centre->m_Elements[0], e);

    env.SubdivideElement(c.neighbour, instance->m_Patches[c.neighbour]->m_Elements[0]);
    // Saved before the cut, after which e no longer stands for the whole centre. Slot 3 is filled
    // once the midpoint exists.
    ORV_Vertex* v[4] = {e->m_Vertex[0], e->m_Vertex[1], e->m_Vertex[2], nullptr};
    const int first = c.side[0] - 'A', second = c.side[1] - 'A';
    v[3] = centre->m_Surface->GetVertex(Mid(v[first], v[second]));
    ASSERT_NE(v[3], nullptr);
    const int edges = env.NumEdges();
    env.BisectElement(e);
    ASSERT_EQ(centre->m_Elements.Count(), 2);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(centre->m_Elements[0]->m_Vertex[k], v[c.h1[k]]);
      EXPECT_EQ(centre->m_Elements[1]->m_Vertex[k], v[c.h2[k]]);
    }
    EXPECT_EQ(env.NumEdges(), edges + 1);
    env.FixMeshing();
    ExpectSound(env, true);
  }
}

// An element deleted by a subdivision never stays another element's partner.
TEST(MeshingTest, SubdivisionDetachesAPartnerItCouldNotMerge) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, PairMesh());
  ORV_Element* e = instance->m_Patches[0]->m_Elements[0];
  ORV_Element* f = instance->m_Patches[1]->m_Elements[0];
  e->m_Partner = f;  // partners whose geometry does not match a bisection
  f->m_Partner = e;
  // The two do not form a bisection, so they cannot be merged and e is split on its own. e is
  // deleted by this, so f's link to it has to be cleared, or a later merge through f would follow
  // a freed pointer.
  env.SubdivideElement(0, e);
  EXPECT_EQ(instance->m_Patches[0]->m_Elements.Count(), 4);
  EXPECT_EQ(f->m_Partner, nullptr);
  env.FixMeshing();
  ExpectSound(env, true);
}
