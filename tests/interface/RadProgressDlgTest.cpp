// ORV_RadProgressDlg: opening from the settings, the field formats of the
// step and statistics reports, Stop and Pause, cancelling through a host that
// stops processing messages, the Meshing box and the closed dialog.

#include <gtest/gtest.h>

#include <cstdio>

#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "interface/ORV_RadProgressDlg.h"
#include "interface/ORV_TerminalProgressView.h"
#include "modules/ORV_RayAccel.h"
#include "platform/Orv_Clock.h"
#include "system/ORV_System.h"
#include "tests/support/ProgressTestDoubles.h"

namespace {

// A ray tracer that traces nothing. The ray count and the efficiency can be set by the test
// because the dialog reports them; the other methods give fixed, harmless answers.
class FakeRayTracer : public ORV_RayAccel {
 public:
  int32_t m_Rays = 0;
  float m_Efficiency = 0.0f;
  void DeleteThis() override {}  // owned by the test
  bool Setup(int32_t, ORV_NameTable*) override { return true; }
  void Close() override {}
  bool IsValid(int32_t) override { return true; }
  bool Intersect(const ORV_Ray&, ORV_TraceContext&, ORV_TraceContext&, ORV_NameTable*) override { return false; }
  ORV_String GetLogText() override { return ORV_String(); }
  int32_t GetRaysEvaluated() override { return m_Rays; }
  int32_t GetIntersectionTests() override { return 0; }
  int32_t GetRayIntersections() override { return 0; }
  float GetEfficiency() override { return m_Efficiency; }
};

// The dialog is the last member, so it is destroyed first, while the system and the factory it
// uses still exist.
class RadProgressDlgTest : public ::testing::Test {
 protected:
  RadProgressDlgTest() : m_Scope(&m_Factory), m_Dlg(&m_System) {
    m_Host = new ORV_TestHost;
    m_System.SetHostInterface(m_Host);
  }
  // The body runs before the members are destroyed. A test's tracer lives on that test's stack and
  // is gone by now, so the system's pointers are cleared before its own destructor can follow
  // them.
  ~RadProgressDlgTest() override {
    m_Dlg.EndProgress();
    m_System.m_RayTracer = nullptr;
    m_System.m_Shooter = nullptr;
  }

  // Opens the dialog, or reopens it, and returns the record of the newest view. Each opening makes
  // a new record, so a reference from an earlier call still names the old view. EXPECT is used
  // because gtest's ASSERT macros need a function that returns void.
  ORV_ViewRecord& Open() {
    m_Dlg.StartProgress(&m_System);
    EXPECT_TRUE(m_Dlg.IsOpen());
    return m_Factory.Last();
  }

  ORV_System m_System;
  ORV_TestHost* m_Host;  // owned by the system
  ORV_ScriptedViewFactory m_Factory;
  ORV_ScopedProgressViewFactory m_Scope;
  ORV_RadProgressDlg m_Dlg;
};

}  // namespace

TEST_F(RadProgressDlgTest, OpeningShowsTheSettingsFrameAndButtons) {
  m_System.m_OverlayWireframe = true;
  // The box shows the unsent energy and the setting shows the solution, so the two are opposites:
  // false here means ticked.
  m_System.m_ShowSolution = false;
  m_System.m_UseGamma = false;
  m_System.m_UseAmbience = true;
  m_System.m_NormalizeOutput = true;
  m_System.m_DoMeshing = true;
  m_System.m_DoSpecular = false;
  m_System.m_FrontShading = 1;
  m_System.m_SolutionFrame = 7;
  ORV_ViewRecord& view = Open();

  EXPECT_EQ(view.m_DialogId, ORV_IDD_RADPROGRESS);
  EXPECT_EQ(view.m_Caption, "Orvane Radiosity Solver Progress...");
  EXPECT_EQ(view.m_Owner, m_Host->m_Root);
  EXPECT_TRUE(view.Checked(ORV_IDC_RAD_OVERLAYWIRE));
  EXPECT_TRUE(view.Checked(ORV_IDC_RAD_UNSENTENERGY));
  EXPECT_FALSE(view.Checked(ORV_IDC_RAD_GAMMA));
  EXPECT_TRUE(view.Checked(ORV_IDC_RAD_AMBIENT));
  EXPECT_TRUE(view.Checked(ORV_IDC_RAD_NORMALIZE));
  EXPECT_TRUE(view.Checked(ORV_IDC_RAD_MESHING));
  EXPECT_FALSE(view.Checked(ORV_IDC_RAD_SPECULAR));
  // Shading methods are stored from 1 and the list counts from 0, so 1 selects entry 0 and 2
  // selects entry 1. A stored 0 would give -1 and is raised to the first entry.
  EXPECT_EQ(view.m_Combo.at(ORV_IDC_RAD_SHADING), 0);
  EXPECT_EQ(view.Text(ORV_IDC_RAD_FRAME), "7");
  // Only the presence of the counts is checked: opening fills them in before any report is made.
  for (int id :
       {ORV_IDC_RAD_OBJECTS, ORV_IDC_RAD_SURFACES, ORV_IDC_RAD_PATCHES, ORV_IDC_RAD_ELEMENTS, ORV_IDC_RAD_VERTICES})
    EXPECT_TRUE(view.Has(id)) << id;
  EXPECT_EQ(view.Text(ORV_IDC_CANCEL), "Stop");
  EXPECT_FALSE(view.Checked(ORV_IDC_CANCEL));
  EXPECT_FALSE(view.Checked(ORV_IDC_RAD_PAUSE));
  EXPECT_EQ(m_Host->m_Registered, std::vector<ORV_WindowHandle>{m_Factory.m_Window});
  EXPECT_EQ(m_Host->m_ShortcutsDisabled, 1);

  // A stored 0 means the first method.
  m_System.m_FrontShading = 0;
  EXPECT_EQ(Open().m_Combo.at(ORV_IDC_RAD_SHADING), 0);
  m_System.m_FrontShading = 2;
  EXPECT_EQ(Open().m_Combo.at(ORV_IDC_RAD_SHADING), 1);
  EXPECT_EQ(m_Host->m_Registered.size(), 1u) << "reopening closed the old dialog first";
  // Still 1 after three openings, so each reopening gave the shortcuts back before disabling them
  // again. Otherwise the host would be left without them when the dialog closes.
  EXPECT_EQ(m_Host->m_ShortcutsDisabled, 1);
}

TEST_F(RadProgressDlgTest, StepReportFieldFormats) {
  ORV_ViewRecord& view = Open();
  m_System.m_StepsDone = 12;
  m_System.m_MaxSteps = 1000;
  m_System.m_SourceEnergy = ORV_Color3(0.5f, 0.25f, 0.75f);
  // Sets the start back by 3,600,000 + 120,000 + 3,000 ms, which is 1 hour, 2 minutes and 3
  // seconds. Whole seconds are shown, so the short time the test itself takes does not matter.
  m_System.m_StartClock = static_cast<int32_t>(Orv_Clock() - (3600000 + 2 * 60000 + 3000));
  EXPECT_FALSE(m_Dlg.UpdateProgress());
  EXPECT_EQ(view.Text(ORV_IDC_RAD_STEPS), "12  [Out Of 1000]");
  // The three channels are added up: 0.5 + 0.25 + 0.75.
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SOURCEENERGY), "1.5");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_ELAPSED), "1:02:03");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_AVERAGESTEP), "0:00:00");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SOURCEOBJECT), "[None]");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SOURCEPATCH), "[None]");
  // Without a ray tracer the ray fields stay as the template has them.
  EXPECT_FALSE(view.Has(ORV_IDC_RAD_RAYSCAST));
  EXPECT_FALSE(view.Has(ORV_IDC_RAD_EFFICIENCY));

  FakeRayTracer tracer;
  tracer.m_Rays = 1234;
  tracer.m_Efficiency = 87.5f;
  m_System.m_RayTracer = &tracer;
  m_Dlg.UpdateProgress();
  EXPECT_EQ(view.Text(ORV_IDC_RAD_RAYSCAST), "1234");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_EFFICIENCY), "87.5 %");
  tracer.m_Efficiency = 99.1234567f;
  m_Dlg.UpdateProgress();
  // At most five significant digits: 99.1234567 is cut to 99.123, while 87.5 gets no trailing
  // zeros.
  EXPECT_EQ(view.Text(ORV_IDC_RAD_EFFICIENCY), "99.123 %");
}

TEST_F(RadProgressDlgTest, CompletionFormats) {
  struct Case {
    bool useConvergence;
    float convergence, stop;
    // Completion is (1 - convergence) * 100 and the maximum is (1 - stop) * 100, so 0.5 with a
    // stop at 0.1 gives 50% of at most 90%. With a convergence limit the number has five digits,
    // 87.654; without one the maximum is left out and six are shown, 87.6544.
    const char* text;
  } cases[] = {
      {true, 0.5f, 0.1f, "50% [Max: 90%]"},           {true, 1.0f, 0.0f, "0% [Max: 100%]"},
      {true, 0.123456f, 0.25f, "87.654% [Max: 75%]"}, {false, 0.5f, 0.1f, "50%"},
      {false, 0.123456f, 0.1f, "87.6544%"},
  };
  ORV_ViewRecord& view = Open();
  for (const Case& c : cases) {
    m_System.m_UseConvergence = c.useConvergence;
    m_System.m_Convergence = c.convergence;
    m_System.m_StopConvergence = c.stop;
    m_Dlg.UpdateProgress();
    EXPECT_EQ(view.Text(ORV_IDC_RAD_COMPLETION), c.text) << c.convergence;
  }
}

// A whole number gets ".0" appended, but a text with an exponent does not: 1e6 stays "1e+06",
// while 123456 becomes "123456.0".
TEST(RadProgressFloat, FloatFieldsShowAWholeNumberWithOneDecimal) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.0f, "0.0"},           {3.0f, "3.0"},   {1.5f, "1.5"},          {-2.0f, "-2.0"},
               {0.000125f, "0.000125"}, {1e6f, "1e+06"}, {123456.0f, "123456.0"}};
  for (const Case& c : cases) {
    char text[32];
    Orv_FormatDialogFloat(text, sizeof text, c.value);
    EXPECT_STREQ(text, c.text);
  }
  // Room for three characters and the terminating zero, so "12345.0" is cut to "123".
  char small[4];
  Orv_FormatDialogFloat(small, sizeof small, 12345.0f);
  EXPECT_STREQ(small, "123") << "cut to the buffer, never past it";
}

TEST_F(RadProgressDlgTest, StatisticsReportShowsCountsAndElapsedTime) {
  ORV_ViewRecord& view = Open();
  m_System.m_StartClock = static_cast<int32_t>(Orv_Clock() - 59999);
  // Opening has already filled in the fields. Emptying the record leaves just what UpdateStats
  // writes, so the missing step field below proves something.
  view.m_Texts.clear();
  EXPECT_FALSE(m_Dlg.UpdateStats());
  EXPECT_EQ(view.Text(ORV_IDC_RAD_ELAPSED), "0:00:59");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_OBJECTS), "0");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_VERTICES), "0");
  EXPECT_FALSE(view.Has(ORV_IDC_RAD_STEPS)) << "only counts and time";
}

TEST_F(RadProgressDlgTest, CountsAndSourceComeFromTheEnvironment) {
  ORV_Environment* environment = m_System.GetEnvironment();
  ASSERT_NE(environment, nullptr);
  auto* instance = new ORV_Instance(environment);
  // The source object's name is reached from the shooting patch through its surface to this
  // instance.
  instance->m_Name = "Box01";
  ORV_Surface* surface = instance->CreateSurface(0, 0);
  for (int i = 0; i < 3; ++i) instance->m_Patches.Append(new ORV_Patch(surface));
  environment->m_Instances.Append(instance);
  environment->m_NumInstances = 1;
  // The counters are set by hand and do not match the lists: one surface was created and 2 is
  // stored. This shows that the dialog reports the counters and does not count the objects. All
  // five differ, so swapped fields would show.
  environment->m_NumSurfaces = 2;
  environment->m_NumPatches = 3;
  environment->m_NumElements = 40;
  environment->m_NumVertices = 5;

  ORV_ViewRecord& view = Open();
  EXPECT_EQ(view.Text(ORV_IDC_RAD_OBJECTS), "1");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SURFACES), "2");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_PATCHES), "3");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_ELEMENTS), "40");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_VERTICES), "5");

  environment->m_NumElements = 160;
  m_Dlg.UpdateStats();
  // Counts are read anew at each report, because meshing adds elements during the calculation.
  EXPECT_EQ(view.Text(ORV_IDC_RAD_ELEMENTS), "160");

  m_System.m_Shooter = instance->m_Patches[2];
  m_Dlg.UpdateProgress();
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SOURCEOBJECT), "Box01");
  // The patch is shown by its position in its instance's list, counted from 0.
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SOURCEPATCH), "2");
  // Besides checking that the texts return to [None], this drops the pointer into the environment
  // before it is deleted below.
  m_System.m_Shooter = nullptr;
  m_Dlg.UpdateProgress();
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SOURCEOBJECT), "[None]");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SOURCEPATCH), "[None]");
  environment->DeleteEnvironment();
}

TEST_F(RadProgressDlgTest, StatusAndSourceObjectTexts) {
  ORV_ViewRecord& view = Open();
  m_Dlg.SetStatusText("Preparing Environment...");
  m_Dlg.SetSourceObject("Sun");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_STATUS), "Preparing Environment...");
  EXPECT_EQ(view.Text(ORV_IDC_RAD_SOURCEOBJECT), "Sun");
  // A null text empties the field; the old status must not stay on the screen.
  m_Dlg.SetStatusText(nullptr);
  EXPECT_EQ(view.Text(ORV_IDC_RAD_STATUS), "");
}

TEST_F(RadProgressDlgTest, StopButtonCancelsAndShowsStopping) {
  ORV_ViewRecord& view = Open();
  EXPECT_FALSE(m_Dlg.CheckCancel());
  view.m_Listener->OnViewCommand(ORV_IDC_CANCEL);  // Stop, Escape and the close box
  EXPECT_EQ(view.Text(ORV_IDC_CANCEL), "Stopping");
  EXPECT_TRUE(view.Checked(ORV_IDC_CANCEL));
  EXPECT_TRUE(m_Dlg.IsCancelled());
  EXPECT_TRUE(m_Dlg.CheckCancel());
  // Both reports return the cancel state, so the solver can stop at a report without a separate
  // CheckCancel.
  EXPECT_TRUE(m_Dlg.UpdateProgress());
  EXPECT_TRUE(m_Dlg.UpdateStats());

  // Taking the request back restores the button's text and its tick as well as the state.
  m_Dlg.SetCancel(false);
  EXPECT_EQ(view.Text(ORV_IDC_CANCEL), "Stop");
  EXPECT_FALSE(view.Checked(ORV_IDC_CANCEL));

  // A new calculation starts uncancelled.
  m_Dlg.SetCancel(true);
  // Opening clears the request. Without that, the next calculation would stop at its first check.
  EXPECT_EQ(Open().Text(ORV_IDC_CANCEL), "Stop");
  EXPECT_FALSE(m_Dlg.CheckCancel());
}

TEST_F(RadProgressDlgTest, CheckCancelDispatchesTwiceAndAFailedSecondDispatchCancels) {
  ORV_ViewRecord& view = Open();
  m_Host->m_Dispatches = 0;
  // The host's answers are used up in order, one for each dispatch. The first false is ignored and
  // the second answer is true, so nothing is cancelled.
  m_Host->m_DispatchAnswers = {false, true};  // only the second answer counts
  EXPECT_FALSE(m_Dlg.CheckCancel());
  EXPECT_EQ(m_Host->m_Dispatches, 2);
  m_Host->m_DispatchAnswers = {true, false};
  // A false from the second dispatch is treated like the Stop button: the request is set and the
  // button shows it.
  EXPECT_TRUE(m_Dlg.CheckCancel());
  EXPECT_EQ(m_Host->m_Dispatches, 4);
  EXPECT_EQ(view.Text(ORV_IDC_CANCEL), "Stopping");
  EXPECT_TRUE(m_Dlg.CheckCancel()) << "stays cancelled once the host answered false";
}

TEST_F(RadProgressDlgTest, PauseAndContinue) {
  ORV_ViewRecord& view = Open();
  // Enabling or disabling changes only the button, not whether the calculation is paused.
  m_Dlg.EnablePause(false);
  EXPECT_FALSE(view.m_Enabled.at(ORV_IDC_RAD_PAUSE));
  m_Dlg.EnablePause(true);
  EXPECT_TRUE(view.m_Enabled.at(ORV_IDC_RAD_PAUSE));

  m_Host->m_Dispatches = 0;
  EXPECT_FALSE(m_Dlg.CheckPause());
  // CheckPause dispatches twice, as CheckCancel does. Otherwise the click that ends a pause could
  // never arrive while the solver waits.
  EXPECT_EQ(m_Host->m_Dispatches, 2);
  view.Click(ORV_IDC_RAD_PAUSE, true);
  EXPECT_TRUE(m_Dlg.CheckPause());
  // Pause and cancel are separate states; pausing must not end the calculation.
  EXPECT_FALSE(m_Dlg.CheckCancel());
  view.Click(ORV_IDC_RAD_PAUSE, false);
  EXPECT_FALSE(m_Dlg.CheckPause());

  m_Dlg.SetPause(true);
  EXPECT_TRUE(view.Checked(ORV_IDC_RAD_PAUSE));
  EXPECT_TRUE(m_Dlg.IsPaused());
  m_Dlg.SetPause(false);
  EXPECT_FALSE(view.Checked(ORV_IDC_RAD_PAUSE));

  // A new dialog starts unpaused.
  m_Dlg.SetPause(true);
  Open();
  EXPECT_FALSE(m_Dlg.CheckPause());
}

TEST_F(RadProgressDlgTest, HostThatStopsDispatchingWhilePausedEndsTheWait) {
  ORV_ViewRecord& view = Open();
  view.Click(ORV_IDC_RAD_PAUSE, true);
  // The second dispatch inside CheckPause answers false, which cancels. Without this a host that
  // is shutting down would leave the solver waiting for a click that cannot come.
  m_Host->m_DispatchAnswers = {true, false};
  // The solver's wait: while paused and not cancelled, poll both.
  int polls = 0;
  while (m_Dlg.CheckPause() && !m_Dlg.CheckCancel() && polls < 10) ++polls;
  // The loop ends before its first round. The limit of 10 keeps a failure from turning into an
  // endless loop.
  EXPECT_EQ(polls, 0);
  EXPECT_TRUE(m_Dlg.IsCancelled());
}

TEST_F(RadProgressDlgTest, MeshingBoxIsReadLiveAndWrittenBackOnClose) {
  m_System.m_DoMeshing = false;
  ORV_ViewRecord& view = Open();
  EXPECT_FALSE(m_Dlg.UseMeshing());
  view.Click(ORV_IDC_RAD_MESHING, true);
  // While the dialog is open the box itself is asked, so a click takes effect in the running
  // calculation although the setting is still unchanged.
  EXPECT_TRUE(m_Dlg.UseMeshing());
  EXPECT_FALSE(m_System.m_DoMeshing) << "written back only when the dialog closes";
  m_Dlg.EndProgress();
  EXPECT_TRUE(m_System.m_DoMeshing);
  EXPECT_EQ(view.m_Closes, 1);
  EXPECT_TRUE(m_Host->m_Registered.empty());
  // Closing gives the keyboard shortcuts back to the host.
  EXPECT_EQ(m_Host->m_ShortcutsDisabled, 0);
  EXPECT_FALSE(m_Dlg.IsOpen());

  // Clearing it during the calculation clears DoMeshing afterwards.
  ORV_ViewRecord& second = Open();
  second.Click(ORV_IDC_RAD_MESHING, false);
  EXPECT_FALSE(m_Dlg.UseMeshing());
  m_Dlg.EndProgress();
  EXPECT_FALSE(m_System.m_DoMeshing);
}

TEST_F(RadProgressDlgTest, CheckBoxesAndShadingChangeTheSettings) {
  ORV_ViewRecord& view = Open();
  // Each row ties a box to the setting it changes through a pointer to member; inverted marks the
  // one whose tick means false.
  struct Case {
    int id;
    bool ORV_System::*member;
    bool inverted;
  } cases[] = {
      {ORV_IDC_RAD_OVERLAYWIRE, &ORV_System::m_OverlayWireframe, false},
      {ORV_IDC_RAD_UNSENTENERGY, &ORV_System::m_ShowSolution, true},
      {ORV_IDC_RAD_GAMMA, &ORV_System::m_UseGamma, false},
      {ORV_IDC_RAD_AMBIENT, &ORV_System::m_UseAmbience, false},
      {ORV_IDC_RAD_NORMALIZE, &ORV_System::m_NormalizeOutput, false},
      {ORV_IDC_RAD_SPECULAR, &ORV_System::m_DoSpecular, false},
  };
  for (const Case& c : cases) {
    for (bool ticked : {true, false}) {
      view.Click(c.id, ticked);
      // With inverted false the setting equals the tick. For the unsent energy, a tick gives true
      // != true, so m_ShowSolution becomes false.
      EXPECT_EQ(m_System.*c.member, ticked != c.inverted) << c.id << " " << ticked;
    }
  }
  view.m_Combo[ORV_IDC_RAD_SHADING] = 0;
  view.m_Listener->OnViewCommand(ORV_IDC_RAD_SHADING);
  // Entry 0 is stored as method 1, the reverse of what opening does.
  EXPECT_EQ(m_System.m_FrontShading, 1);
  view.m_Combo[ORV_IDC_RAD_SHADING] = 1;
  view.m_Listener->OnViewCommand(ORV_IDC_RAD_SHADING);
  EXPECT_EQ(m_System.m_FrontShading, 2);
  // Adding 1 to -1 would store 0, so a list without a selection must leave the setting at 2.
  view.m_Combo[ORV_IDC_RAD_SHADING] = -1;  // no selection
  view.m_Listener->OnViewCommand(ORV_IDC_RAD_SHADING);
  EXPECT_EQ(m_System.m_FrontShading, 2);
}

TEST_F(RadProgressDlgTest, ClosedDialogDoesNothingAndAnswersFalse) {
  m_System.m_DoMeshing = true;
  // With these answers any dispatch could set the cancel request, so the false results and the
  // count of 0 both show that a closed dialog leaves the host alone. ORV_ProgressDlg differs here:
  // it keeps dispatching without a window.
  m_Host->m_DispatchAnswers = {false, false, false, false};
  EXPECT_FALSE(m_Dlg.IsOpen());
  EXPECT_FALSE(m_Dlg.UpdateProgress());
  EXPECT_FALSE(m_Dlg.UpdateStats());
  EXPECT_FALSE(m_Dlg.CheckCancel());
  EXPECT_FALSE(m_Dlg.CheckPause());
  m_Dlg.SetStatusText("x");
  m_Dlg.SetSourceObject("y");
  m_Dlg.EnablePause(true);
  m_Dlg.EndProgress();
  EXPECT_EQ(m_Host->m_Dispatches, 0);
  EXPECT_TRUE(m_Factory.m_Records.empty());
  EXPECT_TRUE(m_Dlg.UseMeshing()) << "without a dialog the setting answers";
  // EndProgress on a dialog that was never opened has no box to read and must not overwrite the
  // setting.
  EXPECT_TRUE(m_System.m_DoMeshing);

  // A dialog whose window cannot be made stays closed the same way.
  m_Factory.m_OpenSucceeds = false;
  m_Dlg.StartProgress(&m_System);
  EXPECT_FALSE(m_Dlg.IsOpen());
  EXPECT_FALSE(m_Dlg.UpdateProgress());
  EXPECT_EQ(m_Host->m_Dispatches, 0);
  EXPECT_EQ(m_Host->m_RegisterCalls, 0);
  EXPECT_TRUE(m_Factory.Last().m_Texts.empty());
}

TEST_F(RadProgressDlgTest, SystemWithoutHostNeverCancelsOnItsOwn) {
  // The system owned the host, so m_Host is not used after this line. With nothing to dispatch to
  // there is no false answer, and a missing host must not count as one.
  m_System.SetHostInterface(nullptr);
  Open();
  EXPECT_FALSE(m_Dlg.CheckCancel());
  EXPECT_FALSE(m_Dlg.UpdateProgress());
}

TEST_F(RadProgressDlgTest, DestructorClosesAnOpenDialog) {
  // Shares ownership of the record, so it can be read after the dialog is gone.
  std::shared_ptr<ORV_ViewRecord> record;
  {
    // A second dialog next to the fixture's, which stays closed, so the one close counted below
    // belongs to this one.
    ORV_RadProgressDlg dlg(&m_System);
    dlg.StartProgress(&m_System);
    record = m_Factory.m_Records.back();
  }
  EXPECT_EQ(record->m_Closes, 1);
  EXPECT_TRUE(m_Host->m_Registered.empty());
}

TEST_F(RadProgressDlgTest, CalculationOnTheTerminalViewWritesAShortLog) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* log = open_memstream(&buffer, &size);
  ORV_TerminalProgressViewFactory terminal(log, false);
  ORV_ScopedProgressViewFactory scope(&terminal);
  m_Dlg.StartProgress(&m_System);
  EXPECT_TRUE(m_Dlg.IsOpen());
  // A terminal view is open but has no window, so there is nothing to register with the host.
  EXPECT_EQ(m_Dlg.GetWindow(), nullptr);
  m_Dlg.SetStatusText("Preparing Environment...");
  m_System.m_MaxSteps = 200;
  for (int step = 1; step <= 200; ++step) {
    m_System.m_StepsDone = step;
    m_Dlg.SetStatusText("Calculating Global Illumination Step...");
    m_Dlg.UpdateProgress();
  }
  // The dialog belongs to the fixture and outlives the log and the terminal factory, so it is
  // closed here before either of them goes away.
  m_Dlg.EndProgress();
  fclose(log);
  const std::string text(buffer, size);
  free(buffer);
  // rfind with position 0 matches only at the beginning, so this tests that the log starts with
  // the first status.
  EXPECT_EQ(text.rfind("Preparing Environment...\n", 0), 0u) << text;
  EXPECT_NE(text.find("Calculating Global Illumination Step... | Step 200  [Out Of 200]"), std::string::npos);
  size_t lines = 0;
  // The comparison adds 1 for each line break. 200 steps with a status and a report each may leave
  // at most 4 lines.
  for (char c : text) lines += c == '\n';
  EXPECT_LE(lines, 4u) << text;
  EXPECT_EQ(m_Host->m_RegisterCalls, 0) << "a terminal line is no window";
}
