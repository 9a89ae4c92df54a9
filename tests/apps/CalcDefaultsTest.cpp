// The program's own calculation defaults, which differ from the system's:
// stop at 94% of the light sent within 2000 steps, meshing into elements of
// a sixth of the patch area without adaptive refinement and once more along
// contact lines, the ambient term on for the commands that write light, the
// hemicube at 80 pixels, the element light off; and the user's settings over
// them.

#include <gtest/gtest.h>

#include <string>

#include "apps/orvane/ORV_AppSession.h"
#include "modules/ORV_HemicubeModule.h"
#include "system/ORV_System.h"

namespace {

TEST(CalcDefaultsTest, TheProgramsDefaultsApplyUnlessTheUserSetsOtherwise) {
  ORV_AppSession session(ORV_AppCommonOptions{true, true});
  ORV_System& system = session.System();
  system.SetUseAmbience(false);
  std::string error;
  session.ApplyProgramDefaults(true);
  ASSERT_TRUE(session.ApplySettings(ORV_CalcOptions{}, error)) << error;
  EXPECT_TRUE(system.m_UseConvergence);
  EXPECT_NEAR(system.m_StopConvergence, 1.0f - ORV_APP_DEFAULT_COMPLETION / 100.0f, 1e-6f);
  EXPECT_EQ(system.m_MaxSteps, ORV_APP_DEFAULT_STEPS);
  EXPECT_EQ(system.m_DoMeshing, ORV_APP_DEFAULT_MESHING);
  EXPECT_EQ(system.m_DoAdaptiveMeshing, ORV_APP_DEFAULT_ADAPTIVE);
  EXPECT_EQ(system.m_ContactLevels, ORV_APP_DEFAULT_CONTACT_LEVELS);
  EXPECT_FALSE(system.m_ElementLight);
  EXPECT_FALSE(system.m_UseMaxArea);  // no scene divided yet
  EXPECT_TRUE(system.m_UseAmbience);
  EXPECT_EQ(Orv_GetHemicubeModule()->m_Resolution, ORV_APP_DEFAULT_HEMICUBE_RESOLUTION);

  // solve leaves the ambient term as the system has it.
  system.SetUseAmbience(false);
  session.ApplyProgramDefaults(false);
  ASSERT_TRUE(session.ApplySettings(ORV_CalcOptions{}, error)) << error;
  EXPECT_FALSE(system.m_UseAmbience);

  ORV_CalcOptions chosen;
  chosen.completion = 90.0f;
  chosen.ambient = false;
  chosen.hemicubeResolution = 320;
  chosen.steps = 50;
  chosen.meshing = false;
  chosen.adaptive = true;
  chosen.contactLevels = 0;
  chosen.elementLight = true;
  session.ApplyProgramDefaults(true);
  ASSERT_TRUE(session.ApplySettings(chosen, error)) << error;
  EXPECT_EQ(system.m_MaxSteps, 50);
  EXPECT_FALSE(system.m_DoMeshing);
  EXPECT_TRUE(system.m_DoAdaptiveMeshing);
  EXPECT_EQ(system.m_ContactLevels, 0);
  EXPECT_TRUE(system.m_ElementLight);
  EXPECT_NEAR(system.m_StopConvergence, 0.1f, 1e-6f);
  EXPECT_FALSE(system.m_UseAmbience);
  EXPECT_EQ(Orv_GetHemicubeModule()->m_Resolution, 320);
  Orv_GetHemicubeModule()->SetResolution(ORV_HEMICUBE_DEFAULTRESOLUTION);
  session.ApplyProgramDefaults(true);
  EXPECT_FALSE(system.m_ElementLight);
}

TEST(CalcDefaultsTest, MeshingMakesElementsOfASixthOfThePatchAreaUnlessToldASize) {
  ORV_AppSession session(ORV_AppCommonOptions{true, true});
  ORV_System& system = session.System();
  std::string error;
  session.ApplyProgramDefaults(true);
  ASSERT_TRUE(session.LoadScene("", error, 600.0f)) << error;  // the built-in box
  ASSERT_TRUE(session.ApplySettings(ORV_CalcOptions{}, error)) << error;
  EXPECT_TRUE(system.m_UseMaxArea);
  EXPECT_NEAR(system.m_MaxSurfaceArea, 100.0f, 1e-3f);
  ORV_CalcOptions sized;
  sized.maxArea = 42.0f;
  ASSERT_TRUE(session.ApplySettings(sized, error)) << error;
  EXPECT_NEAR(system.m_MaxSurfaceArea, 42.0f, 1e-6f);
  Orv_GetHemicubeModule()->SetResolution(ORV_HEMICUBE_DEFAULTRESOLUTION);
}

}  // namespace
