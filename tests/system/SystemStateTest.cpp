// ORV_System outside the render cycle: defaults, host ownership, switches,
// the current frame, dialog repainting, Reset and ResetIllumination.

#include <gtest/gtest.h>

#include "environment/ORV_Environment.h"
#include "environment/ORV_Instance.h"
#include "environment/ORV_Patch.h"
#include "environment/ORV_Surface.h"
#include "environment/ORV_Vertex.h"
#include "platform/Orv_WindowRepaint.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_RecordingHost.h"

namespace {

// Checks what an ORV_System holds and does while no render runs. Most tests build a local system,
// set its public fields directly, call one operation and compare the fields, the calls recorded by
// the host and the repaint counts. Window turns a number into a handle that serves only as a key.
// Repaint handlers are registered per handle and outside any system, so each test that counts
// repaints uses handles of its own and removes the handlers again. BuildLitEnvironment supplies
// the mesh and energy for the two resets and for the last test, which leaves them in the shared
// system.
ORV_WindowHandle Window(uintptr_t n) { return reinterpret_cast<ORV_WindowHandle>(n); }

TEST(SystemState, DefaultsOfSettingsAndRunTimeState) {
  ORV_System s;
  EXPECT_FALSE(s.m_EnableOrvane);
  EXPECT_TRUE(s.m_EnableRadiosity);
  EXPECT_FALSE(s.m_ContinueCalculations);
  EXPECT_EQ(s.m_MaxSteps, 1000);
  EXPECT_FLOAT_EQ(s.m_StopConvergence, 0.1f);
  EXPECT_TRUE(s.m_UseConvergence);
  EXPECT_FALSE(s.m_UseAmbience);
  EXPECT_TRUE(s.m_UseGamma);
  EXPECT_FLOAT_EQ(s.m_Gamma, 2.2f);
  EXPECT_FALSE(s.m_NormalizeOutput);
  EXPECT_TRUE(s.m_ExcludeParticles);
  EXPECT_TRUE(s.m_PreviewUpdate);
  EXPECT_EQ(s.m_UpdateSteps, 3);
  EXPECT_FALSE(s.m_AutoVertexColors);
  EXPECT_TRUE(s.m_StandardLights);
  EXPECT_TRUE(s.m_ValidateGeometry);
  EXPECT_FALSE(s.m_ReservedSceneFlag);
  EXPECT_FALSE(s.m_DoMeshing);
  EXPECT_FALSE(s.m_UseMinSubs);
  EXPECT_EQ(s.m_MinSubdivisions, 1);
  EXPECT_FALSE(s.m_UseMaxArea);
  EXPECT_FLOAT_EQ(s.m_MaxSurfaceArea, 1000.0f);
  EXPECT_TRUE(s.m_DoAdaptiveMeshing);
  EXPECT_FLOAT_EQ(s.m_AdaptiveTolerance, 0.1f);
  EXPECT_FLOAT_EQ(s.m_MinSurfaceArea, 10.0f);
  EXPECT_TRUE(s.m_AdaptiveDirectOnly);
  EXPECT_EQ(s.m_Distribution, 3);
  EXPECT_TRUE(s.m_UsePriorityList);
  EXPECT_FALSE(s.m_UseOnlyPriority);
  EXPECT_EQ(s.m_PriorityList.Count(), 0);
  EXPECT_EQ(s.m_GlobalExclude.Count(), 0);
  EXPECT_FALSE(s.m_GlobalExclude.m_Include);
  EXPECT_FALSE(s.m_DoSpecular);
  EXPECT_EQ(s.m_SpecularLimit, 5);
  EXPECT_EQ(s.m_SpecularSamples, 1);
  EXPECT_EQ(s.m_SpecularDecay, 0);
  EXPECT_TRUE(s.m_SpecularDirectOnly);
  EXPECT_FALSE(s.m_ImportSolution);
  EXPECT_EQ(s.m_ImportFile.Length(), 0);
  EXPECT_FALSE(s.m_ExportSolution);
  EXPECT_EQ(s.m_ExportFile.Length(), 0);
  EXPECT_TRUE(s.m_ShowSourcePatch);
  EXPECT_FALSE(s.m_OverlayWireframe);
  EXPECT_EQ(s.m_FrontShading, 2);
  EXPECT_EQ(s.m_BackShading, 0);
  EXPECT_TRUE(s.m_ShowSolution);
  EXPECT_TRUE(s.m_ViewMatrix.IsIdentity());
  EXPECT_FLOAT_EQ(s.m_ViewFovDegrees, 42.0f);
  EXPECT_TRUE(s.m_ViewPerspective);

  // The value -1 stands for no frame yet. FrameBegin ignores a repeated time, so a start value of
  // 0 would make it skip a first frame at time 0.
  EXPECT_EQ(s.m_CurrentTime, -1);
  EXPECT_FALSE(s.IsSystemActive());
  EXPECT_FALSE(s.IsRunning());
  EXPECT_EQ(s.m_SolutionFrame, -1);
  EXPECT_EQ(s.m_SolutionTime, 0);
  EXPECT_FALSE(s.m_SolutionReady);
  EXPECT_EQ(s.m_CalculationTime, 0);
  EXPECT_EQ(s.m_StepsDone, 0);
  // Reset in the constructor sets 1.0; the constructor then clears it.
  EXPECT_EQ(s.m_Convergence, 0.0f);
  EXPECT_EQ(s.m_TotalUnsent, 0.0f);
  EXPECT_EQ(s.m_Shooter, nullptr);
  EXPECT_EQ(s.m_SourceEnergy, ORV_Color3());
  EXPECT_FALSE(s.m_IlluminationReset);
  EXPECT_FALSE(s.m_HostFlag);
  EXPECT_EQ(s.m_DistributionModule, nullptr);
  EXPECT_EQ(s.m_RayAccelModule, nullptr);
  // There is no tracer until a ray tracing module is registered.
  EXPECT_EQ(s.m_RayTracer, nullptr);
  ASSERT_NE(s.GetEnvironment(), nullptr);
  // The environment points back to the system that owns it, so the two must refer to each other
  // from construction on.
  EXPECT_EQ(s.GetEnvironment()->GetSystem(), &s);
  ASSERT_NE(s.GetProgressDlg(), nullptr);
}

// Compares addresses: the accessor must return the exported object itself and not another
// instance.
TEST(SystemState, SharedSystemIsTheExportedObject) { EXPECT_EQ(Orv_GetSharedSystem(), &orv_SharedSystem); }

TEST(SystemState, OwnsTheHostInterfaceAndDeletesItWhenReplacedOrDestroyed) {
  bool firstDeleted = false;
  bool secondDeleted = false;
  {
    ORV_System s;
    auto* first = new ORV_RecordingHost(&firstDeleted);
    s.SetHostInterface(first);
    // Deleting the old interface without comparing the pointers would destroy the very object
    // being installed.
    s.SetHostInterface(first);  // installing the same one again keeps it
    EXPECT_FALSE(firstDeleted);
    s.SetHostInterface(new ORV_RecordingHost(&secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(secondDeleted);
  }
  EXPECT_TRUE(secondDeleted);
}

TEST(SystemState, ForwardingWithoutAHostAnswersNeutrally) {
  ORV_System s;
  s.SetHostInterface(nullptr);  // the system comes with a host interface of its own
  EXPECT_EQ(s.GetRootWindow(), nullptr);
  EXPECT_EQ(s.GetSystemTime(), 0);
  // The neutral answer is 1 and not 0, so a caller may divide by it.
  EXPECT_EQ(s.GetTicksPerFrame(), 1);
  EXPECT_EQ(s.GetCurrentFrame(), 0);
  EXPECT_FALSE(s.UpdateVertexColors(0, true));
  EXPECT_FALSE(s.DispatchMessages());
  // Without a host the value comes back unchanged, as if the scale were 1.
  EXPECT_FLOAT_EQ(s.ConvertSystemMetric(3.0f), 3.0f);
  // Asks for the light update too. The switch must be stored even though there is no host to
  // handle the light.
  s.SetEnableOrvane(true, true);
  EXPECT_TRUE(s.GetEnableOrvane());
}

TEST(SystemState, ForwardingReachesTheHost) {
  ORV_System s;
  auto* host = new ORV_RecordingHost;
  s.SetHostInterface(host);
  // A result that is neither 0 nor 1 shows that the host's number is returned as it is and not
  // reduced to a flag.
  host->m_Validate = 4;
  EXPECT_EQ(s.GetRootWindow(), host->m_Root);
  EXPECT_EQ(s.ValidateEnvironment(5), 4);
  // The recording host doubles the value, so 6 shows that its answer is used and not the input.
  EXPECT_FLOAT_EQ(s.ConvertSystemMetric(3.0f), 6.0f);
  // Passing true is recorded as "requested", whereas the update made by RenderEnd appears as
  // "automatic".
  EXPECT_TRUE(s.UpdateVertexColors(7, true));
  s.SystemRegisterDialog(Window(1));
  s.SystemUnRegisterDialog(Window(1));
  s.DisableKeyboardShortcuts();
  s.EnableKeyboardShortcuts();
  s.AddStandardLights();
  s.UpdateSystemView(1, 1);
  s.RemoveAllVertexColors();
  EXPECT_TRUE(s.DispatchMessages());
  // The list fixes the order and the number of the forwarded calls. Asking for the root window
  // leaves no entry in it.
  EXPECT_EQ(host->Calls(),
            (std::vector<std::string>{"ValidateEnvironment 5", "ConvertSystemMetric", "UpdateVertexColors 7 requested",
                                      "SystemRegisterDialog", "SystemUnRegisterDialog", "DisableKeyboardShortcuts",
                                      "EnableKeyboardShortcuts", "AddStandardLights", "UpdateSystemView 1 1",
                                      "RemoveAllVertexColors", "DispatchMessages"}));
}

TEST(SystemState, CurrentFrameTruncatesTowardZero) {
  struct Case {
    int32_t time;
    int32_t ticks;
    int32_t frame;
  };
  // Times on both sides of zero show the rounding: 4799 / 160 gives 29, and -161 / 160 gives -1
  // where rounding down would give -2. A frame length of 0 gives frame 0 instead of a division by
  // zero.
  const Case cases[] = {{0, 160, 0},     {159, 160, 0},    {160, 160, 1},   {4799, 160, 29},
                        {-1, 160, 0},    {-159, 160, 0},   {-160, 160, -1}, {-161, 160, -1},
                        {-321, 160, -2}, {-4800, 80, -60}, {100, 0, 0}};
  ORV_System s;
  auto* host = new ORV_RecordingHost;
  s.SetHostInterface(host);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.time << " / " << c.ticks);
    // The host's values change under the same system, so GetCurrentFrame has to ask for them on
    // every call.
    host->m_Time = c.time;
    host->m_TicksPerFrame = c.ticks;
    EXPECT_EQ(s.GetCurrentFrame(), c.frame);
  }
}

// Counts the repaints of the windows it registers; removes them at the end.
class RepaintCounter {
 public:
  explicit RepaintCounter(std::initializer_list<uintptr_t> windows) {
    for (uintptr_t w : windows) {
      m_Windows.push_back(Window(w));
      m_Counts.push_back(0);
    }
    // Handlers are installed only after both vectors are filled. Each captures this and an index,
    // so the counter object must stay at its address while the handlers are registered.
    for (size_t i = 0; i < m_Windows.size(); ++i) Orv_SetRepaintHandler(m_Windows[i], [this, i] { ++m_Counts[i]; });
  }
  // Without the removal the handlers would outlive the object they point to.
  ~RepaintCounter() {
    for (ORV_WindowHandle w : m_Windows) Orv_RemoveRepaintHandler(w);
  }
  // The index is the position in the constructor's list, not the number of the window.
  int operator[](size_t i) const { return m_Counts[i]; }

 private:
  std::vector<ORV_WindowHandle> m_Windows;
  std::vector<int> m_Counts;
};

TEST(SystemState, UpdateDialogsRepaintsEveryRegisteredDialogOnce) {
  RepaintCounter repaints{0xA1, 0xA2, 0xA3};
  ORV_System s;
  s.AddDialog(Window(0xA1));
  s.AddDialog(Window(0xA2));
  s.AddDialog(Window(0xA2));  // already registered
  s.AddDialog(nullptr);
  s.UpdateDialogs(Window(0xA3));  // the argument is not a dialog to repaint
  EXPECT_EQ(repaints[0], 1);
  EXPECT_EQ(repaints[1], 1);
  EXPECT_EQ(repaints[2], 0);
  // Neither the null handle nor the repeated one has been added.
  EXPECT_EQ(s.GetDialogs().Count(), 2);

  s.RemoveDialog(Window(0xA1));
  s.RemoveDialog(Window(0xA3));  // not registered: nothing
  s.UpdateDialogs();
  EXPECT_EQ(repaints[0], 1);
  // One repaint from each of the two updates; the removed dialog above stays at 1.
  EXPECT_EQ(repaints[1], 2);
  ASSERT_EQ(s.GetDialogs().Count(), 1);
  EXPECT_EQ(s.GetDialogs()[0], Window(0xA2));
}

TEST(SystemState, ARepaintMayRemoveItsOwnDialog) {
  ORV_System s;
  int repaints = 0;
  // The handler changes the dialog list while UpdateDialogs is working through it, so that walk
  // must survive the removal of the current entry.
  Orv_SetRepaintHandler(Window(0xB1), [&] {
    ++repaints;
    s.RemoveDialog(Window(0xB1));
  });
  s.AddDialog(Window(0xB1));
  s.UpdateDialogs();
  s.UpdateDialogs();
  // The second update finds no dialog left and repaints nothing.
  EXPECT_EQ(repaints, 1);
  // The handler captures locals of this test by reference and must be gone before they are.
  Orv_RemoveRepaintHandler(Window(0xB1));
}

TEST(SystemState, EnableSwitchesStoreRepaintAndOptionallyTouchTheLight) {
  struct Case {
    bool enable;
    bool updateLight;
    std::vector<std::string> hostCalls;
  };
  const Case cases[] = {
      {true, false, {}},
      {false, false, {}},
      {true, true, {"SetupGlobalIllumLight"}},
      {false, true, {"RemoveGlobalIllumLight"}},
  };
  RepaintCounter repaints{0xC1};
  // Runs on over the cases, because they all repaint the same window although each has its own
  // system.
  int expectedRepaints = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enable << " " << c.updateLight);
    ORV_System s;
    auto* host = new ORV_RecordingHost;
    s.SetHostInterface(host);
    s.AddDialog(Window(0xC1));
    // Starts from the opposite value, so the check below shows that the setter really changed it.
    s.m_EnableOrvane = !c.enable;
    s.SetEnableOrvane(c.enable, c.updateLight);
    EXPECT_EQ(s.GetEnableOrvane(), c.enable);
    EXPECT_EQ(host->Calls(), c.hostCalls);
    EXPECT_EQ(repaints[0], ++expectedRepaints);
  }

  ORV_System s;
  s.AddDialog(Window(0xC1));
  s.SetEnableRadiosity(false);
  EXPECT_FALSE(s.GetEnableRadiosity());
  EXPECT_EQ(repaints[0], ++expectedRepaints);
}

// One instance with one surface, three vertices and one patch, lit.
void BuildLitEnvironment(ORV_Environment* env) {
  auto* instance = new ORV_Instance(env);
  instance->m_Name = "Box01";
  // The list and the number of instances are separate and both are set here; the Reset test checks
  // that both return to 0.
  env->m_Instances.Append(instance);
  env->m_NumInstances = 1;
  ORV_Surface* surface = instance->CreateSurface(0, 0);
  ORV_Vertex* a = surface->CreateVertex(ORV_Vector3(0, 0, 0));
  ORV_Vertex* b = surface->CreateVertex(ORV_Vector3(1, 0, 0));
  ORV_Vertex* c = surface->CreateVertex(ORV_Vector3(0, 1, 0));
  auto* patch = new ORV_Patch(surface);
  patch->Setup(a, b, c);
  // The patch is made for the surface but listed in the instance, where the reset test looks it
  // up.
  instance->m_Patches.Append(patch);
  // Energy is put in two places, unshot light on the patch and exitance on the vertices, so a
  // reset that clears only one of them is noticed.
  patch->m_Unshot = ORV_Color3(1.0f, 2.0f, 3.0f);
  for (ORV_Vertex* v : {a, b, c}) v->m_Exitance = ORV_Color3(0.5f, 0.5f, 0.5f);
}

TEST(SystemState, ResetForgetsTheSolutionAndEmptiesTheEnvironment) {
  RepaintCounter repaints{0xD1};
  ORV_System s;
  s.AddDialog(Window(0xD1));
  BuildLitEnvironment(s.GetEnvironment());
  // Each field gets a value that differs from the one Reset leaves, so every check below proves a
  // change.
  s.m_ContinueCalculations = true;
  s.m_SolutionFrame = 4;
  s.m_CurrentTime = 640;
  s.m_RenderActive = 1;
  s.m_IlluminationReset = true;
  s.m_StepsDone = 12;
  s.m_Convergence = 0.3f;
  s.Reset();
  EXPECT_FALSE(s.m_ContinueCalculations);
  EXPECT_EQ(s.m_SolutionFrame, -1);
  EXPECT_EQ(s.m_CurrentTime, -1);
  EXPECT_EQ(s.m_RenderActive, 0);
  EXPECT_FALSE(s.m_IlluminationReset);
  EXPECT_EQ(s.m_StepsDone, 0);
  // Reset leaves 1.0 here, whereas a new system shows 0 because its constructor clears the value
  // after its own Reset.
  EXPECT_EQ(s.m_Convergence, 1.0f);
  EXPECT_EQ(s.GetEnvironment()->m_Instances.Count(), 0);
  EXPECT_EQ(s.GetEnvironment()->NumInstances(), 0);
  EXPECT_EQ(repaints[0], 1);
}

TEST(SystemState, ResetIlluminationKeepsTheMeshAndClearsAllEnergy) {
  RepaintCounter repaints{0xE1};
  ORV_System s;
  s.AddDialog(Window(0xE1));
  BuildLitEnvironment(s.GetEnvironment());
  s.m_RenderActive = 1;
  s.m_StepsDone = 12;
  s.m_Convergence = 0.3f;
  s.m_SolutionFrame = 4;
  s.ResetIllumination();
  // The opposite of Reset, which switches this off: the mesh is kept and the calculation is to go
  // on with it.
  EXPECT_TRUE(s.m_ContinueCalculations);
  EXPECT_EQ(s.m_RenderActive, 0);
  EXPECT_EQ(s.m_StepsDone, 0);
  EXPECT_EQ(s.m_Convergence, 1.0f);
  EXPECT_TRUE(s.m_IlluminationReset);
  // The solution frame survives, while Reset would set it to -1.
  EXPECT_EQ(s.m_SolutionFrame, 4);
  ORV_Environment* env = s.GetEnvironment();
  ASSERT_EQ(env->m_Instances.Count(), 1);
  ORV_Instance* instance = env->m_Instances[0];
  // The counts are asserted before the lists are indexed; a reset that dropped the mesh would
  // otherwise make the test read past an empty list.
  ASSERT_EQ(instance->m_Patches.Count(), 1);
  EXPECT_EQ(instance->m_Patches[0]->m_Unshot, ORV_Color3());
  ASSERT_EQ(instance->m_Surfaces.Count(), 1);
  ASSERT_EQ(instance->m_Surfaces[0]->m_Vertices.Count(), 3);
  for (ORV_Vertex* v : instance->m_Surfaces[0]->m_Vertices) EXPECT_EQ(v->m_Exitance, ORV_Color3());
  // One call causes one repaint, however many patches and vertices were cleared.
  EXPECT_EQ(repaints[0], 1);
}

}  // namespace

namespace {

// The shared system still holds an environment when the library unloads: its
// destruction must find the entity pools alive (the process exit is the check).
TEST(SystemState, SharedSystemHoldingAnEnvironmentShutsDownCleanly) {
  ORV_Environment* env = Orv_GetSharedSystem()->GetEnvironment();
  BuildLitEnvironment(env);
  // Relies on nothing earlier in the process having filled the shared environment. The instance is
  // left there on purpose and must not be removed at the end of the test.
  EXPECT_EQ(env->m_Instances.Count(), 1);
}

}  // namespace
