// The system's rollups in a headless command panel over the stand-in host:
// every control reaches its setting and shows it again, the enable rules of
// the master switches, undo of spinner changes, the solution-file controls
// and the floating panel.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "environment/ORV_Environment.h"
#include "host/Hold.h"
#include "host/Interface.h"
#include "interface/ORV_DialogTemplates.h"
#include "interface/ORV_StringTable.h"
#include "interface/ORV_SystemPanels.h"
#include "platform/Orv_FileDialog.h"
#include "platform/Orv_HeadlessCommandPanel.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_TestModules.h"

namespace {

using Page = ORV_HeadlessDialogPage;

class SystemPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host must have the command panel before BeginEditParams runs, as the rollups are added
    // to it there. The interface and theHold are shared by all tests, so leftovers of an earlier
    // one are cleared first.
    GetCOREInterface()->Reset();
    GetCOREInterface()->SetCommandPanel(&m_Panel);
    theHold.Reset();
    m_Panels = std::make_unique<ORV_SystemPanels>(&m_System);
    m_Panels->BeginEditParams();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pages
    // without checking them.
    ASSERT_NE(m_Panels->GetComponentsPage(), nullptr);
  }
  void TearDown() override {
    // The rollups are taken down while their command panel is still attached to the host.
    m_Panels.reset();
    GetCOREInterface()->SetCommandPanel(nullptr);
    // Some tests raise this count without creating an instance. It goes back to 0 so that the
    // environment does not end with a count that nothing stands behind.
    m_System.GetEnvironment()->m_NumInstances = 0;
    GetCOREInterface()->Reset();
    theHold.Reset();
  }
  // Finds a rollup by its template id. This works only between BeginEditParams and EndEditParams,
  // since the page pointers are followed without a check. The cast holds because the panel
  // attached in SetUp is the headless one.
  Page& PageOf(int dialog) {
    for (ORV_DialogPage* page : {m_Panels->GetControlsPage(), m_Panels->GetSettingsPage(), m_Panels->GetMeshingPage(),
                                 m_Panels->GetComponentsPage()})
      if (page->Template().id == dialog) return static_cast<Page&>(*page);
    // An unknown id is a mistake in the test. The exception makes the test fail at once instead of
    // going on with no page.
    throw std::logic_error("no rollup " + std::to_string(dialog));
  }
  // The user's click on a check box: the tick flips, then the command.
  void Click(int dialog, int id) {
    Page& page = PageOf(dialog);
    page.CheckItem(id, !page.IsItemChecked(id));
    page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_CLICKED});
  }
  // For buttons, where there is no state to set before the command. The toggle for the floating
  // panel is pressed this way too, and its tick is then set by the panels.
  void Press(int dialog, int id) { PageOf(dialog).Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_CLICKED}); }
  // Typing a value into a spinner and pressing Return.
  void Type(int dialog, int id, double value) {
    // Setting the value alone tells the panel nothing, so the change and the Return follow as
    // messages. The spinner limits the value to its range first, so what arrives can differ from
    // what was typed.
    Page& page = PageOf(dialog);
    page.SetSpinnerValue(id, value);
    page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_CHANGE});
    page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_ENTER});
  }
  // The index is the position in the list, which is not always the stored setting. Like the other
  // helpers, it has to send the notification itself.
  void Choose(int dialog, int id, int index) {
    Page& page = PageOf(dialog);
    page.SetSelection(id, index);
    page.Send({ORV_DialogMessageType::Command, id, ORV_NOTIFY_SELCHANGE});
  }
  // Most settings are enabled only when both master switches are on, so tests that work through
  // many controls begin with this.
  void EnableAll() {
    m_System.SetEnableOrvane(true, false);
    m_System.SetEnableRadiosity(true);
  }

  // Members are destroyed in reverse order, so the panels would go before the command panel and
  // the system they refer to.
  ORV_System m_System;
  ORV_HeadlessCommandPanel m_Panel;
  std::unique_ptr<ORV_SystemPanels> m_Panels;
};

TEST_F(SystemPanelsTest, TheFourRollupsComeInOrderTheFirstOpenAndGoAtTheEnd) {
  ASSERT_EQ(m_Panel.GetNumPages(), 4);
  const int dialogs[] = {ORV_IDD_PANEL_CONTROLS, ORV_IDD_PANEL_SETTINGS, ORV_IDD_PANEL_MESHING,
                         ORV_IDD_PANEL_COMPONENTS};
  const char* titles[] = {"System Controls", "System Settings", "Global Meshing Options", "Component Settings"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m_Panel.GetPage(i)->Template().id, dialogs[i]);
    EXPECT_EQ(m_Panel.GetPageTitle(i), titles[i]);
    // Only the first rollup starts open.
    EXPECT_EQ(m_Panel.IsPageOpen(i), i == 0);
  }
  // Each rollup also enrols with the system as a dialog to be repainted. The later check for 0
  // shows that closing the panels removes them from that list again, so none is repainted after it
  // is gone.
  EXPECT_EQ(m_System.GetDialogs().Count(), 4);
  m_Panels->EndEditParams();
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
  EXPECT_EQ(m_System.GetDialogs().Count(), 0);
  EXPECT_EQ(m_Panels->GetSettingsPage(), nullptr);
}

// The setting is given as a function of what the box shows, so that flags, single bits and
// inverted settings can share one table.
struct CheckCase {
  int dialog, id;
  std::function<bool(const ORV_System&)> setting;
};

TEST_F(SystemPanelsTest, EveryCheckBoxReachesItsSettingAndShowsItBack) {
  EnableAll();
  // Three rows do not read a plain flag: the direct and indirect boxes are bits 1 and 2 of the
  // same distribution value, and the unsent box is ticked while m_ShowSolution is off.
  const CheckCase cases[] = {
      {ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_RADIOSITY, [](const ORV_System& s) { return s.GetEnableRadiosity(); }},
      {ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_CONTINUE, [](const ORV_System& s) { return s.m_ContinueCalculations; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_USECOMPLETION, [](const ORV_System& s) { return s.m_UseConvergence; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_PREVIEWUPDATE, [](const ORV_System& s) { return s.m_PreviewUpdate; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_AUTOCOLORS, [](const ORV_System& s) { return s.m_AutoVertexColors; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_EXCLUDEPARTICLES, [](const ORV_System& s) { return s.m_ExcludeParticles; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_VALIDATE, [](const ORV_System& s) { return s.m_ValidateGeometry; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_USEGAMMA, [](const ORV_System& s) { return s.m_UseGamma; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_AMBIENT, [](const ORV_System& s) { return s.m_UseAmbience; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_NORMALIZE, [](const ORV_System& s) { return s.m_NormalizeOutput; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_USEPRIORITY, [](const ORV_System& s) { return s.m_UsePriorityList; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_ONLYPRIORITY, [](const ORV_System& s) { return s.m_UseOnlyPriority; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULAR, [](const ORV_System& s) { return s.m_DoSpecular; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULARDIRECT, [](const ORV_System& s) { return s.m_SpecularDirectOnly; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_DIRECT, [](const ORV_System& s) { return (s.m_Distribution & 1) != 0; }},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_INDIRECT, [](const ORV_System& s) { return (s.m_Distribution & 2) != 0; }},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_ENABLE, [](const ORV_System& s) { return s.m_DoMeshing; }},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_DIRECTONLY, [](const ORV_System& s) { return s.m_AdaptiveDirectOnly; }},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_USEMINSUBS, [](const ORV_System& s) { return s.m_UseMinSubs; }},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_USEMAXAREA, [](const ORV_System& s) { return s.m_UseMaxArea; }},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_ADAPTIVE, [](const ORV_System& s) { return s.m_DoAdaptiveMeshing; }},
      {ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_SOURCEPATCH, [](const ORV_System& s) { return s.m_ShowSourcePatch; }},
      {ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_OVERLAYWIRE, [](const ORV_System& s) { return s.m_OverlayWireframe; }},
      {ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_UNSENT, [](const ORV_System& s) { return !s.m_ShowSolution; }},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.id);
    // Repaints the pages, so that the comparison below starts from boxes that match the system.
    m_Panels->Invalidate();
    const bool before = c.setting(m_System);
    // If box and setting disagreed at the start, a click would set the value it already had and
    // the checks after it would mislead.
    ASSERT_EQ(PageOf(c.dialog).IsItemChecked(c.id), before);
    Click(c.dialog, c.id);
    // Checked after a single click, so a box that never reaches its setting cannot pass by ending
    // where it began. The second click leaves the system unchanged for the next row.
    EXPECT_EQ(c.setting(m_System), !before);
    // Back again: the repaint after the change shows the new state.
    Click(c.dialog, c.id);
    EXPECT_EQ(c.setting(m_System), before);
    EXPECT_EQ(PageOf(c.dialog).IsItemChecked(c.id), before);
  }
  // A change made elsewhere shows at the next UpdateDialogs.
  m_System.SetDoSpecular(!m_System.m_DoSpecular);
  EXPECT_EQ(PageOf(ORV_IDD_PANEL_SETTINGS).IsItemChecked(ORV_IDC_SET_SPECULAR), m_System.m_DoSpecular);
}

// Keeps what is typed apart from what is stored, since the two differ when the unit is converted
// or the value is out of range.
struct SpinnerCase {
  int dialog, id;
  double low, high, step;
  double typed;
  std::function<double(const ORV_System&)> setting;
  double stored;
};

TEST_F(SystemPanelsTest, EverySpinnerHasItsRangeAndWritesItsSetting) {
  // Completion is stored as what remains: 1 - 80 / 100 = 0.2. Three rows type values outside the
  // range and expect the nearest limit: 2000 becomes 1000, -1 becomes 0 and 0.00001 becomes
  // 0.0001.
  const SpinnerCase cases[] = {
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_STEPS, 1, 1000000, 1, 250, [](const ORV_System& s) { return s.m_MaxSteps; },
       250},
      // 80 percent complete is a convergence of 0.2.
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_COMPLETION, 0, 100, 0.01, 80,
       [](const ORV_System& s) { return s.m_StopConvergence; }, 0.2},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_GAMMA, 0, 100, 0.01, 1.8, [](const ORV_System& s) { return s.m_Gamma; },
       1.8},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_PREVIEWSTEPS, 1, 1000000, 1, 7,
       [](const ORV_System& s) { return s.m_UpdateSteps; }, 7},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULARLIMIT, 1, 1000, 1, 2000,
       [](const ORV_System& s) { return s.m_SpecularLimit; }, 1000},
      {ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SPECULARSAMPLES, 1, 1000000, 1, 12,
       [](const ORV_System& s) { return s.m_SpecularSamples; }, 12},
      // Below the range: the spinner keeps the value inside it, so no
      // negative count of subdivisions is ever stored.
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MINSUBS, 0, 1000, 1, -1,
       [](const ORV_System& s) { return s.m_MinSubdivisions; }, 0},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MAXAREA, 0.01, 999999, 0.1, 55.5,
       [](const ORV_System& s) { return s.m_MaxSurfaceArea; }, 55.5},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_TOLERANCE, 0.0001, 999999, 0.1, 0.00001,
       [](const ORV_System& s) { return s.m_AdaptiveTolerance; }, 0.0001},
      {ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_MINAREA, 0, 999999, 0.1, 3.25,
       [](const ORV_System& s) { return s.m_MinSurfaceArea; }, 3.25},
  };
  for (const SpinnerCase& c : cases) {
    SCOPED_TRACE(c.id);
    Page& page = PageOf(c.dialog);
    // The limits and steps are constants taken over unchanged, so they are compared exactly.
    EXPECT_EQ(page.GetSpinnerLow(c.id), c.low);
    EXPECT_EQ(page.GetSpinnerHigh(c.id), c.high);
    EXPECT_EQ(page.GetSpinnerStep(c.id), c.step);
    EXPECT_FALSE(page.GetItemToolTip(c.id).empty());
    Type(c.dialog, c.id, c.typed);
    // A tolerance is needed here because values such as 0.2 and 1.8 have no exact binary form.
    EXPECT_NEAR(c.setting(m_System), c.stored, 1e-5);
  }
  // And back: a setting changed elsewhere shows in its spinner.
  m_System.SetStopConvergence(0.25f);
  // The conversion runs the other way: (1 - 0.25) * 100 = 75.
  EXPECT_NEAR(PageOf(ORV_IDD_PANEL_SETTINGS).GetSpinnerValue(ORV_IDC_SET_COMPLETION), 75.0, 1e-4);
  m_System.SetMaxSteps(42);
  EXPECT_EQ(PageOf(ORV_IDD_PANEL_SETTINGS).GetSpinnerValue(ORV_IDC_SET_STEPS), 42.0);
}

TEST_F(SystemPanelsTest, CombosWriteTheirSettingsAndShowThem) {
  EnableAll();
  // For decay and back shading the list index is the setting itself.
  Choose(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_DECAY, 2);
  EXPECT_EQ(m_System.m_SpecularDecay, 2);
  Choose(ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_FRONTSHADING, 0);
  // Front shading is stored as the list index plus one: entry 0 gives 1, and below, the setting 2
  // shows as entry 1. Treating it like back shading would be off by one.
  EXPECT_EQ(m_System.m_FrontShading, 1);
  Choose(ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_BACKSHADING, 2);
  EXPECT_EQ(m_System.m_BackShading, 2);
  m_System.SetFrontShading(2);
  m_System.SetSpecularDecay(1);
  EXPECT_EQ(PageOf(ORV_IDD_PANEL_COMPONENTS).GetSelection(ORV_IDC_COMP_FRONTSHADING), 1);
  EXPECT_EQ(PageOf(ORV_IDD_PANEL_SETTINGS).GetSelection(ORV_IDC_SET_DECAY), 1);
  // The module combos list the registered modules, the selected one chosen.
  Page& components = PageOf(ORV_IDD_PANEL_COMPONENTS);
  const auto& methods = m_System.GetModuleManager()->m_DistributionMethods;
  // The list follows the order of the registered methods, so a module's index in the manager is
  // also its index in the combo. A count that differs would make the selection check meaningless,
  // hence the fatal check.
  ASSERT_EQ(components.GetCount(ORV_IDC_COMP_DISTRIBUTION), methods.Count());
  EXPECT_EQ(components.GetSelection(ORV_IDC_COMP_DISTRIBUTION),
            m_System.GetModuleManager()->GetModuleIndex(m_System.m_DistributionModule));
}

TEST_F(SystemPanelsTest, TheGlobalButtonNamesTheListsMode) {
  // The flag is written directly and not through a setter, so the dialogs have to be told to
  // repaint before the new label shows.
  m_System.m_GlobalExclude.m_Include = true;
  m_System.UpdateDialogs();
  EXPECT_EQ(PageOf(ORV_IDD_PANEL_SETTINGS).GetItemText(ORV_IDC_SET_GLOBALEXCLUDE), "Global Include...");
  m_System.m_GlobalExclude.m_Include = false;
  m_System.UpdateDialogs();
  EXPECT_EQ(PageOf(ORV_IDD_PANEL_SETTINGS).GetItemText(ORV_IDC_SET_GLOBALEXCLUDE), "Global Exclude...");
}

// One state of the master switches and options, and the controls whose
// enabled state it decides.
struct EnableCase {
  // Serves as the trace text, so that a failure names the state as well as the control.
  const char* name;
  // The two master switches, and whether the environment holds anything to work on.
  bool on, radiosity, instances;
  std::function<void(ORV_System&)> options;
  std::vector<std::tuple<int, int, bool>> expected;  // dialog, control, enabled
};

TEST_F(SystemPanelsTest, TheMasterSwitchesAndOptionsEnableTheControls) {
  const int C = ORV_IDD_PANEL_CONTROLS, S = ORV_IDD_PANEL_SETTINGS, M = ORV_IDD_PANEL_MESHING,
            P = ORV_IDD_PANEL_COMPONENTS;
  // For rows that check only what the master switches and the instance count decide, so the
  // options can stay as they are.
  const auto none = [](ORV_System&) {};
  // The rows run one after another on the same system, and options set by one remain for the next.
  // A row that checks controls depending on options therefore sets all the options involved
  // itself.
  const EnableCase cases[] = {
      {"off: only the always-on controls",
       false,
       true,
       true,
       none,
       {{C, ORV_IDC_SYS_ENABLE, true},
        {C, ORV_IDC_SYS_REMOVECOLORS, true},
        {C, ORV_IDC_SYS_LOG, true},
        {C, ORV_IDC_SYS_ABOUT, true},
        {C, ORV_IDC_SYS_FLOATING, true},
        {P, ORV_IDC_COMP_DISTRIBUTION, true},
        {P, ORV_IDC_COMP_RAYACCEL, true},
        {C, ORV_IDC_SYS_RADIOSITY, false},
        {C, ORV_IDC_SYS_RESET, false},
        {C, ORV_IDC_SYS_KEEPMESH, false},
        {C, ORV_IDC_SYS_CONTINUE, false},
        {C, ORV_IDC_SYS_LOAD, false},
        {C, ORV_IDC_SYS_SAVE, false},
        {C, ORV_IDC_SYS_UPDATECOLORS, false},
        {S, ORV_IDC_SET_GLOBALEXCLUDE, false},
        {S, ORV_IDC_SET_PRESETS, false},
        {S, ORV_IDC_SET_STEPS, false},
        {M, ORV_IDC_MESH_ENABLE, false},
        {P, ORV_IDC_COMP_FRONTSHADING, false}}},
      {"on without radiosity: commands yes, settings no",
       true,
       false,
       true,
       none,
       {{C, ORV_IDC_SYS_RADIOSITY, true},
        {C, ORV_IDC_SYS_RESET, true},
        {C, ORV_IDC_SYS_LOAD, true},
        {S, ORV_IDC_SET_GLOBALEXCLUDE, true},
        {S, ORV_IDC_SET_STEPS, false},
        {S, ORV_IDC_SET_IMPORTFILE, false},
        {M, ORV_IDC_MESH_ENABLE, false},
        {P, ORV_IDC_COMP_SOURCEPATCH, false},
        {P, ORV_IDC_COMP_RAYACCEL, true}}},
      {"an empty environment: nothing to reset, continue, save or colour",
       true,
       true,
       false,
       none,
       {{C, ORV_IDC_SYS_RESET, false},
        {C, ORV_IDC_SYS_KEEPMESH, false},
        {C, ORV_IDC_SYS_CONTINUE, false},
        {C, ORV_IDC_SYS_SAVE, false},
        {C, ORV_IDC_SYS_UPDATECOLORS, false},
        {C, ORV_IDC_SYS_LOAD, true},
        {C, ORV_IDC_SYS_RADIOSITY, true}}},
      {"options off: their values off",
       true,
       true,
       true,
       [](ORV_System& s) {
         s.m_UseConvergence = s.m_UseGamma = s.m_PreviewUpdate = s.m_UsePriorityList = s.m_DoSpecular = false;
         // Meshing itself stays on, so its value fields can only be disabled by their own options.
         // The minimum area has no option of its own and is therefore expected to be enabled in
         // this row.
         s.m_DoMeshing = true;
         s.m_UseMinSubs = s.m_UseMaxArea = s.m_DoAdaptiveMeshing = false;
       },
       {{S, ORV_IDC_SET_USECOMPLETION, true},
        {S, ORV_IDC_SET_COMPLETION, false},
        {S, ORV_IDC_SET_GAMMA, false},
        {S, ORV_IDC_SET_PREVIEWSTEPS, false},
        {S, ORV_IDC_SET_PRIORITYLIST, false},
        {S, ORV_IDC_SET_ONLYPRIORITY, false},
        {S, ORV_IDC_SET_USEPRIORITY, true},
        {S, ORV_IDC_SET_SPECULARLIMIT, false},
        {S, ORV_IDC_SET_SPECULARSAMPLES, false},
        {S, ORV_IDC_SET_DECAY, false},
        {S, ORV_IDC_SET_SPECULARDIRECT, false},
        {S, ORV_IDC_SET_SPECULAR, true},
        {M, ORV_IDC_MESH_USEMINSUBS, true},
        {M, ORV_IDC_MESH_MINSUBS, false},
        {M, ORV_IDC_MESH_MAXAREA, false},
        {M, ORV_IDC_MESH_TOLERANCE, false},
        {M, ORV_IDC_MESH_MINAREA, true},
        {C, ORV_IDC_SYS_RESET, true}}},
      {"options on: their values on",
       true,
       true,
       true,
       [](ORV_System& s) {
         // The same options as in the row before, now all on, so each dependent field is seen in
         // both states.
         s.m_UseConvergence = s.m_UseGamma = s.m_PreviewUpdate = s.m_UsePriorityList = s.m_DoSpecular = true;
         s.m_DoMeshing = s.m_UseMinSubs = s.m_UseMaxArea = s.m_DoAdaptiveMeshing = true;
       },
       {{S, ORV_IDC_SET_COMPLETION, true},
        {S, ORV_IDC_SET_GAMMA, true},
        {S, ORV_IDC_SET_PREVIEWSTEPS, true},
        {S, ORV_IDC_SET_PRIORITYLIST, true},
        {S, ORV_IDC_SET_ONLYPRIORITY, true},
        {S, ORV_IDC_SET_SPECULARLIMIT, true},
        {S, ORV_IDC_SET_DECAY, true},
        {M, ORV_IDC_MESH_MINSUBS, true},
        {M, ORV_IDC_MESH_MAXAREA, true},
        {M, ORV_IDC_MESH_TOLERANCE, true}}},
      {"meshing off: every meshing control but its switch off",
       true,
       true,
       true,
       [](ORV_System& s) {
         s.m_DoMeshing = false;
         // The options below the meshing switch are left on to show that the switch outranks them.
         s.m_UseMinSubs = s.m_UseMaxArea = s.m_DoAdaptiveMeshing = true;
       },
       {{M, ORV_IDC_MESH_ENABLE, true},
        {M, ORV_IDC_MESH_DIRECTONLY, false},
        {M, ORV_IDC_MESH_USEMINSUBS, false},
        {M, ORV_IDC_MESH_MINSUBS, false},
        {M, ORV_IDC_MESH_ADAPTIVE, false},
        {M, ORV_IDC_MESH_MINAREA, false}}},
  };
  for (const EnableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The options and the count are plain writes that repaint nothing. They come before the two
    // setters, which bring the pages up to date. Written afterwards, they would leave the pages
    // showing the previous state.
    c.options(m_System);
    // Only the count is raised, as the enable rules need no real instance. TearDown sets it back
    // to 0.
    m_System.GetEnvironment()->m_NumInstances = c.instances ? 1 : 0;
    m_System.SetEnableOrvane(c.on, false);
    m_System.SetEnableRadiosity(c.radiosity);
    // The rows list only the controls that their state decides, not every control on the pages.
    // The id is printed because the trace names only the row.
    for (const auto& [dialog, id, enabled] : c.expected) EXPECT_EQ(PageOf(dialog).IsItemEnabled(id), enabled) << id;
  }
}

TEST_F(SystemPanelsTest, ASpinnerDragIsOneStepToUndoAndRedo) {
  Page& page = PageOf(ORV_IDD_PANEL_SETTINGS);
  const int before = m_System.m_MaxSteps;
  // Pressing the button starts one undo step that stays open until the button is released.
  page.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_STEPS, ORV_NOTIFY_BUTTONDOWN});
  // Three changes arrive during the drag. Had each been recorded by itself, three steps would be
  // left instead of one.
  for (int value : {before + 1, before + 2, before + 3}) {
    page.SetSpinnerValue(ORV_IDC_SET_STEPS, value);
    page.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_STEPS, ORV_NOTIFY_CHANGE});
  }
  page.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_STEPS, ORV_NOTIFY_BUTTONUP});
  ASSERT_EQ(theHold.NumUndoSteps(), 1);
  EXPECT_EQ(theHold.UndoName(), "Parameter Change");
  EXPECT_EQ(m_System.m_MaxSteps, before + 3);
  ASSERT_TRUE(theHold.Undo());
  // Undo goes back to the value before the drag, not to the one before the last change.
  EXPECT_EQ(m_System.m_MaxSteps, before);
  // The spinner has to follow as well. Otherwise it would show a number that the system no longer
  // holds.
  EXPECT_EQ(page.GetSpinnerValue(ORV_IDC_SET_STEPS), before);
  ASSERT_TRUE(theHold.Redo());
  EXPECT_EQ(m_System.m_MaxSteps, before + 3);
  EXPECT_EQ(page.GetSpinnerValue(ORV_IDC_SET_STEPS), before + 3);
}

// A click or a choice is one step each: undo gives the setting back and the
// control shows it, redo makes it again.
TEST_F(SystemPanelsTest, AClickOrAChoiceIsOneStepToUndoAndRedo) {
  EnableAll();
  // Each row pairs a user action with a function that reads the setting it changes. Flags are
  // turned into integers so that one type serves for all.
  const struct {
    std::function<void()> act;
    std::function<int()> setting;
  } cases[] = {
      {[&] { Click(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_AMBIENT); }, [&] { return int(m_System.m_UseAmbience); }},
      {[&] { Click(ORV_IDD_PANEL_MESHING, ORV_IDC_MESH_ENABLE); }, [&] { return int(m_System.m_DoMeshing); }},
      {[&] { Choose(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_DECAY, 2); }, [&] { return m_System.m_SpecularDecay; }},
      {[&] { Choose(ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_FRONTSHADING, 0); },
       [&] { return int(m_System.m_FrontShading); }},
      {[&] { Choose(ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_BACKSHADING, 2); },
       [&] { return int(m_System.m_BackShading); }},
  };
  for (const auto& c : cases) {
    // Clears the steps of the row before, so that the count of 1 belongs to this action alone.
    theHold.Reset();
    const int before = c.setting();
    c.act();
    const int after = c.setting();
    // Guards the row itself: if the action chose the value already set, undo and redo would appear
    // to work without doing anything.
    ASSERT_NE(after, before);
    ASSERT_EQ(theHold.NumUndoSteps(), 1);
    EXPECT_EQ(theHold.UndoName(), "Parameter Change");
    ASSERT_TRUE(theHold.Undo());
    EXPECT_EQ(c.setting(), before);
    ASSERT_TRUE(theHold.Redo());
    EXPECT_EQ(c.setting(), after);
  }
  // The box shows the setting it gave back.
  theHold.Reset();
  Click(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_NORMALIZE);
  const bool ticked = m_System.m_NormalizeOutput;
  theHold.Undo();
  // ticked was read after the click, so after the undo the box must show its opposite.
  EXPECT_EQ(PageOf(ORV_IDD_PANEL_SETTINGS).IsItemChecked(ORV_IDC_SET_NORMALIZE), !ticked);
  // Choosing what is chosen already is no step.
  theHold.Reset();
  // Back shading uses the list index as its value, so the current setting can be passed as the
  // index of the entry already chosen.
  Choose(ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_BACKSHADING, m_System.m_BackShading);
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
}

TEST_F(SystemPanelsTest, ATakenBackDragRestoresTheValueAndLeavesNoStep) {
  Page& page = PageOf(ORV_IDD_PANEL_MESHING);
  const float before = m_System.m_MaxSurfaceArea;
  page.Send({ORV_DialogMessageType::Command, ORV_IDC_MESH_MAXAREA, ORV_NOTIFY_BUTTONDOWN});
  // Stays inside the spinner's range unless the area is within 5 of the upper limit, so the drag
  // makes a real change to take back.
  page.SetSpinnerValue(ORV_IDC_MESH_MAXAREA, before + 5.0);
  page.Send({ORV_DialogMessageType::Command, ORV_IDC_MESH_MAXAREA, ORV_NOTIFY_CHANGE});
  ORV_DialogMessage up{ORV_DialogMessageType::Command, ORV_IDC_MESH_MAXAREA, ORV_NOTIFY_BUTTONUP};
  // Marks the release as a cancelled drag, as opposed to the plain release in the drag test above.
  up.accepted = false;
  page.Send(up);
  // Compared exactly, since the old value must be put back as it was and not worked out again from
  // the spinner.
  EXPECT_EQ(m_System.m_MaxSurfaceArea, before);
  EXPECT_EQ(theHold.NumUndoSteps(), 0);
}

TEST_F(SystemPanelsTest, TickingImportWithoutAFileBrowsesAndClearingTheEditUnticks) {
  EnableAll();
  // Holds a single prepared answer, the path that the browse will return.
  ORV_ScriptedFileDialogs dialogs({"/data/room.orv"});
  // The responder is put in place for this scope only, so later tests do not get these answers. It
  // is declared after the dialogs it points to and therefore goes first.
  ORV_ScopedFileDialogResponder scope(&dialogs);
  Click(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_IMPORT);
  // Ticking the box with no file name opens exactly one file request, and its answer supplies the
  // name.
  EXPECT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_STREQ(m_System.m_ImportFile.GetText(), "/data/room.orv");
  EXPECT_TRUE(m_System.m_ImportSolution);
  Page& page = PageOf(ORV_IDD_PANEL_SETTINGS);
  EXPECT_EQ(page.GetItemText(ORV_IDC_SET_IMPORTFILE), "/data/room.orv");
  page.SetItemText(ORV_IDC_SET_IMPORTFILE, "");
  // Changing the text alone does nothing. Return is what commits it, and an empty name switches
  // the import off because there is nothing left to import.
  page.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_IMPORTFILE, ORV_NOTIFY_ENTER});
  EXPECT_FALSE(m_System.m_ImportSolution);
  EXPECT_FALSE(page.IsItemChecked(ORV_IDC_SET_IMPORT));
  // A name typed where there was none ticks the box.
  page.SetItemText(ORV_IDC_SET_IMPORTFILE, "/data/other.orv");
  page.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_IMPORTFILE, ORV_NOTIFY_ENTER});
  EXPECT_TRUE(m_System.m_ImportSolution);
  EXPECT_TRUE(page.IsItemChecked(ORV_IDC_SET_IMPORT));
}

TEST_F(SystemPanelsTest, ACancelledBrowseKeepsTheFileName) {
  ORV_ScriptedFileDialogs dialogs;  // every request cancelled
  ORV_ScopedFileDialogResponder scope(&dialogs);
  m_System.SetExportFile("/data/kept.orv");
  // Cancelling must be told apart from choosing an empty name, which would switch a solution file
  // off. The request is counted to show that the dialog really was asked for.
  Press(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_EXPORTBROWSE);
  EXPECT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_STREQ(m_System.m_ExportFile.GetText(), "/data/kept.orv");
  EXPECT_TRUE(m_System.m_ExportSolution);
}

TEST_F(SystemPanelsTest, APresetWithAnEmptyNameIsNeitherLoadedNorSaved) {
  const int before = m_System.m_MaxSteps;
  Page& page = PageOf(ORV_IDD_PANEL_SETTINGS);
  // The name comes from the text of the combo, and here it is empty for both buttons.
  page.SetItemText(ORV_IDC_SET_PRESETS, "");
  Press(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_SAVEPRESETS);
  Press(ORV_IDD_PANEL_SETTINGS, ORV_IDC_SET_LOADPRESETS);
  EXPECT_EQ(m_System.m_MaxSteps, before);
  // Saving would add the name to the list, so an empty list shows that nothing was stored. The
  // unchanged step count shows the same for loading.
  EXPECT_EQ(page.GetCount(ORV_IDC_SET_PRESETS), 0);
}

TEST_F(SystemPanelsTest, TypingInAComboTurnsTheHostsShortcutsOff) {
  Page& settings = PageOf(ORV_IDD_PANEL_SETTINGS);
  // While a combo has the focus, the host's shortcut keys would take the letters typed into it.
  // Gaining the focus turns them off and losing it turns them on again, and the two must stay
  // paired because the state belongs to the whole host.
  settings.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_PRESETS, ORV_NOTIFY_SETFOCUS});
  EXPECT_FALSE(GetCOREInterface()->AcceleratorsEnabled());
  settings.Send({ORV_DialogMessageType::Command, ORV_IDC_SET_PRESETS, ORV_NOTIFY_KILLFOCUS});
  EXPECT_TRUE(GetCOREInterface()->AcceleratorsEnabled());
  // The same rule is checked on a second rollup, since each page receives its own messages.
  Page& components = PageOf(ORV_IDD_PANEL_COMPONENTS);
  components.Send({ORV_DialogMessageType::Command, ORV_IDC_COMP_BACKSHADING, ORV_NOTIFY_SETFOCUS});
  EXPECT_FALSE(GetCOREInterface()->AcceleratorsEnabled());
  components.Send({ORV_DialogMessageType::Command, ORV_IDC_COMP_BACKSHADING, ORV_NOTIFY_KILLFOCUS});
  EXPECT_TRUE(GetCOREInterface()->AcceleratorsEnabled());
}

TEST_F(SystemPanelsTest, TheToggleShowsAndHidesTheFloatingPanel) {
  Page& controls = PageOf(ORV_IDD_PANEL_CONTROLS);
  EXPECT_TRUE(controls.IsCustButtonCheckType(ORV_IDC_SYS_FLOATING));
  EXPECT_EQ(controls.GetCustButtonImage(ORV_IDC_SYS_FLOATING), ORV_SystemPanels::kFloatingImage);
  Press(ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_FLOATING);
  ORV_SystemControls& floating = m_Panels->GetSystemControls();
  // The floating page exists only after the first press, and the lines below dereference it.
  ASSERT_NE(floating.GetPage(), nullptr);
  EXPECT_TRUE(m_Panel.IsDialogShown(*floating.GetPage()));
  // The window is registered with the host as a dialog as long as it exists.
  EXPECT_TRUE(GetCOREInterface()->IsDlgWndRegistered(floating.GetPage()->Handle()));
  EXPECT_TRUE(controls.IsItemChecked(ORV_IDC_SYS_FLOATING));
  Press(ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_FLOATING);
  // The second press hides the panel but keeps its page, which is still used here. Only closing
  // it, as in the next test, removes the page.
  EXPECT_FALSE(m_Panel.IsDialogShown(*floating.GetPage()));
  EXPECT_FALSE(controls.IsItemChecked(ORV_IDC_SYS_FLOATING));
}

TEST_F(SystemPanelsTest, TheFloatingPanelFollowsTheSwitchesAndClosesCleanly) {
  // Set before the panel opens. The setting stays on throughout, so that an unticked box below can
  // only come from the state of the environment.
  m_System.m_ContinueCalculations = true;
  Press(ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_FLOATING);
  ORV_SystemControls& floating = m_Panels->GetSystemControls();
  auto& page = static_cast<Page&>(*floating.GetPage());
  // With the system off, the one button left enabled removes the colours, just as in the rollup.
  m_System.SetEnableOrvane(false, false);
  for (const ORV_DialogControl& control : page.Template())
    EXPECT_EQ(page.IsItemEnabled(control.id), control.id == ORV_IDC_FLOAT_REMOVECOLORS) << control.id;
  // On with an empty environment: nothing to continue.
  m_System.SetEnableOrvane(true, false);
  // The box shows setting and environment together: m_ContinueCalculations is still true, but with
  // no instances the tick is withheld.
  EXPECT_FALSE(page.IsItemChecked(ORV_IDC_FLOAT_CONTINUE));
  EXPECT_FALSE(page.IsItemEnabled(ORV_IDC_FLOAT_RESET));
  EXPECT_TRUE(page.IsItemEnabled(ORV_IDC_FLOAT_LOAD));
  m_System.GetEnvironment()->m_NumInstances = 1;
  // The count was written directly, so the panel has to be refreshed before it can show the
  // change.
  m_System.UpdateDialogs();
  EXPECT_TRUE(page.IsItemChecked(ORV_IDC_FLOAT_CONTINUE));
  EXPECT_TRUE(page.IsItemEnabled(ORV_IDC_FLOAT_RESET));
  // The Click helper reaches only the four rollups, so the tick and its command are sent by hand
  // here.
  page.CheckItem(ORV_IDC_FLOAT_CONTINUE, false);
  page.Send({ORV_DialogMessageType::Command, ORV_IDC_FLOAT_CONTINUE, ORV_NOTIFY_CLICKED});
  EXPECT_FALSE(m_System.m_ContinueCalculations);

  // The handle is saved because closing destroys the page. After the close message the reference
  // page must not be used any more.
  const ORV_WindowHandle window = page.Handle();
  page.Send({ORV_DialogMessageType::Close});
  EXPECT_EQ(floating.GetPage(), nullptr);
  EXPECT_EQ(floating.IsVisible(), 0);
  EXPECT_FALSE(GetCOREInterface()->IsDlgWndRegistered(window));
  // The four rollups remain and the floating panel has left the list, so the system does not
  // repaint a closed window.
  EXPECT_EQ(m_System.GetDialogs().Count(), 4);
  // Closing the window by itself must also release the toggle, or the next press would start from
  // the wrong state.
  EXPECT_FALSE(PageOf(ORV_IDD_PANEL_CONTROLS).IsItemChecked(ORV_IDC_SYS_FLOATING));
}

TEST_F(SystemPanelsTest, ResetAllStartsTheCalculationOverFromTheRollupAndTheFloatingPanel) {
  Press(ORV_IDD_PANEL_CONTROLS, ORV_IDC_SYS_FLOATING);
  ORV_DialogPage& floating = *m_Panels->GetSystemControls().GetPage();
  // The floating page is held through its base type, so the rollup page is converted to it to give
  // the list one pointer type.
  for (ORV_DialogPage* page : {static_cast<ORV_DialogPage*>(&PageOf(ORV_IDD_PANEL_CONTROLS)), &floating}) {
    // A made-up progress count, set again for each page so that the second reset has something to
    // clear too.
    m_System.m_StepsDone = 12;
    // The two dialogs have separate ids for the same command.
    const int reset = page == &floating ? ORV_IDC_FLOAT_RESET : ORV_IDC_SYS_RESET;
    page->Send({ORV_DialogMessageType::Command, reset, ORV_NOTIFY_CLICKED});
    EXPECT_EQ(m_System.m_StepsDone, 0);
  }
}

// A distribution module with a rollup of its own (the about box's template
// stands in for its dialog).
class PanelModule : public ORV_TestModule {
 public:
  // The two modules in the test below share the same id number and differ only in the name, which
  // is also the title of their rollup.
  explicit PanelModule(const char* name) : ORV_TestModule(ORV_TYPE_DISTRIBUTION, 0x7e57, name) {}
  void AddPanel(Interface* ip) override {
    // The title comes from GetName, so the test can tell from it whose rollup is shown. The
    // handler returns false because the page reacts to no message.
    m_Page = ip->AddRollupPage(*Orv_FindDialogTemplate(ORV_IDD_ABOUT), GetName(),
                               [](ORV_DialogPage&, const ORV_DialogMessage&) { return false; });
  }
  void RemovePanel(Interface* ip) override {
    ip->DeleteRollupPage(m_Page);
    // Cleared so that the test can see from the pointer that the rollup is gone, and so that no
    // deleted page stays reachable.
    m_Page = nullptr;
  }
  ORV_DialogPage* m_Page = nullptr;
};

TEST_F(SystemPanelsTest, ChoosingAnotherDistributionMethodReplacesTheModuleRollups) {
  PanelModule first("First Method"), second("Second Method");
  // The panels are closed before the modules are registered and opened again afterwards, so that
  // the combo and the rollups are built with both modules known.
  m_Panels->EndEditParams();
  ORV_ModuleManager& modules = *m_System.GetModuleManager();
  // New methods go to the end of the list, so the old count is the index of the first module and
  // count + 1 that of the second.
  const int count = modules.m_DistributionMethods.Count();
  ASSERT_TRUE(m_System.RegisterModule(&first));
  ASSERT_TRUE(m_System.RegisterModule(&second));
  m_System.SetDistributionModule(count);
  m_Panels->BeginEditParams();
  // The four fixed rollups plus the one of the selected module, which comes last, at index 4.
  ASSERT_EQ(m_Panel.GetNumPages(), 5);
  EXPECT_EQ(m_Panel.GetPageTitle(4), "First Method");
  Choose(ORV_IDD_PANEL_COMPONENTS, ORV_IDC_COMP_DISTRIBUTION, count + 1);
  EXPECT_EQ(m_System.m_DistributionModule, &second);
  // Still five pages: the new module's rollup was added and the old one taken away. If the removal
  // were left out there would be six.
  ASSERT_EQ(m_Panel.GetNumPages(), 5);
  EXPECT_EQ(m_Panel.GetPageTitle(4), "Second Method");
  EXPECT_EQ(first.m_Page, nullptr);
  m_Panels->EndEditParams();
  EXPECT_EQ(m_Panel.GetNumPages(), 0);
  // The manager and the system keep pointers to the two modules, which are local to this test and
  // end before m_System does. Another method is selected and the registry emptied while they still
  // exist.
  m_System.SetDistributionModule(0);
  modules.RemoveAllModules();
}

TEST_F(SystemPanelsTest, EveryRollupControlWithATooltipShowsItsString) {
  for (int dialog : {ORV_IDD_PANEL_CONTROLS, ORV_IDD_PANEL_SETTINGS, ORV_IDD_PANEL_MESHING, ORV_IDD_PANEL_COMPONENTS}) {
    Page& page = PageOf(dialog);
    for (const ORV_DialogControl& control : page.Template())
      if (control.tooltip) {
        // Controls without a tooltip are skipped. The text on the page must be what the string
        // table gives for the id in the template.
        EXPECT_EQ(page.GetItemToolTip(control.id), Orv_LoadString(control.tooltip));
      }
  }
  // One text is checked word for word, because the loop compares two lookups and would also pass
  // if both gave the same wrong string.
  EXPECT_EQ(PageOf(ORV_IDD_PANEL_CONTROLS).GetItemToolTip(ORV_IDC_SYS_ENABLE), "Enable/Disable Orvane Tools");
}

}  // namespace
