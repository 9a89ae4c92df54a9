// The program's own calculation defaults, which differ from the system's:
// stop at 99% of the light sent, the ambient term on for the commands that
// write light, the hemicube at 100 pixels; and the user's settings over them.

#include <gtest/gtest.h>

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
  EXPECT_NEAR(system.m_StopConvergence, 0.01f, 1e-6f);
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
  session.ApplyProgramDefaults(true);
  ASSERT_TRUE(session.ApplySettings(chosen, error)) << error;
  EXPECT_NEAR(system.m_StopConvergence, 0.1f, 1e-6f);
  EXPECT_FALSE(system.m_UseAmbience);
  EXPECT_EQ(Orv_GetHemicubeModule()->m_Resolution, 320);
  Orv_GetHemicubeModule()->SetResolution(ORV_HEMICUBE_DEFAULTRESOLUTION);
}

}  // namespace
