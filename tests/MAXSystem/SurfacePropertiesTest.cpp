// Surface properties from host materials: the definition walk, the queries
// with and without a definition, surface loading, the object shading context
// and the face geometry helpers.

#include <gtest/gtest.h>

#include <cmath>

#include "MAXSystem/ORV_ObjShadeContext.h"
#include "MAXSystem/ORV_ObjectRef.h"
#include "MAXSystem/Orv_FaceGeometry.h"
#include "MAXSystem/Orv_SurfaceProperties.h"
#include "environment/ORV_Element.h"
#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "foundation/Orv_Pi.h"
#include "host/LightDesc.h"
#include "host/MultiMtl.h"
#include "host/SampleShadeContext.h"
#include "host/StdMat.h"
#include "system/ORV_System.h"
#include "tests/support/ExpectNear.h"
#include "tests/support/ORV_SceneTestHelpers.h"
#include "tests/support/ORV_SurfaceTestMaterials.h"

namespace {

// The tolerance is absolute and applies to each channel on its own. The checks do not abort the
// test, so one call can report up to three wrong channels.
void ExpectColor(const ORV_Color3& c, float r, float g, float b, float eps = 1e-5f) {
  EXPECT_NEAR(c.r, r, eps);
  EXPECT_NEAR(c.g, g, eps);
  EXPECT_NEAR(c.b, b, eps);
}

// Stands in for a light whose address is all that matters: the sample setup test adds it to the
// render context and checks that the same pointer comes back. It illuminates nothing.
struct ORV_TestLightDummy : LightDesc {
  bool Illuminate(ShadeContext&, const Point3&, Color&, Point3&, float&, float&) override { return false; }
};

class SurfacePropertiesTest : public ::testing::Test {
 protected:
  // The core interface is one object shared by all tests in the process, so each test starts and
  // ends by resetting it.
  void SetUp() override { GetCOREInterface()->Reset(); }
  void TearDown() override {
    // The object ref was built on a node of the scene, so it goes before the scene is reset.
    m_Ref.reset();
    GetCOREInterface()->Reset();
  }

  // The unit square in z = 0 as two faces (0, 1, 2) and (0, 2, 3), each with
  // its diagonal invisible, material ids 0 and 1, placed by tm.
  INode* Square(const Matrix3& tm = Matrix3()) {
    // Flag k covers the edge from corner k to the next. The diagonal joins vertices 0 and 2, which
    // makes it the last edge (2 to 0) of face 0 but the first (0 to 2) of face 1. Face mapping
    // depends on these flags.
    TriObject* tri = CreateNewTriObject();
    Mesh& m = tri->mesh;
    m.setNumVerts(4);
    m.setVert(0, Point3(0, 0, 0));
    m.setVert(1, Point3(1, 0, 0));
    m.setVert(2, Point3(1, 1, 0));
    m.setVert(3, Point3(0, 1, 0));
    m.setNumFaces(2);
    m.faces[0].setVerts(0, 1, 2);
    m.faces[0].setEdgeVisFlags(true, true, false);
    m.faces[1].setVerts(0, 2, 3);
    m.faces[1].setEdgeVisFlags(false, true, true);
    // Face 0 keeps material id 0. With a two-part multi-material, each face thus has a
    // sub-material of its own.
    m.faces[1].setMatID(1);
    for (Face& f : m.faces) f.setSmGroup(1);
    INode* node = GetCOREInterface()->CreateObjectNode(tri, "Square");
    node->SetNodeTM(0, tm);
    return node;
  }

  // The fixture owns the ref and the caller only borrows it. A second call replaces m_Ref and
  // destroys the earlier ref, so a pointer from the first call must not be used afterwards.
  ORV_ObjectRef* Ref(INode* node) {
    ORV_Interval valid(-999999, 999999);
    // The box starts inside out, with its first corner at +1e10 and its second at -1e10. This is
    // the usual empty box, which any real point would enlarge.
    ORV_BoundBox bounds(ORV_Vector3(1e10f, 1e10f, 1e10f), ORV_Vector3(-1e10f, -1e10f, -1e10f));
    m_Ref = std::make_unique<ORV_ObjectRef>(0, node, valid, bounds);
    return m_Ref.get();
  }

  ORV_System m_System;
  std::unique_ptr<ORV_ObjectRef> m_Ref;
};

TEST_F(SurfacePropertiesTest, DefinitionWalkFindsMaterialSubMaterialAndMapsDepthFirst) {
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(nullptr, 0), nullptr);
  auto* rad = new ORV_TestRadiosityMtl;
  // The cast matters: the function returns the definition part of the material, so the expected
  // pointer is converted to that type before the two are compared. The id 7 has no effect on a
  // material without sub-materials.
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(rad, 7), static_cast<ORV_SurfaceDefinition*>(rad));

  // Three sub-materials, material id 4: sub-material 1.
  auto* multi = new MultiMtl(3);
  multi->SetSubMtl(0, new StdMat);
  multi->SetSubMtl(1, rad);
  multi->SetSubMtl(2, new StdMat);
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(multi, 4), static_cast<ORV_SurfaceDefinition*>(rad));
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(multi, 3), nullptr);

  // A radiosity texture in any slot of a standard material, also below a map
  // with sub-maps; the first found depth first wins.
  auto* std = new StdMat;
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(std, 0), nullptr);
  // The wanted texture sits one level deeper than the rival in the later slot. A breadth-first
  // search would return the rival, so only a walk that finishes everything below the first slot
  // passes.
  auto* outer = new ORV_TestColorMap;
  auto* deep = new ORV_TestRadiosityTex;
  outer->m_Subs.push_back(new ORV_TestColorMap);
  outer->m_Subs.push_back(deep);
  auto* later = new ORV_TestRadiosityTex;
  std->SetSubTexmap(ID_SP, outer);
  std->SetSubTexmap(ID_RR, later);
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(std, 0), static_cast<ORV_SurfaceDefinition*>(deep));

  // A class with the radiosity id that does not answer the operations is no
  // definition.
  auto* impostor = new ORV_TestColorMap(AColor(), Class_ID(0x99, ORV_RADIOSITYTEX_CLASSID_B));
  auto* plain = new StdMat;
  plain->SetSubTexmap(ID_BU, impostor);
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(plain, 0), nullptr);

  // Nothing in this test deletes the materials. Each of the three roots goes onto a node of the
  // scene, and the other materials and maps hang below these roots.
  INode* a = Square();
  a->SetMtl(multi);
  INode* b = Square();
  b->SetMtl(std);
  INode* c = Square();
  c->SetMtl(plain);
}

TEST_F(SurfacePropertiesTest, FaceQueriesAskTheDefinitionOrAnswerTheDefaults) {
  INode* node = Square();
  auto* rad = new ORV_TestRadiosityMtl;
  // These flags are the opposite of what a surface without a definition answers (diffuse, not
  // reflective, not refractive), so each row shows which source was asked.
  rad->m_Diffuse = 0;
  rad->m_Reflective = 1;
  rad->m_Refractive = 1;
  auto* std = new StdMat;
  std->SetIOR(1.7f);
  auto* multi = new MultiMtl(2);
  multi->SetSubMtl(0, std);  // face 0
  multi->SetSubMtl(1, rad);  // face 1
  node->SetMtl(multi);
  ORV_ObjectRef* ref = Ref(node);

  struct Row {
    int face;
    bool diffuse, reflective, refractive;
    float ior, strength;
  };
  // Face 0 has no definition: its index of refraction 1.7 still comes from the standard material,
  // while the rest are defaults. Face 1 gets 1.33 and 0.75 from the test material's own values.
  for (const Row& r : {Row{0, true, false, false, 1.7f, 1.0f}, Row{1, false, true, true, 1.33f, 0.75f}}) {
    SCOPED_TRACE(r.face);
    EXPECT_EQ(Orv_IsSurfaceDiffuse(ref, r.face, 0), r.diffuse);
    EXPECT_EQ(Orv_IsSurfaceReflective(ref, r.face, 0), r.reflective);
    EXPECT_EQ(Orv_IsSurfaceRefractive(ref, r.face, 0), r.refractive);
    EXPECT_FLOAT_EQ(Orv_GetSurfaceIOR(ref, r.face, &m_System), r.ior);
    EXPECT_FLOAT_EQ(Orv_GetSurfaceDiffuseStrength(ref, r.face, 0), r.strength);
  }
  // A face outside the mesh answers the defaults.
  EXPECT_TRUE(Orv_IsSurfaceDiffuse(ref, 9, 0));
  // The answer is 1.0 and not the 1.7 of face 0, so a bad face index is not clamped to a valid
  // face.
  EXPECT_FLOAT_EQ(Orv_GetSurfaceIOR(ref, 9, &m_System), 1.0f);

  // Material-wide: some sub-material's definition says yes.
  EXPECT_TRUE(Orv_IsSurfaceReflective(ref, 0, static_cast<Mtl*>(nullptr)));
  EXPECT_TRUE(Orv_IsSurfaceRefractive(ref, 0, multi));
  EXPECT_FALSE(Orv_IsSurfaceReflective(ref, 0, std));
  // The flag is read at the time of the query. rad was the only sub-material that said yes, so
  // clearing its flag turns the answer for the whole material to no.
  rad->m_Refractive = 0;
  EXPECT_FALSE(Orv_IsSurfaceRefractive(ref, 0, static_cast<Mtl*>(nullptr)));
}

TEST_F(SurfacePropertiesTest, SampleQueriesAskTheDefinitionOrReadTheHostMaterial) {
  INode* node = Square();
  // Host colours are bytes and surface colours are fractions of 255: 255, 51, 0 becomes 1.0, 0.2,
  // 0.0.
  node->SetWireColor(WireColorRGB(255, 51, 0));
  ORV_ObjectRef* ref = Ref(node);
  ORV_ObjShadeContext sc(&m_System);
  // The instance has to be set before the sample, since a sample needs the mesh of the instance.
  // Later queries would mean nothing without both, hence the fatal checks.
  ASSERT_TRUE(sc.SetupInstance(ref, 0));
  ASSERT_TRUE(sc.SetupSample(0, Point3(0.2f, 0.3f, 0.5f)));

  // No material: the wire colour, everything else black, no bump.
  ExpectColor(Orv_GetSurfaceDiffuse(sc), 1.0f, 0.2f, 0.0f);
  ExpectColor(Orv_GetSurfaceEmission(sc), 0, 0, 0);
  ExpectColor(Orv_GetSurfaceSpecReflectance(sc), 0, 0, 0);
  ExpectColor(Orv_GetSurfaceSpecTransmission(sc), 0, 0, 0);
  // The vector is both input and output. When there is no bump the function returns false and
  // leaves the caller's normal as it was.
  ORV_Vector3 n(1, 2, 3);
  EXPECT_FALSE(Orv_GetSurfaceBumpedNormal(sc, n));
  EXPECT_EQ(n, ORV_Vector3(1, 2, 3));

  // A standard material with a diffuse map: alpha 0 keeps the diffuse colour,
  // alpha 1 gives the map colour, a map switched off is not read.
  auto* std = new StdMat;
  std->SetDiffuse(Color(0.2f, 0.4f, 0.6f));
  auto* map = new ORV_TestColorMap(AColor(0, 0, 0, 0));
  std->SetSubTexmap(ID_DI, map);
  // The context is not set up again after this, so the queries have to look up the node's material
  // when they are called and see every later change to it.
  node->SetMtl(std);
  ExpectColor(Orv_GetSurfaceDiffuse(sc), 0.2f, 0.4f, 0.6f);
  map->m_Color = AColor(0.9f, 0.8f, 0.7f, 1.0f);
  ExpectColor(Orv_GetSurfaceDiffuse(sc), 0.9f, 0.8f, 0.7f);
  map->m_Color = AColor(0.4f, 0.4f, 0.4f, 0.5f);
  // The map colour counts as already multiplied by its alpha, so the result is map + (1 - alpha) *
  // diffuse. For red this is 0.4 + 0.5 * 0.2 = 0.5, for green 0.4 + 0.5 * 0.4 = 0.6, for blue 0.4
  // + 0.5 * 0.6 = 0.7.
  ExpectColor(Orv_GetSurfaceDiffuse(sc), 0.5f, 0.6f, 0.7f);
  std->EnableMap(ID_DI, false);
  ExpectColor(Orv_GetSurfaceDiffuse(sc), 0.2f, 0.4f, 0.6f);

  // A radiosity texture in the bump slot makes the material a definition for
  // every sample query.
  auto* tex = new ORV_TestRadiosityTex;
  // Without this flag the texture would not claim a bumped normal. The normal checked below is the
  // texture's own and replaces the (1, 2, 3) left from above.
  tex->m_Bumps = true;
  std->SetSubTexmap(ID_BU, tex);
  ExpectColor(Orv_GetSurfaceDiffuse(sc), 0.7f, 0.6f, 0.5f);
  ExpectColor(Orv_GetSurfaceEmission(sc), 2, 3, 4);
  ExpectColor(Orv_GetSurfaceSpecReflectance(sc), 0.1f, 0.2f, 0.3f);
  ExpectColor(Orv_GetSurfaceSpecTransmission(sc), 0.4f, 0.5f, 0.6f);
  EXPECT_TRUE(Orv_GetSurfaceBumpedNormal(sc, n));
  EXPECT_EQ(n, ORV_Vector3(0, 1, 0));
}

TEST_F(SurfacePropertiesTest, HostDiffuseFollowsMultiMaterialsAndSubMapsByMaterialID) {
  INode* node = Square();
  auto* multi = new MultiMtl(3);
  auto* sub1 = new StdMat;
  sub1->SetDiffuse(Color(0.1f, 0.2f, 0.3f));
  multi->SetSubMtl(0, new StdMat);
  multi->SetSubMtl(1, sub1);
  multi->SetSubMtl(2, new StdMat);
  node->SetMtl(multi);
  ORV_ObjectRef* ref = Ref(node);
  // The id is changed on the mesh that the ref holds, and before the sample is set up, because the
  // setup copies the face's id into the context.
  ref->GetMesh()->setFaceMtlIndex(1, 4);  // 4 mod 3 = 1
  ORV_ObjShadeContext sc(&m_System);
  sc.SetupInstance(ref, 0);
  ASSERT_TRUE(sc.SetupSample(1, Point3(0.3f, 0.3f, 0.4f)));
  // The context keeps the raw id. Each lookup takes it modulo its own count: 4 mod 3 = 1 for the
  // materials, but 4 mod 2 = 0 for the maps below. An id already reduced to 1 would pick the blue
  // map instead of the red one.
  EXPECT_EQ(sc.mtlNum, 4);
  ExpectColor(Orv_GetSurfaceDiffuse(sc), 0.1f, 0.2f, 0.3f);

  // The picked diffuse map's sub-map (material id modulo their count).
  auto* map = new ORV_TestColorMap(AColor(0, 0, 0, 0));
  map->m_Subs = {new ORV_TestColorMap(AColor(1, 0, 0, 1)), new ORV_TestColorMap(AColor(0, 0, 1, 1))};
  sub1->SetSubTexmap(ID_DI, map);
  ExpectColor(Orv_GetSurfaceDiffuse(sc), 1.0f, 0.0f, 0.0f);  // 4 mod 2 = 0: the red one
}

TEST_F(SurfacePropertiesTest, UpdateSurfaceLoadsHostMaterialDataOrAsksTheDefinition) {
  INode* node = Square();
  node->SetWireColor(WireColorRGB(0, 255, 0));
  ORV_Environment env(&m_System);
  ORV_Instance instance(&env);
  ORV_Surface* s = instance.CreateSurface(0, 1);
  // Two fields get values that differ from the expected ones, so the checks show that the update
  // overwrites old contents and does not merely leave a new surface alone.
  s->m_Colors[1] = ORV_Color3(1, 1, 1);
  s->m_MaxGradient = 0.5f;
  Orv_UpdateSurface(s, node, 0);
  EXPECT_EQ(s->m_Flags, 0xE01u);
  ExpectColor(s->m_Diffuse, 0, 1, 0);
  EXPECT_FLOAT_EQ(s->m_IOR, 1.0f);
  EXPECT_FLOAT_EQ(s->m_Opacity, 1.0f);
  EXPECT_FLOAT_EQ(s->m_Params[0], 1.0f);
  EXPECT_FLOAT_EQ(s->m_Params[1], 0.0f);
  EXPECT_FLOAT_EQ(s->m_Params[2], 0.0f);
  // 1e10 serves as "no limit" for the areas and the gradient. The gradient had been lowered to 0.5
  // above.
  EXPECT_FLOAT_EQ(s->m_MaxArea, 1e10f);
  EXPECT_FLOAT_EQ(s->m_MaxGradient, 1e10f);
  EXPECT_FLOAT_EQ(s->m_MinArea, 1e10f);
  EXPECT_EQ(s->m_MinSubdivisions, 0);
  for (const ORV_Color3& c : s->m_Colors) ExpectColor(c, 0, 0, 0);

  auto* std = new StdMat;
  std->SetDiffuse(Color(0.3f, 0.2f, 0.1f));
  std->SetIOR(2.0f);
  std->SetOpacity(0.25f);
  node->SetMtl(std);
  // The same surface is loaded again, so the wire colour and the defaults of the first load must
  // give way to the material's values.
  Orv_UpdateSurface(s, node, 0);
  ExpectColor(s->m_Diffuse, 0.3f, 0.2f, 0.1f);
  EXPECT_FLOAT_EQ(s->m_IOR, 2.0f);
  EXPECT_FLOAT_EQ(s->m_Opacity, 0.25f);

  auto* rad = new ORV_TestRadiosityMtl;
  node->SetMtl(rad);
  // With a definition the work is handed over: it is called exactly once, and the flags on the
  // surface are the ones it wrote.
  Orv_UpdateSurface(s, node, 0);
  EXPECT_EQ(rad->m_Updates, 1);
  EXPECT_EQ(s->m_Flags, rad->m_SurfaceFlags);
}

TEST_F(SurfacePropertiesTest, SampleSetupBlendsCornersInCameraSpace) {
  // Points are row vectors, so the product reads left to right: rotate about z first, then move.
  Matrix3 tm = RotateZMatrix(0.5f) * TransMatrix(Point3(3, 4, 5));
  INode* node = Square(tm);
  ORV_ObjectRef* ref = Ref(node);
  SampleShadeContext render;
  Matrix3 camToWorld = RotateXMatrix(0.3f) * TransMatrix(Point3(0, -10, 2));
  render.SetCameraToWorld(camToWorld);
  render.nLights = 3;
  ORV_ObjShadeContext sc(&m_System, &render);
  // Without an instance there is no mesh to sample, and the call reports this with 0.
  EXPECT_EQ(sc.SetupSample(0, Point3(1, 0, 0)), 0);  // no instance yet
  // A leftover id is planted here to show that setting the instance resets it to 0.
  sc.mtlNum = 5;
  ASSERT_EQ(sc.SetupInstance(ref, 20), 1);
  EXPECT_EQ(sc.mtlNum, 0);
  EXPECT_EQ(sc.nLights, 3);
  EXPECT_EQ(sc.CurTime(), 20);
  // The mesh has faces 0 and 1, so 2 is the first index past the end.
  EXPECT_EQ(sc.SetupSample(2, Point3(1, 0, 0)), 0);  // outside the mesh

  const Point3 b(0.2f, 0.5f, 0.3f);
  ASSERT_EQ(sc.SetupSample(1, b), 1);
  EXPECT_EQ(sc.FaceNumber(), 1);
  EXPECT_EQ(sc.mtlNum, 1);
  // Face 1 uses vertices 0, 2 and 3, hence these corners. The weights give x = 0.5 and y = 0.5 +
  // 0.3 = 0.8.
  const Point3 pObj = Point3(0, 0, 0) * 0.2f + Point3(1, 1, 0) * 0.5f + Point3(0, 1, 0) * 0.3f;
  EXPECT_TRUE(ExpectNear(sc.PObj(), pObj, 1e-4f));
  const Point3 world = pObj * tm;
  // The context stores positions in camera space: object to world through tm, then world to camera
  // through the inverse of the render context's matrix. The conversions below undo one or both
  // steps.
  EXPECT_TRUE(ExpectNear(sc.P(), world * camToWorld.Inverse(), 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.PointTo(sc.P(), REF_WORLD), world, 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.PointTo(sc.P(), REF_OBJECT), pObj, 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.PointFrom(pObj, REF_OBJECT), sc.P(), 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.PointTo(sc.P(), REF_CAMERA), sc.P(), 1e-4f));
  // tm only turns about z and moves, so the world normal stays (0, 0, 1) and only the camera
  // matrix tilts it.
  const Point3 nCam = Normalize(camToWorld.Inverse().VectorTransform(Point3(0, 0, 1)));
  EXPECT_TRUE(ExpectNear(sc.Normal(), nCam, 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.OrigNormal(), nCam, 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.GNormal(), nCam, 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.VectorTo(sc.Normal(), REF_WORLD), Point3(0, 0, 1), 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.VectorFrom(Point3(0, 0, 1), REF_OBJECT), nCam, 1e-4f));
  // The eye is the origin of camera space, so the view direction is simply the normalized position
  // and points from the eye to the surface.
  EXPECT_TRUE(ExpectNear(sc.V(), Normalize(sc.P()), 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.OrigView(), sc.V(), 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.BarycentricCoords(), b, 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.CamPos(), Point3(0, 0, 0), 1e-4f));
  EXPECT_EQ(sc.ClassID(), ORV_OBJSHADECONTEXT_CLASSID);
  EXPECT_EQ(sc.Node(), node);
  EXPECT_EQ(sc.NodeID(), -1);
  EXPECT_NE(sc.GetEvalObject(), nullptr);
  EXPECT_EQ(sc.Curve(), 0.0f);  // a flat face
  ORV_TestLightDummy lamp;
  // The light is added after the setup and is still found, so the lights are fetched through the
  // render context at each call.
  render.AddLight(&lamp);
  EXPECT_EQ(sc.Light(0), &lamp);  // lights are the render context's

  // The sample size grows as the surface turns away from the view: 0.11 / 1.1 = 0.1 seen head-on,
  // 0.11 / 0.1 = 1.1 edge-on. The added 0.1 keeps the division finite. The ray diameter is the
  // length of the vector with d on every axis.
  const float d = 0.11f / (std::fabs(DotProd(sc.Normal(), sc.V())) + 0.1f);
  EXPECT_TRUE(ExpectNear(sc.DP(), Point3(d, d, d), 1e-4f));
  EXPECT_NEAR(sc.RayDiam(), Point3(d, d, d).Length(), 1e-5f);
  EXPECT_TRUE(ExpectNear(sc.DPObj(), Point3(0.1f, 0.1f, 0.1f), 1e-4f));

  // A flat object's box: the flat axis maps to 0 instead of dividing by zero.
  const Point3 rel = sc.PObjRelBox();
  EXPECT_TRUE(std::isfinite(rel.x) && std::isfinite(rel.y) && std::isfinite(rel.z));
}

TEST_F(SurfacePropertiesTest, WithoutARenderContextCameraSpaceIsWorldSpace) {
  INode* node = Square(TransMatrix(Point3(0, 0, 2)));
  ORV_ObjShadeContext sc(&m_System);
  // The return value goes unchecked here because the fatal check on the next line fails if no
  // instance was set.
  sc.SetupInstance(Ref(node), 0);
  ASSERT_TRUE(sc.SetupSample(0, Point3(1, 0, 0)));
  EXPECT_TRUE(ExpectNear(sc.P(), Point3(0, 0, 2), 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.Normal(), Point3(0, 0, 1), 1e-4f));
  EXPECT_EQ(sc.Light(0), nullptr);
  EXPECT_EQ(sc.ProjType(), 0);
}

TEST_F(SurfacePropertiesTest, ReflectAndRefractVectors) {
  ORV_ObjShadeContext sc(&m_System);
  // Both vectors depend only on the stored normal and view, so they are set by hand and no
  // instance or sample is needed. The view points into the surface, against the normal.
  sc.m_Normal = Point3(0, 0, 1);
  sc.m_View = Normalize(Point3(1, 0, -1));
  EXPECT_TRUE(ExpectNear(sc.ReflectVector(), Normalize(Point3(1, 0, 1)), 1e-4f));
  EXPECT_TRUE(ExpectNear(sc.RefractVector(0.0f), sc.m_View, 1e-4f));  // eta 1: straight through
  EXPECT_TRUE(ExpectNear(sc.RefractVector(1.0f), sc.m_View, 1e-4f));
  // Into a denser medium the ray bends towards the normal (Snell).
  const Point3 t = sc.RefractVector(1.5f);
  // At 45 degrees Snell's law gives sin(t) = 0.7071 / 1.5 = 0.4714, which is the length of the
  // part of the unit vector that lies in the surface.
  EXPECT_NEAR(std::sqrt(t.x * t.x + t.y * t.y), std::sin(ORV_PI / 4.0f) / 1.5f, 1e-4f);
  // Out of a dense medium at a grazing angle: total internal reflection.
  sc.m_View = Normalize(Point3(1, 0, -0.2f));
  // The sine of the incident angle is 1 / sqrt(1.04) = 0.98, and times 1.5 it is 1.47. No
  // refracted ray exists above 1, so the reflected one is returned.
  EXPECT_TRUE(ExpectNear(sc.RefractVector(1.0f / 1.5f), sc.ReflectVector(), 1e-4f));
}

TEST_F(SurfacePropertiesTest, TextureCoordinatesFromMapChannelsAndFaceMaps) {
  INode* node = Square();
  ORV_ObjectRef* ref = Ref(node);
  Mesh* mesh = ref->GetMesh();
  mesh->setMapSupport(1);
  mesh->setNumMapVerts(1, 3);
  mesh->mapVerts(1)[0] = Point3(0, 0, 0);
  mesh->mapVerts(1)[1] = Point3(2, 0, 0);
  mesh->mapVerts(1)[2] = Point3(0, 4, 0);
  mesh->mapFaces(1)[0] = TVFace(0, 1, 2);
  mesh->mapFaces(1)[1] = TVFace(0, 1, 7);  // an index outside the channel
  ORV_ObjShadeContext sc(&m_System);
  sc.SetupInstance(ref, 0);
  ASSERT_TRUE(sc.SetupSample(0, Point3(0.5f, 0.25f, 0.25f)));
  // 0.5 * (0, 0) + 0.25 * (2, 0) + 0.25 * (0, 4) = (0.5, 1).
  EXPECT_TRUE(ExpectNear(sc.UVW(1), Point3(0.5f, 1.0f, 0), 1e-4f));
  const Point3 du = sc.DUVW(1);
  EXPECT_GT(du.x, 0.0f);
  EXPECT_NEAR(du.y / du.x, 2.0f, 1e-4f);  // (0 + 4) / (2 + 0)
  EXPECT_TRUE(ExpectNear(sc.UVWNormal(1), Point3(0, 0, 1), 1e-4f));
  Point3 basis[3];
  sc.DPdUVW(basis, 1);
  // The basis gives directions only. u runs from 0 to 2 along the object's x edge, yet the first
  // vector has length 1.
  for (const Point3& v : basis) EXPECT_NEAR(v.Length(), 1.0f, 1e-4f);
  EXPECT_TRUE(ExpectNear(basis[0], Point3(1, 0, 0), 1e-4f));
  // Face 1's channel face is broken: the previous values stay.
  ASSERT_TRUE(sc.SetupSample(1, Point3(1, 0, 0)));
  EXPECT_TRUE(ExpectNear(sc.UVW(1), Point3(0, 0, 0), 1e-4f));

  // Face mapping: the two triangles of the quad cover complementary halves
  // of the unit square, corner 0 at the origin in both.
  auto* std = new StdMat;
  // Channel 1 still holds coordinates at this point, but face mapping takes precedence: corner 1
  // of face 0 must give (1, 0), not the channel's (2, 0).
  std->SetFaceMap(true);
  node->SetMtl(std);
  Point3 uv[2][3];
  for (int f = 0; f < 2; ++f) {
    ASSERT_TRUE(sc.SetupSample(f, Point3(1, 0, 0)));
    for (int k = 0; k < 3; ++k) {
      const Point3 b(k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f);
      // Overwriting the weights after the setup is enough to move the sample, because UVW blends
      // the corners when it is called. A weight of 1 reads out one corner exactly.
      sc.m_Bary = b;
      uv[f][k] = sc.UVW(1);
    }
  }
  EXPECT_TRUE(ExpectNear(uv[0][0], Point3(0, 0, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[0][1], Point3(1, 0, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[0][2], Point3(1, 1, 0), 1e-4f));
  // Vertices 0 and 2 get the same coordinates from both faces, (0, 0) and (1, 1), so the texture
  // runs on without a break across the diagonal.
  EXPECT_TRUE(ExpectNear(uv[1][0], Point3(0, 0, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[1][1], Point3(1, 1, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[1][2], Point3(0, 1, 0), 1e-4f));
}

TEST_F(SurfacePropertiesTest, MakeFaceUVFollowsTheInvisibleEdgeAndVertexOrder) {
  Face f;
  f.setVerts(5, 6, 7);
  Point3 uv[3];
  f.setEdgeVisFlags(true, true, true);  // all visible: edge 2, v[1] < v[2]
  // In each case here the chosen edge spans the diagonal from (0, 0) to (1, 1). The corner
  // opposite to it gets (1, 0) in the lower triangle or (0, 1) in the upper one.
  Orv_MakeFaceUV(f, uv);
  EXPECT_TRUE(ExpectNear(uv[0], Point3(0, 0, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[1], Point3(1, 0, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[2], Point3(1, 1, 0), 1e-4f));
  f.setEdgeVisFlags(true, false, true);  // edge 1 invisible, v[0] < v[1]: lower set, turned
  Orv_MakeFaceUV(f, uv);
  EXPECT_TRUE(ExpectNear(uv[0], Point3(1, 0, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[1], Point3(1, 1, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[2], Point3(0, 0, 0), 1e-4f));
  f.setVerts(7, 6, 5);  // edge 1 still invisible, v[0] > v[1]: upper set
  Orv_MakeFaceUV(f, uv);
  EXPECT_TRUE(ExpectNear(uv[0], Point3(0, 1, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[1], Point3(0, 0, 0), 1e-4f));
  EXPECT_TRUE(ExpectNear(uv[2], Point3(1, 1, 0), 1e-4f));
}

TEST_F(SurfacePropertiesTest, CurvatureTakesTheCornerRatioOfLargestMagnitude) {
  const ORV_Vector3 P[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // A sphere of radius r around (0, 0, -r) seen from nearby gives about 1/r
  // per unit of normal change: corner ratios equal r-ish and positive.
  ORV_Vector3 N[3];
  // The normals point away from a centre about 5 below the face. Moving by some offset changes the
  // unit normal by roughly a fifth of it, so position change over normal change comes to about 5.
  for (int k = 0; k < 3; ++k) N[k] = (P[k] - ORV_Vector3(0.3f, 0.3f, -5.0f)).Normalized();
  const float c = Orv_ComputeFaceCurvature(P, N);
  EXPECT_NEAR(c, 5.0f, 0.2f);
  // Flat: every normal equals the mean, ratio 0, never NaN.
  const ORV_Vector3 flat[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  EXPECT_EQ(Orv_ComputeFaceCurvature(P, flat), 0.0f);
  // Equal magnitudes: the later corner's ratio.
  const ORV_Vector3 Q[3] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, 0}};
  const ORV_Vector3 M[3] = {{-1, 0, 1}, {1, 0, 1}, {0, 0, 1}};
  // The mean position is the origin and the mean normal is (0, 0, 1). Corners 0 and 1 both give
  // the ratio 1: -1 over -1 and 1 over 1.
  const float tie = Orv_ComputeFaceCurvature(Q, M);
  EXPECT_FLOAT_EQ(tie, 1.0f);  // corner 2's normal is the mean: 0, not NaN
}

TEST_F(SurfacePropertiesTest, ElementBarycentricHelpers) {
  ORV_Environment env(&m_System);
  ORV_Instance instance(&env);
  ORV_Surface* s = instance.CreateSurface(0, 0);
  ORV_Vertex* a = s->CreateVertex(ORV_Vector3(0, 0, 0));
  ORV_Vertex* b = s->CreateVertex(ORV_Vector3(4, 0, 0));
  ORV_Vertex* c = s->CreateVertex(ORV_Vector3(0, 4, 0));
  // The patch is set up from three corners whose edges have already been created on the surface.
  s->CreateEdge(a, b);
  s->CreateEdge(a, c);
  s->CreateEdge(b, c);
  auto* patch = new ORV_Patch(s);
  instance.m_Patches.Append(patch);
  patch->Setup(a, b, c);
  ORV_Element* e = patch->m_Elements[0];
  // The centre is made of fixed constants whose last weight takes up the rounding, so that the sum
  // is 1 and an exact comparison works.
  EXPECT_EQ(Orv_GetElementBC(e), ORV_Vector3(0.333f, 0.333f, 0.334f));
  EXPECT_EQ(Orv_GetElementVertexBC(e, 1), ORV_Vector3(0, 1, 0));
  // An index beyond the corners answers as corner 2.
  EXPECT_EQ(Orv_GetElementVertexBC(e, 9), ORV_Vector3(0, 0, 1));
  // The legs are 4 long, so the point (1, 2) has weight 1 / 4 for the second corner and 2 / 4 for
  // the third.
  const ORV_Vector3 p = Orv_GetElementSampleBC(e, ORV_Vector3(1, 2, 0));
  EXPECT_NEAR(p.y, 0.25f, 1e-5f);
  EXPECT_NEAR(p.z, 0.5f, 1e-5f);

  env.SubdivideElement(0, e);
  ASSERT_EQ(patch->m_Elements.Count(), 4);
  ORV_Element* e1 = patch->m_Elements[1];  // (Mab, B, Mbc)
  // Weights refer to the whole patch, not to the child element: the midpoint of a and b is half of
  // each.
  const ORV_Vector3 v0 = Orv_GetElementVertexBC(e1, 0);
  EXPECT_NEAR(v0.x, 0.5f, 1e-5f);
  EXPECT_NEAR(v0.y, 0.5f, 1e-5f);
  const ORV_Vector3 centre = Orv_GetElementBC(e1);
  // The mean weight of the second corner over the child's three corners is (0.5 + 1 + 0.5) / 3 = 2
  // / 3.
  EXPECT_NEAR(centre.y, 2.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(centre.x + centre.y + centre.z, 1.0f, 1e-4f);
}

TEST_F(SurfacePropertiesTest, NodeSurfaceAreaIsTheObjectSpaceArea) {
  INode* node = Square(ScaleMatrix(Point3(3, 3, 3)));
  // In world space the scaled square would have area 9. The result is 1, two triangles of 0.5
  // each, because the node's transform is left out.
  EXPECT_NEAR(Orv_GetNodeSurfaceArea(node), 1.0f, 1e-6f);
  EXPECT_EQ(Orv_GetNodeSurfaceArea(nullptr), 0.0f);
}

}  // namespace
