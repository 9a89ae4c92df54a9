// Following one specular path: decay over each segment, the depth limit,
// mirror and refraction directions (Snell's law, total internal reflection),
// two branches at a surface that both reflects and transmits, rays through a
// glass block, the energy stop, and a cancel from the progress dialog.

#include <cmath>
#include <string>

#include "foundation/Orv_Pi.h"
#include "interface/ORV_RadProgressDlg.h"
#include "tests/modules/SpecularTestScene.h"
#include "tests/support/ExpectNear.h"
#include "tests/support/ProgressTestDoubles.h"

namespace {

using namespace orv_specular_test;

constexpr uint32_t kMirror = ORV_SURFACE_SPECULARREFLECT;
constexpr uint32_t kGlass = ORV_SURFACE_SPECULARTRANSMIT;

class SpecularTraceTest : public SpecularFixture {
 protected:
  // A floor of one triangle at height z facing up (a diffuse default
  // material): each corner is used by one element only.
  void Floor(float z = 0.0f) { Node("Floor", {Point3(-20, -20, z), Point3(20, -20, z), Point3(0, 20, z)}, nullptr); }
  // The same as a ceiling facing down.
  void Ceiling(float z) { Node("Ceiling", {Point3(-20, -20, z), Point3(0, 20, z), Point3(20, -20, z)}, nullptr); }

  // The exitance every corner of the single-triangle instance received.
  void ExpectEveryCorner(const char* name, const ORV_Color3& expected) {
    const ORV_Patch* p = Instance(name)->m_Patches[0];
    for (const ORV_Vertex* v : p->m_Vertex) {
      EXPECT_FLOAT_EQ(v->m_Exitance.r, expected.r);
      EXPECT_FLOAT_EQ(v->m_Exitance.g, expected.g);
      EXPECT_FLOAT_EQ(v->m_Exitance.b, expected.b);
    }
  }

  void ClearLight() {
    for (ORV_Instance* instance : m_System.GetEnvironment()->m_Instances)
      for (ORV_Surface* s : instance->m_Surfaces)
        for (ORV_Vertex* v : s->m_Vertices) v->m_Exitance = ORV_Color3(0, 0, 0);
    m_Tracer->m_Rays.clear();
  }
};

TEST_F(SpecularTraceTest, DecayDividesByTheConvertedSegmentLengthOrItsSquare) {
  Floor();
  Parse();
  const ORV_Color3 energy(1.0f, 2.0f, 3.0f);
  // The segment is 0.25 long; the host converts it to 0.5 system units.
  const struct {
    int decay;
    float factor;
  } cases[] = {{0, 1.0f}, {1, 2.0f}, {2, 4.0f}, {3, 1.0f}, {-1, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE("decay " + std::to_string(c.decay));
    ClearLight();
    m_System.m_SpecularDecay = c.decay;
    Trace(ORV_Vector3(0.3f, 0.2f, 0.25f), ORV_Vector3(0, 0, -1), energy, 1);
    ExpectEveryCorner("Floor", energy * c.factor * 0.3333f);
  }
}

TEST_F(SpecularTraceTest, TheFirstSegmentLeavesNothing) {
  Floor();
  Parse();
  Trace(ORV_Vector3(0.3f, 0.2f, 0.25f), ORV_Vector3(0, 0, -1), ORV_Color3(1, 1, 1), 0);
  EXPECT_EQ(m_Tracer->m_Rays.size(), 1u);
  ExpectEveryCorner("Floor", ORV_Color3(0, 0, 0));
}

TEST_F(SpecularTraceTest, TheDepthLimitCountsReflections) {
  // A mirror on the ground and a ceiling at 2: a ray reflected once reaches
  // the ceiling only when the limit lets a second segment start.
  Node("Mirror", Square(-1, 1, -1, 1, 0, true), Material(kMirror, Color(0.5f, 0.25f, 1.0f)));
  Ceiling(2.0f);
  Parse();
  const ORV_Color3 energy(1, 1, 1);
  const struct {
    int limit;
    size_t queries;
    bool lit;
  } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, true}, {5, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit));
    ClearLight();
    m_System.m_SpecularLimit = c.limit;
    Trace(ORV_Vector3(-0.5f, 0.1f, 1.0f), ORV_Vector3(0.5f, 0.0f, -1.0f), energy);
    EXPECT_EQ(m_Tracer->m_Rays.size(), c.queries);
    ExpectEveryCorner("Ceiling", c.lit ? energy * ORV_Color3(0.5f, 0.25f, 1.0f) * 0.3333f : ORV_Color3(0, 0, 0));
  }
  // The mirror itself is not diffuse and keeps nothing.
  EXPECT_EQ(Light("Mirror"), ORV_Color3(0, 0, 0));
}

TEST_F(SpecularTraceTest, AHighLimitBetweenTwoFacingMirrorsEndsAtTheLimit) {
  // White mirrors and no decay: only the limit ends the path, far deeper
  // than the stack of a nested call per bounce would allow.
  Node("Lower", Square(-1, 1, -1, 1, 0, true), Material(kMirror));
  Node("Upper", Square(-1, 1, -1, 1, 1, false), Material(kMirror));
  Parse();
  m_System.m_SpecularLimit = 20000;
  Trace(ORV_Vector3(0.3f, -0.2f, 0.5f), ORV_Vector3(0, 0, -1), ORV_Color3(1, 1, 1));
  EXPECT_EQ(m_Tracer->m_Rays.size(), 20000u);
  // The last segment (depth 19999) leaves the lower mirror.
  EXPECT_TRUE(ExpectNear(m_Tracer->m_Rays.back().m_Origin, ORV_Vector3(0.3f, -0.2f, 0.0f), 1e-5f));
}

TEST_F(SpecularTraceTest, AMirrorReflectsAboutItsUnitNormal) {
  Node("Mirror", {Point3(-1, -1, 0), Point3(1, -1, 0), Point3(0, 1, 0)}, Material(kMirror));
  Ceiling(2.0f);
  Parse();
  // Smoothed corner normals: at (0, 0, 0) they blend to (0, 0, 0.9), which
  // is shorter than a unit normal but points the same way.
  ORV_Patch* mirror = Instance("Mirror")->m_Patches[0];
  mirror->m_Vertex[0]->m_Normal = ORV_Vector3(-0.6f, 0.0f, 0.8f);
  mirror->m_Vertex[1]->m_Normal = ORV_Vector3(0.6f, 0.0f, 0.8f);
  mirror->m_Vertex[2]->m_Normal = ORV_Vector3(0.0f, 0.0f, 1.0f);
  Trace(ORV_Vector3(-1.0f, 0.0f, 2.0f), ORV_Vector3(1.0f, 0.0f, -2.0f), ORV_Color3(1, 1, 1));
  ASSERT_EQ(m_Tracer->m_Rays.size(), 2u);
  const ORV_Ray& reflected = m_Tracer->m_Rays[1];
  EXPECT_TRUE(ExpectNear(reflected.m_Origin, ORV_Vector3(0, 0, 0), 1e-6f));
  EXPECT_TRUE(ExpectNear(reflected.m_Direction, ORV_Vector3(1.0f, 0.0f, 2.0f).Normalized(), 1e-6f));
  // Decay applies to each segment by its own length: both are sqrt(5) long,
  // converted to 2 sqrt(5).
  ClearLight();
  m_System.m_SpecularDecay = 2;
  Trace(ORV_Vector3(-1.0f, 0.0f, 2.0f), ORV_Vector3(1.0f, 0.0f, -2.0f), ORV_Color3(1, 1, 1));
  const float segment = 1.0f / 20.0f;
  const ORV_Color3 expected = ORV_Color3(1, 1, 1) * (segment * segment * 0.3333f);
  EXPECT_TRUE(ExpectNear(Light("Ceiling"), expected * 3.0f, 1e-6f));
}

// Snell's law with eta1 = 1 and eta2 = the surface's index, in the plane
// y = 0, for a ray coming down at angle (from the normal) onto the ground.
struct RefractionCase {
  float ior;
  float degrees;
  bool totalReflection;
};

TEST_F(SpecularTraceTest, RefractionFollowsSnellsLawAndReflectsTotallyBeyondTheCriticalAngle) {
  Node("Glass", Square(-5, 5, -5, 5, 0, true), Material(kGlass, Color(1, 1, 1), Color(0.5f, 0.25f, 1.0f), 1.0f));
  Floor(-1.0f);
  Parse();
  ORV_Surface* glass = Instance("Glass")->m_Surfaces[0];
  const RefractionCase cases[] = {
      {1.5f, 45.0f, false},  {1.5f, 0.0f, false},  {1.0f, 30.0f, false},
      {1.33f, 70.0f, false}, {0.5f, 20.0f, false},  // out of a dense medium: bends away from the normal
      {0.5f, 60.0f, true},                          // beyond the critical angle of 30 degrees
  };
  for (const RefractionCase& c : cases) {
    SCOPED_TRACE("ior " + std::to_string(c.ior) + " at " + std::to_string(c.degrees));
    ClearLight();
    glass->m_IOR = c.ior;
    const float a = c.degrees * ORV_PI / 180.0f;
    const ORV_Vector3 down(std::sin(a), 0.0f, -std::cos(a));
    const ORV_Vector3 hit(0.3f, -0.7f, 0.0f);
    Trace(hit - down * 2.0f, down, ORV_Color3(1, 1, 1));
    ASSERT_GE(m_Tracer->m_Rays.size(), 2u);
    const ORV_Ray& bent = m_Tracer->m_Rays[1];
    EXPECT_TRUE(ExpectNear(bent.m_Origin, hit, 1e-5f));
    if (c.totalReflection) {
      EXPECT_TRUE(ExpectNear(bent.m_Direction, ORV_Vector3(std::sin(a), 0.0f, std::cos(a)), 1e-6f));
      EXPECT_EQ(Light("Floor"), ORV_Color3(0, 0, 0));
      continue;
    }
    const float sinT = std::sin(a) / c.ior;
    EXPECT_TRUE(ExpectNear(bent.m_Direction, ORV_Vector3(sinT, 0.0f, -std::sqrt(1.0f - sinT * sinT)), 1e-6f));
    // The transmitted light reaches the floor below through the glass.
    EXPECT_EQ(m_Tracer->m_Rays.size(), 2u);
    ExpectEveryCorner("Floor", ORV_Color3(0.5f, 0.25f, 1.0f) * 0.3333f);
  }
}

TEST_F(SpecularTraceTest, ASurfaceThatReflectsAndTransmitsSplitsThePathReflectionFirst) {
  Node("Glass", Square(-5, 5, -5, 5, 0, true),
       Material(kMirror | kGlass, Color(0.25f, 0.25f, 0.25f), Color(0.5f, 0.5f, 0.5f), 1.5f));
  Ceiling(1.0f);
  Floor(-1.0f);
  Parse();
  const ORV_Vector3 down = ORV_Vector3(1.0f, 0.0f, -1.0f).Normalized();
  Trace(ORV_Vector3(-0.5f, -0.3f, 0.5f), down, ORV_Color3(1, 1, 1));
  ASSERT_EQ(m_Tracer->m_Rays.size(), 3u);
  EXPECT_TRUE(ExpectNear(m_Tracer->m_Rays[1].m_Direction, ORV_Vector3(down.x, 0.0f, -down.z), 1e-6f));
  EXPECT_LT(m_Tracer->m_Rays[2].m_Direction.z, 0.0f);
  ExpectEveryCorner("Ceiling", ORV_Color3(0.25f, 0.25f, 0.25f) * 0.3333f);
  ExpectEveryCorner("Floor", ORV_Color3(0.5f, 0.5f, 0.5f) * 0.3333f);
}

TEST_F(SpecularTraceTest, ARefractedRayPassesTheInnerSideOfTheFacesItLeavesThrough) {
  // A closed glass block above the floor: only faces turned towards a ray are
  // hit, so a ray entering through the top goes on to the floor.
  INode* block = Orv_TestBoxNode("Block", true, Point3(-1, -1, 0.5f), Point3(1, 1, 1.5f));
  block->SetMtl(Material(kGlass, Color(1, 1, 1), Color(0.5f, 1.0f, 0.25f), 1.5f));
  Floor(0.0f);
  Parse();
  Trace(ORV_Vector3(0.2f, 0.1f, 3.0f), ORV_Vector3(0, 0, -1), ORV_Color3(1, 1, 1));
  ASSERT_EQ(m_Tracer->m_Rays.size(), 2u);
  EXPECT_TRUE(ExpectNear(m_Tracer->m_Rays[1].m_Direction, ORV_Vector3(0, 0, -1), 1e-6f));
  ExpectEveryCorner("Floor", ORV_Color3(0.5f, 1.0f, 0.25f) * 0.3333f);
}

TEST_F(SpecularTraceTest, APathBelowTheEnergyThresholdEndsBeforeItsQuery) {
  Node("Mirror", Square(-1, 1, -1, 1, 0, true), Material(kMirror, Color(0, 0, 0)));
  Ceiling(2.0f);
  Parse();
  const ORV_Vector3 origin(-0.5f, 0.1f, 1.0f), dir(0.5f, 0.0f, -1.0f);
  Trace(origin, dir, ORV_Color3(0.3e-10f, 0.3e-10f, 0.3e-10f));
  EXPECT_EQ(m_Tracer->m_Rays.size(), 0u);
  Trace(origin, dir, ORV_Color3(0.4e-10f, 0.4e-10f, 0.4e-10f));
  EXPECT_EQ(m_Tracer->m_Rays.size(), 1u);
  // A black mirror: the reflected ray carries nothing and is never traced.
  m_Tracer->m_Rays.clear();
  Trace(origin, dir, ORV_Color3(1, 1, 1));
  EXPECT_EQ(m_Tracer->m_Rays.size(), 1u);
  EXPECT_EQ(Light("Ceiling"), ORV_Color3(0, 0, 0));
}

TEST_F(SpecularTraceTest, AStopInTheProgressDialogEndsThePathAtItsNextStep) {
  ORV_ScriptedViewFactory views;
  ORV_ScopedProgressViewFactory scoped(&views);
  Node("Mirror", Square(-1, 1, -1, 1, 0, true), Material(kMirror));
  Ceiling(2.0f);
  Parse();
  ORV_RadProgressDlg* dialog = m_System.GetProgressDlg();
  dialog->StartProgress(&m_System);
  ASSERT_TRUE(dialog->IsOpen());
  std::shared_ptr<ORV_ViewRecord> record = views.m_Records.back();
  // The user presses Stop while the first segment is being traced.
  m_Tracer->m_BeforeQuery = [record] { record->Click(ORV_IDC_CANCEL, true); };
  Trace(ORV_Vector3(-0.5f, 0.1f, 1.0f), ORV_Vector3(0.5f, 0.0f, -1.0f), ORV_Color3(1, 1, 1));
  EXPECT_EQ(m_Tracer->m_Rays.size(), 1u);
  EXPECT_EQ(Light("Ceiling"), ORV_Color3(0, 0, 0));
  // Every later path stops before its first query.
  m_Tracer->m_BeforeQuery = nullptr;
  Trace(ORV_Vector3(-0.5f, 0.1f, 1.0f), ORV_Vector3(0.5f, 0.0f, -1.0f), ORV_Color3(1, 1, 1));
  EXPECT_EQ(m_Tracer->m_Rays.size(), 1u);
  dialog->EndProgress();
}

TEST_F(SpecularTraceTest, TheMaterialIsSampledAtThePointOnTheHitFace) {
  // A mirror whose reflectance is the sample's barycentric coordinates on
  // the face, refined into four elements: the sample must be placed by the
  // face's coordinates, not by those in the element hit.
  class BaryMirror : public GlassMtl {
   public:
    Color GetSpecReflectance(ShadeContext& sc) override {
      const Point3 b = sc.BarycentricCoords();
      return Color(b.x, b.y, b.z);
    }
  };
  auto* mtl = new BaryMirror;
  mtl->m_SurfaceFlags = kMirror;
  Node("Mirror", {Point3(-2, -2, 0), Point3(2, -2, 0), Point3(0, 2, 0)}, mtl);
  Ceiling(2.0f);
  Parse();
  ORV_Environment* env = m_System.GetEnvironment();
  ORV_Patch* mirror = Instance("Mirror")->m_Patches[0];
  env->SubdivideElement(0, mirror->m_Elements[0]);
  env->FixMeshing();
  ASSERT_GT(mirror->m_Elements.Count(), 1);
  // Hit at (0.5, -1, 0): face coordinates (0.25, 0.5, 0.25).
  Trace(ORV_Vector3(0.5f, -1.0f, 1.0f), ORV_Vector3(0, 0, -1), ORV_Color3(1, 1, 1));
  ASSERT_EQ(m_Tracer->m_Rays.size(), 2u);
  EXPECT_TRUE(ExpectNear(Light("Ceiling"), ORV_Color3(0.25f, 0.5f, 0.25f) * 0.9999f, 1e-5f));
}

}  // namespace
