// The setting setters of ORV_System: they store, repaint the dialogs and
// ignore the values the settings cannot take.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/Orv_WindowRepaint.h"
#include "system/ORV_System.h"

namespace {

// Calls setters on an ORV_System, reads the public fields back and counts how often a fake dialog
// window is repainted. SetUp ties a counting handler to that window handle and registers the
// handle as a dialog of the fixture's system. The handler belongs to the handle and not to a
// system, so a test that builds its own system only has to add the same dialog to use the same
// counter. A value that is refused must leave the field alone and cause no repaint. TearDown
// removes the handler because it captures the fixture, which is about to be destroyed.
class SettingSetters : public ::testing::Test {
 protected:
  void SetUp() override {
    Orv_SetRepaintHandler(kDialog, [this] { ++m_Repaints; });
    m_System.AddDialog(kDialog);
  }
  void TearDown() override { Orv_RemoveRepaintHandler(kDialog); }

  // Serves only as a key for the repaint handler; no window stands behind it. It must not be null,
  // because AddDialog does not register a null handle.
  static inline const ORV_WindowHandle kDialog = reinterpret_cast<ORV_WindowHandle>(0xF00D);
  ORV_System m_System;
  int m_Repaints = 0;
};

TEST_F(SettingSetters, ValidatingSettersIgnoreImpossibleValues) {
  struct Case {
    const char* label;
    std::function<void(ORV_System&)> set;
    // Returning double lets integer, bool and float settings share one table. Each of them
    // converts to double without loss.
    std::function<double(const ORV_System&)> get;
    double expected;
    // Tells whether the setter accepts the value and so repaints once. Where it is false, expected
    // holds the default of a new system.
    bool stored;
  };
  // NaN compares false with every number, so a plain test for "less than zero" would let it
  // through; the setter has to turn it away all the same.
  const float nan = std::nanf("");
  // The rows sit on the limits: zero is accepted for subdivisions and areas, update steps begin at
  // 1, and 1e-10 is stored as tolerance while 1e-11 is ignored. Front shading 0 is not refused but
  // stored as 1, with a repaint. Float results are expected as double(0.1f) because the field is
  // widened when read; the double 0.1 is a slightly different number and would not match.
  const Case cases[] = {
      {"min subdivisions 0", [](ORV_System& s) { s.SetMinSubdivisions(0); },
       [](const ORV_System& s) { return s.m_MinSubdivisions; }, 0, true},
      {"min subdivisions -1", [](ORV_System& s) { s.SetMinSubdivisions(-1); },
       [](const ORV_System& s) { return s.m_MinSubdivisions; }, 1, false},
      {"max area 0", [](ORV_System& s) { s.SetMaxSurfaceArea(0.0f); },
       [](const ORV_System& s) { return s.m_MaxSurfaceArea; }, 0.0, true},
      {"max area -0.5", [](ORV_System& s) { s.SetMaxSurfaceArea(-0.5f); },
       [](const ORV_System& s) { return s.m_MaxSurfaceArea; }, 1000.0, false},
      {"max area NaN", [nan](ORV_System& s) { s.SetMaxSurfaceArea(nan); },
       [](const ORV_System& s) { return s.m_MaxSurfaceArea; }, 1000.0, false},
      {"min area 2", [](ORV_System& s) { s.SetMinSurfaceArea(2.0f); },
       [](const ORV_System& s) { return s.m_MinSurfaceArea; }, 2.0, true},
      {"min area -1", [](ORV_System& s) { s.SetMinSurfaceArea(-1.0f); },
       [](const ORV_System& s) { return s.m_MinSurfaceArea; }, 10.0, false},
      {"tolerance 1e-10", [](ORV_System& s) { s.SetAdaptiveTolerance(1e-10f); },
       [](const ORV_System& s) { return s.m_AdaptiveTolerance; }, double(1e-10f), true},
      {"tolerance 1e-11", [](ORV_System& s) { s.SetAdaptiveTolerance(1e-11f); },
       [](const ORV_System& s) { return s.m_AdaptiveTolerance; }, double(0.1f), false},
      {"front shading 0", [](ORV_System& s) { s.SetFrontShading(0); },
       [](const ORV_System& s) { return s.m_FrontShading; }, 1, true},
      {"front shading 1", [](ORV_System& s) { s.SetFrontShading(1); },
       [](const ORV_System& s) { return s.m_FrontShading; }, 1, true},
      {"update steps 1", [](ORV_System& s) { s.SetUpdateSteps(1); },
       [](const ORV_System& s) { return s.m_UpdateSteps; }, 1, true},
      {"update steps 0", [](ORV_System& s) { s.SetUpdateSteps(0); },
       [](const ORV_System& s) { return s.m_UpdateSteps; }, 3, false},
      {"max steps", [](ORV_System& s) { s.SetMaxSteps(250); }, [](const ORV_System& s) { return s.m_MaxSteps; }, 250,
       true},
      {"gamma", [](ORV_System& s) { s.SetGamma(1.8f); }, [](const ORV_System& s) { return s.m_Gamma; }, double(1.8f),
       true},
      {"distribution", [](ORV_System& s) { s.SetDistribution(1); },
       [](const ORV_System& s) { return s.m_Distribution; }, 1, true},
      {"specular decay", [](ORV_System& s) { s.SetSpecularDecay(2); },
       [](const ORV_System& s) { return s.m_SpecularDecay; }, 2, true},
      {"continue", [](ORV_System& s) { s.SetContinueCalculations(true); },
       [](const ORV_System& s) { return s.m_ContinueCalculations; }, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new system for each row, so a refused value is compared with the untouched default, such
    // as 1000 for the maximum area, and not with what an earlier row stored.
    ORV_System fresh;
    fresh.AddDialog(kDialog);
    // The counter runs on over all rows, so only the difference made by this one setter counts.
    const int before = m_Repaints;
    c.set(fresh);
    EXPECT_DOUBLE_EQ(c.get(fresh), c.expected);
    EXPECT_EQ(m_Repaints - before, c.stored ? 1 : 0);
  }
}

TEST_F(SettingSetters, SolutionFileNamesSwitchTheirFlags) {
  struct Step {
    const char* name;
    bool flagBefore;
    bool flagAfter;
  };
  // An empty name switches off; a name where there was none switches on; a
  // new name over an old one keeps the flag as the user left it.
  const Step steps[] = {
      {"room.orv", false, true}, {"hall.orv", false, false}, {"hall.orv", true, true},
      {"", true, false},         {nullptr, true, false},     {"a.orv", false, true},
  };
  for (bool importSide : {true, false}) {
    SCOPED_TRACE(importSide ? "import" : "export");
    // One system goes through all steps of a side, because the name left by one step decides the
    // next. "hall.orv" over "room.orv" with the flag off leaves it off; "a.orv" after the null
    // name finds no old name and switches the flag on.
    ORV_System s;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name ? step.name : "(null)");
      // A reference, so the line below sets the field itself and the later check sees what the
      // setter made of it.
      bool& flag = importSide ? s.m_ImportSolution : s.m_ExportSolution;
      flag = step.flagBefore;
      if (importSide)
        s.SetImportFile(step.name);
      else
        s.SetExportFile(step.name);
      EXPECT_EQ(flag, step.flagAfter);
      const ORV_String& file = importSide ? s.m_ImportFile : s.m_ExportFile;
      // Converting the expected name as well lets the null row be compared like the others.
      EXPECT_TRUE(file == ORV_String(step.name));
    }
  }
}

TEST_F(SettingSetters, EverySetterRepaints) {
  // The repaint is the only thing checked for most of these setters; four of the stored values are
  // read back after the loop as a sample.
  const std::function<void(ORV_System&)> setters[] = {
      [](ORV_System& s) { s.SetStopConvergence(0.2f); },     [](ORV_System& s) { s.SetUseConvergence(false); },
      [](ORV_System& s) { s.SetUseAmbience(true); },         [](ORV_System& s) { s.SetUseGamma(false); },
      [](ORV_System& s) { s.SetNormalizeOutput(true); },     [](ORV_System& s) { s.SetExcludeParticles(false); },
      [](ORV_System& s) { s.SetPreviewUpdate(false); },      [](ORV_System& s) { s.SetAutoVertexColors(true); },
      [](ORV_System& s) { s.SetStandardLights(false); },     [](ORV_System& s) { s.SetValidateGeometry(false); },
      [](ORV_System& s) { s.SetDoMeshing(true); },           [](ORV_System& s) { s.SetUseMinSubs(true); },
      [](ORV_System& s) { s.SetUseMaxArea(true); },          [](ORV_System& s) { s.SetDoAdaptiveMeshing(false); },
      [](ORV_System& s) { s.SetAdaptiveDirectOnly(false); }, [](ORV_System& s) { s.SetUsePriorityList(false); },
      [](ORV_System& s) { s.SetUseOnlyPriority(true); },     [](ORV_System& s) { s.SetDoSpecular(true); },
      [](ORV_System& s) { s.SetSpecularLimit(9); },          [](ORV_System& s) { s.SetSpecularSamples(4); },
      [](ORV_System& s) { s.SetSpecularDirectOnly(false); }, [](ORV_System& s) { s.SetImportSolution(true); },
      [](ORV_System& s) { s.SetExportSolution(true); },      [](ORV_System& s) { s.SetShowSourcePatch(false); },
      [](ORV_System& s) { s.SetOverlayWireframe(true); },    [](ORV_System& s) { s.SetBackShading(2); },
      [](ORV_System& s) { s.SetShowSolution(false); },       [](ORV_System& s) { s.SetThreadCount(3); },
  };
  // Starts from the present count, so it makes no difference whether adding the dialog in SetUp
  // already caused a repaint.
  int expected = m_Repaints;
  for (const auto& set : setters) {
    set(m_System);
    // Asks for exactly one repaint per call. The expected count advances by itself, so one missed
    // repaint also shifts the comparisons after it.
    EXPECT_EQ(m_Repaints, ++expected);
  }
  EXPECT_TRUE(m_System.m_DoSpecular);
  EXPECT_EQ(m_System.m_SpecularLimit, 9);
  EXPECT_FALSE(m_System.m_ShowSolution);
  EXPECT_EQ(m_System.m_BackShading, 2);
}

}  // namespace
