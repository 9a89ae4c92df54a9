// How a calculation starts, stops, pauses and repeats: the stop cases of the
// shooting loop, the priority draws, pause and stop from the progress dialog,
// bit-for-bit repetition, adaptive repetition of a shot, the meshing passes,
// the failure messages, the radiance queries and the log block.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "environment/ORV_Element.h"
#include "interface/ORV_ProgressView.h"
#include "interface/ORV_RadProgressDlg.h"
#include "modules/ORV_SolverContext.h"
#include "platform/Orv_MessageBox.h"
#include "platform/Orv_Rand.h"
#include "system/ORV_RenderSeed.h"
#include "tests/support/EnvironmentFixture.h"
#include "tests/support/ORV_TestModules.h"
#include "tests/support/ProgressTestDoubles.h"
#include "tests/support/SolverTestScene.h"

namespace {

using namespace orv_solver_test;

// A closed room of coarse walls with a two-patch lamp; the lamp emits when
// lit is set. Returns the lamp.
ORV_Instance* BuildLitRoom(SolverScene& scene, bool lit = true) {
  // The geometry is the same whether or not the lamp is lit, so an unlit room differs from a lit
  // one only in having no energy to shoot.
  const int cells[5] = {2, 1, 2, 1, 2};
  ORV_Patch* lamp = orv_hemi_test::BuildRoom(scene.Env(), cells, 2, 0.5f);
  if (lit) Emit(lamp->GetInstance(), ORV_Color3(400.0f, 300.0f, 200.0f));
  return lamp->GetInstance();
}

// ------------------------------------------------------------- stop cases

struct StopCase {
  const char* name;
  bool lit;
  int32_t maxSteps;
  uint8_t distribution;
  float stopConvergence;
  int shots;  // -1: some, fewer than maxSteps - 1
  // Compared only when shots is not negative, so the -1 in the convergence row is never read as a
  // count.
  int32_t stepsDone;
};

TEST(SolverStop, TheLoopEndsWhereItShould) {
  // In the rows with exact numbers the step counter ends one above the shots made: MaxSteps 6
  // gives 5 shots and 6 steps, and a loop that finds no shooter still reports step 1. Direct only
  // ends at 3 because the lamp has two patches.
  const StopCase cases[] = {
      {"MaxSteps 1 shoots nothing", true, 1, 3, 0.1f, 0, 1},
      {"a fresh calculation shoots MaxSteps - 1 times", true, 6, 3, 0.0f, 5, 6},
      {"no emitter: no shooter", false, 100, 3, 0.0f, 0, 1},
      {"direct only: each lamp patch once", true, 100, 1, 0.0f, 2, 3},
      {"indirect only: emitters never shoot", true, 100, 2, 0.0f, 0, 1},
      {"StopConvergence 0 never stops", true, 40, 3, 0.0f, 39, 40},
      {"convergence below the limit stops", true, 10000, 3, 0.5f, -1, -1},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    SolverScene scene;
    BuildLitRoom(scene, c.lit);
    ASSERT_TRUE(scene.Open());
    scene.system.m_MaxSteps = c.maxSteps;
    scene.system.m_Distribution = c.distribution;
    scene.system.m_StopConvergence = c.stopConvergence;
    // Reseeded for each case, so the draws of one row do not depend on how many the rows before it
    // used.
    Orv_SRand(ORV_RENDER_SEED);
    scene.solver.Run();
    // The convergence row can't name an exact shot count, so it is held between bounds: at least
    // one shot, fewer than the 9999 that MaxSteps would allow, and a final convergence under the
    // limit.
    if (c.shots >= 0) {
      EXPECT_EQ(scene.hemicube.m_Shots, c.shots);
      EXPECT_EQ(scene.system.m_StepsDone, c.stepsDone);
    } else {
      EXPECT_GT(scene.hemicube.m_Shots, 0);
      EXPECT_LT(scene.hemicube.m_Shots, c.maxSteps - 1);
      EXPECT_LT(scene.system.m_Convergence, c.stopConvergence);
    }
    if (!c.lit) {
      EXPECT_EQ(scene.system.m_Shooter, nullptr);
      EXPECT_FLOAT_EQ(scene.system.m_Convergence, 1.0f);
    }
  }
}

TEST(SolverStop, ConvergenceIsTheUnsentShareOfTheInitialEnergy) {
  SolverScene scene;
  BuildLitRoom(scene);
  ASSERT_TRUE(scene.Open());
  // Read before the first ChooseShooter, because choosing empties the shooter's m_Unshot and the
  // later ratio needs the energy present at the start.
  const float initial = scene.Env().m_TotalUnshot;
  scene.system.m_UsePriorityList = false;
  scene.solver.ChooseShooter();
  // The shooter's energy counts as unsent while it is being shot.
  EXPECT_FLOAT_EQ(scene.system.m_Convergence, 1.0f);
  EXPECT_TRUE(scene.system.m_Shooter->m_Unshot == ORV_Color3(0.0f, 0.0f, 0.0f));
  // One full shot, then another choice: the convergence is compared after ChooseShooter has run
  // again, with the unsent total it then leaves in the system. It drops below 1 because the
  // surfaces send on only part of what they receive.
  scene.solver.Step();
  scene.solver.ChooseShooter();
  EXPECT_NEAR(scene.system.m_Convergence, scene.system.m_TotalUnsent / initial, 1e-6f);
  EXPECT_LT(scene.system.m_Convergence, 1.0f);
}

// ---------------------------------------------------------- priority draws

TEST(SolverPriority, TablesStaySortedLargestFirstAndDropEmptyInstances) {
  ORV_Environment env(nullptr);
  ORV_Instance a(&env), b(&env), c(&env), d(&env), e(&env);
  // Inserted in the order a to e: a (3) goes in, b (5) goes before it, c (5) goes behind its equal
  // b, d (0) is left out and e (1) goes last, which gives b, c, a, e.
  a.m_UnsentSum = 3.0f, b.m_UnsentSum = 5.0f, c.m_UnsentSum = 5.0f, d.m_UnsentSum = 0.0f, e.m_UnsentSum = 1.0f;
  ORV_Table<ORV_Instance*> table;
  for (ORV_Instance* i : {&a, &b, &c, &d, &e}) Orv_InsertByEnergy(table, i);
  ASSERT_EQ(table.Count(), 4);
  EXPECT_EQ(table[0], &b);  // equal energies keep their order
  EXPECT_EQ(table[1], &c);
  EXPECT_EQ(table[2], &a);
  EXPECT_EQ(table[3], &e);
  // A draw of exactly 1 would scale to index 4, one past the end, so it is clamped to 3. An empty
  // table also answers 0, so a caller has to check the count before using the index.
  EXPECT_EQ(Orv_SkewedIndex(4, 1.0f), 3);  // the end becomes the last index
  EXPECT_EQ(Orv_SkewedIndex(4, 0.0f), 0);
  EXPECT_EQ(Orv_SkewedIndex(0, 0.5f), 0);
}

// Four walls of different emission; returns how often each was drawn.
std::map<std::string, int> Draws(SolverScene& scene, int n) {
  // PickInstance advances the shared random generator, so a caller that needs the same counts
  // again has to seed first. A null pick is counted under "none" instead of being dereferenced,
  // which lets a test assert that it never happened.
  std::map<std::string, int> count;
  for (int i = 0; i < n; ++i) {
    ORV_Instance* picked = scene.solver.PickInstance();
    count[picked ? picked->m_Name.GetText() : "none"]++;
  }
  return count;
}

void BuildFourEmitters(SolverScene& scene) {
  const int cells[6] = {1, 1, 1, 1, 1, 1};
  std::vector<ORV_Instance*> walls = BuildBox(scene.Env(), cells, 0.5f);
  // The first four walls emit and the last two have nothing to send, so the energy table holds
  // four entries. The draw goes by rank and not by size: doubling each of these values would leave
  // the shares the same.
  const float e[6] = {8.0f, 4.0f, 2.0f, 1.0f, 0.0f, 0.0f};
  for (int i = 0; i < 6; ++i) Emit(walls[i], ORV_Color3(e[i], e[i], e[i]));
}

TEST(SolverPriority, DrawsFavourTheLargestEnergiesAndRepeatEveryRender) {
  SolverScene scene;
  BuildFourEmitters(scene);
  auto sequence = [&] {
    scene.system.RenderBegin(0, 0);  // seeds the generator, with or without a host
    std::string names;
    for (int i = 0; i < 40; ++i) names += scene.solver.PickInstance()->m_Name.GetText();
    scene.system.RenderEnd(0);
    return names;
  };
  // The second run starts after the first has used up 40 draws, so the names can only agree if
  // RenderBegin puts the generator back to the same state.
  const std::string first = sequence();
  EXPECT_EQ(sequence(), first);

  const std::map<std::string, int> count = Draws(scene, 4000);
  // Index k of four is drawn when r^(1/0.3) falls in [k/4, (k+1)/4).
  EXPECT_NEAR(count.at("Ceiling") / 4000.0, 0.660, 0.03);
  // With r uniform, index k has the probability ((k+1)/4)^0.3 - (k/4)^0.3. For k = 0 that is
  // 0.25^0.3 = 0.660, for k = 1 it is 0.812 - 0.660 = 0.152, and the last two follow as 0.105 and
  // 0.083.
  EXPECT_NEAR(count.at("WallXMinus") / 4000.0, 0.152, 0.03);
  EXPECT_NEAR(count.at("WallXPlus") / 4000.0, 0.105, 0.03);
  EXPECT_NEAR(count.at("WallYMinus") / 4000.0, 0.083, 0.03);
  EXPECT_EQ(count.count("WallYPlus") + count.count("Floor") + count.count("none"), 0u);
}

TEST(SolverPriority, ThePriorityListTakesSeventyPercentOfTheDraws) {
  SolverScene scene;
  BuildFourEmitters(scene);
  // This is the weakest of the four emitters, with about 8% of the ordinary draws, so a share near
  // 70% can only come from the list. The unknown name beside it must neither use up draws nor
  // yield a null pick.
  scene.system.m_PriorityList.Append(ORV_String("WallYMinus"));
  scene.system.m_PriorityList.Append(ORV_String("NoSuchObject"));
  Orv_SRand(ORV_RENDER_SEED);
  std::map<std::string, int> count = Draws(scene, 4000);
  EXPECT_NEAR(count["WallYMinus"] / 4000.0, 0.7, 0.03);
  // The remaining 30% of the draws follow the usual ranking, so the ceiling's share shrinks to 0.3
  // * 0.66 = 0.198, about 792 of 4000.
  EXPECT_NEAR(count["Ceiling"] / 4000.0, 0.3 * 0.66, 0.03);

  scene.system.m_UseOnlyPriority = true;
  count = Draws(scene, 200);
  EXPECT_EQ(count["WallYMinus"], 200);

  // With nothing of the list in the scene, the rest is drawn as usual.
  scene.system.m_PriorityList.Clear();
  // m_UseOnlyPriority is still set here, so this also checks that the switch gives way when the
  // list has nothing to offer, instead of leaving the solver without a shooter.
  count = Draws(scene, 4000);
  EXPECT_NEAR(count["Ceiling"] / 4000.0, 0.66, 0.03);
}

TEST(SolverPriority, OnlyTheDrawnInstanceMayShoot) {
  SolverScene scene;
  BuildFourEmitters(scene);
  ASSERT_TRUE(scene.Open());
  scene.system.m_PriorityList.Append(ORV_String("WallYMinus"));
  scene.system.m_UseOnlyPriority = true;
  scene.solver.ChooseShooter();
  ASSERT_NE(scene.system.m_Shooter, nullptr);
  // Three other walls hold more energy, so choosing the globally strongest patch would fail here.
  EXPECT_STREQ(scene.system.m_Shooter->GetInstance()->m_Name.GetText(), "WallYMinus");
}

// ------------------------------------------------ pause and stop, repeats

// A host whose message dispatch runs a hook.
class HookedHost : public ORV_TestHost {
 public:
  // The hook runs before the base class dispatches, so a button it presses already counts when
  // this call returns. The tests use it to act while the solver is waiting and no shot is being
  // made.
  bool DispatchMessages() override {
    if (m_Hook) m_Hook();
    return ORV_TestHost::DispatchMessages();
  }
  std::function<void()> m_Hook;
};

// A solver scene with a scripted progress dialog and a host that can be hooked. The factory is
// declared before the scope that points to it, so it is built first and destroyed last; swapping
// the two would leave the scope with a dead pointer.
struct DialogScene : SolverScene {
  DialogScene() : factoryScope(&factory) {
    host = new HookedHost;
    system.SetHostInterface(host);
  }
  ORV_RadProgressDlg& Dialog() { return *system.GetProgressDlg(); }
  // The tests call this only once StartProgress has opened the dialog, since the record belongs to
  // the view the factory made last.
  ORV_ViewRecord& View() { return factory.Last(); }

  ORV_ScriptedViewFactory factory;
  ORV_ScopedProgressViewFactory factoryScope;
  HookedHost* host;  // owned by the system
};

// Flattens the light into one list in a fixed order: the exitance of the vertices of all
// instances, then the unshot energy of the patches. Including the unshot part makes two runs
// differ even when only their pending light does.
std::vector<float> VertexLight(ORV_Environment& env) {
  std::vector<float> light;
  for (ORV_Instance* instance : env.m_Instances)
    for (ORV_Surface* s : instance->m_Surfaces)
      for (ORV_Vertex* v : s->m_Vertices)
        light.insert(light.end(), {v->m_Exitance.r, v->m_Exitance.g, v->m_Exitance.b});
  for (ORV_Instance* instance : env.m_Instances)
    for (ORV_Patch* p : instance->m_Patches) light.insert(light.end(), {p->m_Unshot.r, p->m_Unshot.g, p->m_Unshot.b});
  return light;
}

// Compares bytes, not values, so 0.0 and -0.0 count as different. The sizes are checked first,
// which keeps memcmp from reading past the shorter list.
bool BitEqual(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Runs the lit room for 12 steps with the dialog open; hooks may press its
// buttons.
std::vector<float> RunRoom(DialogScene& scene) {
  BuildLitRoom(scene);
  EXPECT_TRUE(scene.Open());
  scene.system.m_MaxSteps = 12;
  scene.Dialog().StartProgress(&scene.system);
  EXPECT_TRUE(scene.Dialog().IsOpen());
  // Seeded right before Run, so nothing done while building, opening or showing the dialog can
  // shift the sequence of draws.
  Orv_SRand(ORV_RENDER_SEED);
  scene.solver.Run();
  scene.Dialog().EndProgress();
  return VertexLight(scene.Env());
}

TEST(SolverDialog, StopEndsTheLoopAfterTheCurrentShotAndKeepsTheLight) {
  DialogScene scene;
  // m_Shots already includes the shot about to be made, so the button is pressed during the third
  // shot, which still completes, and the total stays at 3.
  scene.hemicube.m_BeforeShot = [&](ORV_Patch*) {
    if (scene.hemicube.m_Shots == 3) scene.View().m_Listener->OnViewCommand(ORV_IDC_CANCEL);
  };
  const std::vector<float> light = RunRoom(scene);
  EXPECT_EQ(scene.hemicube.m_Shots, 3);
  EXPECT_LT(scene.system.m_StepsDone, 12);
  // Stopping keeps what was shot so far, unlike a cancel during the initial meshing, which empties
  // the environment.
  float sum = 0.0f;
  for (float x : light) sum += x;
  EXPECT_GT(sum, 0.0f);
  EXPECT_EQ(scene.View().m_Enabled[ORV_IDC_RAD_PAUSE], false);  // pausing is off again
}

TEST(SolverDialog, PauseHoldsTheCalculationUntilReleasedAndChangesNothing) {
  DialogScene plain;
  const std::vector<float> unpaused = RunRoom(plain);

  DialogScene scene;
  int pausedDispatches = 0, shotsWhilePaused = 0;
  scene.hemicube.m_BeforeShot = [&](ORV_Patch*) {
    // Tested before the click below, so the shot that presses Pause does not count itself as one
    // made while paused.
    if (scene.Dialog().IsPaused()) ++shotsWhilePaused;
    if (scene.hemicube.m_Shots == 2) scene.View().Click(ORV_IDC_RAD_PAUSE, true);
  };
  scene.host->m_Hook = [&] {
    if (!scene.Dialog().IsPaused()) return;
    // The release comes from the host's message dispatch, which must therefore keep running during
    // the pause; otherwise the wait would never end. The equality makes the button go up once
    // only.
    if (++pausedDispatches == 40) scene.View().Click(ORV_IDC_RAD_PAUSE, false);
  };
  const std::vector<float> paused = RunRoom(scene);
  EXPECT_GE(pausedDispatches, 40);
  EXPECT_EQ(shotsWhilePaused, 0);
  EXPECT_EQ(scene.hemicube.m_Shots, plain.hemicube.m_Shots);
  // Holds only if waiting draws no random numbers and leaves the order of the shots alone.
  EXPECT_TRUE(BitEqual(paused, unpaused));
}

TEST(SolverDialog, StopWhilePausedEndsTheCalculation) {
  DialogScene scene;
  int pausedDispatches = 0;
  scene.hemicube.m_BeforeShot = [&](ORV_Patch*) {
    if (scene.hemicube.m_Shots == 1) scene.View().Click(ORV_IDC_RAD_PAUSE, true);
  };
  scene.host->m_Hook = [&] {
    // Nothing releases the pause in this test, so Stop has to break the wait by itself. The
    // counter rises only while paused, because the left side of the condition is evaluated first.
    if (scene.Dialog().IsPaused() && ++pausedDispatches == 10) scene.View().m_Listener->OnViewCommand(ORV_IDC_CANCEL);
  };
  RunRoom(scene);
  EXPECT_EQ(scene.hemicube.m_Shots, 1);
}

TEST(SolverRepeat, TwoSolvesOfTheSameSceneAreBitForBitEqual) {
  DialogScene a, b;
  a.system.m_DoSpecular = false;
  const std::vector<float> first = RunRoom(a);
  const std::vector<float> second = RunRoom(b);
  // MaxSteps 12 allows 11 shots, so the run went to its step limit and did not end early on
  // convergence.
  EXPECT_EQ(a.hemicube.m_Shots, 11);
  EXPECT_TRUE(BitEqual(first, second));
}

// ------------------------------------------------------ adaptive meshing

// A lamp low over the centre vertex of a wide floor: a steep gradient.
struct SteepScene : SolverScene {
  SteepScene() {
    floor = AddPlate(Env(), "Floor", 4.0f, 0.0f, 2, true, 0.5f);
    lamp = AddPlate(Env(), "Lamp", 0.1f, 0.3f, 1, false, 0.0f);
    Emit(lamp, ORV_Color3(1e4f, 1e4f, 1e4f));
    // The criterion is set on the floor and on the environment but not on the lamp, so the floor
    // is the object meant to be refined.
    floor->m_Flags |= ORV_CRITERIA_MAXGRADIENT;
    Env().m_Flags |= ORV_CRITERIA_MAXGRADIENT;
    system.m_DoMeshing = true;
    system.m_DoAdaptiveMeshing = true;
    system.m_AdaptiveTolerance = 0.1f;
    system.m_MinSurfaceArea = 0.05f;
    system.m_UsePriorityList = false;
  }
  ORV_Instance* floor;
  ORV_Instance* lamp;
};

TEST(SolverAdaptive, ASteepShotIsRepeatedOnTheRefinedMeshWithoutCountingTwice) {
  SteepScene scene;
  ASSERT_TRUE(scene.Open());
  scene.solver.ChooseShooter();
  ORV_Patch* shooter = scene.system.m_Shooter;
  ASSERT_NE(shooter, nullptr);
  // ChooseShooter has already moved the patch's energy out of m_Unshot, so the power sent has to
  // be worked out from m_SourceEnergy.
  const ORV_Color3 e = scene.system.m_SourceEnergy;
  const double power = (e.r + e.g + e.b) * shooter->m_Area;
  ASSERT_FALSE(scene.solver.Step());
  EXPECT_GT(scene.hemicube.m_Shots, 1);  // shot, refined, shot again
  EXPECT_GT(scene.floor->m_NumElements, 8);
  // Once it has shot, the patch no longer counts as a direct source; light it sends later is
  // treated as reflected, which the next test depends on.
  EXPECT_EQ(shooter->m_State & ORV_PATCH_DIRECTSOURCE, 0);
  // Only the last shot's light stays: the floor reflects rho of what the
  // lamp sent its way, once.
  const float rho = EffectiveReflectance(scene.floor);
  double reflected = 0.0;
  for (ORV_Patch* p : scene.floor->m_Patches) reflected += Orv_UnsentPower(p);
  // The two bounds work together. If the floor takes a fraction f of the power, one shot leaves f
  // * rho * power; with f above one half, a first shot left in place would add up to more than rho
  // * power and break this line.
  EXPECT_LT(reflected, rho * power);
  EXPECT_GT(reflected, 0.5 * rho * power);  // the floor takes most of the lamp's light
  // Every leaf element that stays steep is small.
  for (ORV_Patch* p : scene.floor->m_Patches)
    for (ORV_Element* el : p->m_Elements)
      if (el->GetGradient() > 0.1f) {
        EXPECT_LE(el->m_Area, 0.05f);
      }
}

TEST(SolverAdaptive, ReflectedShotsAreNotRefinedWhenRefinementIsForDirectLightOnly) {
  SteepScene scene;
  ASSERT_TRUE(scene.Open());
  // Makes the lamp look like a surface that only reflects. The first half relies on
  // m_AdaptiveDirectOnly being on by default. The inverted flag is an int, so the cast brings the
  // mask back to eight bits.
  for (ORV_Patch* p : scene.lamp->m_Patches) p->m_State &= static_cast<uint8_t>(~ORV_PATCH_DIRECTSOURCE);
  scene.solver.ChooseShooter();
  ASSERT_FALSE(scene.solver.Step());
  EXPECT_EQ(scene.hemicube.m_Shots, 1);
  EXPECT_EQ(scene.floor->m_NumElements, 8);
  scene.system.m_AdaptiveDirectOnly = false;
  // The first shot used up energy, so the lamp is refilled by hand. Its direct flag stays cleared,
  // which leaves the switch above as the only reason for the refinement that follows.
  for (ORV_Patch* p : scene.lamp->m_Patches) p->m_Unshot = ORV_Color3(1e4f, 1e4f, 1e4f);
  scene.solver.ChooseShooter();
  ASSERT_FALSE(scene.solver.Step());
  EXPECT_GT(scene.floor->m_NumElements, 8);
}

// ----------------------------------------------------- initial meshing

TEST(SolverMeshing, MinimumSubdivisionsSplitEveryElementNTimes) {
  SolverScene scene;
  ORV_Instance* pair = orv_test::AddInstance(scene.Env(), orv_test::PairMesh());
  pair->m_Flags = ORV_CRITERIA_MINSUBDIVISIONS;
  scene.Env().m_Flags = ORV_CRITERIA_MINSUBDIVISIONS;
  scene.system.m_DoMeshing = true;
  scene.system.m_UseMinSubs = true;
  // Each level cuts a triangle into four, so two levels take a patch from 1 to 4 to 16 elements,
  // and the pair to 32.
  scene.system.m_MinSubdivisions = 2;
  ASSERT_TRUE(scene.solver.InitialMeshing());
  EXPECT_EQ(pair->m_Patches[0]->m_Elements.Count(), 16);
  EXPECT_EQ(pair->m_Patches[1]->m_Elements.Count(), 16);
  EXPECT_EQ(scene.Env().NumElements(), 32);
}

TEST(SolverMeshing, MaximumAreaSplitsOnlyElementsLargerByMoreThanTheTolerance) {
  // Each patch starts at area 8 and a split leaves four quarters. A limit of 8 - 5e-6 is exceeded
  // by less than the 1e-5 tolerance, so nothing splits. 7.99 splits once, to area 2; 2.0 stops
  // there, as 2 is not larger; 1.9 splits again, to 16 elements of 0.5.
  struct Case {
    float maxArea;
    int elementsPerPatch;
  } cases[] = {{8.0f - 5e-6f, 1}, {7.99f, 4}, {2.0f, 4}, {1.9f, 16}};
  for (const Case& c : cases) {
    SolverScene scene;
    ORV_Instance* pair = orv_test::AddInstance(scene.Env(), orv_test::PairMesh());  // two patches of area 8
    pair->m_Flags = ORV_CRITERIA_MAXAREA;
    scene.Env().m_Flags = ORV_CRITERIA_MAXAREA;
    scene.system.m_DoMeshing = true;
    scene.system.m_UseMaxArea = true;
    scene.system.m_MaxSurfaceArea = c.maxArea;
    ASSERT_TRUE(scene.solver.InitialMeshing());
    EXPECT_EQ(pair->m_Patches[0]->m_Elements.Count(), c.elementsPerPatch) << c.maxArea;
    for (ORV_Patch* p : pair->m_Patches)
      for (ORV_Element* e : p->m_Elements) EXPECT_LE(e->m_Area - c.maxArea, 1e-5f);
  }
}

TEST(SolverMeshing, ACancelDuringMeshingResetsTheSystem) {
  DialogScene scene;
  ORV_Instance* pair = orv_test::AddInstance(scene.Env(), orv_test::PairMesh());
  pair->m_Flags = ORV_CRITERIA_MINSUBDIVISIONS;
  scene.Env().m_Flags = ORV_CRITERIA_MINSUBDIVISIONS;
  scene.system.m_DoMeshing = true;
  scene.system.m_UseMinSubs = true;
  scene.Dialog().StartProgress(&scene.system);
  // Cancelled before any element is split, so the meshing itself has to notice. The reset empties
  // the instance table, so pair must not be used after the call.
  scene.Dialog().SetCancel(true);
  EXPECT_FALSE(scene.solver.InitialMeshing());
  EXPECT_EQ(scene.Env().m_Instances.Count(), 0);
  scene.Dialog().EndProgress();
}

// ------------------------------------------------------------- failures

class FailingDistribution : public ORV_TestDistribution {
 public:
  bool Init(ORV_System*) override { return false; }
};

// Hands out a worker that can be created but not initialised, which separates the second failure
// message from the first.
class FailingModule : public ORV_TestModule {
 public:
  FailingModule() : ORV_TestModule(ORV_TYPE_DISTRIBUTION, 0x22222222, "Failing") {}
  ORV_Object* CreateWorker() override { return new FailingDistribution; }
};

TEST(SolverFailures, MissingOrFailingDistributorsAreReported) {
  // Declared before the scope that installs it, so it outlives the scope. It collects the message
  // boxes of both blocks in the order they appear.
  ORV_ScriptedResponder responder;
  ORV_ScopedResponder scope(&responder);
  {
    SolverScene scene;
    scene.system.m_DistributionModule = nullptr;
    EXPECT_FALSE(scene.solver.CreateDistributor());
    EXPECT_EQ(scene.solver.GetDistributor(), nullptr);
  }
  {
    SolverScene scene;
    FailingModule failing;
    scene.system.m_DistributionModule = &failing;
    EXPECT_TRUE(scene.solver.CreateDistributor());
    EXPECT_FALSE(scene.solver.InitDistributor());
    // The worker exists although its Init failed, so closing still has to release it; the count of
    // live distributions shows that it did.
    scene.solver.CloseEnvironment();
    EXPECT_EQ(ORV_TestDistribution::s_Alive, 0);
  }
  // One message for each block: neither the failed creation nor the close after a failed Init adds
  // another.
  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(responder.Messages()[0].text, "Couldn't create Distribution Method component.");
  EXPECT_EQ(responder.Messages()[0].caption, "Orvane Global Illumination Tools");
  EXPECT_EQ(responder.Messages()[1].text,
            "ERROR: Distribution Method Failed To Initialize.\nPossible Problem: Insufficient Memory.");
  EXPECT_EQ(responder.Messages()[1].caption, "ORVANE ERROR");
}

TEST(SolverFailures, CloseReleasesTheDistributorWithItsStatusTexts) {
  DialogScene scene;
  BuildLitRoom(scene);
  ASSERT_TRUE(scene.Open());
  scene.Dialog().StartProgress(&scene.system);
  EXPECT_TRUE(scene.solver.IsOpen());
  scene.solver.CloseEnvironment();
  EXPECT_FALSE(scene.solver.IsOpen());
  EXPECT_EQ(scene.solver.GetDistributor(), nullptr);
  // The text is read from the dialog's view, which is why the dialog is opened before closing. It
  // remains readable after the distributor is gone.
  EXPECT_EQ(scene.View().Text(ORV_IDC_RAD_STATUS), "Finished Closing Environment.");
  scene.Dialog().EndProgress();
}

// -------------------------------------------------- queries and the log

TEST(SolverQueries, RadianceComesFromTheNamedPatchOnlyWhenTheFrameIsReady) {
  DialogScene scene;
  ORV_Instance* pair = orv_test::AddInstance(scene.Env(), orv_test::PairMesh());
  // The light is written straight into the vertices, so the query can be tested without a solve.
  for (ORV_Vertex* v : pair->m_Surfaces[0]->m_Vertices) {
    v->m_Exitance = ORV_Color3(0.5f, 0.25f, 0.125f);
    v->m_Color = ORV_Color3(1.0f, 1.0f, 1.0f);
  }
  scene.system.m_UseGamma = false;
  ORV_SolverContext query;
  query.m_ObjectName = "Pair";
  query.m_Face = 1;
  query.m_Barycentric = ORV_Vector3(0.2f, 0.3f, 0.5f);
  EXPECT_TRUE(scene.solver.GetRadiance(query) == ORV_Color3(0.0f, 0.0f, 0.0f));  // not ready
  scene.solver.FrameBegin(0);  // the test host says the environment still matches
  ASSERT_TRUE(scene.solver.IsFrameReady());
  const ORV_Color3 expected = pair->m_Patches[1]->GetSmoothRadiance(query.m_Barycentric);
  // Without this check, two black results would compare equal below and prove nothing.
  EXPECT_GT(expected.r, 0.0f);
  EXPECT_TRUE(scene.solver.GetRadiance(query) == expected);
  // The pair has faces 0 and 1, so these are the nearest indices outside the range on either side.
  for (int face : {-1, 2}) {
    query.m_Face = face;
    EXPECT_TRUE(scene.solver.GetRadiance(query) == ORV_Color3(0.0f, 0.0f, 0.0f)) << face;
  }
  // Back to a valid face, so only the unknown object name can make the answer black.
  query.m_Face = 0;
  query.m_ObjectName = "Other";
  EXPECT_TRUE(scene.solver.GetRadiance(query) == ORV_Color3(0.0f, 0.0f, 0.0f));
  scene.solver.RenderEnd(0);
  EXPECT_FALSE(scene.solver.IsFrameReady());
}

TEST(SolverQueries, IsSolvedFollowsTheSwitchTheEnvironmentAndContinuation) {
  SolverScene scene;
  ORV_System& s = scene.system;
  s.m_EnableRadiosity = false;
  scene.Env().m_ValidState = ORV_ENV_REBUILD;
  // With radiosity switched off there is nothing to calculate, so even an environment that needs
  // rebuilding counts as solved.
  EXPECT_TRUE(scene.solver.IsSolved(0));
  s.m_EnableRadiosity = true;
  s.m_ContinueCalculations = true;
  EXPECT_FALSE(scene.solver.IsSolved(0));
  // IsSolved changes state: it clears the request to continue. The next check relies on that,
  // since a valid environment counts as solved only while no continuation is asked for.
  EXPECT_FALSE(s.m_ContinueCalculations);  // a rebuild cannot continue
  scene.Env().m_ValidState = ORV_ENV_VALID;
  EXPECT_TRUE(scene.solver.IsSolved(0));
  s.m_ContinueCalculations = true;
  EXPECT_FALSE(scene.solver.IsSolved(0));
}

TEST(SolverQueries, TheLogBlockReportsProgressCountsAndAreas) {
  SolverScene scene;
  orv_test::AddInstance(scene.Env(), orv_test::PairMesh());
  ORV_Instance* empty = new ORV_Instance(&scene.Env());
  empty->m_Name = "Empty";
  scene.Env().m_Instances.Append(empty);
  // Appending to the table does not update this counter, so it is raised by hand to make the log
  // report two objects. The empty instance shows the starting values of the area search: a minimum
  // of 1e+10 and a maximum of 0.
  ++scene.Env().m_NumInstances;
  scene.system.m_StepsDone = 7;
  scene.system.m_Convergence = 0.25f;
  scene.system.m_CalculationTime = 61000;
  const std::string log = scene.solver.GetLogText().GetText();
  const std::string head =
      "        Progressive Radiosity Solver\r\n"
      "=======================================================\r\n"
      "Steps:\t\t\t7 (Out Of 1000)\r\n"
      "Convergence:\t\t0.25 (Stop At: 0.1)\r\n"
      "Percent Complete:\t\t75%\r\n";
  // Compared as an exact prefix, tabs and line ends included. The 75% is 100 * (1 - 0.25), from
  // the convergence set above; 1000 and 0.1 are the system's defaults.
  EXPECT_EQ(log.substr(0, head.size()), head);
  // These lines are only searched for, so their order is not tested. The pair is a square cut by a
  // diagonal: 4 vertices, 4 + 1 edges, and two triangles of area 8 that make 16.
  for (const char* line :
       {"Objects:\t\t\t2\r\n", "Patches:\t\t\t2\r\n", "\tOBJECT:\t\t\tPair\r\n", "\tElements:\t\t\t2\r\n",
        "\tVertices:\t\t\t4\r\n", "\tEdges:\t\t\t5\r\n\r\n", "\tSurface Area:\t\t16\r\n",
        "\tMin Element Area:\t\t8\r\n", "\tOBJECT:\t\t\tEmpty\r\n", "\tMin Element Area:\t\t1e+10\r\n",
        "\tMax Element Area:\t\t0\r\n", "ENVIRONMENT TOTALS\r\n**********************************\r\n",
        "Total Surface Area:\t\t16\r\n", "Min Element Surface Area:\t8\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_NE(log.find("Total Calculations Time:\t"), std::string::npos);
}

}  // namespace
