// Dividing scene faces before a calculation: shared edges get one midpoint
// (no cracks), faces keep their material id and smoothing group, outer edges
// their visibility, map channels follow, and the rounds stop at the limit.

#include <gtest/gtest.h>

#include "apps/orvane/ORV_AppTessellate.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/TriObject.h"

namespace {

// A unit square of two triangles with a map channel and two material ids.
Mesh Square() {
  Mesh m;
  m.verts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)};
  m.faces.resize(2);
  m.faces[0].setVerts(0, 1, 2);
  m.faces[0].setMatID(3);
  m.faces[0].setSmGroup(1);
  m.faces[0].setEdgeVisFlags(true, true, false);
  m.faces[1].setVerts(0, 2, 3);
  m.faces[1].setMatID(5);
  m.faces[1].setEdgeVisFlags(false, true, true);
  m.setMapSupport(1, true);
  m.setNumMapVerts(1, 4);
  MeshMap* map = m.getMap(1);
  map->verts = m.verts;
  map->faces = {TVFace(0, 1, 2), TVFace(0, 2, 3)};
  return m;
}

TEST(TessellateTest, SharedEdgesGetOneMidpointAndFacesKeepTheirData) {
  Mesh m = Square();
  Orv_AppSubdivideMesh(m, 1);
  ASSERT_EQ(m.getNumFaces(), 8);
  EXPECT_EQ(m.getNumVerts(), 9);  // 4 corners + 5 edges, the diagonal once
  EXPECT_TRUE(m.CheckIndices());
  for (int f = 0; f < 4; ++f) EXPECT_EQ(m.getFaceMtlIndex(f), 3);
  for (int f = 4; f < 8; ++f) EXPECT_EQ(m.getFaceMtlIndex(f), 5);
  EXPECT_EQ(m.faces[0].getSmGroup(), 1u);
  // The middle triangle has no visible edge; the first corner triangle keeps
  // the visible first edge and the hidden diagonal.
  for (int e = 0; e < 3; ++e) EXPECT_FALSE(m.faces[3].getEdgeVis(e));
  EXPECT_TRUE(m.faces[0].getEdgeVis(0));
  EXPECT_FALSE(m.faces[0].getEdgeVis(2));
  // The map channel follows, with its coordinates at the midpoints.
  MeshMap* map = m.getMap(1);
  ASSERT_EQ(map->faces.size(), 8u);
  EXPECT_EQ(map->verts.size(), 9u);
  for (size_t f = 0; f < 8; ++f)
    for (int k = 0; k < 3; ++k) {
      const Point3 uv = map->verts[map->faces[f].t[k]];
      const Point3 p = m.verts[m.faces[f].v[k]];
      EXPECT_FLOAT_EQ(uv.x, p.x);
      EXPECT_FLOAT_EQ(uv.y, p.y);
    }
  // The area is kept.
  float area = 0;
  for (const Face& f : m.faces)
    area += 0.5f * Length(CrossProd(m.verts[f.v[1]] - m.verts[f.v[0]], m.verts[f.v[2]] - m.verts[f.v[0]]));
  EXPECT_FLOAT_EQ(area, 1.0f);
}

TEST(TessellateTest, RoundsStopAtTheLimitAndAtTheCap) {
  const Mesh m = Square();  // faces of area 0.5
  EXPECT_EQ(Orv_AppTessellationRounds(m, 1.0f), 0);
  EXPECT_EQ(Orv_AppTessellationRounds(m, 0.5f), 0);
  EXPECT_EQ(Orv_AppTessellationRounds(m, 0.2f), 1);
  EXPECT_EQ(Orv_AppTessellationRounds(m, 0.1f), 2);
  EXPECT_EQ(Orv_AppTessellationRounds(m, 1e-9f), ORV_MAX_ROUNDS);
  EXPECT_EQ(Orv_AppTessellationRounds(m, 0.0f), 0);
}

// The limit holds in the world: a unit square (two faces of 0.5) scaled by
// 10 has faces of 50 there and needs three rounds for a limit of 1; scaled
// by 0.01 it needs none for a limit of 0.001.
TEST(TessellateTest, TheLimitIsOnTheAreaFacesHaveInTheWorld) {
  struct Case {
    float scale, limit;
    int faces;
  };
  for (const Case& c : {Case{10.0f, 1.0f, 2 * 64}, Case{0.01f, 0.001f, 2}, Case{1.0f, 0.2f, 2 * 4}}) {
    SCOPED_TRACE(c.scale);
    Interface* ip = GetCOREInterface();
    ip->Reset();
    TriObject* tri = CreateNewTriObject();
    tri->GetMesh() = Square();
    INode* node = ip->CreateObjectNode(tri, "Square");
    node->SetNodeTM(0, ScaleMatrix(Point3(c.scale, c.scale, c.scale)));
    EXPECT_EQ(Orv_AppTessellateScene(ip, c.limit), c.faces);
    ip->Reset();
  }
}

TEST(TessellateTest, TheCornellBoxGetsPatchesOfAboutATenthOfItsSize) {
  GetCOREInterface()->Reset();
  const CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  const float area = Orv_AppDefaultPatchArea(GetCOREInterface());
  // The box is about 556 x 559 x 549 mm: a diagonal near 960 mm.
  EXPECT_NEAR(std::sqrt(area), 960.0f / 10.0f, 6.0f);
  const int faces = Orv_AppTessellateScene(GetCOREInterface(), area);
  auto* floor = dynamic_cast<TriObject*>(box.floor->GetObjectRef());
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->GetMesh().getNumFaces(), 2 * 64);  // 155,000 mm2 a face: three rounds
  EXPECT_GT(faces, 500);
  GetCOREInterface()->Reset();
}

}  // namespace
