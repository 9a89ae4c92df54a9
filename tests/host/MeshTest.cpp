/*
 * Checks triangle meshes from raw face data up to objects evaluated through a scene node. A cube
 * built by MakeCube serves the normal and map channel tests; its smoothing groups decide how many
 * distinct normals come out. Further tests cover who owns a mesh returned for rendering, how long
 * an evaluated object stays valid, and the bump vectors derived from texture coordinates. Normals
 * are cached, so a test that edits faces after building them has to invalidate the cache first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/INode.h"
#include "host/Interface.h"
#include "host/TriObject.h"
#include "host/View.h"

namespace {

// A unit cube from (0,0,0) to (1,1,1): 8 vertices, 12 faces, side s (0..5) in
// faces 2s and 2s+1.
void MakeCube(Mesh& m, bool groupPerSide, bool noGroups = false) {
  m.setNumVerts(8);
  // Bits 0, 1 and 2 of the index are x, y and z, so vertex 5 (binary 101) is (1, 0, 1).
  for (int i = 0; i < 8; ++i) m.setVert(i, Point3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
  // Bottom, top, y = 0, y = 1, x = 0, x = 1, each wound counterclockwise seen from outside so that
  // the face normals point outwards. Reversing a row flips the normals the tests expect.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  m.setNumFaces(12);
  for (int s = 0; s < 6; ++s) {
    const int* q = quads[s];
    m.faces[size_t(2 * s)].setVerts(uint32_t(q[0]), uint32_t(q[1]), uint32_t(q[2]));
    m.faces[size_t(2 * s + 1)].setVerts(uint32_t(q[0]), uint32_t(q[2]), uint32_t(q[3]));
    for (int k = 0; k < 2; ++k) {
      Face& f = m.faces[size_t(2 * s + k)];
      // Either no group, one bit per side (so smoothing stops at the cube's edges), or bit 0 for
      // all sides (so it runs round every corner).
      f.setSmGroup(noGroups ? 0u : groupPerSide ? (1u << s) : 1u);
      f.setMatID(uint16_t(s));
    }
  }
}

TEST(MeshTest, FaceFlagsHoldMaterialIdAndEdgeVisibility) {
  Face f;
  EXPECT_EQ(f.flags & EDGE_ALL, EDGE_ALL);
  f.setMatID(0xBEEF);
  f.setEdgeVisFlags(true, false, true);
  EXPECT_EQ(f.flags, (0xBEEFu << 16) | EDGE_A | EDGE_C);
  EXPECT_EQ(f.getMatID(), 0xBEEF);
  EXPECT_FALSE(f.getEdgeVis(1));
  // A second id replaces the first completely and leaves the edge bits alone: the id sits in the
  // upper 16 bits, the edge flags below.
  f.setMatID(3);
  EXPECT_EQ(f.flags, (3u << 16) | EDGE_A | EDGE_C);
}

TEST(MeshTest, OneSmoothingGroupAveragesAcrossTheCorner) {
  Mesh m;
  MakeCube(m, false);
  m.checkNormals(true);
  float d = 1.0f / std::sqrt(3.0f);
  // Vertex 7 lies on the splitting diagonal of all three sides that meet there, so each side adds
  // two triangles and they weigh the same. The sum is along (1,1,1), which normalises to 0.577 per
  // axis.
  Point3 n7 = m.getNormal(7);  // corner (1,1,1)
  EXPECT_NEAR(n7.x, d, 1e-5);
  EXPECT_NEAR(n7.y, d, 1e-5);
  EXPECT_NEAR(n7.z, d, 1e-5);
  EXPECT_EQ(m.getNumNormals(), 8);
  EXPECT_EQ(m.getFaceMtlIndex(3), 1);
}

TEST(MeshTest, GroupPerSideAndNoGroupsKeepFaceNormals) {
  for (bool noGroups : {false, true}) {
    Mesh m;
    MakeCube(m, true, noGroups);
    m.buildNormals();
    // Face 2 is on the top side (z = 1): every corner points up.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(m.getCornerNormal(2, k), Point3(0, 0, 1)) << noGroups;
    EXPECT_EQ(m.getFaceNormal(0), Point3(0, 0, -1));
    // Vertex 0's first face is the bottom one.
    EXPECT_EQ(m.getNormal(0), Point3(0, 0, -1));
    // One normal per group at each vertex: 6 sides * 4 corners = 24. Without groups no two faces
    // share, so each of the 12 faces keeps 3 of its own, 36 in all.
    EXPECT_EQ(m.getNumNormals(), noGroups ? 36 : 24);
  }
}

TEST(MeshTest, SmoothingBitsChainTransitively) {
  // A fan of three faces round vertex 0: groups 1, 1|2, 2. All three share
  // one normal at vertex 0 although faces 0 and 2 have no bit in common.
  Mesh m;
  // The outer vertices rise by different amounts so that the three face normals differ. On a flat
  // fan the equality below would hold without any smoothing.
  m.setNumVerts(5);
  m.setVert(0, Point3(0, 0, 0));
  m.setVert(1, Point3(1, 0, 0));
  m.setVert(2, Point3(0, 1, 0.5f));
  m.setVert(3, Point3(-1, 0, 1));
  m.setVert(4, Point3(0, -1, 2));
  m.setNumFaces(3);
  m.faces[0].setVerts(0, 1, 2);
  m.faces[1].setVerts(0, 2, 3);
  m.faces[2].setVerts(0, 3, 4);
  m.faces[0].setSmGroup(1);
  m.faces[1].setSmGroup(3);
  m.faces[2].setSmGroup(2);
  m.buildNormals();
  EXPECT_EQ(m.getCornerNormal(0, 0), m.getCornerNormal(2, 0));
  m.faces[1].setSmGroup(4);  // now the chain is broken
  // Groups are written straight into the faces, so the cached normals are dropped by hand before
  // checkNormals rebuilds them.
  m.InvalidateGeomCache();
  m.checkNormals(true);
  EXPECT_NE(m.getCornerNormal(0, 0), m.getCornerNormal(2, 0));
}

TEST(MeshTest, MapChannelsAndVertexColours) {
  Mesh m;
  MakeCube(m, false);
  EXPECT_FALSE(m.mapSupport(1));
  EXPECT_EQ(m.mapVerts(1), nullptr);
  m.setMapSupport(1);
  m.setNumMapVerts(1, 4);
  ASSERT_NE(m.mapFaces(1), nullptr);
  m.mapVerts(1)[3] = UVVert(1, 1, 0);
  m.mapFaces(1)[5].setTVerts(0, 1, 3);
  EXPECT_TRUE(m.CheckIndices());
  // Four map vertices allow indices 0 to 3, so 4 is one past the end. CheckIndices must look at
  // the map faces as well as the geometry.
  m.mapFaces(1)[5].setTVerts(0, 1, 4);
  EXPECT_FALSE(m.CheckIndices());

  // Vertex colours are map channel 0 under another name: what is written through vertCol() is read
  // back through mapVerts(0), and setting the colour face count to 0 switches the channel off.
  m.setNumVertCol(8);
  m.setNumVCFaces(12);
  ASSERT_TRUE(m.mapSupport(0));
  m.vertCol()[7] = VertColor(1, 0, 0);
  EXPECT_EQ(m.mapVerts(0)[7], VertColor(1, 0, 0));
  EXPECT_EQ(m.getNumVertCol(), 8);
  m.setNumVCFaces(0);
  EXPECT_FALSE(m.mapSupport(0));
  // A negative count is refused and the eight vertices stay as they were.
  EXPECT_FALSE(m.setNumVerts(-1));
  EXPECT_EQ(m.getNumVerts(), 8);
}

// A geometry that is not a mesh: converts to a new triangle object.
class Tetra : public GeomObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x1234, 0x5678); }
  int CanConvertToType(Class_ID c) override { return c == triObjectClassID; }
  Object* ConvertToType(TimeValue, Class_ID c) override {
    if (c != triObjectClassID) return nullptr;
    // The new object is returned with nobody holding it, so the caller is responsible for it.
    TriObject* t = CreateNewTriObject();
    t->mesh.setNumVerts(4);
    t->mesh.setNumFaces(1);
    return t;
  }
  int IsParticleSystem() override { return 1; }
};

struct XYView : View {
  Point2 ViewToScreen(const Point3& p) override { return Point2(p.x, p.y); }
};

TEST(MeshTest, RenderMeshOwnership) {
  XYView view;
  TriObject tri;
  tri.AddRef();  // held by the test
  // Starts true, so finding it false shows that GetRenderMesh set it: the mesh belongs to the
  // object and must not be deleted.
  bool del = true;
  EXPECT_EQ(tri.GetRenderMesh(0, nullptr, view, del), &tri.mesh);
  EXPECT_FALSE(del);
  // A mesh object converts to itself, so a caller has to compare the pointers before disposing of
  // the result.
  EXPECT_EQ(tri.ConvertToType(0, triObjectClassID), &tri);

  Tetra tet;
  tet.AddRef();
  Mesh* m = tet.GetRenderMesh(0, nullptr, view, del);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(del);
  EXPECT_EQ(m->getNumVerts(), 4);
  // With the flag set, the mesh is the caller's to free, apart from the object that made it.
  delete m;
  EXPECT_EQ(tet.SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_TRUE(tet.IsRenderable());
  EXPECT_TRUE(tet.IsParticleSystem());
}

TEST(MeshTest, EvalWorldStateCarriesValidity) {
  Interface* ip = GetCOREInterface();
  ip->Reset();
  TriObject* tri = CreateNewTriObject();
  // Limits the geometry channel alone; the evaluated state still reports 0 to 320, as an object is
  // valid no longer than its shortest channel.
  tri->UpdateValidity(GEOM_CHAN_NUM, Interval(0, 320));
  INode* n = ip->CreateObjectNode(tri, "Tri");
  ObjectState os = n->EvalWorldState(160);
  ASSERT_EQ(os.obj, tri);
  EXPECT_EQ(os.Validity(160), Interval(0, 320));
  // The node is the only holder: evaluating adds no reference. Once the node lets go below, tri
  // and os.obj dangle and must not be used.
  EXPECT_EQ(tri->RefCount(), 1);
  n->SetObjectRef(nullptr);  // last holder: the object goes
  EXPECT_EQ(n->EvalWorldState(0).obj, nullptr);
  EXPECT_TRUE(ObjectState().Validity(0).Empty());
  ip->Reset();
}

}  // namespace

#include "host/BumpVectors.h"

namespace {

TEST(MeshTest, BumpVectorsFollowTextureAxes) {
  // u runs along +y at 2 units per texture unit, v along -x at 1.
  Point3 v[3] = {Point3(0, 0, 0), Point3(0, 2, 0), Point3(-1, 0, 0)};
  Point3 tv[3] = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)};
  Point3 b[3];
  ComputeBumpVectors(tv, v, b);
  EXPECT_EQ(b[0], Point3(0, 2, 0));
  EXPECT_EQ(b[1], Point3(-1, 0, 0));
  // The third vector is the unit normal: the edges' cross product is (0, 0, 2), scaled to length
  // 1. The first two keep their lengths.
  EXPECT_EQ(b[2], Point3(0, 0, 1));
  // All three corners share one texture point, so there are no texture axes to solve for.
  Point3 flat[3] = {Point3(0.5f, 0.5f, 0), Point3(0.5f, 0.5f, 0), Point3(0.5f, 0.5f, 0)};
  ComputeBumpVectors(flat, v, b);  // degenerate mapping: edge directions
  EXPECT_EQ(b[0], Point3(0, 2, 0));
  EXPECT_EQ(b[1], Point3(-1, 0, 0));
}

}  // namespace
