/*
 * Puts GenLight objects into a host scene and checks how much of their light reaches chosen
 * points. MakeLight places the node, creates the descriptor and runs its first Update; Light then
 * sets the shading point and calls Illuminate. After changing a light, the tests call Update again
 * before the next Light, since the descriptor is what does the lighting. Many tests put the light
 * at (0, 0, 100) above the origin, so distances and angles can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "host/GenLight.h"
#include "host/HostPi.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/RendContext.h"
#include "host/RenderGlobalContext.h"
#include "host/SampleShadeContext.h"
#include "host/StdLightDesc.h"
#include "host/TriObject.h"
#include "tests/support/HostSceneTest.h"

namespace {

class LightTest : public HostSceneTest {
 protected:
  // A light node at pos (pointing down -Z) and its updated descriptor.
  std::unique_ptr<StdLightDesc> MakeLight(GenLight* light, const Point3& pos, RenderGlobalContext* rgc = nullptr,
                                          bool shadows = false) {
    INode* n = ip->CreateObjectNode(light, "Light");
    n->SetNodeTM(0, TransMatrix(pos));
    // The unique_ptr takes ownership of the new descriptor. The cast is unchecked, so the light
    // must be one that creates a StdLightDesc.
    std::unique_ptr<StdLightDesc> d(static_cast<StdLightDesc*>(light->CreateLightDesc(n)));
    RendContext rc;
    // Update returns 1 on success and 0 when the node holds no light.
    EXPECT_EQ(d->Update(0, rc, rgc, shadows, true), 1);
    return d;
  }

  // Illuminates the world point p with world normal n; returns the colour or
  // black when no light arrives.
  static bool Light(StdLightDesc& d, SampleShadeContext& sc, const Point3& p, const Point3& n, Color& c,
                    float* coef = nullptr) {
    // Has to come before Illuminate, whose arguments include the normal that this call sets in sc.
    sc.SetWorldPoint(p, n);
    Point3 dir;
    float dot = 0, dc = 0;
    bool lit = d.Illuminate(sc, sc.Normal(), c, dir, dot, dc);
    // The coefficient is handed out even when no light arrives. The return value, not the colour,
    // tells whether the point is lit.
    if (coef) *coef = dc;
    return lit;
  }
};

TEST_F(LightTest, OmniAttenuationAndDecay) {
  auto* omni = new GenLight(OMNI_LGT);
  omni->SetRGBColor(0, Color(1, 0.5f, 0.25f));
  omni->SetIntensity(0, 2.0f);
  auto d = MakeLight(omni, Point3(0, 0, 100));
  SampleShadeContext sc;
  Color c;
  ASSERT_TRUE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
  EXPECT_EQ(c, Color(2, 1, 0.5f));

  // The point is 100 from the light, halfway through both ranges, so each range gives 0.5 and the
  // two together 0.25. Decay from radius 50 gives 50 / 100 = 0.5, or 0.25 when squared.
  struct Case {
    bool nearOn, farOn;
    int decay;
    float expected;  // factor at distance 100
  } cases[] = {
      {false, true, DECAY_NONE, 0.5f},                                      // far 50..150
      {true, false, DECAY_NONE, 0.5f},                                      // near 0..200
      {true, true, DECAY_NONE, 0.25f},    {false, false, DECAY_INV, 0.5f},  // radius 50
      {false, false, DECAY_INVSQ, 0.25f},
  };
  for (const Case& k : cases) {
    omni->SetUseAttenNear(k.nearOn);
    omni->SetUseAtten(k.farOn);
    omni->SetNearAtten(0, 200);
    omni->SetFarAtten(50, 150);
    omni->SetDecay(k.decay, 50);
    RendContext rc;
    d->Update(0, rc, nullptr, false, false);
    ASSERT_TRUE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
    EXPECT_NEAR(c.r, 2.0f * k.expected, 1e-5) << k.nearOn << k.farOn << k.decay;
  }
  omni->SetUseAtten(true);
  omni->SetFarAtten(10, 90);  // ends before the point
  RendContext rc;
  d->Update(0, rc, nullptr, false, false);
  EXPECT_FALSE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
  // Attenuation and decay are switched off so that in the next two checks only the normal, and
  // then the light's own switch, can be the cause of darkness.
  omni->SetUseAtten(false);
  omni->SetDecay(DECAY_NONE, 50);
  d->Update(0, rc, nullptr, false, false);
  EXPECT_FALSE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, -1), c));  // faces away
  omni->SetUseLight(0);
  d->Update(0, rc, nullptr, false, false);
  EXPECT_FALSE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
}

TEST_F(LightTest, SpotCone) {
  auto* spot = new GenLight(SPOT_LGT);
  // Both sizes are full cone angles, so full light ends 20 degrees off the axis and all light ends
  // at 30.
  spot->SetFallsize(0, 60);
  spot->SetHotspot(0, 40);
  auto d = MakeLight(spot, Point3(0, 0, 100));
  SampleShadeContext sc;
  Color c;
  // The spot hangs 100 above the plane, so x = 100 * tan(deg) lies deg degrees off its axis; 25
  // degrees gives about 46.6.
  auto at = [](float deg) { return Point3(100.0f * std::tan(deg * HOST_PI / 180.0f), 0, 0); };
  ASSERT_TRUE(Light(*d, sc, at(10), Point3(0, 0, 1), c));
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  ASSERT_TRUE(Light(*d, sc, at(25), Point3(0, 0, 1), c));
  float cs = std::cos(25 * HOST_PI / 180), hot = std::cos(20 * HOST_PI / 180), fall = std::cos(30 * HOST_PI / 180);
  // The falloff is a smooth step over cosines, not over angles. At 25 degrees t is about 0.547,
  // and t * t * (3 - 2 * t) about 0.57.
  float t = (cs - fall) / (hot - fall);
  EXPECT_NEAR(c.r, t * t * (3 - 2 * t), 1e-4);
  EXPECT_FALSE(Light(*d, sc, at(35), Point3(0, 0, 1), c));
  // With overshoot the cone no longer limits the light, so the point at 35 degrees is lit.
  spot->SetOvershoot(true);
  RendContext rc;
  d->Update(0, rc, nullptr, false, false);
  EXPECT_TRUE(Light(*d, sc, at(35), Point3(0, 0, 1), c));
}

TEST_F(LightTest, DirectionalCosine) {
  // The test point lies 500 to the side of the light, yet the angle stays 60 degrees, because the
  // light's direction is the same everywhere. The cosine 0.5 comes back in coef; the colour is not
  // multiplied by it.
  auto d = MakeLight(new GenLight(DIRECT_LGT), Point3(0, 0, 1000));
  SampleShadeContext sc;
  Color c;
  float coef = 0;
  // Normal tilted 60 degrees away from the light's direction (straight up).
  ASSERT_TRUE(Light(*d, sc, Point3(500, 7, 0), Point3(std::sin(HOST_PI / 3), 0, std::cos(HOST_PI / 3)), c, &coef));
  EXPECT_NEAR(coef, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(c.g, 1.0f);
}

TEST_F(LightTest, CameraSpacePosition) {
  RenderGlobalContext rgc;
  // The camera stands at z = 500, so the light at z = 100 is at -400 in camera space.
  rgc.SetCamera(TransMatrix(Point3(0, 0, 500)));
  auto d = MakeLight(new GenLight(OMNI_LGT), Point3(10, 0, 100), &rgc);
  EXPECT_EQ(d->LightPosition(), Point3(10, 0, -400));
  // An identity view leaves the light at its world position.
  d->UpdateViewDepParams(Matrix3());
  EXPECT_EQ(d->LightPosition(), Point3(10, 0, 100));
  // The camera view has to be put back before shading, as the light and the shading point must be
  // in the same space.
  d->UpdateViewDepParams(rgc.worldToCam);
  SampleShadeContext sc;
  sc.SetCameraToWorld(rgc.camToWorld);
  Color c;
  float coef = 0;
  ASSERT_TRUE(Light(*d, sc, Point3(10, 0, 0), Point3(0, 0, 1), c, &coef));
  EXPECT_NEAR(coef, 1.0f, 1e-5);
}

TEST_F(LightTest, HardShadowFromSceneGeometry) {
  // Ground: a 200 x 200 square at z = 0; blocker: a 20 x 20 square at z = 50.
  auto quad = [this](float half, float z, const char* name) {
    TriObject* t = CreateNewTriObject();
    Mesh& m = t->mesh;
    m.setNumVerts(4);
    m.setVert(0, Point3(-half, -half, z));
    m.setVert(1, Point3(half, -half, z));
    m.setVert(2, Point3(half, half, z));
    m.setVert(3, Point3(-half, half, z));
    m.setNumFaces(2);
    // Both triangles run counter-clockwise seen from above, so the squares face the light.
    m.faces[0].setVerts(0, 1, 2);
    m.faces[1].setVerts(0, 2, 3);
    return ip->CreateObjectNode(t, name);
  };
  quad(100, 0, "Ground");
  INode* blocker = quad(10, 50, "Blocker");
  auto* omni = new GenLight(OMNI_LGT);
  omni->SetShadow(true);
  RenderGlobalContext rgc;
  // Shadows need the light's own switch, the render context and the shadows argument together.
  auto d = MakeLight(omni, Point3(0, 0, 100), &rgc, true);
  SampleShadeContext sc;
  Color c;
  EXPECT_FALSE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));   // under the blocker
  EXPECT_FALSE(Light(*d, sc, Point3(15, 0, 0), Point3(0, 0, 1), c));  // ray passes x = 7.5 at z = 50
  EXPECT_TRUE(Light(*d, sc, Point3(30, 0, 0), Point3(0, 0, 1), c));   // ray passes x = 15
  EXPECT_TRUE(Light(*d, sc, Point3(0, 0, 50), Point3(0, 0, 1), c));   // the blocker's own top
  // Turns shadows off for this shading context alone, without a new Update.
  sc.shadow = false;
  EXPECT_TRUE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
  sc.shadow = true;
  // Hidden geometry casts no shadow once the shadow scene is rebuilt.
  blocker->Hide(true);
  // The shadow scene is kept between updates, so it is dropped first and Update is then given the
  // context again.
  rgc.InvalidateShadowScene();
  RendContext rc;
  d->Update(0, rc, &rgc, true, true);
  EXPECT_TRUE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
  // Without shadows requested by the renderer nothing is tested.
  blocker->Hide(false);
  // The blocker is visible again, so only the absent context and the false flag explain the light.
  d->Update(0, rc, nullptr, false, true);
  EXPECT_TRUE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
}

TEST_F(LightTest, ExclusionList) {
  auto* omni = new GenLight(OMNI_LGT);
  omni->GetExclList().AddName("Wall");
  // The name is listed and the descriptor updated before a node called Wall exists, so the match
  // has to be made from sc.node while shading.
  auto d = MakeLight(omni, Point3(0, 0, 100));
  INode* wall = ip->CreateObjectNode(CreateNewTriObject(), "Wall");
  INode* floor = ip->CreateObjectNode(CreateNewTriObject(), "Floor");
  SampleShadeContext sc;
  Color c;
  sc.node = wall;
  EXPECT_FALSE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
  sc.node = floor;
  EXPECT_TRUE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
  omni->GetExclList().SetFlag(NT_INCLUDE);  // now the list names the only nodes lit
  RendContext rc;
  d->Update(0, rc, nullptr, false, false);
  EXPECT_FALSE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
  sc.node = wall;
  EXPECT_TRUE(Light(*d, sc, Point3(0, 0, 0), Point3(0, 0, 1), c));
}

TEST_F(LightTest, GenericLightAccessors) {
  GenLight spot(SPOT_LGT);
  spot.AddRef();
  spot.SetAtten(0, ATTEN_END, 300);
  // 400 lies past the end at 300, so the start keeps its earlier value of 80.
  spot.SetAtten(0, ATTEN_START, 400);  // past the end: refused
  EXPECT_FLOAT_EQ(spot.GetAtten(0, ATTEN_START), 80.0f);
  EXPECT_FLOAT_EQ(spot.GetAtten(0, ATTEN_END), 300.0f);
  spot.SetHSVColor(0, Color(0.0f, 1.0f, 0.5f));  // half-bright red
  EXPECT_NEAR(spot.GetRGBColor().r, 0.5f, 1e-5);
  EXPECT_NEAR(spot.GetRGBColor().g, 0.0f, 1e-5);
  EXPECT_NEAR(spot.GetHSVColor().b, 0.5f, 1e-5);
  spot.SetHotspot(0, 90);
  // The order matters: the hotspot is at 90 when the falloff shrinks to 60, and it must be pulled
  // below 60 rather than left outside.
  spot.SetFallsize(0, 60);  // pulls the hotspot inside
  EXPECT_LT(spot.GetHotspot(), spot.GetFallsize());
  spot.SetSpotShape(1);
  spot.SetAspect(0, 2.0f);
  LightState ls;
  Interval iv = FOREVER();
  spot.EvalLightState(0, iv, &ls);
  EXPECT_EQ(ls.shape, 1);
  EXPECT_FLOAT_EQ(ls.aspect, 2.0f);
  EXPECT_EQ(ls.type, SPOT_LGT);
}

TEST_F(LightTest, DescriptorWithoutLightFailsUpdate) {
  INode* n = ip->CreateObjectNode(CreateNewTriObject(), "NotALight");
  // The constructor accepts a node without a light; the failure shows only when Update returns 0.
  StdLightDesc d(n);
  RendContext rc;
  EXPECT_EQ(d.Update(0, rc, nullptr, true, true), 0);
}

}  // namespace
