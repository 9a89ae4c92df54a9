// ORV_ObjectRef in object and world-space mode: transforms, normals, bounds,
// validity, fallbacks and ownership of the mesh.

#include <gtest/gtest.h>

#include <cmath>

#include "MAXSystem/ORV_ObjectRef.h"
#include "platform/Orv_Rand.h"
#include "tests/support/ExpectNear.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

// Gives each test an empty scene, plus validity and bounds that the references under test narrow
// and widen.
class ObjectRefTest : public ::testing::Test {
 protected:
  void SetUp() override { GetCOREInterface()->Reset(); }
  void TearDown() override { GetCOREInterface()->Reset(); }

  // One triangle in the z = 0 plane, placed by a rotation, a non-uniform scale
  // and a translation.
  INode* PlacedTriangle() {
    INode* node = Orv_TestTriangleNode("Tri", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
    // Points multiply from the left, so the scale applies first and the translation last. Vertex
    // (1, 0, 0) becomes (2, 0, 0), is unmoved by the turn about x, and ends at (12, -5, 2).
    m_TM = ScaleMatrix(Point3(2, 3, 1)) * RotateXMatrix(0.7f) * TransMatrix(Point3(10, -5, 2));
    node->SetNodeTM(0, m_TM);
    return node;
  }

  Matrix3 m_TM;
  // Starts far wider than any interval used here, so what remains after a reference is built comes
  // from the node. The bounds below start inverted, minimum above maximum, so they are invalid
  // until a first vertex is added.
  ORV_Interval m_Valid{-999999, 999999};
  ORV_BoundBox m_Bounds{ORV_Vector3(1e10f, 1e10f, 1e10f), ORV_Vector3(-1e10f, -1e10f, -1e10f)};
};

TEST_F(ObjectRefTest, ObjectModeMapsVerticesAndNormalsToWorld) {
  INode* node = PlacedTriangle();
  ORV_ObjectRef ref(0, node, m_Valid, m_Bounds);
  ASSERT_EQ(ref.GetNode(), node);
  EXPECT_FALSE(ref.IsWorldSpace());
  EXPECT_EQ(ref.m_OwnsMesh, 0);  // a triangle object hands out its own mesh

  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ExpectNear(ref.GetVertex(i), ref.GetMesh()->getVert(i) * m_TM, 1e-4f));
    EXPECT_TRUE(ExpectNear(ref.GetObjectVertex(i), ref.GetMesh()->getVert(i), 1e-4f));
    EXPECT_TRUE(ExpectNear(ref.GetFaceVertex(0, i), ref.GetVertex(i), 1e-4f));
    EXPECT_TRUE(ExpectNear(ref.GetObjectFaceVertex(0, i), ref.GetObjectVertex(i), 1e-4f));
  }
  // The world normal is the unit normal of the world triangle, also under a
  // non-uniform scale.
  const Point3 a = ref.GetVertex(0), b = ref.GetVertex(1), c = ref.GetVertex(2);
  // Worked out from the world corners, independently of the reference's own normals. The scale
  // factors are all positive, so the winding survives and the cross product points to the same
  // side.
  const Point3 expected = Normalize(CrossProd(b - a, c - a));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ExpectNear(ref.GetNormal(i), expected, 1e-4f));
    EXPECT_TRUE(ExpectNear(ref.GetVertexNormal(0, i), expected, 1e-4f));
    EXPECT_NEAR(ref.GetNormal(i).Length(), 1.0f, 1e-5f);
    // Back in object space it is the object normal again, up to length.
    EXPECT_TRUE(ExpectNear(Normalize(ref.GetObjectNormal(i)), Point3(0, 0, 1), 1e-4f));
  }
  // The three corner normals are equal here, so their sum times 0.3333 has length 0.9999 and not
  // 1.
  EXPECT_TRUE(ExpectNear(ref.GetFaceNormal(0), expected * (3 * 0.3333f), 1e-4f));
  EXPECT_TRUE(ExpectNear(Normalize(ref.GetObjectFaceNormal(0)), Point3(0, 0, 1), 1e-4f));

  // Bounds of the world vertices, also added to the caller's bounds.
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = std::min({a[axis], b[axis], c[axis]}), hi = std::max({a[axis], b[axis], c[axis]});
    EXPECT_NEAR(ref.m_WorldBounds.pmin[axis], lo, 1e-4f);
    EXPECT_NEAR(ref.m_WorldBounds.pmax[axis], hi, 1e-4f);
    // The caller's bounds equal the object's own only because they started inverted and this is
    // the first object added.
    EXPECT_NEAR(m_Bounds.m_Min[axis], lo, 1e-4f);
    EXPECT_NEAR(m_Bounds.m_Max[axis], hi, 1e-4f);
  }
}

TEST_F(ObjectRefTest, WorldSpaceModeCopiesTheMeshAndKeepsEveryAnswer) {
  INode* node = PlacedTriangle();
  ORV_ObjectRef ref(0, node, m_Valid, m_Bounds);
  // Answers taken in object mode, to be compared with those given after the switch.
  Point3 world[3], object[3];
  for (int i = 0; i < 3; ++i) {
    world[i] = ref.GetVertex(i);
    object[i] = ref.GetObjectVertex(i);
  }
  const Point3 normal = ref.GetNormal(0);
  Mesh* own = ref.GetMesh();

  ref.SetWorldSpace();
  EXPECT_TRUE(ref.IsWorldSpace());
  // The mesh was borrowed from the node before. Writing world positions needs a copy, which the
  // reference then has to free.
  EXPECT_EQ(ref.m_OwnsMesh, 1);
  EXPECT_NE(ref.GetMesh(), own);
  // The array is gone after the switch, yet GetNormal must still give the same answer below.
  EXPECT_EQ(ref.m_VertexNormals, nullptr);
  EXPECT_TRUE(ExpectNear(own->getVert(1), Point3(1, 0, 0), 1e-4f));  // the node's mesh is untouched
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ExpectNear(ref.GetMesh()->getVert(i), world[i], 1e-4f));
    EXPECT_TRUE(ExpectNear(ref.GetVertex(i), world[i], 1e-4f));
    // The mesh now stores world positions, so the object-space getters can no longer just return
    // what it holds.
    EXPECT_TRUE(ExpectNear(ref.GetObjectVertex(i), object[i], 1e-4f));
    EXPECT_TRUE(ExpectNear(ref.GetFaceVertex(0, i), world[i], 1e-4f));
    EXPECT_TRUE(ExpectNear(ref.GetObjectFaceVertex(0, i), object[i], 1e-4f));
    EXPECT_TRUE(ExpectNear(ref.GetNormal(i), normal, 1e-4f));
  }
  EXPECT_TRUE(ExpectNear(ref.GetFaceNormal(0), normal, 1e-4f));  // the rebuilt face normal
  Mesh* copy = ref.GetMesh();
  // Applying the transform again would move the vertices a second time, which the check on vertex
  // 1 would catch.
  ref.SetWorldSpace();  // a second switch changes nothing
  EXPECT_EQ(ref.GetMesh(), copy);
  EXPECT_TRUE(ExpectNear(ref.GetVertex(1), world[1], 1e-4f));
}

TEST_F(ObjectRefTest, ValidityNarrowsToTheObjectAndTheTransform) {
  INode* node = Orv_TestTriangleNode("Tri", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  node->GetObjectRef()->UpdateValidity(GEOM_CHANNEL, Interval(-500, 800));
  node->AddLocalTMKey(0, Matrix3());
  node->AddLocalTMKey(600, TransMatrix(Point3(1, 0, 0)));
  ORV_ObjectRef ref(100, node, m_Valid, m_Bounds);
  // The object allows -500 to 800 and the transform at time 100 holds until just before the key at
  // 600, so the overlap is -500 to 599.
  EXPECT_EQ(m_Valid, ORV_Interval(-500, 599));

  // The two-argument form leaves validity and bounds alone.
  ORV_Interval before = m_Valid;
  ORV_BoundBox boundsBefore = m_Bounds;
  // Time 700 lies past the last key, so the node stands one unit along x and vertex 0 reads (1, 0,
  // 0).
  ASSERT_TRUE(ref.SetNode(700, node));
  EXPECT_EQ(m_Valid, before);
  EXPECT_EQ(m_Bounds.m_Max, boundsBefore.m_Max);
  EXPECT_TRUE(ExpectNear(ref.GetVertex(0), Point3(1, 0, 0), 1e-4f));
}

TEST_F(ObjectRefTest, FallbacksOutsideTheMeshAndWithoutOne) {
  INode* node = Orv_TestTriangleNode("Tri", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  ORV_ObjectRef used(0, node, m_Valid, m_Bounds);
  ORV_ObjectRef freed;
  // Lookups by vertex index and all normals fall back to up, while corner positions fall back to
  // zero. The tolerance of 0 below demands exactly these values.
  const Point3 up(0, 1, 0), zero(0, 0, 0);
  struct Case {
    const ORV_ObjectRef* ref;
    int index;
  };
  // Index 3 is one past the last of three vertices, and freed never had a node.
  for (const Case& c : {Case{&used, -1}, Case{&used, 3}, Case{&freed, 0}}) {
    EXPECT_TRUE(ExpectNear(c.ref->GetVertex(c.index), up, 0));
    EXPECT_TRUE(ExpectNear(c.ref->GetObjectVertex(c.index), up, 0));
    EXPECT_TRUE(ExpectNear(c.ref->GetNormal(c.index), up, 0));
    EXPECT_TRUE(ExpectNear(c.ref->GetObjectNormal(c.index), up, 0));
  }
  // The mesh has a single face, so index 1 is already out of range.
  for (const Case& c : {Case{&used, -1}, Case{&used, 1}, Case{&freed, 0}}) {
    EXPECT_TRUE(ExpectNear(c.ref->GetFaceVertex(c.index, 0), zero, 0));
    EXPECT_TRUE(ExpectNear(c.ref->GetObjectFaceVertex(c.index, 2), zero, 0));
    EXPECT_TRUE(ExpectNear(c.ref->GetVertexNormal(c.index, 0), up, 0));
    EXPECT_TRUE(ExpectNear(c.ref->GetObjectVertexNormal(c.index, 1), up, 0));
    EXPECT_TRUE(ExpectNear(c.ref->GetFaceNormal(c.index), up, 0));
    EXPECT_TRUE(ExpectNear(c.ref->GetObjectFaceNormal(c.index), up, 0));
  }
  // A corner outside 0..2 and a face naming a vertex that does not exist.
  EXPECT_TRUE(ExpectNear(used.GetFaceVertex(0, 3), zero, 0));
  // Corner 2 is a valid corner but now names vertex 99 of 3, so the vertex index needs its own
  // check. One such corner turns the whole face normal into the fallback instead of a mean of the
  // other two.
  used.GetMesh()->faces[0].v[2] = 99;
  EXPECT_TRUE(ExpectNear(used.GetFaceVertex(0, 2), zero, 0));
  EXPECT_TRUE(ExpectNear(used.GetVertexNormal(0, 2), up, 0));
  EXPECT_TRUE(ExpectNear(used.GetFaceNormal(0), up, 0));
}

// The tolerance of 1e-6 is far below the gap between 0.9999 and 1, so a normalised result would
// fail here.
TEST_F(ObjectRefTest, FaceNormalIsTheUnnormalisedCornerMean) {
  INode* node = Orv_TestTriangleNode("Tri", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  ORV_ObjectRef ref(0, node, m_Valid, m_Bounds);
  // Three corners with world normal (0, 0, 1): their sum times 0.3333.
  EXPECT_TRUE(ExpectNear(ref.GetFaceNormal(0), Point3(0, 0, 0.9999f), 1e-6f));
}

TEST_F(ObjectRefTest, ANodeWithoutRenderMeshGivesAnEmptyReference) {
  auto* geometry = new ORV_TestGeometry;
  // Makes the geometry refuse conversion, so the node exists but yields no mesh.
  geometry->m_Converts = false;
  INode* node = GetCOREInterface()->CreateObjectNode(geometry, "NoMesh");
  ORV_ObjectRef ref(0, node, m_Valid, m_Bounds);
  EXPECT_EQ(ref.GetNode(), nullptr);
  EXPECT_EQ(ref.GetMesh(), nullptr);
  // Still inverted as the fixture set it: a failed reference must not touch the caller's bounds.
  EXPECT_FALSE(m_Bounds.IsValid());
  EXPECT_TRUE(ExpectNear(ref.GetVertex(0), Point3(0, 1, 0), 0));
  EXPECT_FALSE(ref.SetNode(0, node));
  ref.SetWorldSpace();  // harmless without a mesh
  EXPECT_EQ(ref.GetMesh(), nullptr);
}

TEST_F(ObjectRefTest, AMeshWithoutVerticesAddsNothingToTheBounds) {
  INode* node = Orv_TestTriangleNode("Empty", {});
  ORV_ObjectRef ref(0, node, m_Valid, m_Bounds);
  // Unlike a node that gives no mesh, one with an empty mesh is still kept as the reference's
  // node.
  EXPECT_EQ(ref.GetNode(), node);
  EXPECT_TRUE(ref.m_WorldBounds.IsEmpty());
  EXPECT_FALSE(m_Bounds.IsValid());
}

TEST_F(ObjectRefTest, ReferencesToOneNodeAreIndependent) {
  // Converting geometry hands every reference a copy of its own.
  auto* geometry = new ORV_TestGeometry;
  Orv_TestAddTriangle(geometry->m_Mesh, Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0));
  INode* converted = GetCOREInterface()->CreateObjectNode(geometry, "Converted");
  INode* shared = Orv_TestTriangleNode("Shared", {Point3(0, 0, 0), Point3(2, 0, 0), Point3(0, 2, 0)});
  for (INode* node : {converted, shared}) {
    // Lives on the heap so that it can be deleted while the second reference is still in use.
    auto* first = new ORV_ObjectRef(0, node, m_Valid, m_Bounds);
    ORV_ObjectRef second(0, node, m_Valid, m_Bounds);
    EXPECT_EQ(first->m_OwnsMesh, node == converted ? 1 : 0);
    // The shared node hands both references the same mesh, the converted one a separate mesh each.
    EXPECT_EQ(first->GetMesh() == second.GetMesh(), node == shared);
    const Point3 corner = second.GetVertex(1);
    // Must free only a mesh it owns; the second reference still reads its vertices and face
    // afterwards.
    delete first;
    EXPECT_TRUE(ExpectNear(second.GetVertex(1), corner, 0));
    EXPECT_EQ(second.GetMesh()->getNumFaces(), 1);
  }
}

TEST_F(ObjectRefTest, RandomSamplesLieOnTheFace) {
  INode* node = PlacedTriangle();
  ORV_ObjectRef ref(0, node, m_Valid, m_Bounds);
  // A fixed seed makes the 200 samples the same on each run.
  Orv_SRand(7);
  const Point3 a = ref.GetVertex(0), b = ref.GetVertex(1), c = ref.GetVertex(2);
  for (int i = 0; i < 200; ++i) {
    ORV_Vector3 p, n, bc;
    ref.RandomSample(0, p, n, bc);
    for (int k = 0; k < 3; ++k) {
      // The weights may leave 0 to 1 by a rounding error of 1e-6, no more.
      EXPECT_GE(bc[k], -1e-6f);
      EXPECT_LE(bc[k], 1.0f + 1e-6f);
    }
    EXPECT_NEAR(bc.x + bc.y + bc.z, 1.0f, 1e-5f);
    // The weights go with corners 0, 1 and 2 in that order; summing to 1, they place the point on
    // the triangle.
    EXPECT_TRUE(ExpectNear(Point3(p.x, p.y, p.z), a * bc.x + b * bc.y + c * bc.z, 1e-4f));
    EXPECT_TRUE(ExpectNear(Point3(n.x, n.y, n.z), ref.GetNormal(0), 1e-4f));  // one flat normal, blended
  }
}

}  // namespace
