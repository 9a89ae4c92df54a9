// Module registration through the system: automatic first selections, the
// selection by index (with the built-in fallback) and by class identifier, and
// the ray tracer that follows the selected ray accelerator. Also the built-in
// module slots that register the library's own modules in their fixed order.

#include <gtest/gtest.h>

#include "modules/ORV_BuiltinModules.h"
#include "system/ORV_System.h"
#include "tests/support/ORV_TestModules.h"

namespace {

// Test modules go into a fresh ORV_System for each test, and the checks read back which
// distribution module, ray accelerator and ray tracer it then holds. Registration adds a module to
// the manager's list for its kind and may fill an empty selection; the setters later change that
// selection. Choosing a ray accelerator also asks that module for a worker, which the system keeps
// as its tracer and destroys on replacement. The last tests fill a slot list that feeds modules to
// a system, where an empty slot holds back those after it.
class ModuleSelection : public ::testing::Test {
 protected:
  ORV_System m_System;
  ORV_TestModule m_HemiA{ORV_TYPE_DISTRIBUTION, 0x43060B41, "Hemicube"};
  ORV_TestModule m_HemiB{ORV_TYPE_DISTRIBUTION, 0x0000BEEF, "Other Distribution"};
  ORV_TestRayAccelModule m_GridA{0x6A171D72, "Uniform Space Subdivision"};
  ORV_TestRayAccelModule m_GridB{0x0000CAFE, "Other Accelerator"};
};

// The first module of a kind fills the empty selection, and a second one registers without taking
// over. The counters tell when a worker is made: m_GridA is asked once on selection, while m_GridB
// stays at 0 because registering alone creates nothing.
TEST_F(ModuleSelection, FirstDistributionAndRayAcceleratorAreSelectedAutomatically) {
  EXPECT_TRUE(m_System.RegisterModule(&m_HemiA));
  EXPECT_EQ(m_System.m_DistributionModule, &m_HemiA);
  EXPECT_TRUE(m_System.RegisterModule(&m_HemiB));
  EXPECT_EQ(m_System.m_DistributionModule, &m_HemiA);

  EXPECT_TRUE(m_System.RegisterModule(&m_GridA));
  EXPECT_EQ(m_System.m_RayAccelModule, &m_GridA);
  EXPECT_EQ(m_GridA.m_Created, 1);
  ASSERT_NE(m_System.m_RayTracer, nullptr);
  EXPECT_TRUE(m_System.RegisterModule(&m_GridB));
  EXPECT_EQ(m_System.m_RayAccelModule, &m_GridA);
  EXPECT_EQ(m_GridB.m_Created, 0);
}

// A second registration of the same pointer returns false and leaves the list at one entry.
TEST_F(ModuleSelection, DuplicatesAndUnstoredKindsChangeNothing) {
  m_System.RegisterModule(&m_HemiA);
  EXPECT_FALSE(m_System.RegisterModule(&m_HemiA));
  EXPECT_EQ(m_System.GetModuleManager()->m_DistributionMethods.Count(), 1);

  ORV_TestModule unused(3, 0x3333, "Kind Three");
  ORV_TestModule generic(ORV_TYPE_MODULE, 0x4444, "Generic");
  // True here does not mean stored: both kinds are accepted, yet the generic module has index -1
  // afterwards and neither selection moves.
  EXPECT_TRUE(m_System.RegisterModule(&unused));
  EXPECT_TRUE(m_System.RegisterModule(&generic));
  EXPECT_EQ(m_System.m_DistributionModule, &m_HemiA);
  EXPECT_EQ(m_System.m_RayAccelModule, nullptr);
  EXPECT_EQ(m_System.GetModuleManager()->GetModuleIndex(&generic), -1);
}

// An empty list does not mean that nothing is selected. The module pointers and the tracer outlast
// the removal, and the equal address means the tracer was not rebuilt.
TEST_F(ModuleSelection, RemoveAllModulesKeepsTheSelections) {
  m_System.RegisterModule(&m_HemiA);
  m_System.RegisterModule(&m_GridA);
  ORV_RayAccel* tracer = m_System.m_RayTracer;
  m_System.RemoveAllModules();
  EXPECT_EQ(m_System.GetModuleManager()->m_DistributionMethods.Count(), 0);
  EXPECT_EQ(m_System.GetModuleManager()->m_RayAccelerators.Count(), 0);
  EXPECT_EQ(m_System.m_DistributionModule, &m_HemiA);
  EXPECT_EQ(m_System.m_RayAccelModule, &m_GridA);
  EXPECT_EQ(m_System.m_RayTracer, tracer);
}

TEST_F(ModuleSelection, SelectionByIndexFallsBackToTheBuiltInModules) {
  m_System.RegisterModule(&m_HemiA);
  m_System.RegisterModule(&m_HemiB);
  m_System.RegisterModule(&m_GridA);
  m_System.RegisterModule(&m_GridB);

  m_System.SetDistributionModule(1);
  EXPECT_EQ(m_System.m_DistributionModule, &m_HemiB);
  // With two modules of each kind the valid indexes are 0 and 1, so 2 is just past the end and -1
  // just below the start. Both must reach the built-in module, not the nearest registered one.
  for (int index : {2, -1}) {
    SCOPED_TRACE(index);
    m_System.SetDistributionModule(index);
    EXPECT_EQ(m_System.m_DistributionModule, ORV_BuiltinModuleList::Shared().Get(ORV_BUILTIN_DISTRIBUTION));
    // Going back to a registered module makes the fallback of the next pass a real change instead
    // of a leftover from this one.
    m_System.SetDistributionModule(1);
    m_System.SetRayAccelModule(index);
    EXPECT_EQ(m_System.m_RayAccelModule, ORV_BuiltinModuleList::Shared().Get(ORV_BUILTIN_RAYACCEL));
    m_System.SetRayAccelModule(0);
  }
}

TEST_F(ModuleSelection, RayTracerIsReplacedOnlyWhenTheSelectionChanges) {
  // The counter is static and shared by all tests, so only the difference from this starting value
  // counts.
  const int alive = ORV_TestRayAccel::s_Alive;
  m_System.RegisterModule(&m_GridA);
  m_System.RegisterModule(&m_GridB);
  ORV_RayAccel* first = m_System.m_RayTracer;

  m_System.SetRayAccelModule(0);  // already selected: the tracer stays
  EXPECT_EQ(m_System.m_RayTracer, first);
  EXPECT_EQ(m_GridA.m_Created, 1);

  m_System.SetRayAccelModule(1);
  EXPECT_EQ(m_System.m_RayAccelModule, &m_GridB);
  EXPECT_EQ(m_GridB.m_Created, 1);
  // The new tracer may be placed at the freed address of the old one, so comparing it with first
  // would prove nothing. The creation and live counts carry the check instead.
  EXPECT_NE(m_System.m_RayTracer, nullptr);
  EXPECT_EQ(ORV_TestRayAccel::s_Alive, alive + 1);  // the first tracer was destroyed

  m_System.SetRayAccelModule(0x6A171D72u, ORV_TYPE_RAYACCEL);
  EXPECT_EQ(m_System.m_RayAccelModule, &m_GridA);
  EXPECT_EQ(m_GridA.m_Created, 2);
  // Selecting the same module by identifier is also a no-op: m_Created stays at 2, one for the
  // registration and one for the switch back.
  m_System.SetRayAccelModule(0x6A171D72u, ORV_TYPE_RAYACCEL);
  EXPECT_EQ(m_GridA.m_Created, 2);
  EXPECT_EQ(ORV_TestRayAccel::s_Alive, alive + 1);
}

TEST_F(ModuleSelection, SelectionByClassIdentifierFallsBackToTheFirstRegistered) {
  m_System.RegisterModule(&m_HemiA);
  m_System.RegisterModule(&m_HemiB);
  m_System.RegisterModule(&m_GridA);
  m_System.RegisterModule(&m_GridB);

  struct Case {
    uint32_t classID;
    uint32_t type;
    ORV_Module* distribution;
  };
  // The system is not reset between rows, so their order matters. m_HemiB is selected before each
  // row that expects m_HemiA; otherwise a setter that did nothing would pass the fallback rows.
  const Case cases[] = {
      {0x0000BEEF, ORV_TYPE_DISTRIBUTION, &m_HemiB},
      {0x43060B41, ORV_TYPE_DISTRIBUTION, &m_HemiA},
      {0x0000BEEF, ORV_TYPE_DISTRIBUTION, &m_HemiB},
      {0x12345678, ORV_TYPE_DISTRIBUTION, &m_HemiA},  // unknown identifier
      {0x0000BEEF, ORV_TYPE_DISTRIBUTION, &m_HemiB},
      {0x0000BEEF, ORV_TYPE_RAYACCEL, &m_HemiA},  // right identifier, wrong kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.classID << " kind " << c.type);
    m_System.SetDistributionModule(c.classID, c.type);
    EXPECT_EQ(m_System.m_DistributionModule, c.distribution);
  }

  m_System.SetRayAccelModule(0x0000CAFEu, ORV_TYPE_RAYACCEL);
  EXPECT_EQ(m_System.m_RayAccelModule, &m_GridB);
  // An unknown identifier leads to the first registered module, unlike an index out of range,
  // which leads to the built-in one.
  m_System.SetRayAccelModule(0x99999999u, ORV_TYPE_RAYACCEL);
  EXPECT_EQ(m_System.m_RayAccelModule, &m_GridA);
}

TEST_F(ModuleSelection, SelectionByClassIdentifierWithNothingRegisteredKeepsTheSelection) {
  // The field is set directly so that the manager's list stays empty. The fallback then finds no
  // first module, and the old pointer must survive instead of becoming null.
  m_System.m_DistributionModule = &m_HemiB;
  m_System.SetDistributionModule(0x43060B41u, ORV_TYPE_DISTRIBUTION);
  EXPECT_EQ(m_System.m_DistributionModule, &m_HemiB);
}

// The module stays selected although its worker has the wrong type. The tracer stays null, and the
// live count back at its start means the system destroyed the worker it had taken.
TEST_F(ModuleSelection, AWorkerThatIsNoRayAcceleratorIsNotKept) {
  class WrongWorkerModule : public ORV_TestModule {
   public:
    WrongWorkerModule() : ORV_TestModule(ORV_TYPE_RAYACCEL, 0x5555, "Wrong") {}
    ORV_Object* CreateWorker() override { return new ORV_TestDistribution; }
  } wrong;
  const int alive = ORV_TestDistribution::s_Alive;
  m_System.RegisterModule(&wrong);
  EXPECT_EQ(m_System.m_RayAccelModule, &wrong);
  EXPECT_EQ(m_System.m_RayTracer, nullptr);
  EXPECT_EQ(ORV_TestDistribution::s_Alive, alive);
}

TEST_F(ModuleSelection, TheSystemDestroysItsRayTracer) {
  const int alive = ORV_TestRayAccel::s_Alive;
  {
    // The inner block ends the system's life before the last check, while the module that made the
    // tracer is still alive.
    ORV_System system;
    system.RegisterModule(&m_GridA);
    EXPECT_EQ(ORV_TestRayAccel::s_Alive, alive + 1);
  }
  EXPECT_EQ(ORV_TestRayAccel::s_Alive, alive);
}

// The slot list registers strictly in slot order, whatever order the slots
// are filled in and whether the system comes first or last.
TEST(BuiltinModules, RegisterInSlotOrderOnceEverySlotBeforeIsFilled) {
  ORV_TestSolver solver("Progressive Radiosity");
  ORV_TestModule hemicube(ORV_TYPE_DISTRIBUTION, ORV_HEMICUBE_CLASSID, "Hemicube");
  ORV_TestRayAccelModule grid(ORV_UNIFORMGRID_CLASSID, "Uniform Space Subdivision");
  ORV_TestModule importer(ORV_TYPE_IMPORTER, ORV_IMPORTER_CLASSID, "ORV Environment");
  ORV_TestModule exporter(ORV_TYPE_EXPORTER, ORV_EXPORTER_CLASSID, "ORV Environment");

  for (bool systemFirst : {true, false}) {
    SCOPED_TRACE(systemFirst ? "system first" : "system last");
    ORV_System system;
    ORV_BuiltinModuleList list;
    ORV_ModuleManager* manager = system.GetModuleManager();
    if (systemFirst) list.Attach(&system);

    list.Set(ORV_BUILTIN_RAYACCEL, &grid);
    list.Set(ORV_BUILTIN_EXPORTER, &exporter);
    // Nothing registers yet, because the solver and distribution slots before the ray accelerator
    // are empty. Filling the solver registers 1; the distribution then releases the waiting grid
    // too, giving 3. The exporter waits for the importer, which brings the count to 5.
    EXPECT_EQ(manager->m_RayAccelerators.Count(), 0);
    list.Set(ORV_BUILTIN_SOLVER, &solver);
    EXPECT_EQ(list.RegisteredCount(), systemFirst ? 1 : 0);
    list.Set(ORV_BUILTIN_DISTRIBUTION, &hemicube);
    EXPECT_EQ(list.RegisteredCount(), systemFirst ? 3 : 0);
    list.Set(ORV_BUILTIN_IMPORTER, &importer);
    list.Set(ORV_BUILTIN_IMPORTER, &exporter);  // a slot is filled once
    // Attaching last registers the five waiting modules in one go, with the same result as
    // attaching first.
    if (!systemFirst) list.Attach(&system);

    EXPECT_EQ(list.RegisteredCount(), 5);
    ASSERT_EQ(manager->m_Solvers.Count(), 1);
    EXPECT_EQ(manager->m_Solvers[0], &solver);
    EXPECT_EQ(manager->m_DistributionMethods[0], &hemicube);
    EXPECT_EQ(manager->m_RayAccelerators[0], &grid);
    ASSERT_EQ(manager->m_Importers.Count(), 1);
    EXPECT_EQ(manager->m_Importers[0], &importer);
    EXPECT_EQ(manager->m_Exporters[0], &exporter);
    EXPECT_EQ(system.m_DistributionModule, &hemicube);
    EXPECT_EQ(system.m_RayAccelModule, &grid);
    EXPECT_EQ(list.Get(ORV_BUILTIN_DISTRIBUTION), &hemicube);
    list.Attach(nullptr);
  }
}

TEST(BuiltinModules, TheSharedListServesTheSharedSystem) {
  ORV_BuiltinModuleList& shared = ORV_BuiltinModuleList::Shared();
  // Whatever built-in modules the library holds are registered with the
  // shared system, in slot order.
  ORV_ModuleManager* manager = Orv_GetSharedSystem()->GetModuleManager();
  // Only slots already registered are visited, so a library without built-in modules passes with
  // no rounds.
  for (int slot = 0; slot < shared.RegisteredCount(); ++slot) {
    ORV_Module* module = shared.Get(static_cast<ORV_BuiltinSlot>(slot));
    ASSERT_NE(module, nullptr);
    EXPECT_GE(manager->GetModuleIndex(module), 0);
  }
  // The number lies above the five slots filled in the test before, and asking for it must give
  // null.
  EXPECT_EQ(shared.Get(static_cast<ORV_BuiltinSlot>(7)), nullptr);
}

}  // namespace
