// The environment parser: counts on boxes, pruning, exclusions, cancel, the
// built-in Cornell box, reflectances and normals, material refreshes, the
// frame start's update and midpoint reflectances sampled from the material.

#include <gtest/gtest.h>

#include <cmath>

#include "MAXSystem/ORV_EnvironmentParser.h"
#include "MAXSystem/ORV_MAXInterface.h"
#include "environment/ORV_Edge.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_HostValues.h"
#include "host/CornellBox.h"
#include "host/StdMat.h"
#include "interface/ORV_RadProgressDlg.h"
#include "system/ORV_System.h"
#include "tests/support/ExpectNear.h"
#include "tests/support/ORV_ParserTestScenes.h"
#include "tests/support/ORV_SceneTestHelpers.h"
#include "tests/support/ORV_SurfaceTestMaterials.h"

namespace {

// Parses small host scenes into an environment and compares its entities with numbers worked out
// from the meshes. Parse clears the old environment, gathers fresh object references for the time
// and runs the parser over them; the environment's instances point to those references. CountsOf
// walks the entities and holds the environment's own counters against them, so a count test covers
// the bookkeeping too. Other tests change materials or the object list and run an update, which is
// expected to refresh colours without touching geometry.
struct Counts {
  int instances, surfaces, patches, elements, vertices, edges;
};

// The environment's counters, checked against the entities it holds.
Counts CountsOf(const ORV_Environment& env) {
  // Only the instance count is known at once; the zeros are summed up in the walk below.
  Counts held{env.m_Instances.Count(), 0, 0, 0, 0, 0};
  for (const ORV_Instance* i : env.m_Instances) {
    held.surfaces += i->m_Surfaces.Count();
    // Vertices and edges belong to a surface, patches to the instance and elements to a patch, so
    // two separate loops are needed.
    for (const ORV_Surface* s : i->m_Surfaces) {
      held.vertices += s->m_Vertices.Count();
      held.edges += s->m_Edges.Count();
    }
    for (const ORV_Patch* p : i->m_Patches) {
      ++held.patches;
      held.elements += p->m_Elements.Count();
    }
  }
  // A mismatch is reported but doesn't stop the test, and the caller gets the numbers found by
  // walking, not the counters.
  EXPECT_EQ(env.NumInstances(), held.instances);
  EXPECT_EQ(env.NumSurfaces(), held.surfaces);
  EXPECT_EQ(env.NumPatches(), held.patches);
  EXPECT_EQ(env.NumElements(), held.elements);
  EXPECT_EQ(env.NumVertices(), held.vertices);
  EXPECT_EQ(env.NumEdges(), held.edges);
  return held;
}

void ExpectCounts(const ORV_Environment& env, const Counts& want) {
  const Counts c = CountsOf(env);
  EXPECT_EQ(c.instances, want.instances);
  EXPECT_EQ(c.surfaces, want.surfaces);
  EXPECT_EQ(c.patches, want.patches);
  EXPECT_EQ(c.elements, want.elements);
  EXPECT_EQ(c.vertices, want.vertices);
  EXPECT_EQ(c.edges, want.edges);
}

class EnvironmentParserTest : public ::testing::Test {
 protected:
  void SetUp() override { GetCOREInterface()->Reset(); }
  void TearDown() override {
    // The order follows the pointers: instances point to object references and these to host
    // nodes, so the environment goes first, then the references, then the scene.
    m_System.GetEnvironment()->DeleteEnvironment();
    m_Refs.reset();
    GetCOREInterface()->Reset();
  }

  bool Parse(int32_t t = 0) {
    // The old environment must go before m_Refs is replaced, or its instances would point to freed
    // references. It also lets a test call Parse repeatedly.
    m_System.GetEnvironment()->DeleteEnvironment();
    m_Refs = std::make_unique<ORV_TestReferences>(t);
    // The parser is a temporary: what it built stays in the system's environment, and the
    // references stay in m_Refs for a later update.
    return ORV_EnvironmentParser(&m_System, &m_Refs->m_Refs).ParseEnvironment(t);
  }

  ORV_Environment& Env() { return *m_System.GetEnvironment(); }

  ORV_System m_System;
  std::unique_ptr<ORV_TestReferences> m_Refs;
};

TEST_F(EnvironmentParserTest, BoxWithOneSmoothingGroupSharesEveryCorner) {
  INode* box = Orv_TestBoxNode("Box", false);
  ASSERT_TRUE(Parse(0));
  // 12 triangles have 36 sides and in a closed mesh two triangles share an edge, so 18 edges
  // remain; the 8 corners are shared across all sides.
  ExpectCounts(Env(), {1, 1, 12, 12, 8, 18});
  const ORV_Instance* inst = Env().m_Instances[0];
  EXPECT_STREQ(inst->m_Name.GetText(), "Box");
  EXPECT_EQ(inst->m_ObjectRef, m_Refs->m_Refs[0]);
  EXPECT_EQ(inst->m_ObjectRef->m_Node, box);
  EXPECT_EQ(inst->m_NumElements, 12);
  const ORV_Surface* s = inst->m_Surfaces[0];
  EXPECT_EQ(s->m_BaseVertexCount, 8);
  EXPECT_EQ(s->m_Edges.Capacity(), 18);  // sized to what it holds
  // Six unit squares; a triangle lost or counted twice would shift the sum by 0.5.
  EXPECT_NEAR(s->m_TotalArea, 6.0f, 1e-5f);
  for (int f = 0; f < 12; ++f) {
    ASSERT_NE(inst->m_Patches[f], nullptr);
    EXPECT_EQ(inst->m_Patches[f]->m_Elements.Count(), 1);
    // Corners are the host's vertices of the face, in order.
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(inst->m_Patches[f]->m_Vertex[k],
                s->m_Vertices[int(inst->m_ObjectRef->GetMesh()->faces[size_t(f)].v[k])]);
  }
  // Every leaf edge lists the elements on both its sides.
  for (const ORV_Edge* e : s->m_Edges) EXPECT_EQ(e->m_Elements.Count(), 2);
  EXPECT_TRUE(ExpectNear(Env().m_Bound.m_Min, ORV_Vector3(0, 0, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(Env().m_Bound.m_Max, ORV_Vector3(1, 1, 1), 1e-4f));
  EXPECT_EQ(Env().m_ValidState, ORV_ENV_VALID);
  EXPECT_EQ(Env().m_Time, 0);
}

TEST_F(EnvironmentParserTest, BoxWithSixSmoothingGroupsDuplicatesCornersPerSide) {
  Orv_TestBoxNode("Box", true);
  ASSERT_TRUE(Parse());
  // Per side 4 corners and 5 edges, the 4 borders and the diagonal: 6 x 4 = 24 vertices and 6 x 5
  // = 30 edges. Nothing is shared across smoothing groups.
  ExpectCounts(Env(), {1, 6, 12, 12, 24, 30});
  const ORV_Instance* inst = Env().m_Instances[0];
  for (const ORV_Surface* s : inst->m_Surfaces) {
    EXPECT_EQ(s->m_Vertices.Count(), 4);
    EXPECT_EQ(s->m_Edges.Count(), 5);
    EXPECT_EQ(s->m_BaseVertexCount, 4);
    EXPECT_NEAR(s->m_TotalArea, 1.0f, 1e-5f);
  }
  // A flat side's vertices carry its outward normal.
  for (const ORV_Patch* p : inst->m_Patches) {
    // The cross product of two sides, taken in corner order, gives the normal from the winding
    // alone, independent of the stored vertex normals.
    const ORV_Vector3 n = ((p->m_Vertex[1]->m_Position - p->m_Vertex[0]->m_Position) ^
                           (p->m_Vertex[2]->m_Position - p->m_Vertex[0]->m_Position))
                              .Normalized();
    const ORV_Vector3 centre =
        (p->m_Vertex[0]->m_Position + p->m_Vertex[1]->m_Position + p->m_Vertex[2]->m_Position) / 3.0f;
    // The vector from the box's middle (0.5, 0.5, 0.5) to the triangle's centre points outward, so
    // a positive dot product shows that the winding faces out.
    EXPECT_GT(n % (centre - ORV_Vector3(0.5f, 0.5f, 0.5f)), 0.0f);
    for (const ORV_Vertex* v : p->m_Vertex) EXPECT_TRUE(ExpectNear(v->m_Normal, n, 1e-4f));
  }
}

TEST_F(EnvironmentParserTest, SharedCornerNormalIsTheMeanOfItsPatchNormals) {
  Orv_TestBoxNode("Box", false);
  ASSERT_TRUE(Parse());
  const ORV_Surface* s = Env().m_Instances[0]->m_Surfaces[0];
  // The origin lies on three sides, on one or two triangles of each.
  const ORV_Vertex* v = s->m_Vertices[0];
  ORV_Table<ORV_Patch*> around;
  // Fills the table with the patches that meet at this vertex; a side with both its triangles
  // there weighs twice in the mean.
  v->GetPatchList(around);
  ORV_Vector3 sum(0, 0, 0);
  for (const ORV_Patch* p : around)
    sum += ((p->m_Vertex[1]->m_Position - p->m_Vertex[0]->m_Position) ^
            (p->m_Vertex[2]->m_Position - p->m_Vertex[0]->m_Position))
               .Normalized();
  EXPECT_TRUE(ExpectNear(v->m_Normal, sum / float(around.Count()), 1e-4f));
  // The normals point along three different axes, so their mean is shorter than 1. With one
  // triangle per side it would be (-1, -1, -1) / 3, about 0.58 long.
  EXPECT_LT(v->m_Normal.Magnitude(), 1.0f);  // not renormalised
}

TEST_F(EnvironmentParserTest, UnusedVerticesArePrunedFromEverySurface) {
  // Two material ids on a mesh with three vertices no face uses.
  TriObject* tri = CreateNewTriObject();
  Mesh& m = tri->mesh;
  Orv_TestBoxMesh(m, Point3(0, 0, 0), Point3(1, 1, 1), false);
  // Three more vertices after the box's 8, whose positions are kept; no face refers to indices 8
  // to 10.
  m.setNumVerts(11, true);
  m.setVert(8, Point3(5, 5, 5));
  m.setVert(9, Point3(6, 5, 5));
  m.setVert(10, Point3(7, 5, 5));
  for (int f = 0; f < 2; ++f) m.setFaceMtlIndex(f, 3);  // the -z side on its own surface
  GetCOREInterface()->CreateObjectNode(tri, "Box");
  ASSERT_TRUE(Parse());
  // Surface of id 0: sides other than -z use all 8 corners; id 3: the 4 of -z.
  ExpectCounts(Env(), {1, 2, 12, 12, 12, 17 + 5});  // the -z diagonal only in its own surface
  // The border of the -z side is counted in both surfaces. The box has 18 edges: without the
  // diagonal 17 are left for id 0, and id 3 has the 4 borders and the diagonal. The vertices are 8
  // + 4 = 12.
  const ORV_Instance* inst = Env().m_Instances[0];
  ASSERT_EQ(inst->m_Surfaces.Count(), 2);
  const ORV_Surface* bottom = inst->m_Surfaces[0];
  // Faces 0 and 1 carry id 3, so its surface comes first although 3 is the higher id.
  EXPECT_EQ(bottom->m_MaterialID, 3u);
  EXPECT_EQ(bottom->m_Vertices.Count(), 4);
  // Host vertex order: 0, 1, 2, 3 of the -z side.
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(ExpectNear(bottom->m_Vertices[i]->m_Position, Orv_MAXPoint3ToVector3(m.getVert(i)), 1e-4f));
  const ORV_Surface* rest = inst->m_Surfaces[1];
  EXPECT_EQ(rest->m_Vertices.Count(), 8);
  // Had the unused vertices counted, the bound would reach to x = 7.
  EXPECT_EQ(Env().m_Bound.m_Max.x, 1.0f);  // the unused vertices bound nothing
}

TEST_F(EnvironmentParserTest, TwentyMaterialsGetOnlyTheirOwnVerticesAndEdges) {
  TriObject* tri = CreateNewTriObject();
  Orv_TestGridMesh(tri->mesh, 40, 20);
  GetCOREInterface()->CreateObjectNode(tri, "Grid");
  ASSERT_TRUE(Parse());
  // 40 rows of 40 quads, row y in material y mod 20: each material holds two
  // rows, apart, so 2 x 2 x 41 vertices and 2 x (40 + 41 + 40 + 40) edges.
  ExpectCounts(Env(), {1, 20, 3200, 3200, 20 * 164, 20 * 322});
  for (const ORV_Surface* s : Env().m_Instances[0]->m_Surfaces) {
    // Capacity equal to the need, 2 rows x 2 lines x 41 points, shows that no surface reserved
    // room for the whole grid's vertices.
    EXPECT_EQ(s->m_Vertices.Capacity(), 164);
    EXPECT_EQ(s->m_Edges.Capacity(), s->m_Edges.Count());
    for (int i = 1; i < s->m_Vertices.Count(); ++i) {
      // The grid's vertices run along x within a row and then up in y, so sorted neighbours show
      // that splitting by material kept the host's order.
      const ORV_Vector3 a = s->m_Vertices[i - 1]->m_Position, b = s->m_Vertices[i]->m_Position;
      EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x)) << "host vertex order";
    }
  }
}

TEST_F(EnvironmentParserTest, ExclusionListLeavesObjectsOut) {
  Orv_TestBoxNode("A", false);
  Orv_TestBoxNode("B", true);
  Orv_TestBoxNode("C", false);
  struct Case {
    bool include;
    std::vector<const char*> names;
    std::vector<const char*> expected;
  };
  // An include list lets in only the names it holds, so an empty one lets in nothing, while an
  // empty exclude list leaves out nothing.
  for (const Case& c : {Case{false, {"B"}, {"A", "C"}}, Case{true, {"C"}, {"C"}}, Case{true, {}, {}},
                        Case{false, {}, {"A", "B", "C"}}}) {
    m_System.m_GlobalExclude.Clear();
    m_System.m_GlobalExclude.m_Include = c.include;
    for (const char* n : c.names) m_System.m_GlobalExclude.Append(ORV_String(n));
    ASSERT_TRUE(Parse());
    // Must hold before the loop, which indexes the instances by the expected names.
    ASSERT_EQ(Env().m_Instances.Count(), int(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_STREQ(Env().m_Instances[int(i)]->m_Name.GetText(), c.expected[i]);
    CountsOf(Env());
  }
}

TEST_F(EnvironmentParserTest, CancelLeavesAnEmptyEnvironment) {
  Orv_TestBoxNode("A", false);
  ASSERT_TRUE(Parse());
  // The cancel is already set when the parse begins and stays set until cleared, so it is taken
  // back before the last checks.
  m_System.GetProgressDlg()->SetCancel(true);
  EXPECT_FALSE(Parse());
  m_System.GetProgressDlg()->SetCancel(false);
  EXPECT_EQ(Env().m_Instances.Count(), 0);
  ExpectCounts(Env(), {0, 0, 0, 0, 0, 0});
}

TEST_F(EnvironmentParserTest, BrokenMeshFailsTheParse) {
  TriObject* tri = CreateNewTriObject();
  Orv_TestBoxMesh(tri->mesh, Point3(0, 0, 0), Point3(1, 1, 1), false);
  // Index 99 is far beyond the box's 8 vertices.
  tri->mesh.faces[3].v[1] = 99;
  Orv_TestBoxNode("Good", false);
  GetCOREInterface()->CreateObjectNode(tri, "Broken");
  EXPECT_FALSE(Parse());
  // The sound box is not kept either: one broken mesh empties the whole environment, with its
  // counters back at zero.
  ExpectCounts(Env(), {0, 0, 0, 0, 0, 0});
}

TEST_F(EnvironmentParserTest, DegenerateFaceBecomesATinyPatch) {
  Orv_TestTriangleNode("Sliver", {Point3(0, 0, 0), Point3(0, 0, 0), Point3(1, 0, 0)});
  ASSERT_TRUE(Parse());
  const ORV_Patch* p = Env().m_Instances[0]->m_Patches[0];
  // Two corners coincide, so the true area is 0. The patch must still get a positive one, though a
  // negligible one, and stay in the counts.
  EXPECT_GT(p->m_Area, 0.0f);
  EXPECT_LT(p->m_Area, 1e-9f);
  CountsOf(Env());
}

TEST_F(EnvironmentParserTest, CornellBoxCountsAndReflectances) {
  const CornellBoxNodes nodes = BuildCornellBox(GetCOREInterface());
  ASSERT_TRUE(Parse());
  // Six one-quad objects of one surface each; two blocks of five quads, one
  // smoothing group per quad.
  ExpectCounts(Env(), {8, 6 + 10, 32, 32, 6 * 4 + 2 * 20, 16 * 5});
  // The counts above come from 6 + 2 x 5 = 16 quads, one surface per quad: 32 triangles, 16 x 4 =
  // 64 vertices and 16 x 5 = 80 edges.
  const ORV_Instance* red = Env().GetInstanceByName(nodes.leftWall->GetName());
  ASSERT_NE(red, nullptr);
  const ORV_Color3 r = Orv_UnpackColor(red->m_Patches[0]->m_Reflectance);
  // Packed colours are compared loosely, since packing rounds them; the surface's own m_Diffuse,
  // not packed, is held to 1e-5.
  EXPECT_NEAR(r.r, 0.63f, 0.01f);
  EXPECT_NEAR(r.g, 0.065f, 0.005f);
  EXPECT_TRUE(ExpectNear(ORV_Vector3(red->m_Surfaces[0]->m_Diffuse.r, red->m_Surfaces[0]->m_Diffuse.g, 0),
                         ORV_Vector3(0.63f, 0.065f, 0), 1e-5f));
  // Vertices carry a packed colour as well, here the same red as the patch because the wall has
  // one plain colour.
  const ORV_Color3 v = Orv_UnpackColor(red->m_Patches[1]->m_Vertex[2]->m_Color);
  EXPECT_NEAR(v.r, 0.63f, 0.01f);
  // The floor faces up, into the room.
  const ORV_Instance* floor = Env().GetInstanceByName(nodes.floor->GetName());
  for (const ORV_Vertex* vx : floor->m_Surfaces[0]->m_Vertices)
    EXPECT_TRUE(ExpectNear(vx->m_Normal, ORV_Vector3(0, 0, 1), 1e-4f));
  const ORV_Instance* tall = Env().GetInstanceByName(nodes.tallBlock->GetName());
  EXPECT_EQ(tall->m_Surfaces.Count(), 5);
  EXPECT_NEAR(Env().m_Bound.m_Max.z, 548.8f, 0.01f);
}

TEST_F(EnvironmentParserTest, CriteriaFlagsFollowTheSurfaces) {
  INode* node = Orv_TestBoxNode("Box", false);
  auto* rad = new ORV_TestRadiosityMtl;
  rad->m_SurfaceFlags = ORV_SURFACE_DIFFUSE | ORV_SURFACE_SPECULARTRANSMIT;
  node->SetMtl(rad);
  m_System.m_DoMeshing = true;
  m_System.m_DoAdaptiveMeshing = true;
  ASSERT_TRUE(Parse());
  const uint8_t flags = Env().m_Instances[0]->m_Flags;
  EXPECT_TRUE(flags & ORV_CRITERIA_SPECULAR);
  // With one instance of one surface the flags must agree at all three levels: environment,
  // instance and the criteria worked out from the surface.
  EXPECT_EQ(Env().m_Flags, flags);
  EXPECT_EQ(flags, Orv_SurfaceCriteria(Env().m_Instances[0]->m_Surfaces[0]));
  node->SetMtl(new StdMat);
  ASSERT_TRUE(Parse());
  // The parse after the material change must start from cleared flags, or the specular bit of the
  // first parse would survive.
  EXPECT_FALSE(Env().m_Flags & ORV_CRITERIA_SPECULAR);
}

TEST_F(EnvironmentParserTest, BumpedNormalsReplaceCornerNormals) {
  INode* node = Orv_TestBoxNode("Box", true);
  auto* rad = new ORV_TestRadiosityMtl;
  rad->m_Bumps = true;
  // A unit vector, 0.36 + 0.64 = 1, that matches no side of the box, so it can't be mistaken for a
  // corner's own normal.
  rad->m_BumpNormal = ORV_Vector3(0.6f, 0.8f, 0.0f);
  node->SetMtl(rad);
  ASSERT_TRUE(Parse());
  // Compared exactly: the material's normal is taken as it is, without averaging over patches or
  // normalising again.
  for (const ORV_Surface* s : Env().m_Instances[0]->m_Surfaces)
    for (const ORV_Vertex* v : s->m_Vertices) EXPECT_EQ(v->m_Normal, rad->m_BumpNormal);
}

TEST_F(EnvironmentParserTest, UpdateChangesReflectancesButNoGeometry) {
  INode* node = Orv_TestBoxNode("Box", false);
  auto* mtl = new StdMat;
  mtl->SetDiffuse(Color(0.2f, 0.2f, 0.2f));
  node->SetMtl(mtl);
  ASSERT_TRUE(Parse());
  // Copied by value, to be compared with the position after the update.
  const ORV_Vector3 before = Env().m_Instances[0]->m_Surfaces[0]->m_Vertices[3]->m_Position;
  mtl->SetDiffuse(Color(0.8f, 0.1f, 0.1f));
  // Runs on the references the instances were parsed from, so the box's object is found again
  // without a new parse.
  EXPECT_TRUE(ORV_EnvironmentParser(&m_System, &m_Refs->m_Refs).UpdateEnvironment(0));
  ExpectCounts(Env(), {1, 1, 12, 12, 8, 18});
  const ORV_Instance* inst = Env().m_Instances[0];
  EXPECT_EQ(inst->m_Surfaces[0]->m_Vertices[3]->m_Position, before);
  EXPECT_NEAR(inst->m_Surfaces[0]->m_Diffuse.r, 0.8f, 1e-6f);
  for (const ORV_Patch* p : inst->m_Patches) {
    EXPECT_NEAR(Orv_UnpackColor(p->m_Reflectance).r, 0.8f, 0.01f);
    // Vertex colours must follow the patches. Green is read here, 0.2 before and 0.1 now, so a
    // stale colour would show.
    for (const ORV_Vertex* v : p->m_Vertex) EXPECT_NEAR(Orv_UnpackColor(v->m_Color).g, 0.1f, 0.01f);
  }

  // A cancel leaves the remaining patches as they were and still succeeds.
  mtl->SetDiffuse(Color(0.5f, 0.5f, 0.5f));
  m_System.GetProgressDlg()->SetCancel(true);
  EXPECT_TRUE(ORV_EnvironmentParser(&m_System, &m_Refs->m_Refs).UpdateEnvironment(0));
  m_System.GetProgressDlg()->SetCancel(false);
  // Still the 0.8 of the first update; the cancel came before this patch was sampled at 0.5.
  EXPECT_NEAR(Orv_UnpackColor(inst->m_Patches[5]->m_Reflectance).r, 0.8f, 0.01f);

  // An instance whose object left the frame keeps its data.
  ORV_Table<ORV_ObjectRef*> none;
  EXPECT_TRUE(ORV_EnvironmentParser(&m_System, &none).UpdateEnvironment(0));
  // The material has held 0.5 since the cancelled update, so 0.8 shows that nothing was sampled
  // for the missing object.
  EXPECT_NEAR(Orv_UnpackColor(inst->m_Patches[5]->m_Reflectance).r, 0.8f, 0.01f);
  EXPECT_EQ(Env().m_Instances.Count(), 1);
}

TEST_F(EnvironmentParserTest, HostInterfaceReferencesAreTheDefaultInput) {
  Orv_TestBoxNode("Box", true);
  auto* host = dynamic_cast<ORV_MAXInterface*>(m_System.GetHostInterface());
  ASSERT_NE(host, nullptr);
  // This must run before the parse: a parser built without a table reads the host interface's own
  // m_ObjectRefs, which this call fills.
  host->GetObjectReferences(0, host->m_ObjectRefs, host->m_Bounds, host->m_Validity);
  ASSERT_TRUE(ORV_EnvironmentParser(&m_System).ParseEnvironment(0));
  ExpectCounts(Env(), {1, 6, 12, 12, 24, 30});
  // The instance points into the host interface's table, not to a copy of the reference.
  EXPECT_EQ(Env().m_Instances[0]->m_ObjectRef, host->m_ObjectRefs[0]);
}

TEST_F(EnvironmentParserTest, FrameStartUpdatesAValidEnvironment) {
  INode* node = Orv_TestBoxNode("Box", false);
  auto* mtl = new StdMat;
  mtl->SetDiffuse(Color(0.2f, 0.2f, 0.2f));
  node->SetMtl(mtl);
  m_System.RenderBegin(0, 0);
  ASSERT_TRUE(m_System.IsSystemActive());
  m_System.FrameBegin(0, nullptr, nullptr);  // gathers the frame's references
  // The parse is done by hand, so that the next FrameBegin finds a valid environment it can
  // update.
  ASSERT_TRUE(ORV_EnvironmentParser(&m_System).ParseEnvironment(0));
  mtl->SetDiffuse(Color(0.9f, 0.3f, 0.3f));
  const int ticks = m_System.GetTicksPerFrame();
  // One frame later only the material differs, so the frame start itself brings in the new colour
  // and the counts stay the same.
  m_System.FrameBegin(ticks, nullptr, nullptr);
  const ORV_Instance* inst = Env().m_Instances[0];
  EXPECT_NEAR(Orv_UnpackColor(inst->m_Patches[0]->m_Reflectance).r, 0.9f, 0.01f);
  ExpectCounts(Env(), {1, 1, 12, 12, 8, 18});

  // A changed scene is left to the solver: no update.
  Orv_TestBoxNode("Second", false);
  mtl->SetDiffuse(Color(0.1f, 0.1f, 0.1f));
  m_System.FrameBegin(2 * ticks, nullptr, nullptr);
  // The material now says 0.1, but the second triangle changed the scene, so the old 0.9 stays.
  // The pointer inst also remains usable, since the environment was not rebuilt.
  EXPECT_NEAR(Orv_UnpackColor(inst->m_Patches[0]->m_Reflectance).r, 0.9f, 0.01f);
  m_System.RenderEnd(2 * ticks);
}

TEST_F(EnvironmentParserTest, MidpointsSampleTheMaterial) {
  // A unit triangle whose material is black left of x = 0.5, white right of
  // it: the midpoint of the edge from (0, 0) to (1, 0) samples white, not
  // the grey mean of its ends.
  INode* node = Orv_TestTriangleNode("Tri", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  auto* mtl = new StdMat;
  mtl->SetSubTexmap(ID_DI, new ORV_TestStepMap);
  node->SetMtl(mtl);
  ASSERT_TRUE(Parse());
  ORV_Instance* inst = Env().m_Instances[0];
  ORV_Patch* patch = inst->m_Patches[0];
  // The corners lie at x = 0 and x = 1, clear of the step, so they are plain black and white.
  EXPECT_EQ(Orv_UnpackColor(patch->m_Vertex[0]->m_Color).r, 0.0f);
  EXPECT_NEAR(Orv_UnpackColor(patch->m_Vertex[1]->m_Color).r, 1.0f, 0.01f);
  // Splitting the one triangle adds a midpoint on each of its 3 sides: 3 + 3 = 6 vertices.
  Env().SubdivideElement(0, patch->m_Elements[0]);
  const ORV_Surface* s = inst->m_Surfaces[0];
  ASSERT_EQ(s->m_Vertices.Count(), 6);
  const ORV_Vertex* mid = s->GetVertex(ORV_Vector3(0.5f, 0.0f, 0.0f));
  ASSERT_NE(mid, nullptr);
  // x = 0.5 lies on the step and counts as white; a mean of the two ends would give about 0.5
  // instead.
  EXPECT_NEAR(Orv_UnpackColor(mid->m_Color).r, 1.0f, 0.01f);
  const ORV_Vertex* left = s->GetVertex(ORV_Vector3(0.0f, 0.5f, 0.0f));
  ASSERT_NE(left, nullptr);
  // This midpoint lies between two black corners at x = 0 and must stay black, so the white one
  // above isn't simply the colour given to new vertices.
  EXPECT_EQ(Orv_UnpackColor(left->m_Color).r, 0.0f);
}

}  // namespace
