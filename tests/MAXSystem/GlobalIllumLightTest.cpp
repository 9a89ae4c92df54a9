// The global illumination light as the host sees it: class descriptor,
// parameter block (entries, defaults, both versions), hotspot and falloff
// coupling, switches and change notices, the light state, the exclusion list
// with rename tracking, the system switch at deletion, scene-file hand-over,
// clone and icon.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "MAXSystem/ORV_GlobalIllumIcon.h"
#include "MAXSystem/ORV_GlobalIllumLight.h"
#include "MAXSystem/ORV_GlobalIllumLightClassDesc.h"
#include "MAXSystem/ORV_MAXInterface.h"
#include "MAXSystem/Orv_SceneEnumeration.h"
#include "host/ChunkIO.h"
#include "host/ChunkReader.h"
#include "host/ChunkWriter.h"
#include "host/ClassDirectory.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/Mesh.h"
#include "host/Notify.h"
#include "host/ParamDimension.h"
#include "host/SceneFile.h"
#include "host/ViewExp.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_RecordingHost.h"
#include "tests/support/ORV_SceneTestHelpers.h"

namespace {

// Counts the change messages a target sends to its dependents.
class ChangeCounter : public ReferenceMaker {
 public:
  void NotifyRefChanged(const Interval&, ReferenceTarget*, uint32_t, uint32_t message) override {
    // Other messages are ignored, so the count tells whether dependents were told of a change and
    // nothing else.
    if (message == REFMSG_CHANGE) ++m_Changes;
  }
  int m_Changes = 0;
};

class GlobalIllumLightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Reset();
    m_System.SetHostInterface(new ORV_RecordingHost);
  }
  void TearDown() override {
    // The procedures are static and shared by every light, so one left behind would run in later
    // tests. Reset follows while m_System still exists, because the scene's lights point to it.
    ORV_GlobalIllumLight::SetSceneStateIO(nullptr, nullptr);
    GetCOREInterface()->Reset();
  }
  // A new light in the scene, on m_System.
  ORV_GlobalIllumLight* AddLight(INode** node = nullptr) {
    // The node holds the light, so the returned pointer is good until the node is deleted or the
    // scene is reset. Callers that need the node pass an address for it.
    auto* light = new ORV_GlobalIllumLight(&m_System);
    INode* n = GetCOREInterface()->CreateObjectNode(light, "Global Illum");
    if (node) *node = n;
    return light;
  }
  float Param(ORV_GlobalIllumLight& light, int i, TimeValue t = 0) {
    Interval valid = FOREVER();
    // Starts at -1, which none of the tests expects, so a value that was not written stands out.
    // EXPECT is used below because ASSERT cannot be used in a function that returns a value.
    float v = -1.0f;
    EXPECT_TRUE(light.GetParamBlock()->GetValue(i, t, v, valid));
    return v;
  }

  ORV_System m_System;
};

TEST_F(GlobalIllumLightTest, ClassDescriptorAnswersAndCreatesALightOnTheSharedSystem) {
  ClassDesc* desc = Orv_GlobalIllumLightClassDesc();
  ASSERT_NE(desc, nullptr);
  // Asking twice gives the same object, so callers share one descriptor.
  EXPECT_EQ(desc, Orv_GlobalIllumLightClassDesc());
  EXPECT_STREQ(desc->ClassName(), "Global Illum");
  EXPECT_EQ(desc->SuperClassID(), 48u);
  EXPECT_EQ(desc->ClassID(), Class_ID(0x59753dee, 0x01ad1fdf));
  EXPECT_STREQ(desc->Category(), "Quenfor Graphics");
  EXPECT_EQ(desc->IsPublic(), 0);
  EXPECT_TRUE(desc->OkToCreate());

  auto* made = static_cast<ReferenceTarget*>(desc->Create());
  // The dynamic_cast checks the real type of what Create returned before the light's own methods
  // are used.
  auto* light = dynamic_cast<ORV_GlobalIllumLight*>(made);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetSystem(), Orv_GetSharedSystem());
  EXPECT_EQ(light->ClassID(), ORV_GLOBALILLUMLIGHTCLASSID);
  EXPECT_EQ(light->SuperClassID(), LIGHT_CLASS_ID);
  EXPECT_STREQ(light->GetObjectName(), "Global Illum");
  EXPECT_STREQ(light->InitNodeName(), "Global Illum");
  // The validity is empty, so the host may not keep a cached result, although Eval simply hands
  // back the light itself.
  EXPECT_TRUE(light->ObjectValidity(0).Empty());
  EXPECT_EQ(light->Eval(0).obj, light);
  // No node refers to this light, so it has to be told to delete itself.
  light->MaybeAutoDelete();
}

TEST_F(GlobalIllumLightTest, TheHostInterfaceMakesThisLightOnceTheClassIsRegistered) {
  ORV_System system;  // keeps its own host implementation
  auto* host = dynamic_cast<ORV_MAXInterface*>(system.GetHostInterface());
  ASSERT_NE(host, nullptr);
  // The interface can make the light only while its class is in the directory. The plug-in name is
  // the handle by which the entry is taken out again.
  ASSERT_TRUE(ClassDirectory::Instance().Add(Orv_GlobalIllumLightClassDesc(), "gilight-test"));
  host->SetupGlobalIllumLight();
  // Removed before the assertions, which leave the test early on failure and would otherwise keep
  // the entry registered for later tests.
  ClassDirectory::Instance().RemovePlugin("gilight-test");

  ORV_Table<INode*> lights;
  Orv_EnumerateGlobalIllumLights(0, GetCOREInterface()->GetRootNode(), lights);
  ASSERT_EQ(lights.Count(), 1);
  EXPECT_NE(dynamic_cast<ORV_GlobalIllumLight*>(lights[0]->GetObjectRef()), nullptr);
  EXPECT_STREQ(lights[0]->GetName(), "Global Illum");
  EXPECT_EQ(lights[0]->GetNodeTM(0).GetTrans(), ORV_GLOBALILLUMLIGHTPOS);
  GetCOREInterface()->Reset();  // before the lights' shared system state is asked
}

struct ParamCase {
  int index;
  ParamType type;
  bool animatable;
  // The id is independent of the index: entry 0, for example, has id 9. Code that uses one for the
  // other would reach the wrong parameter.
  uint32_t id;
  const char* name;
  ParamDimension* dim;
  float defaultValue;  // the first component; NAN: the block's initial value
};

TEST_F(GlobalIllumLightTest, ParameterBlockHoldsTheNineteenEntriesWithTheirDefaults) {
  // The first loop sets keys and values on this light, so the defaults are read from a second one
  // further down.
  ORV_GlobalIllumLight light(&m_System);
  IParamBlock* pb = light.GetParamBlock();
  ASSERT_NE(pb, nullptr);
  EXPECT_EQ(light.NumRefs(), 1);
  EXPECT_EQ(light.GetReference(0), pb);
  EXPECT_EQ(pb->NumParams(), 19);
  EXPECT_EQ(pb->GetVersion(), 1);

  // Entries 13 and 17 are the integer switches: not animatable, and without a name or a dimension.
  // Entry 16 has a name but no dimension.
  const ParamCase cases[] = {
      {0, TYPE_RGBA, true, 9, "Color", stdColor255Dim, 1.0f},
      {1, TYPE_FLOAT, true, 0, "Power", defaultDim, 1.0f},
      {2, TYPE_FLOAT, true, 1, "Contrast", defaultDim, 0.0f},
      {3, TYPE_FLOAT, true, 2, "Diffuse Soft", defaultDim, 0.0f},
      {4, TYPE_FLOAT, true, 10, "Half Luminous Spread", defaultDim, NAN},
      {5, TYPE_FLOAT, true, 11, "Luminous Spread", defaultDim, NAN},
      {6, TYPE_FLOAT, true, 12, "Aspect", defaultDim, NAN},
      {7, TYPE_FLOAT, true, 13, "Atten Start Near", stdWorldDim, 0.0f},
      {8, TYPE_FLOAT, true, 14, "Atten End Near", stdWorldDim, 40.0f},
      {9, TYPE_FLOAT, true, 7, "Atten Start", stdWorldDim, 0.0f},
      {10, TYPE_FLOAT, true, 8, "Atten End", stdWorldDim, 1.0f},
      {11, TYPE_FLOAT, true, 15, "Decay Radius", stdWorldDim, 0.0f},
      {12, TYPE_RGBA, true, 16, "Shadow Color", stdColor255Dim, 0.0f},
      {13, TYPE_INT, false, 17, nullptr, nullptr, 0.0f},
      {14, TYPE_FLOAT, true, 18, "Atmospheric Opacity", stdPercentDim, 0.0f},
      {15, TYPE_FLOAT, true, 19, "Atmospheric Color Amount", stdPercentDim, 0.0f},
      {16, TYPE_FLOAT, true, 20, "Shadow Density", nullptr, 1.0f},
      {17, TYPE_INT, false, 21, nullptr, nullptr, 0.0f},
      {18, TYPE_FLOAT, true, 22, "Luminous Distance", stdWorldDim, NAN},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(pb->GetParameterType(c.index), c.type);
    EXPECT_EQ(pb->GetParamID(c.index), c.id);
    EXPECT_EQ(ORV_GlobalIllumLight::GetParameterDim(c.index), c.dim);
    if (c.name)
      EXPECT_STREQ(ORV_GlobalIllumLight::GetParameterName(c.index), c.name);
    else
      EXPECT_EQ(ORV_GlobalIllumLight::GetParameterName(c.index), nullptr);
    // Only animatable parameters take keys.
    EXPECT_EQ(pb->SetKey(c.index, 100, Point3(1, 1, 1)), c.animatable);
    pb->SetValue(c.index, 0, c.type == TYPE_INT ? 0 : 0.0f);  // no effect on the colour entries
  }
  // A second, untouched light, because the block of the first now holds the keys and zeros written
  // above.
  ORV_GlobalIllumLight fresh(&m_System);
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.index);
    Interval valid = FOREVER();
    float v = -1.0f;
    // Colours are read through the Color overload, and the one default given in the table is
    // expected in all three components.
    if (c.type == TYPE_RGBA) {
      Color col;
      ASSERT_TRUE(fresh.GetParamBlock()->GetValue(c.index, 0, col, valid));
      EXPECT_EQ(col, Color(c.defaultValue, c.defaultValue, c.defaultValue));
      continue;
    }
    // Integers are read through the int overload and converted afterwards, so that one comparison
    // serves both kinds. The start value of -1 shows up if nothing is written.
    if (c.type == TYPE_INT) {
      int iv = -1;
      ASSERT_TRUE(fresh.GetParamBlock()->GetValue(c.index, 0, iv, valid));
      v = float(iv);
    } else {
      ASSERT_TRUE(fresh.GetParamBlock()->GetValue(c.index, 0, v, valid));
    }
    // The NAN marker has to be replaced by the expected 0 first, since a comparison with NAN never
    // succeeds.
    EXPECT_FLOAT_EQ(v, std::isnan(c.defaultValue) ? 0.0f : c.defaultValue);
  }
  // Index 19 is one past the last entry and -1 lies before the first. Both must give null and not
  // read outside the table.
  EXPECT_EQ(ORV_GlobalIllumLight::GetParameterName(19), nullptr);
  EXPECT_EQ(ORV_GlobalIllumLight::GetParameterDim(-1), nullptr);
}

TEST_F(GlobalIllumLightTest, AVersionZeroBlockLoadsIntoTheCurrentBlock) {
  const ParamBlockDescID* v0 = Orv_GlobalIllumParamDesc(0);
  const ParamBlockDescID* v1 = Orv_GlobalIllumParamDesc(1);
  ASSERT_NE(v0, nullptr);
  ASSERT_NE(v1, nullptr);
  // Two versions exist, 0 and 1, and a request for another one gives null.
  EXPECT_EQ(Orv_GlobalIllumParamDesc(2), nullptr);
  // The two versions have to agree entry by entry in type, id and animatable flag, so that a value
  // saved from the old layout finds its place in the new one.
  for (int i = 0; i < ORV_PB_COUNT; ++i) {
    EXPECT_EQ(v0[i].type, v1[i].type);
    EXPECT_EQ(v0[i].id, v1[i].id);
    EXPECT_EQ(v0[i].animatable, v1[i].animatable);
  }

  IParamBlock* old = CreateParameterBlock(v0, ORV_PB_COUNT, 0);
  // The test takes its own reference on the block and gives it up once the block is saved; from
  // then on the bytes in the writer are what counts.
  old->AddRef();
  old->SetValue(ORV_PB_INTENSITY, 0, 2.5f);
  old->SetValue(ORV_PB_COLOR, 0, Color(0.2f, 0.4f, 0.6f));
  old->SetValue(ORV_PB_ATMOS_SHAD, 0, 1);
  // Two keys, so that animation is carried over as well as constant values. Between 10 at time 0
  // and 30 at time 100 the loaded light must give 20 at time 50.
  old->SetKey(ORV_PB_TDIST, 0, Point3(10, 0, 0));
  old->SetKey(ORV_PB_TDIST, 100, Point3(30, 0, 0));
  ChunkWriter w;
  old->Save(&w);
  old->Release();

  ORV_GlobalIllumLight light(&m_System);
  ChunkReader r(w.Bytes());
  // The light's block is of version 1 and reads the bytes of a version 0 block.
  ASSERT_EQ(light.GetParamBlock()->Load(&r), IO_OK);
  EXPECT_FLOAT_EQ(light.GetIntensity(0), 2.5f);
  EXPECT_EQ(light.GetRGBColor(0), Color(0.2f, 0.4f, 0.6f));
  EXPECT_EQ(light.GetAtmosShadows(0), 1);
  EXPECT_FLOAT_EQ(light.GetTDist(50), 20.0f);
}

struct SpreadCase {
  bool hotspot;  // SetHotspot, else SetFallsize
  float value;
  float hot;   // parameter 4 afterwards
  float fall;  // parameter 5 afterwards
};

TEST_F(GlobalIllumLightTest, HotspotAndFalloffAreClampedAndCoupled) {
  // SetHotspot limits its value to 0.5 to 90 and stores twice that as the falloff: 100 becomes 90
  // and 180. SetFallsize limits its value to 0.5 to 180 and stores half of it as the hotspot: 0.1
  // becomes 0.5 and 0.25. The hotspot can thus fall below the limit that SetHotspot keeps.
  const SpreadCase cases[] = {
      {true, 100.0f, 90.0f, 180.0f},  {true, 0.1f, 0.5f, 1.0f},   {true, 30.0f, 30.0f, 60.0f},
      {false, 200.0f, 90.0f, 180.0f}, {false, 0.1f, 0.25f, 0.5f}, {false, 50.0f, 25.0f, 50.0f},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.value);
    // A new light for each case, so the coupled value cannot be left over from the case before.
    ORV_GlobalIllumLight light(&m_System);
    if (c.hotspot)
      light.SetHotspot(0, c.value);
    else
      light.SetFallsize(0, c.value);
    EXPECT_FLOAT_EQ(Param(light, ORV_PB_HOTSIZE), c.hot);
    EXPECT_FLOAT_EQ(Param(light, ORV_PB_FALLSIZE), c.fall);
    EXPECT_FLOAT_EQ(light.GetFallsize(0), c.fall);
  }

  // The hotspot read is the smaller of the two parameters.
  ORV_GlobalIllumLight light(&m_System);
  // Writing straight to the block goes round the coupling, which is how a hotspot of 50 can stand
  // beside a falloff of 30. GetHotspot then answers 30.
  light.GetParamBlock()->SetValue(ORV_PB_HOTSIZE, 0, 50.0f);
  light.GetParamBlock()->SetValue(ORV_PB_FALLSIZE, 0, 30.0f);
  EXPECT_FLOAT_EQ(light.GetHotspot(0), 30.0f);
  EXPECT_FLOAT_EQ(light.GetFallsize(0), 30.0f);
}

TEST_F(GlobalIllumLightTest, AccessorsReachTheirParametersAndAnimate) {
  ORV_GlobalIllumLight light(&m_System);
  // The values differ from one float parameter to the next, so an accessor that reached the wrong
  // entry would be noticed.
  light.SetContrast(0, 0.3f);
  light.SetDiffuseSoft(0, 0.4f);
  light.SetAspect(0, 1.5f);
  light.SetDecayRadius(0, 7.0f);
  light.SetTDist(0, 240.0f);
  light.SetShadMult(0, 0.8f);
  light.SetAtmosOpacity(0, 0.6f);
  light.SetAtmosColAmt(0, 0.7f);
  light.SetShadColor(0, Color(0.1f, 0.2f, 0.3f));
  light.SetUseShadowColorMap(0, 1);
  // The four attenuation selectors run from 0 to 3 without gaps, so near start, near end, start
  // and end receive 10, 11, 12 and 13.
  for (int which = ATTEN1_START; which <= ATTEN_END; ++which) light.SetAtten(0, which, 10.0f + float(which));
  const std::pair<int, float> expected[] = {
      {ORV_PB_CONTRAST, 0.3f},     {ORV_PB_DIFFSOFT, 0.4f},   {ORV_PB_ASPECT, 1.5f},        {ORV_PB_DECAY, 7.0f},
      {ORV_PB_TDIST, 240.0f},      {ORV_PB_SHADMULT, 0.8f},   {ORV_PB_ATMOS_OPACITY, 0.6f}, {ORV_PB_ATMOS_COLAMT, 0.7f},
      {ORV_PB_ATTENSTART1, 10.0f}, {ORV_PB_ATTENEND1, 11.0f}, {ORV_PB_ATTENSTART, 12.0f},   {ORV_PB_ATTENEND, 13.0f},
  };
  for (auto [index, value] : expected) EXPECT_FLOAT_EQ(Param(light, index), value) << index;
  EXPECT_FLOAT_EQ(light.GetAtten(0, ATTEN_END), 13.0f);
  EXPECT_EQ(light.GetShadColor(0), Color(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(light.GetUseShadowColorMap(0), 1);
  light.SetAtmosShadows(0, 1);
  EXPECT_EQ(light.GetAtmosShadows(0), 1);

  // Keys on "Power": values between keys interpolate, validity narrows.
  IParamBlock* pb = light.GetParamBlock();
  pb->SetKey(ORV_PB_INTENSITY, 0, Point3(2, 0, 0));
  pb->SetKey(ORV_PB_INTENSITY, 100, Point3(4, 0, 0));
  Interval valid = FOREVER();
  // Halfway between 2 and 4 lies 3. The value changes at every moment between the keys, so the
  // validity shrinks from forever to the single time 50.
  EXPECT_FLOAT_EQ(light.GetIntensity(50, &valid), 3.0f);
  EXPECT_EQ(valid.Start(), 50);
  EXPECT_EQ(valid.End(), 50);
}

TEST_F(GlobalIllumLightTest, ColourAsHueSaturationValueGoesThroughBytes) {
  ORV_GlobalIllumLight light(&m_System);
  // Hue 0 at full saturation and value is pure red.
  light.SetHSVColor(0, Color(0.0f, 1.0f, 1.0f));
  EXPECT_EQ(light.GetRGBColor(0), Color(1, 0, 0));
  light.SetRGBColor(0, Color(0, 0, 1));
  const Color hsv = light.GetHSVColor(0);
  // Blue sits two thirds of the way round the hue circle. The tolerance is one byte step, because
  // the hue is stored in a byte on its way.
  EXPECT_NEAR(hsv.r, 2.0f / 3.0f, 1.0f / 255.0f);
  EXPECT_FLOAT_EQ(hsv.g, 1.0f);
  EXPECT_FLOAT_EQ(hsv.b, 1.0f);
  // Every component read back is a whole number of 255ths.
  light.SetHSVColor(0, Color(0.3f, 0.55f, 0.8f));
  const Color rgb = light.GetRGBColor(0);
  for (float c : {rgb.r, rgb.g, rgb.b}) EXPECT_NEAR(c * 255.0f, std::round(c * 255.0f), 1e-3f);
}

TEST_F(GlobalIllumLightTest, SwitchDefaultsAndWhichSettersTellDependents) {
  // The light is placed in the scene so that its node holds it while the counter is attached and
  // detached.
  ORV_GlobalIllumLight& light = *AddLight();
  EXPECT_EQ(light.Type(), OMNI_LGT);
  const std::pair<const char*, int> defaults[] = {
      {"use light", light.GetUseLight()},
      {"spot shape", light.GetSpotShape()},
      {"shadow", light.GetShadow()},
      {"affect diffuse", light.GetAffectDiffuse()},
      {"affect specular", light.GetAffectSpecular()},
      {"use atten", light.GetUseAtten()},
      {"atten display", light.GetAttenDisplay()},
      {"use near atten", light.GetUseAttenNear()},
      {"near display", light.GetAttenNearDisplay()},
      {"cone display", light.GetConeDisplay()},
      {"overshoot", light.GetOvershoot()},
      {"decay type", light.GetDecayType()},
      {"ambient only", light.GetAmbientOnly()},
      {"decay display", light.GetDecayDisplay()},
      {"projector", light.GetProjector()},
      {"abs map bias", light.GetAbsMapBias()},
  };
  // The first five switches in the table above start on and the others start off, so the order of
  // that table matters: a new entry has to go into the matching part.
  const int expectedOn[] = {1, 1, 1, 1, 1};
  for (size_t i = 0; i < std::size(defaults); ++i)
    EXPECT_EQ(defaults[i].second, i < std::size(expectedOn) ? 1 : 0) << defaults[i].first;
  EXPECT_EQ(light.GetShadowType(), -1);
  EXPECT_EQ(light.GetMapSize(), 100);
  EXPECT_FLOAT_EQ(light.GetRayBias(), 0.3f);

  ChangeCounter counter;
  // Makes the counter a dependent of the light, which is how it receives the change messages.
  light.AddRef(&counter);
  using Setter = void (*)(ORV_GlobalIllumLight&);
  // The bool tells whether dependents must hear of the change. Cone display, spot shape and
  // overshoot store their value silently. The lambdas capture nothing, so they convert to plain
  // function pointers.
  const std::pair<Setter, bool> setters[] = {
      {[](ORV_GlobalIllumLight& l) { l.SetUseLight(0); }, true},
      {[](ORV_GlobalIllumLight& l) { l.SetUseAtten(1); }, true},
      {[](ORV_GlobalIllumLight& l) { l.SetUseAttenNear(1); }, true},
      {[](ORV_GlobalIllumLight& l) { l.SetAttenDisplay(1); }, true},
      {[](ORV_GlobalIllumLight& l) { l.SetAttenNearDisplay(1); }, true},
      {[](ORV_GlobalIllumLight& l) { l.SetDecayDisplay(1); }, true},
      {[](ORV_GlobalIllumLight& l) { l.SetConeDisplay(1); }, false},
      {[](ORV_GlobalIllumLight& l) { l.SetSpotShape(0); }, false},
      {[](ORV_GlobalIllumLight& l) { l.SetOvershoot(1); }, false},
      {[](ORV_GlobalIllumLight& l) { l.SetIntensity(0, 2.0f); }, true},
      {[](ORV_GlobalIllumLight& l) { l.SetHotspot(0, 20.0f); }, true},
  };
  for (size_t i = 0; i < std::size(setters); ++i) {
    const int before = counter.m_Changes;
    setters[i].first(light);
    // The test asks whether any message came and not how many; SetHotspot, for one, writes two
    // parameters.
    EXPECT_EQ(counter.m_Changes > before, setters[i].second) << i;
  }
  // A silent setter must still store its value, as the spot shape shows.
  EXPECT_EQ(light.GetUseLight(), 0);
  EXPECT_EQ(light.GetDecayDisplay(), 1);
  EXPECT_EQ(light.GetSpotShape(), 0);
  // The counter is a local object, so it has to leave the light's dependents before the test ends.
  light.Release(&counter);  // the node still holds the light
}

TEST_F(GlobalIllumLightTest, LightStateReportsNoLightOfItsOwn) {
  ORV_GlobalIllumLight light(&m_System);
  // The values set here differ from the defaults, so the state below shows which are passed on and
  // which are replaced by fixed answers.
  light.SetIntensity(0, 3.0f);
  light.SetRGBColor(0, Color(1, 0.5f, 0.25f));
  light.SetFallsize(0, 60.0f);
  light.SetUseAtten(1);
  light.SetAtten(0, ATTEN_START, 5.0f);
  light.SetAtten(0, ATTEN_END, 50.0f);
  light.SetAffectSpecular(0);
  light.SetAmbientOnly(1);
  light.SetUseLight(0);
  LightState ls;
  Interval valid = FOREVER();
  light.EvalLightState(0, valid, &ls);
  EXPECT_EQ(ls.type, OMNI_LGT);
  // Black whatever colour the light was given, so the host adds no light of its own from this
  // object.
  EXPECT_EQ(ls.color, Color(0, 0, 0));
  // The intensity of 3 is reported as 1, while the 0.4 set further down passes unchanged: the
  // report has an upper limit of 1.
  EXPECT_FLOAT_EQ(ls.intens, 1.0f);
  // Follows from the falloff of 60 set above, since the coupling stores half of it as the hotspot.
  EXPECT_FLOAT_EQ(ls.hotsize, 30.0f);
  EXPECT_FLOAT_EQ(ls.fallsize, 60.0f);
  EXPECT_TRUE(ls.useAtten);
  EXPECT_FALSE(ls.useNearAtten);
  EXPECT_FLOAT_EQ(ls.attenStart, 5.0f);
  EXPECT_FLOAT_EQ(ls.attenEnd, 50.0f);
  // The near end was never set, so this is the block's default of 40.
  EXPECT_FLOAT_EQ(ls.nearAttenEnd, 40.0f);
  EXPECT_EQ(ls.shape, 1);
  EXPECT_TRUE(ls.shadow);
  EXPECT_TRUE(ls.on);  // always reported on
  EXPECT_TRUE(ls.affectDiffuse);
  EXPECT_FALSE(ls.affectSpecular);
  EXPECT_TRUE(ls.ambientOnly);

  light.SetIntensity(0, 0.4f);
  light.EvalLightState(0, valid, &ls);
  EXPECT_FLOAT_EQ(ls.intens, 0.4f);

  // The reported type is narrower than the stored one: 0 is reported as omni, 2 and 4 as
  // directional, and 1, 3 and 7 as spot.
  const std::pair<int, LightType> types[] = {{0, OMNI_LGT}, {1, SPOT_LGT},   {2, DIRECT_LGT},
                                             {3, SPOT_LGT}, {4, DIRECT_LGT}, {7, SPOT_LGT}};
  for (auto [type, reported] : types) {
    light.SetType(type);
    light.EvalLightState(0, valid, &ls);
    EXPECT_EQ(ls.type, reported) << type;
  }
}

TEST_F(GlobalIllumLightTest, ExclusionListFollowsTheSystemAndRenamedNodes) {
  m_System.m_GlobalExclude.Append(ORV_String("Box01"));
  m_System.m_GlobalExclude.Append(ORV_String("Sphere01"));
  m_System.m_GlobalExclude.m_Include = true;
  INode* box = Orv_TestTriangleNode("Box01", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  ORV_GlobalIllumLight* light = AddLight();
  ORV_GlobalIllumLight* other = AddLight();

  // GetExclList refreshes the light's own list from the system before it returns it. ExclList,
  // used below, shows the stored list as it is, so a renamed entry can be observed without being
  // overwritten.
  NameTab& list = light->GetExclList();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_STREQ(list[0], "Box01");
  EXPECT_TRUE(list.TstFlag(NT_INCLUDE));

  // The rename reaches the light's stored list by notification; the second entry must stay as it
  // was.
  box->SetName("Crate");
  EXPECT_STREQ(light->ExclList()[0], "Crate");
  EXPECT_STREQ(light->ExclList()[1], "Sphere01");
  EXPECT_EQ(other->ExclList().Count(), 0);  // never refreshed: nothing to rename

  // A name not in the list changes nothing; a deleted light no longer listens.
  INode* cone = Orv_TestTriangleNode("Cone", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  cone->SetName("Cone01");
  EXPECT_STREQ(light->ExclList()[0], "Crate");
  m_System.m_GlobalExclude.m_Include = false;
  EXPECT_FALSE(light->GetExclList().TstFlag(NT_INCLUDE));
  // The system's list was never renamed, so a refresh brings back Box01 in place of Crate.
  EXPECT_STREQ(light->ExclList()[0], "Box01");  // refreshed from the system
  // Deletes both lights. The rename that follows would reach freed memory if a light were still
  // registered for name changes.
  GetCOREInterface()->Reset();
  box = Orv_TestTriangleNode("Box01", {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0)});
  box->SetName("Crate");
}

TEST_F(GlobalIllumLightTest, DeletingTheLastLightSwitchesTheSystemOff) {
  INode* first = nullptr;
  INode* second = nullptr;
  AddLight(&first);
  AddLight(&second);
  m_System.SetEnableOrvane(true, false);
  auto* host = static_cast<ORV_RecordingHost*>(m_System.GetHostInterface());
  // Clears what the set-up recorded, so the count below covers the two deletions alone.
  host->ClearCalls();

  GetCOREInterface()->DeleteNode(first);
  // One light is left, so the system stays on; deleting the second one turns it off.
  EXPECT_TRUE(m_System.GetEnableOrvane());
  GetCOREInterface()->DeleteNode(second);
  EXPECT_FALSE(m_System.GetEnableOrvane());
  // Only the switch: the scene is left alone.
  EXPECT_EQ(host->Count("RemoveGlobalIllumLight"), 0);

  // A whole scene going at once ends the same way.
  AddLight();
  AddLight();
  m_System.SetEnableOrvane(true, false);
  // Both lights go inside one call here, without a separate deletion of each node by the test.
  GetCOREInterface()->Reset();
  EXPECT_FALSE(m_System.GetEnableOrvane());
}

TEST_F(GlobalIllumLightTest, LoadingAScenePastTheOldLightKeepsTheLoadedSwitch) {
  // The loaded light switches the system on; the old scene's light goes
  // afterwards, when the loaded scene replaces it.
  static ORV_System* s_System = nullptr;
  // Kept in a static variable because the load procedure is a plain function pointer, and a lambda
  // that becomes one cannot capture.
  s_System = Orv_GetSharedSystem();
  // The shared system outlives this test, so its switch is noted here and put back at the end.
  const bool wasOn = s_System->GetEnableOrvane();
  ORV_GlobalIllumLight::SetSceneStateIO(
      [](ISave* s) {
        // The procedure writes a complete chunk of its own, and the load procedure below is called
        // with that chunk open and reads the same single byte.
        s->BeginChunk(0x5404);
        IOResult r = PutValue(s, uint8_t(1));
        s->EndChunk();
        return r;
      },
      [](ILoad* l) {
        uint8_t on = 0;
        IOResult r = GetValue(l, on);
        s_System->SetEnableOrvane(on != 0, false);
        return r;
      });
  // The loader has to find the class in the directory to create the light from the file.
  ASSERT_TRUE(ClassDirectory::Instance().Add(Orv_GlobalIllumLightClassDesc(), "gilight-test"));
  auto* light = static_cast<ORV_GlobalIllumLight*>(Orv_GlobalIllumLightClassDesc()->Create());
  GetCOREInterface()->CreateObjectNode(light, "Global Illum");
  const std::string path = ::testing::TempDir() + "gilight_scene.orvscene";
  std::string error;
  ASSERT_TRUE(SaveSceneFile(path, GetCOREInterface(), error)) << error;
  // Switched off between saving and loading, so a system that is on afterwards can only have been
  // switched on by the load procedure. The old light is still in the scene at this point.
  s_System->SetEnableOrvane(false, false);
  ASSERT_TRUE(LoadSceneFile(path, GetCOREInterface(), error)) << error;
  ClassDirectory::Instance().RemovePlugin("gilight-test");
  EXPECT_TRUE(s_System->GetEnableOrvane());
  ORV_Table<INode*> lights;
  Orv_EnumerateGlobalIllumLights(0, GetCOREInterface()->GetRootNode(), lights);
  // One light means that loading replaced the old scene and did not merge the two.
  EXPECT_EQ(lights.Count(), 1);
  GetCOREInterface()->Reset();
  s_System->SetEnableOrvane(wasOn, false);
  std::remove(path.c_str());
}

// A global, because the save procedure is a plain function pointer and cannot carry a counter with
// it.
int g_StateWrites = 0;

TEST_F(GlobalIllumLightTest, TheSystemStateIsWrittenOncePerFile) {
  g_StateWrites = 0;
  ORV_GlobalIllumLight::SetSceneStateIO(
      [](ISave* s) {
        ++g_StateWrites;
        s->BeginChunk(0x5401);
        PutValue(s, int32_t(77));
        s->EndChunk();
        return IO_OK;
      },
      nullptr);
  ORV_GlobalIllumLight* a = AddLight();
  ORV_GlobalIllumLight* b = AddLight();
  BroadcastNotification(NOTIFY_FILE_PRE_SAVE);  // forget any earlier save object
  ChunkWriter w;
  EXPECT_EQ(a->Save(&w), IO_OK);
  // The second light meets the save object the first has already used, so it leaves the system
  // state out.
  EXPECT_EQ(b->Save(&w), IO_OK);
  EXPECT_EQ(g_StateWrites, 1);
  ChunkWriter other;
  // A different save object counts as a new file, so the same light writes the state again.
  EXPECT_EQ(b->Save(&other), IO_OK);
  EXPECT_EQ(g_StateWrites, 2);

  // Each scene file gets the state, even when the host writes the second
  // file through a save object at the same address as the first.
  std::string error;
  const std::string path = ::testing::TempDir() + "gilight_twice.orvscene";
  ASSERT_TRUE(SaveSceneFile(path, GetCOREInterface(), error)) << error;
  EXPECT_EQ(g_StateWrites, 3);
  ASSERT_TRUE(SaveSceneFile(path, GetCOREInterface(), error)) << error;
  EXPECT_EQ(g_StateWrites, 4);
  std::remove(path.c_str());

  // Without a procedure (and without the system's own host interface) only
  // the light's own chunks are written and the save succeeds.
  ORV_GlobalIllumLight::SetSceneStateIO(nullptr, nullptr);
  ChunkWriter own;
  EXPECT_EQ(a->Save(&own), IO_OK);
  ChunkReader chunks(own.Bytes());
  std::vector<uint16_t> ids;
  // Collects the top-level chunks in the order they were written. Each one is closed before the
  // next is opened, and the loop ends when OpenChunk no longer answers IO_OK.
  while (chunks.OpenChunk() == IO_OK) {
    ids.push_back(chunks.CurChunkID());
    chunks.CloseChunk();
  }
  EXPECT_EQ(ids,
            (std::vector<uint16_t>{ORV_GILIGHT_PBLOCK_CHUNK, ORV_GILIGHT_SWITCH_CHUNK, ORV_GILIGHT_EXCLUDE_CHUNK}));
}

// Filled by the load procedures below, which are plain function pointers and cannot capture a
// local vector.
std::vector<uint16_t> g_Loaded;

TEST_F(GlobalIllumLightTest, LoadReadsChunkAfterChunkAndStopsAtTheFirstFailure) {
  ChunkWriter w;
  // Three chunks with an error at the second: the record must hold the first two ids and not the
  // third, which shows that loading stopped at once.
  for (uint16_t id : {0x5401, 0x5402, 0x5403}) {
    w.BeginChunk(id);
    PutValue(&w, int32_t(id));
    w.EndChunk();
  }
  g_Loaded.clear();
  ORV_GlobalIllumLight::SetSceneStateIO(nullptr, [](ILoad* l) {
    g_Loaded.push_back(l->CurChunkID());
    return l->CurChunkID() == 0x5402 ? IO_ERROR : IO_OK;
  });
  ORV_GlobalIllumLight light(&m_System);
  ChunkReader failing(w.Bytes());
  EXPECT_EQ(light.Load(&failing), IO_ERROR);
  EXPECT_EQ(g_Loaded, (std::vector<uint16_t>{0x5401, 0x5402}));

  g_Loaded.clear();
  ORV_GlobalIllumLight::SetSceneStateIO(nullptr, [](ILoad* l) {
    g_Loaded.push_back(l->CurChunkID());
    return IO_OK;
  });
  ChunkReader all(w.Bytes());
  EXPECT_EQ(light.Load(&all), IO_OK);
  EXPECT_EQ(g_Loaded.size(), 3u);
  // An empty stream has no chunk to fail on and counts as success, while a null loader is an
  // error.
  ChunkReader none{std::vector<uint8_t>()};
  EXPECT_EQ(light.Load(&none), IO_OK);
  EXPECT_EQ(light.Load(nullptr), IO_ERROR);
}

TEST_F(GlobalIllumLightTest, CloneCopiesSwitchesListAndAnIndependentBlock) {
  m_System.m_GlobalExclude.Append(ORV_String("Box01"));
  ORV_GlobalIllumLight light(&m_System);
  // Called for its side effect: it fills the light's own list from the system. Without it the list
  // would be empty and the clone would have nothing to copy.
  light.GetExclList();
  light.SetShadow(0);
  light.SetUseAtten(1);
  light.SetProjector(1);
  light.SetType(1);
  light.GetParamBlock()->SetKey(ORV_PB_INTENSITY, 0, Point3(1, 0, 0));
  light.GetParamBlock()->SetKey(ORV_PB_INTENSITY, 100, Point3(3, 0, 0));

  ORV_GlobalIllumLight* copy = light.Clone();
  // The clone is in no scene, so the test holds a reference while it looks at it and lets go at
  // the end.
  copy->AddRef();
  EXPECT_EQ(copy->GetSystem(), &m_System);
  EXPECT_EQ(copy->GetShadow(), 0);
  EXPECT_EQ(copy->GetUseAtten(), 1);
  EXPECT_EQ(copy->GetProjector(), 1);
  EXPECT_EQ(copy->Type(), SPOT_LGT);
  ASSERT_EQ(copy->ExclList().Count(), 1);
  EXPECT_STREQ(copy->ExclList()[0], "Box01");
  EXPECT_NE(copy->GetParamBlock(), light.GetParamBlock());
  // The keys 1 at time 0 and 3 at time 100 were copied, so the value at 50 is 2.
  EXPECT_FLOAT_EQ(copy->GetIntensity(50), 2.0f);
  // Writing to the copy must leave the original at 2, which fails if the two lights share a block
  // or its keys.
  copy->SetIntensity(0, 9.0f);
  EXPECT_FLOAT_EQ(light.GetIntensity(50), 2.0f);
  copy->Release();
}

TEST_F(GlobalIllumLightTest, IconIsASharedOctahedronKeptAtAConstantScreenSize) {
  const Mesh& icon = Orv_GlobalIllumIconMesh();
  // The same address twice: the mesh is shared, so code that draws it must not change it.
  EXPECT_EQ(&icon, &Orv_GlobalIllumIconMesh());
  ASSERT_EQ(icon.getNumVerts(), 6);
  ASSERT_EQ(icon.getNumFaces(), 8);
  EXPECT_EQ(icon.getVert(0), Point3(0, 0, -8));
  EXPECT_EQ(icon.getVert(5), Point3(0, 0, 8));
  for (int f = 0; f < 8; ++f) {
    // Adjoining faces carry different smoothing values, one per face index.
    EXPECT_EQ(icon.faces[size_t(f)].getSmGroup(), uint32_t(f));
    for (int e = 0; e < 3; ++e) EXPECT_TRUE(icon.faces[size_t(f)].getEdgeVis(e));
    // Every face points away from the centre.
    const Face& face = icon.faces[size_t(f)];
    // The octahedron is centred on the origin, so the vector to the middle of a face points
    // outward. A positive product with the normal means the face is wound the right way.
    const Point3 centre =
        (icon.getVert(int(face.v[0])) + icon.getVert(int(face.v[1])) + icon.getVert(int(face.v[2]))) / 3.0f;
    EXPECT_GT(DotProd(icon.getFaceNormal(f), centre), 0.0f) << f;
  }

  INode* node = nullptr;
  ORV_GlobalIllumLight* light = AddLight(&node);
  Matrix3 tm;
  tm.SetTrans(Point3(0, 0, -100));
  node->SetNodeTM(0, tm);
  ViewExp* vpt = GetCOREInterface()->GetActiveViewport();
  // The factor is taken at the node's own position, because the icon's size depends on where it
  // stands in the view. A corner at 8 units ends up at 8 times this scale.
  const float scale = vpt->GetScreenScaleFactor(Point3(0, 0, -100)) / 360.0f;
  Box3 local, world;
  light->GetLocalBoundBox(0, node, vpt, local);
  light->GetWorldBoundBox(0, node, vpt, world);
  EXPECT_NEAR(local.pmax.x, 8.0f * scale, 1e-4f);
  EXPECT_NEAR(local.pmin.z, -8.0f * scale, 1e-4f);
  // The world box is the scaled box moved by the node's position, so its top lies at -100 plus 8
  // times the scale.
  EXPECT_NEAR(world.pmax.z, -100.0f + 8.0f * scale, 1e-3f);
  // The viewport was handed out by GetActiveViewport and has to be given back; it is not used
  // after this line.
  GetCOREInterface()->ReleaseViewport(vpt);
  Box3 deform;
  light->GetDeformBBox(0, deform);
  // The deformation box has no viewport to scale for and keeps the plain size of 8.
  EXPECT_EQ(deform.pmax, Point3(8, 8, 8));
}

}  // namespace

namespace {

TEST(GlobalIllumLightExitTest, AProcessEndingWithTheLightInItsSceneEndsCleanly) {
  // The statement runs in a child process, so its scene and its exit do not touch the other tests.
  // std::exit destroys the static objects while the light is still in the scene and the system is
  // on; code 3 comes back only if that shutdown does not crash.
  EXPECT_EXIT(
      {
        GetCOREInterface()->Reset();
        auto* light = static_cast<ORV_GlobalIllumLight*>(Orv_GlobalIllumLightClassDesc()->Create());
        GetCOREInterface()->CreateObjectNode(light, "Global Illum");
        Orv_GetSharedSystem()->SetEnableOrvane(true, false);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
