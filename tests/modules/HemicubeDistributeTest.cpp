// The hemicube module and its worker shooting in small environments.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "environment/ORV_Environment.h"
#include "modules/ORV_BuiltinModules.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "modules/ORV_HemicubeModule.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "system/ORV_System.h"
#include "tests/modules/HemicubeTestUtil.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/HemicubeRoom.h"

using orv_test::MeshDesc;

TEST(HemicubeModule, TypeNameAndDefaults) {
  ORV_HemicubeModule* m = Orv_GetHemicubeModule();
  EXPECT_EQ(m->GetType(), 5u);
  EXPECT_EQ(m->GetClassID(), 0x43060B41u);
  EXPECT_STREQ(m->GetName(), "Hemicube");
  EXPECT_STREQ(m->GetTypeName(), "Hemicube");
  for (uint32_t kind : {5u, 4u, 0u}) EXPECT_TRUE(m->IsType(kind)) << kind;
  EXPECT_FALSE(m->IsType(6));
  EXPECT_TRUE(m->IsClassID(ORV_MODULE_CLASSID));
  EXPECT_EQ(ORV_HemicubeModule().m_Resolution, 320);
  EXPECT_EQ(ORV_BuiltinModuleList::Shared().Get(ORV_BUILTIN_DISTRIBUTION), m);
}

TEST(HemicubeModule, WorkerTakesTheResolution) {
  ORV_HemicubeModule module;
  struct Case {
    int resolution, full, half;
  };
  for (Case c : {Case{320, 320, 160}, Case{321, 320, 160}, Case{10, 50, 25}, Case{-5, 50, 25}, Case{51, 50, 25}}) {
    SCOPED_TRACE(c.resolution);
    module.m_Resolution = c.resolution;
    ORV_Object* o = module.CreateWorker();
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->IsType(ORV_TYPE_DISTRIBUTION));
    auto* w = static_cast<ORV_HemicubeDistribution*>(o);
    EXPECT_STREQ(w->GetName(), "Hemicube Distribution");
    EXPECT_EQ(w->GetClassID(), ORV_HEMICUBE_CLASSID);
    EXPECT_TRUE(w->IsClassID(ORV_DISTRIBUTIONMETHOD_CLASSID));
    EXPECT_EQ(w->GetFullRes(), c.full);
    EXPECT_EQ(w->GetHalfRes(), c.half);
    ASSERT_TRUE(w->Init(nullptr));
    EXPECT_TRUE(w->IsInitialized());
    EXPECT_EQ(w->GetItemBuffer().GetWidth(), c.full);
    EXPECT_EQ(w->GetItemBuffer().GetHeight(), c.full);
    EXPECT_TRUE(w->Init(nullptr));  // closes and starts over
    w->Close();
    EXPECT_FALSE(w->IsInitialized());
    EXPECT_EQ(w->GetFactorCount(), 0);
    o->DeleteThis();
  }
}

TEST(HemicubeModule, NewResolutionResizesAnInitialisedWorker) {
  ORV_HemicubeDistribution w;
  w.SetResolution(100);
  ASSERT_TRUE(w.Init(nullptr));
  w.SetResolution(200);
  EXPECT_TRUE(w.IsInitialized());
  EXPECT_EQ(w.GetItemBuffer().GetWidth(), 200);
  ASSERT_TRUE(w.ResizeFactors(1));
  // Drawing and summing the whole top face reads every table entry.
  w.SetupFrame(ORV_Vector3(0, 0, 0), ORV_Vector3(0, 0, 1));
  w.SetupFace(0);
  w.ClearFace();
  w.DrawTriangle(ORV_Vector3(-5, -5, 1), ORV_Vector3(5, -5, 1), ORV_Vector3(0, 20, 1), 0);
  w.AddFaceFactors(0);
  EXPECT_GT(w.GetFactors()[0], 0.0f);
}

namespace {

// A small square shooter at the origin facing +z, receivers above it.
class HemicubeShot : public ::testing::Test {
 protected:
  void SetUp() override {
    Orv_SRand(ORV_RENDER_SEED);
    m_Env = m_System.GetEnvironment();
    m_Worker.SetResolution(320);
    m_System.m_SourceEnergy = ORV_Color3(1.0f, 2.0f, 4.0f);
    m_Env->m_Interreflection = ORV_Color3(1.0f, 1.0f, 1.0f);
  }

  // An instance of cells x cells squares covering [x0, x0 + size]^2 at
  // height z, its normals along normalZ, reflectance rho.
  ORV_Instance* Plate(const char* name, int cells, float x0, float size, float z, float normalZ, float rho = 0.5f) {
    MeshDesc spec = orv_test::GridMesh(cells, cells, size / static_cast<float>(cells));
    spec.name = name;
    for (ORV_Vector3& p : spec.positions) p = ORV_Vector3(p.x + x0, p.y + x0, z);
    ORV_Instance* inst = orv_test::AddInstance(*m_Env, spec);
    for (ORV_Surface* s : inst->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) {
        v->m_Normal = ORV_Vector3(0.0f, 0.0f, normalZ);
        v->m_Color = ORV_Color3(rho, rho, rho);
      }
    for (ORV_Patch* p : inst->m_Patches) m_Env->m_TotalArea += p->m_Area;
    return inst;
  }
  ORV_Patch* Shooter() {
    ORV_Instance* s = Plate("Shooter", 1, -0.05f, 0.1f, 0.0f, 1.0f);
    return s->m_Patches[0];
  }
  void Shoot(ORV_Patch* shooter) {
    ASSERT_TRUE(m_Worker.Init(&m_System));
    m_Worker.Distribute(shooter);
  }
  // Every vertex of the plate shows the light at its own point: the
  // shooter, small against the distance, as a differential area at its
  // centroid.
  static void ExpectPointShooterLight(const ORV_Patch* shooter, const ORV_Instance* plate) {
    const ORV_Vector3 centroid =
        (shooter->m_Vertex[0]->m_Position + shooter->m_Vertex[1]->m_Position + shooter->m_Vertex[2]->m_Position) *
        (1.0f / 3.0f);
    for (const ORV_Vertex* v : plate->m_Surfaces[0]->m_Vertices) {
      const ORV_Vector3 d = v->m_Position - centroid;
      const double r2 = d % d, cosine = d.z / std::sqrt(r2);
      const double expected = shooter->m_Area * cosine * cosine / (M_PI * r2);
      EXPECT_NEAR(v->m_Exitance.r, expected, 0.005 * expected);
    }
  }
  // Sum over the instance's patches of unshot energy times area: the power
  // the instance reflects.
  static ORV_Color3 Reflected(const ORV_Instance* inst) {
    ORV_Color3 sum(0, 0, 0);
    for (const ORV_Patch* p : inst->m_Patches) sum += p->m_Unshot * p->m_Area;
    return sum;
  }

  ORV_System m_System;
  ORV_Environment* m_Env = nullptr;
  ORV_HemicubeDistribution m_Worker;
};

}  // namespace

TEST_F(HemicubeShot, ReceiverGetsTheReciprocalFormFactor) {
  ORV_Patch* shooter = Shooter();
  ORV_Instance* plate = Plate("Plate", 2, -1.0f, 2.0f, 1.0f, -1.0f);
  Shoot(shooter);
  const double f = orv_hemi_test::SquareFactor(1.0, 1.0);
  // Power: source x shooter area x form factor, reflected with rho = 0.5
  // (the reflectance sums the corners with weight 0.333 each).
  const double expected = f * shooter->m_Area * 0.999 * 0.5;
  const ORV_Color3 r = Reflected(plate);
  EXPECT_NEAR(r.r, expected * 1.0, 0.005 * expected);
  EXPECT_NEAR(r.g, expected * 2.0, 0.01 * expected);
  EXPECT_NEAR(r.b, expected * 4.0, 0.02 * expected);
  // The shooter neither receives nor blocks; its own unshot stays black.
  EXPECT_EQ(shooter->m_Unshot.r, 0.0f);
  // Factors: shooter elements 0 and 1 read 0, the plate's sum to f.
  const float* factors = m_Worker.GetFactors();
  ASSERT_EQ(m_Worker.GetFactorCount(), m_Env->m_NumElements);
  EXPECT_EQ(factors[0], 0.0f);
  EXPECT_EQ(factors[1], 0.0f);
  double sum = 0.0;
  for (int i = 2; i < m_Worker.GetFactorCount(); ++i) sum += factors[i];
  EXPECT_NEAR(sum, f, 0.02 * f);
}

TEST_F(HemicubeShot, CoverageCountsHiddenPixelsAndGivesTheVisibleShare) {
  ORV_Patch* shooter = Shooter();
  ORV_Instance* plate = Plate("Plate", 1, -1.0f, 2.0f, 1.0f, -1.0f);
  // Over half the plate, between it and the shooter (x from -2 to 0).
  ORV_Instance* blocker = Plate("Blocker", 1, -2.0f, 2.0f, 0.5f, -1.0f);
  for (ORV_Vertex* v : blocker->m_Surfaces[0]->m_Vertices) v->m_Position.y += 1.0f;
  Shoot(shooter);
  double coverage = 0.0, factors = 0.0;
  for (int n = 2; n < 4; ++n) {  // the plate's two elements
    coverage += m_Worker.GetCoverage()[n];
    factors += m_Worker.GetFactors()[n];
  }
  // Seen from the hemicube's eye c, the blocker's edge x = 0 hides the plate
  // up to x = -c.x.
  const ORV_Vector3 c = m_Worker.GetCentre();
  const double whole = orv_hemi_test::ParallelRectangleFactor(-1 - c.x, 1 - c.x, -1 - c.y, 1 - c.y, 1);
  const double seen = orv_hemi_test::ParallelRectangleFactor(-2 * c.x, 1 - c.x, -1 - c.y, 1 - c.y, 1);
  EXPECT_NEAR(coverage, whole, 0.01 * whole);
  EXPECT_NEAR(factors, seen, 0.01 * seen);
  // The blocker is in plain view: its factor is its coverage.
  for (int n = 4; n < 6; ++n) EXPECT_NEAR(m_Worker.GetFactors()[n], m_Worker.GetCoverage()[n], 1e-5f);
  // The plate takes the seen share of its light.
  const double expected = seen * shooter->m_Area * 0.999 * 0.5;
  EXPECT_NEAR(Reflected(plate).r, expected, 0.02 * expected);
}

TEST_F(HemicubeShot, ResultDoesNotDependOnTheReceiversTessellation) {
  ORV_Patch* shooter = Shooter();
  std::vector<ORV_Instance*> plates;
  for (int cells : {1, 2, 4}) {  // 2, 8 and 32 triangles: 1x, 4x and 16x
    ORV_Environment& env = *m_Env;
    env.DeleteEnvironment();
    env.m_TotalArea = 0.0f;
    shooter = Shooter();
    ORV_Instance* plate = Plate("Plate", cells, -0.5f, 1.0f, 3.0f, -1.0f);
    Orv_SRand(ORV_RENDER_SEED);
    Shoot(shooter);
    plates.push_back(plate);
    const ORV_Color3 power = Reflected(plate);
    static ORV_Color3 firstPower;
    SCOPED_TRACE(cells);
    ExpectPointShooterLight(shooter, plate);
    if (cells == 1) {
      firstPower = power;
      continue;
    }
    EXPECT_NEAR(power.r, firstPower.r, 0.01f * firstPower.r);
  }
}

// A coarse hemicube sees a finely divided plate far away: most of its
// elements cover no pixel centre. Each is judged by the pixel under its
// middle, so the plate takes the same light however it is divided.
TEST_F(HemicubeShot, ElementsSmallerThanAPixelStillTakeTheirLight) {
  m_Worker.SetResolution(50);
  float first = 0.0f;
  for (int cells : {1, 16, 32}) {
    m_Env->DeleteEnvironment();
    m_Env->m_TotalArea = 0.0f;
    ORV_Patch* shooter = Shooter();
    ORV_Instance* plate = Plate("Plate", cells, -0.5f, 1.0f, 3.0f, -1.0f);
    Orv_SRand(420);
    Shoot(shooter);
    SCOPED_TRACE(cells);
    ExpectPointShooterLight(shooter, plate);
    const float power = Reflected(plate).r;
    if (cells == 1)
      first = power;
    else
      EXPECT_NEAR(power, first, 0.01f * first);
  }
}

// An element too small for a pixel centre behind a nearer one is hidden.
TEST_F(HemicubeShot, ElementSmallerThanAPixelBehindABlockerTakesNothing) {
  m_Worker.SetResolution(50);
  ORV_Patch* shooter = Shooter();
  ORV_Instance* plate = Plate("Plate", 32, -0.5f, 1.0f, 3.0f, -1.0f);
  Plate("Blocker", 1, -1.0f, 2.0f, 1.0f, -1.0f);
  Shoot(shooter);
  for (const ORV_Vertex* v : plate->m_Surfaces[0]->m_Vertices) ASSERT_EQ(v->m_Exitance.r, 0.0f);
  EXPECT_EQ(Reflected(plate).r, 0.0f);
}

TEST_F(HemicubeShot, ResultDoesNotDependOnTheEmittersTessellation) {
  // Every patch of the emitter shoots the same energy per unit area; the
  // receiver's power must not change with the number of emitter patches.
  float first = 0.0f;
  for (int cells : {1, 2, 4}) {
    m_Env->DeleteEnvironment();
    m_Env->m_TotalArea = 0.0f;
    ORV_Instance* emitter = Plate("Emitter", cells, -0.1f, 0.2f, 0.0f, 1.0f);
    ORV_Instance* plate = Plate("Plate", 2, -0.5f, 1.0f, 3.0f, -1.0f);
    Orv_SRand(ORV_RENDER_SEED);
    ASSERT_TRUE(m_Worker.Init(&m_System));
    for (ORV_Patch* p : emitter->m_Patches) m_Worker.Distribute(p);
    const float power = Reflected(plate).r;
    if (cells == 1) {
      first = power;
      continue;
    }
    SCOPED_TRACE(cells);
    EXPECT_NEAR(power, first, 0.01f * first);
  }
}

TEST_F(HemicubeShot, ClosedRoomHandsOnRhoTimesTheShotPower) {
  // Unevenly meshed walls: the whole hemisphere sees the room, so the power
  // reflected is rho times the power shot, however the walls are cut.
  const int cells[5] = {3, 5, 2, 7, 4};
  for (float rho : {0.3f, 0.8f}) {
    SCOPED_TRACE(rho);
    m_Env->DeleteEnvironment();
    m_Env->m_TotalArea = 0.0f;
    ORV_Patch* shooter = orv_hemi_test::BuildRoom(*m_Env, cells, 6, rho);
    Shoot(shooter);
    ORV_Color3 reflected(0, 0, 0);
    for (const ORV_Instance* inst : m_Env->m_Instances) reflected += Reflected(inst);
    const float shot = shooter->m_Area * 0.999f * rho;  // reflectance: 0.333 x three corners
    EXPECT_NEAR(reflected.r, 1.0f * shot, 0.002f * shot);
    EXPECT_NEAR(reflected.g, 2.0f * shot, 0.004f * shot);
    EXPECT_NEAR(reflected.b, 4.0f * shot, 0.008f * shot);
    double factors = 0.0;
    for (int i = 0; i < m_Worker.GetFactorCount(); ++i) factors += m_Worker.GetFactors()[i];
    EXPECT_NEAR(factors, 1.0, 0.002);
  }
}

TEST_F(HemicubeShot, FacingAwayAndNonDiffuseReceiversArePassedOver) {
  ORV_Patch* shooter = Shooter();
  ORV_Instance* away = Plate("Away", 1, -1.0f, 2.0f, 1.0f, 1.0f);  // normal points away from the shooter
  Shoot(shooter);
  EXPECT_EQ(Reflected(away).r, 0.0f);
  // It still blocks: nothing behind it receives.
  m_Env->DeleteEnvironment();
  shooter = Shooter();
  Plate("Away", 1, -1.0f, 2.0f, 1.0f, 1.0f);
  ORV_Instance* hidden = Plate("Hidden", 1, -1.0f, 2.0f, 2.0f, -1.0f);
  Shoot(shooter);
  EXPECT_EQ(Reflected(hidden).r, 0.0f);
  // A surface receiving from behind takes the light after all.
  m_Env->DeleteEnvironment();
  shooter = Shooter();
  ORV_Instance* back = Plate("Back", 1, -1.0f, 2.0f, 1.0f, 1.0f);
  back->m_Surfaces[0]->m_Flags |= ORV_SURFACE_RECEIVEBACK;
  ORV_Instance* glossy = Plate("Glossy", 1, 3.0f, 1.0f, 1.0f, -1.0f);
  glossy->m_Surfaces[0]->m_Flags &= ~ORV_SURFACE_DIFFUSE;
  Shoot(shooter);
  EXPECT_GT(Reflected(back).r, 0.0f);
  EXPECT_EQ(Reflected(glossy).r, 0.0f);
}

TEST_F(HemicubeShot, ReceiverPerpendicularToTheShooterIsPassedOver) {
  // A wall in the plane x = 1 whose centre lies exactly level with the
  // shooter's (the corner heights 0.5, 0 and -0.5 blend to 0), its normal
  // straight up: perpendicular to the direction to the shooter.
  MeshDesc desc;
  desc.name = "Wall";
  desc.positions = {{1.0f, -0.5f, 0.5f}, {1.0f, 0.5f, 0.0f}, {1.0f, 0.0f, -0.5f}};
  desc.faces = {{{0, 1, 2}, 0}};
  for (bool receiveBack : {false, true}) {
    SCOPED_TRACE(receiveBack);
    m_Env->DeleteEnvironment();
    ORV_Patch* shooter = Shooter();
    ORV_Instance* wall = orv_test::AddInstance(*m_Env, desc);
    for (ORV_Vertex* v : wall->m_Surfaces[0]->m_Vertices) {
      v->m_Normal = ORV_Vector3(0.0f, 0.0f, 1.0f);
      v->m_Color = ORV_Color3(1, 1, 1);
    }
    if (receiveBack) wall->m_Surfaces[0]->m_Flags |= ORV_SURFACE_RECEIVEBACK;
    Shoot(shooter);
    // The wall is in view either way; only the facing test tells them apart.
    EXPECT_GT(m_Worker.GetFactors()[2], 0.0f);
    EXPECT_EQ(wall->m_Patches[0]->m_Unshot.r > 0.0f, receiveBack);
  }
}

TEST_F(HemicubeShot, ExcludedInstanceNeitherBlocksNorReceives) {
  ORV_Patch* shooter = Shooter();
  ORV_Instance* blocker = Plate("Blocker", 1, -2.0f, 4.0f, 0.5f, -1.0f);
  ORV_Instance* plate = Plate("Plate", 1, -1.0f, 2.0f, 1.0f, -1.0f);
  Shoot(shooter);
  EXPECT_EQ(Reflected(plate).r, 0.0f);
  EXPECT_GT(Reflected(blocker).r, 0.0f);

  for (ORV_Patch* p : blocker->m_Patches) p->m_Unshot = ORV_Color3(0, 0, 0);
  shooter->GetSurface()->m_Exclusion.Append(ORV_String("Blocker"));
  Shoot(shooter);
  EXPECT_EQ(Reflected(blocker).r, 0.0f);
  const double expected = orv_hemi_test::SquareFactor(1.0, 1.0) * shooter->m_Area * 0.999 * 0.5;
  EXPECT_NEAR(Reflected(plate).r, expected, 0.02 * expected);
}

TEST_F(HemicubeShot, LargeFactorIsCappedAtOne) {
  // A receiver element far smaller than the shooter close above it: the
  // reciprocal factor would exceed 1.
  ORV_Instance* big = Plate("Big", 1, -5.0f, 10.0f, 0.0f, 1.0f);
  // Straight above the shooter's centre (1.67, -1.67, 0).
  ORV_Instance* tiny = Plate("Tiny", 1, 0.0f, 0.1f, 0.1f, -1.0f, 1.0f);
  for (ORV_Vertex* v : tiny->m_Surfaces[0]->m_Vertices) v->m_Position += ORV_Vector3(1.62f, -1.72f, 0.0f);
  Shoot(big->m_Patches[0]);
  for (const ORV_Patch* p : tiny->m_Patches)
    for (const ORV_Element* e : p->m_Elements)
      for (const ORV_Vertex* v : e->m_Vertex) EXPECT_LE(v->m_Exitance.r, 1.0f + 1e-6f);
  EXPECT_GT(tiny->m_Patches[0]->m_Unshot.r, 0.0f);
}

// The plate catches only part of the shot; the rest leaves the scene, and the
// ambient term counts only the caught fraction c of the light still unsent.
TEST_F(HemicubeShot, AmbientTermSpreadsTheUnsentPowerThatStaysInTheScene) {
  ORV_Patch* shooter = Shooter();
  ORV_Instance* plate = Plate("Plate", 1, -1.0f, 2.0f, 1.0f, -1.0f);
  m_Env->m_Interreflection = ORV_Color3(2.0f, 1.0f, 1.25f);  // mean reflectance 0.5, 0, 0.2
  Shoot(shooter);
  const ORV_Color3 unsent = Reflected(plate);
  ASSERT_GT(m_Env->m_ShotPower, 0.0f);
  const float c = m_Env->m_CapturedPower / m_Env->m_ShotPower;
  EXPECT_GT(c, 0.01f);
  EXPECT_LT(c, 0.99f);
  EXPECT_NEAR(m_Env->m_Ambient.r, c / (1.0f - 0.5f * c) * unsent.r / m_Env->m_TotalArea, 1e-6f);
  EXPECT_NEAR(m_Env->m_Ambient.b, c / (1.0f - 0.2f * c) * unsent.b / m_Env->m_TotalArea, 1e-6f);
  m_Env->m_TotalArea = 0.0f;  // an empty total area gives no ambient, not a division by zero
  Shoot(shooter);
  EXPECT_EQ(m_Env->m_Ambient.r, 0.0f);
}

TEST_F(HemicubeShot, FactorArrayFollowsTheElementCount) {
  ORV_Patch* shooter = Shooter();
  Plate("Plate", 1, -1.0f, 2.0f, 1.0f, -1.0f);
  Shoot(shooter);
  EXPECT_EQ(m_Worker.GetFactorCount(), 4);
  Plate("More", 2, 3.0f, 1.0f, 1.0f, -1.0f);
  m_Worker.Distribute(shooter);
  EXPECT_EQ(m_Worker.GetFactorCount(), 12);
}

TEST_F(HemicubeShot, DistributeWithoutInitDoesNothing) {
  ORV_Patch* shooter = Shooter();
  ORV_Instance* plate = Plate("Plate", 1, -1.0f, 2.0f, 1.0f, -1.0f);
  m_Worker.Distribute(shooter);
  EXPECT_EQ(Reflected(plate).r, 0.0f);
  EXPECT_EQ(m_Worker.GetFactorCount(), 0);
}

namespace {

// The shooter cut into four elements, of which only those listed are lit.
void LightOnly(ORV_Environment& env, ORV_Patch* shooter, std::initializer_list<int> lit) {
  if (shooter->m_Elements.Count() == 1) env.SubdivideElement(0, shooter->m_Elements[0]);
  ASSERT_EQ(shooter->m_Elements.Count(), 4);
  for (int k = 0; k < 4; ++k) shooter->m_Elements[k]->m_Lit = false;
  for (int k : lit) shooter->m_Elements[k]->m_Lit = true;
}

ORV_Vector3 Centre(const ORV_Element* e) {
  return (e->m_Vertex[0]->m_Position + e->m_Vertex[1]->m_Position + e->m_Vertex[2]->m_Position) * (1.0f / 3.0f);
}

}  // namespace

// A patch whose light came in on some of its elements only (a floor patch
// reaching under a block) sends it from those: a receiver just above a lit
// element takes the patch's light over the lit area, one above an unlit
// element little; the power sent stays the same.
TEST_F(HemicubeShot, APartlyLitShooterSendsFromItsLitElements) {
  ORV_Patch* shooter = Shooter();
  ORV_Instance* room = Plate("Far", 1, -10.0f, 20.0f, 1.0f, -1.0f);
  LightOnly(*m_Env, shooter, {0});
  // Halfway from the elements' centres (the lit one is the hemicube's eye)
  // to the patch's corners A and C.
  const ORV_Vector3 lit = (Centre(shooter->m_Elements[0]) + shooter->m_Vertex[0]->m_Position) * 0.5f;
  const ORV_Vector3 unlit = (Centre(shooter->m_Elements[2]) + shooter->m_Vertex[2]->m_Position) * 0.5f;
  ORV_Instance* overLit = Plate("OverLit", 1, -0.002f, 0.004f, 0.002f, -1.0f);
  ORV_Instance* overUnlit = Plate("OverUnlit", 1, -0.002f, 0.004f, 0.002f, -1.0f);
  for (ORV_Vertex* v : overLit->m_Surfaces[0]->m_Vertices) v->m_Position += ORV_Vector3(lit.x, lit.y, 0.0f);
  for (ORV_Vertex* v : overUnlit->m_Surfaces[0]->m_Vertices) v->m_Position += ORV_Vector3(unlit.x, unlit.y, 0.0f);
  Shoot(shooter);
  const float partLit[3] = {Reflected(overLit).r, Reflected(overUnlit).r, Reflected(room).r};
  for (ORV_Instance* plate : {room, overLit, overUnlit})
    for (ORV_Patch* p : plate->m_Patches) p->m_Unshot = ORV_Color3(0, 0, 0);
  LightOnly(*m_Env, shooter, {0, 1, 2, 3});
  Shoot(shooter);
  const float wholeLit[3] = {Reflected(overLit).r, Reflected(overUnlit).r, Reflected(room).r};
  // Right above an element, it fills most of the view: four times the light.
  EXPECT_GT(partLit[0], 3.0f * wholeLit[0]);
  EXPECT_LT(partLit[1], 0.25f * wholeLit[1]);
  // A far receiver sees the patch as a point: the same light either way.
  EXPECT_NEAR(partLit[2], wholeLit[2], 0.02f * wholeLit[2]);
}

// The patch's centre lies in an unlit element under a lid: the hemicube looks
// from a lit element instead, and the light reaches past the lid.
TEST_F(HemicubeShot, APartlyLitShooterLooksFromItsLitPart) {
  ORV_Patch* shooter = Shooter();
  ORV_Instance* plate = Plate("Plate", 1, -1.0f, 2.0f, 1.0f, -1.0f);
  LightOnly(*m_Env, shooter, {0, 1, 2});
  const ORV_Vector3 middle = Centre(shooter->m_Elements[3]);
  ORV_Instance* lid = Plate("Lid", 1, -0.004f, 0.008f, 0.0005f, -1.0f);
  for (ORV_Vertex* v : lid->m_Surfaces[0]->m_Vertices) v->m_Position += ORV_Vector3(middle.x, middle.y, 0.0f);
  Shoot(shooter);
  const double expected = orv_hemi_test::SquareFactor(1.0, 1.0) * shooter->m_Area * 0.999 * 0.5;
  EXPECT_NEAR(Reflected(plate).r, expected, 0.05 * expected);
}
