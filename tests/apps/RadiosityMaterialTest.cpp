// The command line's radiosity materials: which standard materials are
// replaced, that the replacement keeps the settings and maps and is shared
// where the original was, and what the engine reads from it.

#include <gtest/gtest.h>

#include "MAXSystem/Orv_SurfaceProperties.h"
#include "apps/orvane/ORV_AppRadiosityMtl.h"
#include "environment/ORV_Surface.h"
#include "host/CornellBox.h"
#include "host/INode.h"
#include "host/Interface.h"
#include "host/MultiMtl.h"

namespace {

// The host interface is one object shared by the tests, so it is reset on both sides of each test
// to keep scenes from leaking into the next.
class RadiosityMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { GetCOREInterface()->Reset(); }
  void TearDown() override { GetCOREInterface()->Reset(); }
};

TEST_F(RadiosityMaterialTest, OnlyTheCornellBoxLampIsReplacedAndItEmits) {
  const CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  // The return value is the number of materials replaced, here the lamp's alone.
  EXPECT_EQ(Orv_AppUseRadiosityMaterials(GetCOREInterface()), 1);
  auto* lamp = dynamic_cast<ORV_AppRadiosityMtl*>(box.light->GetMtl());
  ASSERT_NE(lamp, nullptr);
  EXPECT_STREQ(lamp->GetName(), "Light");
  ORV_SurfaceDefinition* def = Orv_GetSurfaceDefFromMAX(box.light->GetMtl(), 0);
  // The replacement is itself the surface definition. The cast to that base class is needed for
  // comparing the two pointers.
  ASSERT_EQ(def, static_cast<ORV_SurfaceDefinition*>(lamp));
  EXPECT_EQ(box.floor->GetMtl()->ClassID(), StdMat::GetClassID());
  // A standard material that was left in place offers no definition, so the lookup gives null.
  EXPECT_EQ(Orv_GetSurfaceDefFromMAX(box.floor->GetMtl(), 0), nullptr);

  ORV_Surface surface(nullptr, 0, 0);
  lamp->UpdateSurface(&surface, 0);
  // Slot 0 of the colours takes the emitted light, which may be far above 1, while m_Diffuse holds
  // the reflectance.
  EXPECT_FLOAT_EQ(surface.m_Colors[0].r, 17.0f);
  EXPECT_FLOAT_EQ(surface.m_Colors[0].g, 12.0f);
  EXPECT_FLOAT_EQ(surface.m_Colors[0].b, 4.0f);
  EXPECT_FLOAT_EQ(surface.m_Diffuse.r, 0.78f);
  EXPECT_EQ(surface.m_Flags & (ORV_SURFACE_SPECULARREFLECT | ORV_SURFACE_SPECULARTRANSMIT), 0u);
  EXPECT_EQ(lamp->IsReflective(0), 0);
  EXPECT_EQ(lamp->IsRefractive(0), 0);
}

TEST_F(RadiosityMaterialTest, MirrorsAndGlassBecomeSpecularWithTheirColours) {
  auto* mirror = new StdMat;
  mirror->SetReflectivity(Color(0.9f, 0.8f, 0.7f));
  auto* glass = new StdMat;
  glass->SetOpacity(0.25f);
  glass->SetFilter(Color(1.0f, 0.5f, 0.0f));
  glass->SetIOR(1.33f);
  auto* multi = new MultiMtl(2);
  // The mirror is reachable only through the multi-material, so replacing it shows that
  // sub-materials are visited as well.
  multi->SetSubMtl(0, mirror);
  multi->SetSubMtl(1, glass);
  const CornellBoxNodes box = BuildCornellBox(GetCOREInterface());
  box.tallBlock->SetMtl(multi);
  box.shortBlock->SetMtl(glass);  // shared with the multi-material

  // The glass is held in two places but counts once; counting holders would give 4.
  EXPECT_EQ(Orv_AppUseRadiosityMaterials(GetCOREInterface()), 3);  // lamp, mirror, glass
  auto* newGlass = dynamic_cast<ORV_AppRadiosityMtl*>(box.shortBlock->GetMtl());
  ASSERT_NE(newGlass, nullptr);
  EXPECT_EQ(multi->GetSubMtl(1), newGlass);  // one copy for both holders
  auto* newMirror = dynamic_cast<ORV_AppRadiosityMtl*>(multi->GetSubMtl(0));
  ASSERT_NE(newMirror, nullptr);

  EXPECT_EQ(newMirror->IsReflective(0), 1);
  EXPECT_EQ(newMirror->IsRefractive(0), 0);
  EXPECT_EQ(newGlass->IsRefractive(0), 1);
  EXPECT_FLOAT_EQ(newGlass->GetIOR(), 1.33f);
  ORV_Surface surface(nullptr, 0, 0);
  newGlass->UpdateSurface(&surface, 0);
  EXPECT_NE(surface.m_Flags & ORV_SURFACE_SPECULARTRANSMIT, 0u);
  // Slot 2 is the filter colour times the share of light let through, 1 - 0.25 = 0.75: green is
  // 0.5 x 0.75 = 0.375.
  EXPECT_FLOAT_EQ(surface.m_Colors[2].r, 0.75f);
  EXPECT_FLOAT_EQ(surface.m_Colors[2].g, 0.375f);
  EXPECT_FLOAT_EQ(surface.m_Colors[2].b, 0.0f);
  EXPECT_FLOAT_EQ(surface.m_Opacity, 0.25f);
  EXPECT_FLOAT_EQ(surface.m_IOR, 1.33f);
  // A second pass finds nothing left to replace.
  EXPECT_EQ(Orv_AppUseRadiosityMaterials(GetCOREInterface()), 0);
}

}  // namespace
