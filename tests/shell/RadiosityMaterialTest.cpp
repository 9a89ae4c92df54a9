// The radiosity material's and texture's extended operations, read the way
// the engine reads them: energy-conserving reflectances, emission as colour
// times strength, index of refraction, diffuse strength, the surface data
// they fill, the wrapped bitmap, and shading for the host renderer.

#include <cmath>

#include "MAXSystem/ORV_SurfaceDefinition.h"
#include "MAXSystem/Orv_SurfaceProperties.h"
#include "environment/ORV_Surface.h"
#include "host/BitmapTex.h"
#include "host/INode.h"
#include "host/LightDesc.h"
#include "host/Mtl.h"
#include "host/SampleShadeContext.h"
#include "host/StdMat.h"
#include "host/Texmap.h"
#include "host/TriObject.h"
#include "modules/ORV_HemicubeDistribution.h"
#include "shell/ORV_RadiosityParams.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

// Each channel is checked on its own with an absolute tolerance, so the default 1e-5 suits values
// around one. A NaN channel fails too, because its difference is never within eps.
void ExpectColor(const Color& c, float r, float g, float b, float eps = 1e-5f) {
  EXPECT_NEAR(c.r, r, eps);
  EXPECT_NEAR(c.g, g, eps);
  EXPECT_NEAR(c.b, b, eps);
}

// A material made by the host from the shell's class, with its definition
// and parameters.
class RadiosityMaterialTest : public ShellTest {
 protected:
  // The base SetUp must come first: MakeShellInstance searches the class directory, and the
  // shell's classes are there only once the plug-in is loaded. If loading fails, the null check on
  // mtl ends this SetUp as well.
  void SetUp() override {
    ShellTest::SetUp();
    mtl = MakeShellInstance<Mtl>(MATERIAL_CLASS_ID, ORV_RADIOSITYMTL_CLASSID_B);
    ASSERT_NE(mtl, nullptr);
    // def and mtl are two views of one object, found by a cross-cast. Only mtl holds the
    // reference, so def must not be released or used after TearDown.
    def = dynamic_cast<ORV_SurfaceDefinition*>(mtl);
    pb = ParamsOf(mtl);
    ASSERT_TRUE(def && pb);
  }
  void TearDown() override {
    // mtl is still null when SetUp stopped early. The fixture's own reference is given back before
    // the base class empties the scene.
    if (mtl) mtl->Release();
    ShellTest::TearDown();
  }
  Mtl* mtl = nullptr;
  ORV_SurfaceDefinition* def = nullptr;
  IParamBlock* pb = nullptr;
  SampleShadeContext sc;
};

TEST_F(RadiosityMaterialTest, DefaultsAreAPlainGreyDiffuseSurface) {
  EXPECT_EQ(def->IsDiffuse(0), 1);
  EXPECT_EQ(def->IsReflective(0), 0);
  EXPECT_EQ(def->IsRefractive(0), 0);
  EXPECT_FLOAT_EQ(def->GetIOR(), 1.5f);
  EXPECT_FLOAT_EQ(def->GetDiffuseStrength(0), 1.0f);
  ExpectColor(def->GetDiffuse(sc), 0.5f, 0.5f, 0.5f);
  ExpectColor(def->GetEmission(sc), 0, 0, 0);
  ExpectColor(def->GetSpecReflectance(sc), 0, 0, 0);
  ExpectColor(def->GetSpecTransmission(sc), 0, 0, 0);
  ORV_Vector3 n(0, 0, 1);
  // A false return means the material offers no bumped normal, and the vector passed in must come
  // back unchanged.
  EXPECT_FALSE(def->GetBumpedNormal(sc, n));
  EXPECT_EQ(n.z, 1.0f);
}

// Whatever the parameters say, the surface never gives back more light than
// it receives: every channel of diffuse + reflectance + transmission <= 0.98.
TEST_F(RadiosityMaterialTest, ReflectancesStayBelowOne) {
  // Reflectance and transmission are served first and diffuse gets the rest of 0.98: in the second
  // row red has 0.98 - 0.5 = 0.48 left, while green keeps its 0.8. In the third row red asks for
  // 1.5 and 1.0 but gets 0.49 each, not a 3:2 split, so each is limited before the pair is scaled
  // to fit. Negative and NaN channels count as 0.
  struct Case {
    Color diffuse, reflect, transmit;
    Color wantDiffuse, wantReflect, wantTransmit;
  } cases[] = {
      {{2.0f, 0.5f, -1.0f}, {}, {}, {0.98f, 0.5f, 0.0f}, {}, {}},
      {{0.8f, 0.8f, 0.8f}, {0.5f, 0.0f, 0.5f}, {}, {0.48f, 0.8f, 0.48f}, {0.5f, 0.0f, 0.5f}, {}},
      {{0.8f, 0.8f, 0.8f}, {1.5f, 0.49f, 0}, {1.0f, 0.49f, 0}, {0, 0, 0.8f}, {0.49f, 0.49f, 0}, {0.49f, 0.49f, 0}},
      {{NAN, 0.3f, 0.3f}, {}, {}, {0.0f, 0.3f, 0.3f}, {}, {}},
  };
  for (const Case& c : cases) {
    pb->SetValue(ORV_RP_DIFFUSE, 0, c.diffuse);
    pb->SetValue(ORV_RP_REFLECTANCE, 0, c.reflect);
    pb->SetValue(ORV_RP_TRANSMISSION, 0, c.transmit);
    const Color d = def->GetDiffuse(sc), r = def->GetSpecReflectance(sc), t = def->GetSpecTransmission(sc);
    ExpectColor(d, c.wantDiffuse.r, c.wantDiffuse.g, c.wantDiffuse.b);
    ExpectColor(r, c.wantReflect.r, c.wantReflect.g, c.wantReflect.b);
    ExpectColor(t, c.wantTransmit.r, c.wantTransmit.g, c.wantTransmit.b);
    // The extra 1e-6 allows for rounding when three floats are added. In the third row, for
    // example, 0.49 + 0.49 should land exactly on the limit.
    for (int i = 0; i < 3; ++i) EXPECT_LE(d[i] + r[i] + t[i], ORV_MAXREFLECTANCE + 1e-6f);
    // The host's own view of the material agrees.
    ExpectColor(mtl->GetDiffuse(0), d.r, d.g, d.b);
    // One channel above zero is enough to set the flag: (0.5, 0, 0.5) is reflective. The flags
    // answer with the ints 1 and 0, hence the conditional.
    EXPECT_EQ(def->IsReflective(0), c.wantReflect.r + c.wantReflect.g + c.wantReflect.b > 0.0f ? 1 : 0);
    EXPECT_EQ(def->IsRefractive(0), c.wantTransmit.r + c.wantTransmit.g + c.wantTransmit.b > 0.0f ? 1 : 0);
  }
}

TEST_F(RadiosityMaterialTest, EmissionIsColourTimesStrength) {
  pb->SetValue(ORV_RP_EMISSIONCOLOR, 0, Color(1.0f, 0.5f, 0.25f));
  pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, 8.0f);
  // 8 times (1, 0.5, 0.25). Emission is not held below 0.98 as the reflectances are, since a lamp
  // may send out more than it receives.
  ExpectColor(def->GetEmission(sc), 8.0f, 4.0f, 2.0f);
  pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, -3.0f);  // no negative light
  ExpectColor(def->GetEmission(sc), 0, 0, 0);
}

TEST_F(RadiosityMaterialTest, IndexOfRefractionAndDiffuseStrength) {
  pb->SetValue(ORV_RP_IOR, 0, 1.33f);
  EXPECT_FLOAT_EQ(def->GetIOR(), 1.33f);
  pb->SetValue(ORV_RP_IOR, 0, -2.0f);  // impossible: a neutral medium
  EXPECT_FLOAT_EQ(def->GetIOR(), 1.0f);

  pb->SetValue(ORV_RP_DIFFUSE, 0, Color(0.6f, 0.4f, 0.2f));
  pb->SetValue(ORV_RP_DIFFUSESTRENGTH, 0, 0.5f);
  EXPECT_FLOAT_EQ(def->GetDiffuseStrength(0), 0.5f);
  // GetDiffuse already contains the strength: 0.5 times (0.6, 0.4, 0.2). A caller that multiplied
  // by GetDiffuseStrength again would darken the surface twice.
  ExpectColor(def->GetDiffuse(sc), 0.3f, 0.2f, 0.1f);
  // The colour is still (0.6, 0.4, 0.2) here, so it is the strength alone that switches the
  // diffuse flag off.
  pb->SetValue(ORV_RP_DIFFUSESTRENGTH, 0, 0.0f);
  EXPECT_EQ(def->IsDiffuse(0), 0);
  // Strength is capped at 1; with 4 the colour would be scaled up to (2.4, 1.6, 0.8).
  pb->SetValue(ORV_RP_DIFFUSESTRENGTH, 0, 4.0f);
  EXPECT_FLOAT_EQ(def->GetDiffuseStrength(0), 1.0f);
}

TEST_F(RadiosityMaterialTest, AnimatedParametersAreReadAtTheirTime) {
  pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, 1.0f);
  // Black at time 0 and white at 1600 put time 800 exactly halfway, so each channel is 0.5, times
  // the strength of 1. Reading at time 0 instead of the context's time would give black.
  ASSERT_TRUE(pb->SetKey(ORV_RP_EMISSIONCOLOR, 0, Point3(0, 0, 0)));
  ASSERT_TRUE(pb->SetKey(ORV_RP_EMISSIONCOLOR, 1600, Point3(1, 1, 1)));
  sc.time = 800;
  ExpectColor(def->GetEmission(sc), 0.5f, 0.5f, 0.5f);
  // Update narrows the interval it is handed, so the test starts from the widest one. If it stayed
  // FOREVER, a host that caches by validity would go on using the value of one frame for the whole
  // animation.
  Interval valid = FOREVER();
  mtl->Update(800, valid);
  EXPECT_FALSE(valid == FOREVER());
}

// Surface loading through the engine: the material fills the surface's
// material data itself.
TEST_F(RadiosityMaterialTest, UpdateSurfaceFillsTheMaterialData) {
  pb->SetValue(ORV_RP_DIFFUSE, 0, Color(0.7f, 0.6f, 0.5f));
  pb->SetValue(ORV_RP_DIFFUSESTRENGTH, 0, 0.5f);
  pb->SetValue(ORV_RP_EMISSIONCOLOR, 0, Color(1.0f, 0.8f, 0.6f));
  pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, 10.0f);
  pb->SetValue(ORV_RP_REFLECTANCE, 0, Color(0.2f, 0.2f, 0.2f));
  pb->SetValue(ORV_RP_TRANSMISSION, 0, Color(0.1f, 0.3f, 0.1f));
  pb->SetValue(ORV_RP_IOR, 0, 1.4f);
  pb->SetValue(ORV_RP_TWOSIDED, 0, 1);
  INode* node = GetCOREInterface()->CreateObjectNode(CreateNewTriObject(), "Lamp");
  node->SetMtl(mtl);

  ORV_Surface s(nullptr, 0, 0);
  s.m_MaxGradient = 0.1f;  // leftovers that must go
  Orv_UpdateSurface(&s, node, 0);
  // The whole flag word is compared, so an extra bit fails the test just as a missing one does.
  EXPECT_EQ(s.m_Flags, ORV_SURFACE_DIFFUSE | ORV_SURFACE_SYSTEMMESHING | ORV_SURFACE_MATERIAL1 | ORV_SURFACE_MATERIAL2 |
                           ORV_SURFACE_SPECULARREFLECT | ORV_SURFACE_SPECULARTRANSMIT | ORV_SURFACE_RECEIVEBACK);
  EXPECT_FLOAT_EQ(s.m_IOR, 1.4f);
  // 0.7 matches 1 - 0.3, where 0.3 is the largest transmission channel, green. The average of the
  // three channels would give about 0.83.
  EXPECT_FLOAT_EQ(s.m_Opacity, 0.7f);
  EXPECT_FLOAT_EQ(s.m_Params[0], 0.5f);
  // The 0.1 set before the call must be replaced, which shows that the update resets old values
  // and does not just add to them.
  EXPECT_FLOAT_EQ(s.m_MaxGradient, 1e10f);
  // The stored colour has the strength worked in, 0.5 times (0.7, 0.6, 0.5), although m_Params[0]
  // holds the strength as well. No channel reaches the 0.98 limit; green, the largest sum, comes
  // to 0.3 + 0.2 + 0.3 = 0.8.
  ExpectColor(Color(s.m_Diffuse.r, s.m_Diffuse.g, s.m_Diffuse.b), 0.35f, 0.3f, 0.25f);
  // The three colour slots have a fixed order: emission (10 times the colour), then specular
  // reflectance, then transmission.
  ExpectColor(Color(s.m_Colors[0].r, s.m_Colors[0].g, s.m_Colors[0].b), 10.0f, 8.0f, 6.0f);
  ExpectColor(Color(s.m_Colors[1].r, s.m_Colors[1].g, s.m_Colors[1].b), 0.2f, 0.2f, 0.2f);
  ExpectColor(Color(s.m_Colors[2].r, s.m_Colors[2].g, s.m_Colors[2].b), 0.1f, 0.3f, 0.1f);
}

// One light of colour (2, 2, 2) at diffuse coefficient 0.5.
struct HalfLight : LightDesc {
  // The light ignores the point and normal it is given and always reaches the surface. Colour
  // times coefficient is 2 * 0.5 = 1, so the diffuse part of the shaded result equals the diffuse
  // colour itself.
  bool Illuminate(ShadeContext&, const Point3&, Color& c, Point3& dir, float& dotNL, float& diffCoef) override {
    c = Color(2, 2, 2);
    dir = Point3(0, 0, 1);
    dotNL = diffCoef = 0.5f;
    return true;
  }
};

TEST_F(RadiosityMaterialTest, ShadesDiffuseLightPlusEmission) {
  pb->SetValue(ORV_RP_DIFFUSE, 0, Color(0.5f, 0.25f, 0.1f));
  pb->SetValue(ORV_RP_EMISSIONCOLOR, 0, Color(1.0f, 1.0f, 0.0f));
  pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, 0.5f);
  pb->SetValue(ORV_RP_TRANSMISSION, 0, Color(0.2f, 0.2f, 0.2f));
  HalfLight light;
  sc.AddLight(&light);
  mtl->Shade(sc);
  // Incoming light of 1 times the diffuse colour, plus emission of 0.5 in red and green and none
  // in blue. Transmission of 0.2 leaves room for 0.78, so the diffuse colour is not reduced here.
  ExpectColor(sc.out.c, 0.5f + 0.5f, 0.25f + 0.5f, 0.1f);
  ExpectColor(sc.out.t, 0.2f, 0.2f, 0.2f);
  EXPECT_FLOAT_EQ(sc.out.ior, 1.5f);
}

// The texture, in the diffuse slot of a standard material, makes that
// material a radiosity surface whose diffuse colour is the wrapped bitmap's.
TEST_F(ShellTest, RadiosityTextureWrapsABitmapAndDefinesItsMaterial) {
  Texmap* tex = MakeShellInstance<Texmap>(TEXMAP_CLASS_ID, ORV_RADIOSITYTEX_CLASSID_B);
  ASSERT_NE(tex, nullptr);
  IParamBlock* pb = ParamsOf(tex);
  pb->SetValue(ORV_RP_DIFFUSE, 0, Color(0.2f, 0.2f, 0.2f));
  pb->SetValue(ORV_RP_EMISSIONSTRENGTH, 0, 3.0f);
  // The test takes no reference of its own to the bitmap, so it may use the pointer only while the
  // texture wraps it.
  auto* bitmap = new BitmapTex;
  tex->SetSubTexmap(0, bitmap);
  EXPECT_EQ(tex->GetSubTexmap(0), bitmap);

  auto* std = new StdMat;
  std->AddRef();
  std->SetSubTexmap(ID_SI, tex);  // any slot will do
  auto* def = Orv_GetSurfaceDefFromMAX(std, 0);
  // The definition found is the texture object itself, not a copy, so later changes to its bitmap
  // show through def.
  EXPECT_EQ(def, dynamic_cast<ORV_SurfaceDefinition*>(tex));
  ASSERT_NE(def, nullptr);

  SampleShadeContext sc;
  sc.uvw[1] = Point3(0.5f, 0.5f, 0);
  // An opaque pixel brighter than white, and a half-covering one composited
  // over the diffuse colour 0.2.
  struct Case {
    // The bitmap's colour is not premultiplied: in the second case red is 0.8 * 0.5 + 0.2 * (1 -
    // 0.5) = 0.5. In the first, full alpha hides the diffuse colour and 1.2 is cut to the
    // reflectance limit.
    float rgba[4];
    Color want;
  } cases[] = {{{1.2f, 0.5f, 0.25f, 1.0f}, {ORV_MAXREFLECTANCE, 0.5f, 0.25f}},
               {{0.8f, 0.4f, 0.2f, 0.5f}, {0.5f, 0.3f, 0.2f}}};
  for (const Case& c : cases) {
    HostImage img;
    img.width = img.height = 1;
    img.rgba.assign(c.rgba, c.rgba + 4);
    bitmap->SetImage(img);
    // As a plain map the texture must hand on the bitmap's colour and alpha exactly; the limit and
    // the compositing belong to GetDiffuse alone.
    const AColor a = tex->EvalColor(sc), b = bitmap->EvalColor(sc);
    EXPECT_EQ(a, b);
    ExpectColor(def->GetDiffuse(sc), c.want.r, c.want.g, c.want.b);
  }
  // No emission colour was set, so 3 in each channel shows that the texture's default is white and
  // that the bitmap does not tint the emission.
  ExpectColor(def->GetEmission(sc), 3.0f, 3.0f, 3.0f);

  // A texture cannot come to wrap itself, directly or through another one.
  Texmap* outer = MakeShellInstance<Texmap>(TEXMAP_CLASS_ID, ORV_RADIOSITYTEX_CLASSID_B);
  ASSERT_NE(outer, nullptr);
  outer->SetSubTexmap(0, tex);
  // tex wrapping outer would close the loop tex, outer, tex, and evaluating it would never end.
  // Both refused calls must also leave the earlier bitmap in place.
  tex->SetSubTexmap(0, outer);
  tex->SetSubTexmap(0, tex);
  EXPECT_EQ(tex->GetSubTexmap(0), bitmap);
  EXPECT_EQ(outer->GetSubTexmap(0), tex);
  // The two users of tex go first; the reference from MakeShellInstance keeps tex alive until the
  // last line.
  outer->Release();
  std->Release();
  tex->Release();
}

}  // namespace
