// Exitance read-back and statistics: output adjustment, interpolation over
// refined patches, the environment statistics and saved light.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "environment/ORV_LightInfo.h"
#include "foundation/Orv_Triangle.h"
#include "system/ORV_System.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ExpectNear.h"

using namespace orv_test;

namespace {

// The largest difference in a channel, whatever its sign: a - b finds where a is larger, b - a
// where b is. For (1, 0, 0) and (0, 3, 0) these give 1 and 3, so the result is 3.
float Distance(const ORV_Color3& a, const ORV_Color3& b) {
  return (a - b).Max() > (b - a).Max() ? (a - b).Max() : (b - a).Max();
}

// A system whose output settings leave exitance as it is.
struct PlainOutput : ::testing::Test {
  // With all three off, the tests can compare raw exitance and turn on one setting at a time.
  void SetUp() override {
    system.m_UseAmbience = false;
    system.m_NormalizeOutput = false;
    system.m_UseGamma = false;
  }
  void TearDown() override { env->DeleteEnvironment(); }
  ORV_System system;
  // Must stay declared after system: members are initialised in order of declaration, and this one
  // calls into system.
  ORV_Environment* env = system.GetEnvironment();
};

// Gives every vertex of env an exitance from a fixed random sequence.
void ScatterExitance(ORV_Environment& env, unsigned seed) {
  // A fixed seed repeats the same light on each run. Tests compare with the values stored in the
  // vertices, not with literal numbers.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(0.0f, 4.0f);
  for (ORV_Instance* instance : env.m_Instances)
    for (ORV_Surface* s : instance->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices) v->m_Exitance = ORV_Color3(value(random), value(random), value(random));
}

// The coordinates refer to the corners of the whole patch, not of an element, because that is what
// GetSmoothRadiance takes even when the patch is refined.
ORV_Vector3 PatchBC(const ORV_Patch* p, const ORV_Vector3& point) {
  return Orv_BaryCoords(p->m_Vertex[0]->m_Position, p->m_Vertex[1]->m_Position, p->m_Vertex[2]->m_Position, point);
}

}  // namespace

TEST_F(PlainOutput, AdjustedExitanceAppliesAmbienceNormalisationGammaAndReflectance) {
  ORV_Instance* instance = AddInstance(*env, GridMesh(1, 1));
  ORV_Vertex* v = instance->m_Surfaces[0]->m_Vertices[0];
  v->m_Exitance = ORV_Color3(2.0f, 2.0f, 2.0f);
  v->m_Color = Orv_PackColor(ORV_Color3(0.5f, 0.25f, 0.0f));
  EXPECT_EQ(v->GetAdjustedExitance(true, true), v->m_Exitance);
  // With the second flag false the light is multiplied by the vertex reflectance: 2 times (0.5,
  // 0.25, 0) is (1, 0.5, 0). The tolerance allows for the rounding of the packed color.
  EXPECT_TRUE(ExpectNear(v->GetAdjustedExitance(false, false), ORV_Color3(1.0f, 0.5f, 0.0f), 1.0f / 128));

  env->m_MaxIntensity = 0.0f;
  system.m_NormalizeOutput = true;
  EXPECT_EQ(v->GetAdjustedExitance(true, true), v->m_Exitance);  // no division by 0
  env->m_MaxIntensity = 4.0f;
  // Normalisation divides by the maximum intensity: 2 / 4 = 0.5.
  EXPECT_EQ(v->GetAdjustedExitance(true, true), ORV_Color3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(v->GetAdjustedExitance(false, true), v->m_Exitance);  // no normalisation unless adjusted

  system.m_UseGamma = true;
  system.m_Gamma = 2.0f;
  // Gamma comes after normalisation: 0.5 to the power 1 / 2 is 0.70711.
  EXPECT_TRUE(ExpectNear(v->GetAdjustedExitance(true, true), ORV_Color3(0.70711f, 0.70711f, 0.70711f), 1e-5f));

  system.m_UseAmbience = true;
  env->m_Ambient = ORV_Color3(2.0f, 0.0f, 0.0f);
  // The ambient light is added before the division, so red is (2 + 2) / 4 = 1, which gamma leaves
  // at 1, while green and blue stay at 0.70711.
  EXPECT_TRUE(ExpectNear(v->GetAdjustedExitance(true, true), ORV_Color3(1.0f, 0.70711f, 0.70711f), 1e-5f));
  // Ambience counts even when the output is not adjusted, but normalisation and gamma do not: red
  // is (2 + 2) * 0.5 = 2, green 2 * 0.25 = 0.5. The tolerance is wider because the rounding of the
  // reflectance is multiplied by a light of 4.
  EXPECT_TRUE(ExpectNear(v->GetAdjustedExitance(false, false), ORV_Color3(2.0f, 0.5f, 0.0f), 4.0f / 128));
}

TEST(ExitanceTest, WithoutASystemTheDefaultOutputSettingsApply) {
  ORV_Environment env(nullptr);  // UseGamma on with gamma 2.2, no ambience, no normalisation
  ORV_Instance* instance = AddInstance(env, GridMesh(1, 1));
  ORV_Vertex* v = instance->m_Surfaces[0]->m_Vertices[0];
  v->m_Exitance = ORV_Color3(0.5f, 1.0f, 0.0f);
  env.m_Ambient = ORV_Color3(1.0f, 1.0f, 1.0f);
  env.m_MaxIntensity = 10.0f;
  // Only gamma acts: 0.5 to the power 1 / 2.2 is 0.7297, and 1 and 0 map to themselves. The
  // ambient light and the maximum of 10 are set so that using either would change the result.
  EXPECT_TRUE(ExpectNear(v->GetAdjustedExitance(true, true), ORV_Color3(0.7297f, 1.0f, 0.0f), 1e-3f));
}

TEST_F(PlainOutput, SmoothRadianceOfASingleElementPatchBlendsTheCorners) {
  ORV_Instance* instance = AddInstance(*env, GridMesh(1, 1));
  ORV_Patch* p = instance->m_Patches[0];
  p->m_Vertex[0]->m_Exitance = ORV_Color3(1.0f, 0.0f, 0.0f);
  p->m_Vertex[1]->m_Exitance = ORV_Color3(0.0f, 1.0f, 0.0f);
  p->m_Vertex[2]->m_Exitance = ORV_Color3(0.0f, 0.0f, 1.0f);
  EXPECT_EQ(p->GetSmoothRadiance(ORV_Vector3(1, 0, 0)), ORV_Color3(1.0f, 0.0f, 0.0f));
  // Each corner carries one pure channel, so the result reads back the weights of the three
  // corners.
  EXPECT_EQ(p->GetSmoothRadiance(ORV_CENTERBC), ORV_Color3(0.333f, 0.334f, 0.333f));
}

// An element's excess shows inside it as a bump that is 0 on its edges and
// averages the excess; never below black, and not under gamma (which bends
// the corners' light before the blend).
TEST_F(PlainOutput, SmoothRadianceAddsTheElementsExcessInsideIt) {
  ORV_Instance* instance = AddInstance(*env, GridMesh(1, 1));
  ORV_Patch* p = instance->m_Patches[0];
  ORV_Element* e = p->m_Elements[0];
  // Red is 1, 2 and 3 at the corners, a mean of 2 over the patch; green is 2 and blue 1
  // everywhere. The means expected below start from these.
  for (int k = 0; k < 3; ++k) p->m_Vertex[k]->m_Exitance = ORV_Color3(1.0f + static_cast<float>(k), 2.0f, 1.0f);
  e->m_MeanExcess = ORV_Color3(0.5f, -0.25f, -3.0f);
  const int n = 200;
  const float side = static_cast<float>(n);
  ORV_Color3 sum;
  int samples = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; i + j < n; ++j) {
      const float x = static_cast<float>(i), y = static_cast<float>(j);
      // The centroid of one small triangle in a regular grid over the patch. All three coordinates
      // stay positive, the last being at least 1 / 600 for n = 200, so no sample falls on an edge
      // and the plain average approximates the mean over the area.
      const ORV_Vector3 bc((x + 1.0f / 3.0f) / side, (y + 1.0f / 3.0f) / side, 1.0f - (x + y + 2.0f / 3.0f) / side);
      const ORV_Color3 c = p->GetSmoothRadiance(bc);
      EXPECT_GE(c.b, 0.0f);
      sum += c;
      ++samples;
    }
  sum *= 1.0f / static_cast<float>(samples);
  EXPECT_NEAR(sum.r, 2.0f + 0.5f, 5e-3f);
  EXPECT_NEAR(sum.g, 2.0f - 0.25f, 5e-3f);
  EXPECT_GT(sum.b, 0.0f);  // the bump would go below black: it is cut there
  // The middle of the edge between the first two corners: red is (1 + 2) / 2 and the excess adds
  // nothing there.
  EXPECT_EQ(p->GetSmoothRadiance(ORV_Vector3(0.5f, 0.5f, 0.0f)), ORV_Color3(1.5f, 2.0f, 1.0f));
  system.m_UseGamma = true;
  // A gamma of 1 changes no value, so the missing bump can only come from gamma being switched on.
  system.m_Gamma = 1.0f;
  EXPECT_TRUE(ExpectNear(p->GetSmoothRadiance(ORV_CENTERBC), ORV_Color3(2.0f, 2.0f, 1.0f), 2e-3f));
  env->ResetVertexExitance();
  EXPECT_EQ(e->m_MeanExcess, ORV_Color3());
}

TEST_F(PlainOutput, SmoothRadianceIsExactAtVerticesAndBlackOutsideARefinedPatch) {
  ORV_Instance* instance = AddInstance(*env, GridMesh(2, 2));
  std::mt19937 random(7);
  // The element count is read anew in each round, because earlier rounds may have divided the same
  // patch. Later picks can then refine elements that are already small.
  for (int k = 0; k < 12; ++k) {
    const int face = static_cast<int>(random() % instance->m_Patches.Count());
    ORV_Patch* p = instance->m_Patches[face];
    env->SubdivideElement(face, p->m_Elements[static_cast<int>(random() % p->m_Elements.Count())]);
  }
  // The mesh is made conforming before the light is scattered, so vertices added here get random
  // values too.
  env->FixMeshing();
  ScatterExitance(*env, 11);
  for (ORV_Patch* p : instance->m_Patches)
    for (ORV_Element* e : p->m_Elements)
      for (ORV_Vertex* v : e->m_Vertex)
        EXPECT_TRUE(ExpectNear(p->GetSmoothRadiance(PatchBC(p, v->m_Position)), v->m_Exitance, 1e-4f));
  ORV_Patch* refined = nullptr;
  for (ORV_Patch* p : instance->m_Patches)
    if (p->m_Elements.Count() > 1) refined = p;
  ASSERT_NE(refined, nullptr);
  // The coordinates add up to 1 but two are negative, so the point lies outside the patch and no
  // element holds it.
  EXPECT_EQ(refined->GetSmoothRadiance(ORV_Vector3(1.5f, -0.25f, -0.25f)), ORV_Color3());
}

// Across every element border (inside a patch and between patches), values
// taken just on either side of the border agree up to the slope times the
// gap, and the value on the border is the same from both patches.
TEST_F(PlainOutput, SmoothRadianceIsContinuousAcrossElementBorders) {
  ORV_Instance* instance = AddInstance(*env, GridMesh(3, 3));
  std::mt19937 random(99);
  for (int k = 0; k < 30; ++k) {
    const int face = static_cast<int>(random() % instance->m_Patches.Count());
    ORV_Patch* p = instance->m_Patches[face];
    env->SubdivideElement(face, p->m_Elements[static_cast<int>(random() % p->m_Elements.Count())]);
  }
  env->FixMeshing();
  ScatterExitance(*env, 5);
  const float gap = 1e-3f;
  int borders = 0;
  for (ORV_Surface* s : instance->m_Surfaces)
    for (ORV_Edge* edge : s->m_Edges) {
      // Split edges are passed over, as are outer borders with an element on one side only.
      if (edge->IsSplit() || edge->m_Elements.Count() != 2) continue;
      const ORV_Element* e0 = edge->m_Elements[0];
      const ORV_Element* e1 = edge->m_Elements[1];
      const ORV_Vector3 a = edge->m_Vertex[0]->m_Position;
      const ORV_Vector3 b = edge->m_Vertex[1]->m_Position;
      // The edge direction turned by a right angle in the z = 0 plane of the grid, with unit
      // length so that gap is a true distance.
      const ORV_Vector3 across = ORV_Vector3(-(b - a).y, (b - a).x, 0.0f).Normalized();
      for (float t : {0.2f, 0.5f, 0.8f}) {
        const ORV_Vector3 on = a + (b - a) * t;
        // Along an edge the light is linear between its two end vertices, whichever element is
        // asked.
        const ORV_Color3 expected = edge->m_Vertex[0]->m_Exitance * (1 - t) + edge->m_Vertex[1]->m_Exitance * t;
        EXPECT_TRUE(ExpectNear(e0->m_Patch->GetSmoothRadiance(PatchBC(e0->m_Patch, on)), expected, 1e-3f));
        EXPECT_TRUE(ExpectNear(e1->m_Patch->GetSmoothRadiance(PatchBC(e1->m_Patch, on)), expected, 1e-3f));
        for (float side : {-1.0f, 1.0f}) {
          // The gap to the border shrinks tenfold and so does the difference:
          // the value has no jump at the border.
          float difference[2];
          for (int g = 0; g < 2; ++g) {
            const ORV_Vector3 near = on + across * (side * (g == 0 ? gap : gap / 10));
            // Which side of the edge e0 lies on is not known here, so its patch is asked for the
            // element at the point; any other answer means the point is on the side of e1.
            const ORV_Element* owner = e0->m_Patch->GetPatchElement(near) == e0 ? e0 : e1;
            difference[g] = Distance(owner->m_Patch->GetSmoothRadiance(PatchBC(owner->m_Patch, near)), expected);
          }
          EXPECT_LT(difference[0], 0.2f) << "edge " << a.x << "," << a.y << " " << b.x << "," << b.y;
          // A continuous value would drop to about a tenth, while a jump would stay nearly the
          // same size. Dividing by 5 leaves room for rounding, and the small constant covers a
          // first difference that is already close to 0.
          EXPECT_LT(difference[1], difference[0] / 5 + 1e-4f)
              << "edge " << a.x << "," << a.y << " " << b.x << "," << b.y;
        }
      }
      ++borders;
    }
  // Guards against a pass in which the loop found hardly any borders to test.
  EXPECT_GT(borders, 50);
}

TEST_F(PlainOutput, ResetAndMaximumIntensity) {
  ORV_Instance* instance = AddInstance(*env, GridMesh(2, 1));
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) v->m_Color = Orv_PackColor(ORV_Color3(1.0f, 1.0f, 0.5f));
  instance->m_Surfaces[0]->m_Vertices[3]->m_Exitance = ORV_Color3(1.0f, 2.0f, 8.0f);
  env->FindMaxIntensity();
  EXPECT_NEAR(env->m_MaxIntensity, 4.0f, 4.0f / 128);  // 8 times the reflectance 0.5 beats 2 times 1
  env->ResetVertexExitance();
  // The reset clears the stored maximum along with the vertices, with no new search needed.
  EXPECT_EQ(env->m_MaxIntensity, 0.0f);
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) EXPECT_EQ(v->m_Exitance, ORV_Color3());
  env->FindMaxIntensity();
  EXPECT_EQ(env->m_MaxIntensity, 0.0f);
  ORV_Environment empty(nullptr);
  // A stale maximum must be replaced by 0 even when there is no vertex to look at.
  empty.m_MaxIntensity = 5.0f;
  empty.FindMaxIntensity();
  EXPECT_EQ(empty.m_MaxIntensity, 0.0f);
}

TEST_F(PlainOutput, EnvironmentStatisticsSumPatchesAndBoundTheInterreflection) {
  ORV_Instance* instance = AddInstance(*env, GridMesh(2, 1));  // four patches of area 0.5
  ORV_Patch* p0 = instance->m_Patches[0];
  p0->m_Unshot = ORV_Color3(1.0f, -2.0f, 3.0f);
  for (ORV_Patch* p : instance->m_Patches) p->m_Reflectance = Orv_PackColor(ORV_Color3(0.5f, 0.25f, 0.0f));
  instance->m_Patches[1]->m_Reflectance = Orv_PackColor(ORV_Color3(1.0f, 1.0f, 1.0f));
  instance->m_Surfaces[0]->m_Vertices[0]->m_Exitance = ORV_Color3(6.0f, 0.0f, 0.0f);
  instance->m_Surfaces[0]->m_Vertices[0]->m_Color = Orv_PackColor(ORV_Color3(0.5f, 0.5f, 0.5f));
  env->GetEnvironmentStats();
  // Unshot light counts by magnitude, so the negative channel adds: (1 + 2 + 3) times the area 0.5
  // is 3.
  EXPECT_FLOAT_EQ(env->m_TotalUnshot, 6.0f * 0.5f);
  EXPECT_FLOAT_EQ(env->m_TotalArea, 2.0f);
  // The brightest vertex has exitance 6 and reflectance 0.5, which gives 3.
  EXPECT_NEAR(env->m_MaxIntensity, 3.0f, 3.0f / 128);
  // The four patches have equal areas, so the mean weighted by area is a plain 3 to 1 mean. Red is
  // about (3 * 0.5 + 1) / 4 = 0.625, a factor of about 2.67. The colors go through packing here as
  // well, so that its rounding is on both sides.
  const ORV_Color3 mean = (Orv_UnpackColor(Orv_PackColor(ORV_Color3(0.5f, 0.25f, 0.0f))) * 3.0f +
                           Orv_UnpackColor(Orv_PackColor(ORV_Color3(1.0f, 1.0f, 1.0f)))) /
                          4.0f;
  EXPECT_NEAR(env->m_Interreflection.r, 1.0f / (1.0f - mean.r), 1e-4f);
  EXPECT_NEAR(env->m_Interreflection.g, 1.0f / (1.0f - mean.g), 1e-4f);

  // All white: the mean reflectance unpacks above 1, and the factor stays finite and positive.
  for (ORV_Patch* p : instance->m_Patches) p->m_Reflectance = Orv_PackColor(ORV_Color3(1.0f, 1.0f, 1.0f));
  env->GetEnvironmentStats();
  // A mean of 1 or more would make 1 / (1 - mean) infinite or negative; the factor ends near 1000,
  // as for a mean of 0.999.
  EXPECT_NEAR(env->m_Interreflection.r, 1000.0f, 1.0f);

  ORV_Environment empty(nullptr);
  empty.GetEnvironmentStats();
  EXPECT_EQ(empty.m_TotalArea, 0.0f);
  // Without any area there is no mean reflectance, and the factor falls back to 1.
  EXPECT_EQ(empty.m_Interreflection, ORV_Color3(1.0f, 1.0f, 1.0f));
}

// The ambient term over a total area of 2 with mean reflectance 0.5: all
// the light caught (a closed scene) gives the interreflection factor 2, none
// caught gives nothing, half caught 0.5 / (1 - 0.25); the fraction is of all
// the power shot since the reset.
TEST_F(PlainOutput, AmbientTermCountsTheUnsentLightThatStaysInTheScene) {
  struct Case {
    float shot, captured, factor;
  };
  // The last case has shot nothing yet, so there is no fraction to form, and the light counts as
  // if all of it were caught.
  const Case cases[] = {{4.0f, 4.0f, 2.0f}, {4.0f, 0.0f, 0.0f}, {4.0f, 2.0f, 0.5f / 0.75f}, {0.0f, 0.0f, 2.0f}};
  const ORV_Color3 unsent(1.0f, 2.0f, 4.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captured);
    env->m_TotalArea = 2.0f;
    env->m_Interreflection = ORV_Color3(2.0f, 2.0f, 2.0f);
    // The shot and caught power add up from call to call, so each case must start from a reset.
    env->ResetAmbient();
    env->UpdateAmbient(unsent, c.shot, c.captured);
    // The factor is divided by the total area of 2. For half the light caught it is 0.5 / 0.75 / 2
    // = 0.333, so the green 2 gives 0.667.
    EXPECT_TRUE(ExpectNear(env->m_Ambient, unsent * (c.factor / 2.0f), 1e-5f));
  }
  // A later shot that is caught whole raises the fraction to 6 / 8.
  env->ResetAmbient();
  env->UpdateAmbient(unsent, 4.0f, 2.0f);
  env->UpdateAmbient(unsent, 4.0f, 4.0f);
  // The sums are 8 shot and 6 caught, a fraction of 0.75: 0.75 / (1 - 0.75 * 0.5) = 1.2, and over
  // the area of 2 that is 0.6.
  EXPECT_TRUE(ExpectNear(env->m_Ambient, unsent * (0.75f / (1.0f - 0.375f) / 2.0f), 1e-5f));
  env->m_TotalArea = 0.0f;
  // Without area the ambient light turns black, replacing the value left by the previous call.
  env->UpdateAmbient(unsent, 1.0f, 1.0f);
  EXPECT_EQ(env->m_Ambient, ORV_Color3(0.0f, 0.0f, 0.0f));
}

TEST_F(PlainOutput, DiffuseShadeSetsExitanceToReflectance) {
  ORV_Instance* instance = AddInstance(*env, GridMesh(1, 1));
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) v->m_Color = Orv_PackColor(ORV_Color3(0.5f, 0.25f, 1.0f));
  env->DiffuseShade();
  // Comparing with the unpacked color instead of the numbers above keeps the rounding of the
  // packing out, so the match can be exact.
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) EXPECT_EQ(v->m_Exitance, Orv_UnpackColor(v->m_Color));
}

TEST(ExitanceTest, SavedLightInfoRestoresExactly) {
  ORV_Environment env(nullptr);
  AddInstance(env, GridMesh(2, 2));
  AddInstance(env, GridMesh(1, 1, 1.0f, 1));
  ScatterExitance(env, 3);
  int k = 0;
  // The counter gives each patch its own light, (0, 1, 3) for the first and (0.1, 0.5, 3) for the
  // second, so values restored to the wrong patch would show.
  for (ORV_Instance* instance : env.m_Instances)
    for (ORV_Patch* p : instance->m_Patches)
      p->m_Unshot = ORV_Color3(static_cast<float>(k) * 0.1f, 1.0f / static_cast<float>(k + 1), 3.0f), ++k;
  std::vector<ORV_Color3> patches(env.NumPatches()), vertices(env.NumVertices());
  Orv_SaveLightInfo(&env, patches.data(), vertices.data());
  std::vector<ORV_Color3> before = vertices;
  std::vector<ORV_Color3> unshotBefore = patches;

  // The light is wiped from vertices and patches before the restore; otherwise a restore that did
  // nothing would pass.
  env.ResetVertexExitance();
  for (ORV_Instance* instance : env.m_Instances)
    for (ORV_Patch* p : instance->m_Patches) p->m_Unshot.Black();
  Orv_RestoreLightInfo(&env, patches.data(), vertices.data());

  std::vector<ORV_Color3> after(env.NumVertices()), unshotAfter(env.NumPatches());
  Orv_SaveLightInfo(&env, unshotAfter.data(), after.data());
  EXPECT_EQ(after, before);
  EXPECT_EQ(unshotAfter, unshotBefore);
  Orv_SaveLightInfo(&env, nullptr, nullptr);  // nothing asked, nothing done
}

TEST(ExitanceTest, LightInfoNeverRunsPastTheGivenCounts) {
  ORV_Environment env(nullptr);
  ORV_Instance* instance = AddInstance(env, GridMesh(2, 1));
  ScatterExitance(env, 8);
  // One slot more than there are vertices, filled with -1, a value the scattered light from 0 to 4
  // cannot produce.
  std::vector<ORV_Color3> saved(env.NumVertices() + 1, ORV_Color3(-1, -1, -1));
  Orv_SaveLightInfo(&env, nullptr, saved.data(), -1, 2);
  // With a vertex count of 2 only slots 0 and 1 may be written, so the third must still hold the
  // filler.
  EXPECT_EQ(saved[2], ORV_Color3(-1, -1, -1));
  // Meshing after a save adds vertices; a restore bounded by the saved count
  // leaves them with their interpolated values.
  Orv_SaveLightInfo(&env, nullptr, saved.data());
  // Taken before the subdivision, this is both the number of saved values and the index of the
  // first vertex added afterwards. That works because the scene has a single surface, whose list
  // grows at its end.
  const int savedCount = env.NumVertices();
  env.SubdivideElement(0, instance->m_Patches[0]->m_Elements[0]);
  ORV_Vertex* added = instance->m_Surfaces[0]->m_Vertices[savedCount];
  const ORV_Color3 interpolated = added->m_Exitance;
  // The slot after the saved values still holds -1, so a restore that ran on by one would put it
  // into the added vertex and fail the next check.
  Orv_RestoreLightInfo(&env, nullptr, saved.data(), -1, savedCount);
  EXPECT_EQ(added->m_Exitance, interpolated);
  EXPECT_EQ(instance->m_Surfaces[0]->m_Vertices[0]->m_Exitance, saved[0]);
}
